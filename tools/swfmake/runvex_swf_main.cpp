// runvex-swf: builds a SWF movie from a description, or lists a movie's
// header and tags.
//   runvex-swf build DESC.txt -o OUT.swf
//   runvex-swf dump FILE.swf
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "swfmake/movie_builder.h"
#include "swfmake/movie_dump.h"
#include "swfmake/movie_reader.h"

namespace fs = std::filesystem;
using runvex::swf::SwfError;

namespace {

// Reads the file as raw bytes. A failed open, or a stream error while reading, throws SwfError
// naming the path, and main reports it.
std::vector<uint8_t> ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SwfError("cannot open " + path.string());
  // The extra parentheses make this a vector built from the iterator pair rather than a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw SwfError("cannot read " + path.string());
  return bytes;
}

// Writes next to the target and renames over it, so a failed run never
// leaves a partial movie behind.
void WriteFileAtomically(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::path temp = path;
  // The random suffix gives each run its own temporary name next to the target, so the rename
  // stays within one directory.
  temp += ".tmp-" + std::to_string(std::random_device{}() % 1000000000u);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw SwfError("cannot create " + temp.string());
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check means a failed flush of buffered data also shows up as a stream
    // error.
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      throw SwfError("cannot write " + temp.string());
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  // On failure the temporary file is removed, so only the old target, if there was one, remains.
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw SwfError("cannot rename " + temp.string() + " to " + path.string() + ": " + ec.message());
  }
}

// Only BuildMovie's errors are reported here, as path:line: message, with the line left out when
// it is zero. In that case no output is written. File errors pass up to main.
int Build(const fs::path& description_path, const fs::path& output) {
  const std::vector<uint8_t> text = ReadWholeFile(description_path);
  runvex::swf::BuildOptions options;
  // BuildMovie gets the directory of the description file as its base directory.
  options.base_dir = description_path.parent_path();
  std::vector<uint8_t> movie;
  try {
    movie = runvex::swf::BuildMovie(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), options);
  } catch (const SwfError& e) {
    std::cerr << "runvex-swf: " << description_path.string();
    if (e.Line() > 0) std::cerr << ":" << e.Line();
    std::cerr << ": " << e.Message() << "\n";
    return 1;
  }
  WriteFileAtomically(output, movie);
  return 0;
}

// The dump is printed even when the reader noted problems. Those problems only turn the exit
// status into 1.
int Dump(const fs::path& path) {
  const runvex::swf::ParsedMovie movie = runvex::swf::ReadMovie(ReadWholeFile(path));
  std::cout << runvex::swf::DumpMovie(movie);
  return movie.problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Builds SWF movies from text descriptions and lists their tags"};
  // Exactly one subcommand must be given, so CLI11 rejects none or two.
  app.require_subcommand(1);
  std::string description, output, movie;
  CLI::App* build = app.add_subcommand("build", "Build a movie from a description");
  build->add_option("description", description, "Description file")->required();
  build->add_option("-o,--output", output, "Movie file to write")->required();
  CLI::App* dump = app.add_subcommand("dump", "List a movie's header and tags");
  dump->add_option("movie", movie, "SWF file")->required();
  // On a parse error or a help request, this macro returns from main with CLI11's exit code.
  CLI11_PARSE(app, argc, argv);
  try {
    // Arguments are taken as UTF-8 when forming paths.
    if (*build) return Build(fs::u8path(description), fs::u8path(output));
    return Dump(fs::u8path(movie));
  } catch (const std::exception& e) {
    std::cerr << "runvex-swf: " << e.what() << "\n";
    return 1;
  }
}
