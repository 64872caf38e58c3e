/*
 * Turns a loaded Project into a projector file. It refuses an output that is a folder, lies in a
 * missing folder or is one of the inputs, and rejects an engine that is not MZ or already carries
 * a payload. It also rejects a movie that is not Flash and items whose content fails their kind's
 * checks. The engine image (with icon and version changes) is written to a temporary file beside
 * the output, followed by a session holding the config record, the movie and the items; when
 * signing is set, the signed copy goes to a second temporary file and is checked. Only the last
 * step moves a temporary file onto the output, and any failure removes the temporary files and
 * rethrows.
 */
#include "builder/projector_build.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>

#include "base/byte_stream.h"
#include "base/local_files.h"
#include "builder/code_signing.h"
#include "builder/engine_image.h"
#include "builder/host_files.h"
#include "builder/item_tags.h"
#include "builder/payload_extract.h"
#include "builder/windows1252.h"
#include "payload/container_format.h"
#include "payload/pe_layout.h"
#include "payload/payload_router.h"
#include "payload/session_writer.h"

namespace runvex::builder {
namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Reads four bytes little-endian; for example 02 00 00 00 gives 2. Callers make sure that at + 4
// does not pass the end.
uint32_t Load32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

// A span shorter than the prefix fails, so an empty file fails every picture check.
bool StartsWith(std::span<const uint8_t> b, std::initializer_list<uint8_t> prefix) {
  if (b.size() < prefix.size()) return false;
  size_t i = 0;
  for (uint8_t p : prefix)
    if (b[i++] != p) return false;
  return true;
}

// A ByteSink over the temporary output file.
class FileSink final : public ByteSink {
 public:
  // Truncates, so bytes left behind by an earlier file of that name do not survive; a failed open
  // is raised at once.
  FileSink(const std::string& path) : path_(path), out_(host::PathOf(path), std::ios::binary | std::ios::trunc) {
    if (!out_) throw BuildError("Cannot create the temporary output file " + Quoted(path));
  }
  // The stream is checked after every write so that a full disk surfaces as a BuildError at that
  // write.
  void Write(const void* data, size_t count) override {
    out_.write(static_cast<const char*>(data), static_cast<std::streamsize>(count));
    if (!out_) throw BuildError("Writing the temporary output file " + Quoted(path_) + " failed");
  }
  // Closing flushes the last buffered bytes, so a failure may show only here and must be checked
  // before the file is moved into place.
  void Close() {
    out_.close();
    if (!out_) throw BuildError("Closing the temporary output file " + Quoted(path_) + " failed");
  }

 private:
  std::string path_;
  std::ofstream out_;
};

// A fresh name beside the output, so that the rename stays on one volume.
std::string TemporaryBeside(const std::string& output) {
  // The shared counter makes two calls in the same clock tick with the same random value still
  // produce different names.
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The modulo keeps the suffix at nine digits at most, for example "game.exe.tmp123456789".
    const std::string candidate = output + ".tmp" + std::to_string((rd() ^ ticks ^ counter++) % 1000000000u);
    std::error_code ec;
    if (!fs::exists(host::PathOf(candidate), ec)) return candidate;
  }
  throw BuildError("No free temporary file name beside " + Quoted(output));
}

// A bare name such as "game.exe" has an empty parent, which is checked as the current folder.
void CheckOutputTarget(const std::string& output, const std::vector<std::string>& inputs) {
  const fs::path out = host::PathOf(output);
  std::error_code ec;
  if (fs::is_directory(out, ec)) throw BuildError("Output " + Quoted(output) + " is a folder");
  const fs::path parent = out.parent_path().empty() ? fs::path(".") : out.parent_path();
  if (!fs::is_directory(parent, ec))
    throw BuildError("Output folder " + Quoted(host::Utf8Of(parent)) + " does not exist");
  // An output that does not exist yet cannot be one of the inputs, so the equivalence test runs
  // only for an existing output.
  if (!fs::exists(out, ec)) return;
  for (const std::string& in : inputs)
    if (fs::equivalent(out, host::PathOf(in), ec))
      throw BuildError("Output " + Quoted(output) + " would replace the input file " + Quoted(in));
}

}  // namespace

// Writes to a temporary file and moves it onto the output only after a successful close, so an
// existing output is replaced only by complete content. On failure the temporary file is removed
// and the error rethrown.
void WriteOutputFile(const std::string& output, std::span<const uint8_t> bytes,
                     const std::vector<std::string>& inputs) {
  CheckOutputTarget(output, inputs);
  const std::string temp = TemporaryBeside(output);
  try {
    FileSink sink(temp);
    sink.Write(bytes.data(), bytes.size());
    sink.Close();
    host::MoveOnto(temp, output);
  } catch (...) {
    std::error_code ec;
    fs::remove(host::PathOf(temp), ec);
    throw;
  }
}

// `what` names the file's role in messages, for example "Cannot open icon". Reaching the end of
// the file is normal, so only badbit counts as a read failure.
std::vector<uint8_t> ReadWholeFile(const std::string& path, const std::string& what) {
  std::ifstream in(host::PathOf(path), std::ios::binary);
  if (!in) throw BuildError("Cannot open " + what + " " + Quoted(path));
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw BuildError("Reading " + what + " " + Quoted(path) + " failed");
  return bytes;
}

// An empty result means the movie passes. Fewer than 8 bytes, or a first three bytes other than
// FWS, CWS or ZWS, fail.
std::string MovieProblem(std::span<const uint8_t> b) {
  if (b.size() < 8 || !((b[0] == 'F' || b[0] == 'C' || b[0] == 'Z') && b[1] == 'W' && b[2] == 'S'))
    return "it is not a Flash movie (it does not start with FWS, CWS or ZWS)";
  return {};
}

// Returns the empty string when the content is acceptable. Button images are checked by the
// leading bytes their class expects; other items are checked by the role of their tag.
std::string ContentProblem(const ProjectItem& item, std::span<const uint8_t> b) {
  if (item.data == ItemData::kButtonImage) {
    if (item.image_class == "TBitmap" && !StartsWith(b, {'B', 'M'})) return "it is not a BMP picture";
    if (item.image_class == "TIcon" && !StartsWith(b, {0, 0, 1, 0})) return "it is not an icon";
    if (item.image_class == "TJPEGImage" && !StartsWith(b, {0xFF, 0xD8, 0xFF})) return "it is not a JPEG picture";
    return {};
  }
  if (RoleOfTag(item.tag) == TagRole::kControl) {
    if (auto problem = payload::ControlModuleProblem(b)) return *problem;
  }
  // The name is lowered first, so "Skin.BSK" is checked too; frame-scheme items with other
  // extensions pass unchecked.
  if (RoleOfTag(item.tag) == TagRole::kFrameScheme && AnsiLower(item.name).ends_with(".bsk")) {
    if (b.size() < 8 || Load32(b, 0) != 0xA5A4A401) return "it is not a .bsk frame scheme (wrong signature)";
    if (Load32(b, 4) < 2) return "its .bsk version is below 2, which the engine refuses";
  }
  return {};
}

// A button image is stored as the class name's length (four bytes, little-endian), then the class
// name, then the file. For "TIcon" that is 05 00 00 00, then "TIcon", then the file's bytes: 9
// extra bytes. Items of any other kind are returned unchanged.
std::vector<uint8_t> ItemData(const ProjectItem& item, std::vector<uint8_t> file_bytes) {
  if (item.data != ItemData::kButtonImage) return file_bytes;
  std::vector<uint8_t> out;
  out.reserve(4 + item.image_class.size() + file_bytes.size());
  const auto n = static_cast<uint32_t>(item.image_class.size());
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(n >> shift));
  out.insert(out.end(), item.image_class.begin(), item.image_class.end());
  out.insert(out.end(), file_bytes.begin(), file_bytes.end());
  return out;
}

namespace {

// The icon and version information the project gives the engine.
EngineChanges ChangesFor(const Project& project, const std::string& output) {
  // Icon parse errors are rethrown with the icon's path. The version strings gain OriginalFilename
  // from the output's file name only, for example "game.exe" from "C:\out\game.exe", and that name
  // must fit kMaxVersionText in UTF-16 units.
  EngineChanges c;
  if (project.icon) {
    const std::vector<uint8_t> bytes = ReadWholeFile(*project.icon, "icon");
    try {
      c.icon = ParseIconFile(bytes);
    } catch (const IconError& e) {
      throw BuildError("Icon " + Quoted(*project.icon) + ": " + e.what());
    }
  }
  if (project.version) {
    c.version = *project.version;
    const std::string name = host::Utf8Of(host::PathOf(output).filename());
    c.version->strings.emplace_back("OriginalFilename", Utf16Of(name));
    if (Utf16Of(name).size() > kMaxVersionText)
      throw BuildError("Output " + Quoted(output) + ": its file name is too long for the version information");
  }
  return c;
}

// Whether the bytes end with a session trailer, at the end or where a certificate table begins.
bool CarriesPayload(std::span<const uint8_t> bytes) {
  // Each end the container format reports is tried. The end >= kTrailerSize test keeps the
  // trailer-sized span inside the bytes.
  MemorySource source(bytes);
  for (const uint64_t end : payload::ContainerEnds(source))
    if (end >= payload::kTrailerSize &&
        payload::DecodeTrailer(std::span<const uint8_t, payload::kTrailerSize>(bytes.data() + end - payload::kTrailerSize,
                                                                               payload::kTrailerSize)))
      return true;
  return false;
}

// The signed file must still be a program with its signature at the end
// and the session the engine reads.
void CheckSigned(const std::string& path) {
  // The certificate table must end exactly at the file's size. The first reader is dropped before
  // ReadSession opens the file again by its path.
  auto source = OpenFileSource(host::SystemPath(path));
  const auto layout = payload::ReadPeLayout(*source);
  const auto table = layout ? payload::CertificateTable(*source, *layout) : std::nullopt;
  if (!table || table->End() != source->Size())
    throw BuildError("The signing tool's output " + Quoted(path) + " carries no certificate table at its end");
  source.reset();
  ReadSession(host::SystemPath(path), kSessionName);
}

}  // namespace

BuildResult BuildProjector(const Project& project, const std::string& engine, const std::string& output,
                           const std::vector<std::string>& protected_paths, const ProgressListener& progress) {
  // The protected paths and every file the build reads become inputs, so that the output cannot
  // overwrite any of them.
  std::vector<std::string> inputs = protected_paths;
  inputs.push_back(engine);
  inputs.push_back(project.movie);
  for (const ProjectItem& item : project.items) inputs.push_back(item.source);
  if (project.icon) inputs.push_back(*project.icon);
  if (project.signing) inputs.push_back(project.signing->certificate);
  CheckOutputTarget(output, inputs);
  // Signing readiness is checked before any reading or writing, so a missing prerequisite fails
  // early.
  if (project.signing) CheckSigningReady(*project.signing);

  std::vector<uint8_t> engine_bytes = ReadWholeFile(engine, "engine");
  if (engine_bytes.size() < 64 || engine_bytes[0] != 'M' || engine_bytes[1] != 'Z')
    throw BuildError("Engine " + Quoted(engine) + " is not a Windows executable (no MZ header)");
  // An already built projector would end up with a second session stacked after the first.
  if (CarriesPayload(engine_bytes))
    throw BuildError("Engine " + Quoted(engine) + " already carries a payload; build from the bare engine");

  const std::vector<uint8_t> movie = ReadWholeFile(project.movie, "movie");
  if (std::string problem = MovieProblem(movie); !problem.empty())
    throw BuildError("Movie " + Quoted(project.movie) + ": " + problem);

  // Icon and version errors raise here, before any temporary file exists.
  const EngineChanges changes = ChangesFor(project, output);
  PreparedEngine prepared = PrepareEngine(std::move(engine_bytes), changes, engine);

  // Progress counts the bytes of the engine, the movie and the items' files.
  BuildProgress where{"writing the engine", 0, prepared.image.size() + movie.size()};
  for (const ProjectItem& item : project.items) {
    std::error_code ec;
    const auto size = fs::file_size(host::PathOf(item.source), ec);
    where.total += ec ? 0 : size;
  }
  auto report = [&](std::string step, uint64_t done) {
    if (!progress) return;
    where.step = std::move(step);
    where.done = std::min(done, where.total);
    progress(where);
  };
  // The callback copies name and before because it runs later, inside writer.Add, while packing.
  auto packing = [&](const std::string& name, uint64_t before) {
    return [&, name, before](uint64_t packed) { report("packing " + name, before + packed); };
  };

  const std::string temp = TemporaryBeside(output);
  std::optional<std::string> signed_temp;
  BuildResult result;
  try {
    FileSink sink(temp);
    report("writing the engine", 0);
    sink.Write(prepared.image.data(), prepared.image.size());
    uint64_t done = prepared.image.size();
    // The session writer is given the engine image's size, which is where the session begins in
    // the file.
    payload::SessionWriter writer(sink, prepared.image.size());
    const auto record = project.record.Bytes();
    writer.Add({kIniItemName, "", payload::kTagIni, 0, 0, 0}, record);
    writer.Add({project.movie_name, "", payload::kTagMovie, 0, 0, host::FileLastWriteTime(project.movie)}, movie,
               packing(Windows1252ToUtf8(project.movie_name), done));
    done += movie.size();
    for (const ProjectItem& item : project.items) {
      std::vector<uint8_t> bytes = ReadWholeFile(item.source, "item");
      if (std::string problem = ContentProblem(item, bytes); !problem.empty())
        throw BuildError("Item " + Quoted(item.source) + " (project line " + std::to_string(item.line) + "): " + problem);
      // Data the builder makes in memory carries no file time.
      const uint64_t time = item.data == ItemData::kFile ? host::FileLastWriteTime(item.source) : 0;
      const uint64_t file_size = bytes.size();
      const std::vector<uint8_t> data = ItemData(item, std::move(bytes));
      // For a button image, the callback's count includes the class-name prefix, so it is
      // subtracted. With "TIcon", the first 9 packed bytes add no progress.
      const uint64_t extra = data.size() - file_size;  // a button image's class name
      writer.Add({item.name, "", item.tag, 0, 0, time}, data,
                 [&, step = "packing " + Windows1252ToUtf8(item.name), before = done](uint64_t packed) {
                   report(step, before + (packed > extra ? packed - extra : 0));
                 });
      // done advances by the file's size, not the stored size, matching how the total was counted.
      done += file_size;
    }
    // The returned total size is kept so that the signature's size can be derived after signing.
    result.total_size = writer.Finish({kSessionName, payload::OffsetKind::kRelative, "", "", ""});
    result.entries = writer.EntryCount();
    result.payload_uncompressed = writer.TotalUncompressed();
    result.engine_size = prepared.image.size();
    result.engine_signature_removed = prepared.signature_removed;
    result.icon_images = changes.icon ? changes.icon->size() : 0;
    result.version_info = changes.version.has_value();
    // The sink is closed before signing so that the signing tool reads a complete file.
    sink.Close();
    if (project.signing) {
      report("signing with " + host::Utf8Of(host::PathOf(project.signing->certificate).filename()), where.total);
      // The signed copy goes to its own temporary file; the unsigned one is removed only after the
      // signed copy has been checked and moved.
      signed_temp = TemporaryBeside(output);
      SignExecutable(temp, *signed_temp, *project.signing);
      CheckSigned(*signed_temp);
      std::error_code ec;
      // The signature's size is the signed file's size minus the unsigned file's size.
      result.signature_size = fs::file_size(host::PathOf(*signed_temp), ec) - result.total_size;
      host::MoveOnto(*signed_temp, output);
      fs::remove(host::PathOf(temp), ec);
    } else {
      host::MoveOnto(temp, output);
    }
  } catch (...) {
    // The output is untouched on failure because moving onto it is the last step; both temporary
    // files are removed before rethrowing.
    std::error_code ec;
    fs::remove(host::PathOf(temp), ec);
    if (signed_temp) fs::remove(host::PathOf(*signed_temp), ec);
    throw;
  }
  return result;
}

}  // namespace runvex::builder
