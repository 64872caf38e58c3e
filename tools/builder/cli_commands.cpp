/*
 * Runs the runvex-build subcommands. Each Run* function wraps its work in a try block, writes
 * results to `out`, and writes warnings and "runvex-build: error:" lines to `err`; it returns 0 or
 * 1 as the exit code. build reads the project file, loads it with paths resolved against the
 * project's folder, lets command-line signing options override the project's, picks engine and
 * output, and calls BuildProjector. list and verify walk the container with WalkContainer, and
 * verify then rereads the session through the engine's reader. extract, dump-config, skin and
 * dump-skin pass their work to payload and skin helpers.
 */
#include "builder/cli_commands.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "base/local_files.h"
#include "builder/config_dump.h"
#include "builder/container_walk.h"
#include "builder/host_files.h"
#include "builder/payload_extract.h"
#include "builder/project_file.h"
#include "builder/projector_build.h"
#include "builder/project_template.h"
#include "builder/skin_build.h"
#include "builder/windows1252.h"
#include "payload/exe_appender.h"
#include "payload/payload_router.h"

namespace runvex::builder {
namespace fs = std::filesystem;

namespace {

// Converts a stored Windows-1252 name to UTF-8 for display and wraps it in double quotes.
std::string Quoted(const std::string& ansi) { return "\"" + Windows1252ToUtf8(ansi) + "\""; }

// Resolves project paths against the project file's folder.
class DiskProjectFiles final : public ProjectFiles {
 public:
  explicit DiskProjectFiles(fs::path folder) : folder_(std::move(folder)) {}
  // Keeps an absolute path as it is and joins a relative one to the project's folder, returning
  // UTF-8. For example, with folder C:\proj, "media\a.swf" becomes C:\proj\media\a.swf.
  std::string Resolve(const std::string& path) const override {
    std::string p = path;
#ifndef _WIN32
    // Off Windows, backslashes are not separators. Turning them into slashes lets a project
    // written with Windows paths resolve there too.
    std::replace(p.begin(), p.end(), '\\', '/');
#endif
    const fs::path given = host::PathOf(p);
    return host::Utf8Of(given.is_absolute() ? given : folder_ / given);
  }
  // The error_code overload turns a missing or unreadable path into false instead of an exception.
  bool IsFile(const std::string& resolved) const override {
    std::error_code ec;
    return fs::is_regular_file(host::PathOf(resolved), ec);
  }

 private:
  fs::path folder_;
};

// Reads in binary mode, so the text reaches LoadProject without newline translation. A file that
// cannot be opened throws BuildError.
std::string ReadText(const std::string& path) {
  std::ifstream in(host::PathOf(path), std::ios::binary);
  if (!in) throw BuildError("Cannot open project file \"" + path + "\"");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Kind(bool compressed) { return compressed ? "zlib" : "raw"; }

}  // namespace

// The first source present wins, in this order: --engine, the project's engine, runvex.exe in the
// builder's folder, then the environment value. The result is empty only when all four are
// missing. For example, with no --engine and no project engine, a runvex.exe beside the builder is
// chosen even when RUNVEX_ENGINE is set.
std::optional<std::string> ChooseEngine(const std::optional<std::string>& option,
                                        const std::optional<std::string>& project_engine,
                                        const std::string& builder_executable,
                                        const std::optional<std::string>& environment) {
  if (option) return option;
  if (project_engine) return project_engine;
  // An empty builder path skips the beside-the-builder check.
  if (!builder_executable.empty()) {
    const fs::path beside = host::PathOf(builder_executable).parent_path() / "runvex.exe";
    std::error_code ec;
    // Any error while checking counts as no file, and the search falls through to the environment.
    if (fs::is_regular_file(beside, ec)) return host::Utf8Of(beside);
  }
  return environment;
}

namespace {

// The command line's signing options over the project's.
void ApplySigningOptions(const BuildOptions& o, Project& project) {
  // The certificate path is made absolute against the current directory, not the project folder,
  // then normalised.
  if (o.sign_certificate) {
    // --sign alone is enough to create a signing section when the project had none.
    if (!project.signing) project.signing.emplace();
    project.signing->certificate = host::Utf8Of(fs::absolute(host::PathOf(*o.sign_certificate)).lexically_normal());
  }
  // The password variable and the time-stamp server only modify a signing section. This check
  // guarantees one exists before the dereferences just below.
  if ((o.sign_password_env || o.timestamp_url) && !project.signing)
    throw BuildError("--sign-password-env and --timestamp-url need a certificate (--sign or [signing] in the project)");
  if (o.sign_password_env) project.signing->password_env = *o.sign_password_env;
  if (o.timestamp_url) project.signing->timestamp_url = *o.timestamp_url;
}

}  // namespace

// Load the project, apply command-line signing, choose the engine and output, build, then print
// the summary. Every failure, including BuildError from the helpers, ends in the catch below with
// exit code 1.
int RunBuild(const BuildOptions& o, std::ostream& out, std::ostream& err) {
  try {
    const std::string text = ReadText(o.project);
    const fs::path project_path = host::PathOf(o.project);
    DiskProjectFiles files(project_path.parent_path());
    Project project = LoadProject(text, o.project, files, {o.zero_record});
    // Project warnings are printed before the signing and engine checks, so they appear even when
    // those steps fail.
    for (const std::string& w : project.warnings) err << "runvex-build: warning: " << w << "\n";
    // This runs after LoadProject so that the command line overrides the project's [signing]
    // values.
    ApplySigningOptions(o, project);

    const std::optional<std::string> engine =
        ChooseEngine(o.engine, project.engine, host::BuilderExecutable(), host::Environment("RUNVEX_ENGINE"));
    if (!engine) {
      err << "runvex-build: error: no engine: give --engine, engine = \"...\" in the project, put runvex.exe beside "
             "runvex-build, or set RUNVEX_ENGINE\n";
      return 1;
    }
    // The output comes from --output, then the project's output, then the project path with its
    // extension replaced. For example, games/demo.toml becomes games/demo.exe.
    std::string output;
    if (o.output) output = *o.output;
    else if (project.output) output = *project.output;
    else output = host::Utf8Of(fs::path(project_path).replace_extension(".exe"));

    BuildResult r;
    try {
      r = BuildProjector(project, *engine, output, {o.project}, o.progress);
    } catch (...) {
      // Ending the progress display on failure as well as success keeps the error line printed by
      // the outer catch off the progress line. The exception is rethrown to that catch.
      if (o.progress_end) o.progress_end();
      throw;
    }
    if (o.progress_end) o.progress_end();
    if (r.engine_signature_removed)
      err << "runvex-build: warning: the engine's own signature was removed: it would not cover the payload "
             "(sign the projector with [signing] or --sign)\n";
    out << BuildSummary(output, project, r);
    return 0;
  } catch (const std::exception& e) {
    err << "runvex-build: error: " << e.what() << "\n";
    return 1;
  }
}

namespace {

// 1234567 -> "1,234,567".
std::string Grouped(uint64_t n) {
  // A comma goes before every digit whose count of remaining digits is a multiple of three, except
  // the first. For 12345 (5 digits), i = 2 leaves 3 digits, giving "12,345"; values below 1000 get
  // no comma.
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string FileName(const std::string& path) { return host::Utf8Of(host::PathOf(path).filename()); }

}  // namespace

// The total shown includes the signature. The payload is what follows the engine, total_size minus
// engine_size. Extras are joined as " (icon …; version …)" and omitted entirely when there are
// none.
std::string BuildSummary(const std::string& output, const Project& project, const BuildResult& r) {
  const uint64_t size = r.total_size + r.signature_size;
  std::string s = "built " + output + ": " + Grouped(size) + " bytes\n";
  s += "  engine   " + Grouped(r.engine_size) + " bytes";
  std::vector<std::string> extras;
  if (r.icon_images) extras.push_back("icon " + FileName(*project.icon) + ", " + std::to_string(r.icon_images) + " pictures");
  if (r.version_info) extras.push_back("version " + VersionText(project.version->file_version));
  for (size_t i = 0; i < extras.size(); ++i) s += (i ? "; " : " (") + extras[i];
  s += extras.empty() ? "\n" : ")\n";
  const size_t items = project.items.size();
  // The item count excludes the record and the movie; it reads "1 item" or "N items", and nothing
  // is added when it is zero.
  s += "  payload  " + Grouped(r.total_size - r.engine_size) + " bytes, " + std::to_string(r.entries) + " entries (record, movie " +
       Windows1252ToUtf8(project.movie_name) + (items ? ", " + std::to_string(items) + (items == 1 ? " item" : " items") : "") +
       ") of " + Grouped(r.payload_uncompressed) + " bytes\n";
  if (project.signing)
    s += "  signed   " + Grouped(r.signature_size) + " bytes of signature, " + FileName(project.signing->certificate) + "\n";
  return s;
}

// Validates the movie with MovieProblem before creating anything. It refuses to overwrite an
// existing project, and names the new project after the movie's stem inside `folder`.
int RunNew(const std::string& folder, const std::string& movie, std::ostream& out, std::ostream& err) {
  try {
    const fs::path movie_path = fs::absolute(host::PathOf(movie)).lexically_normal();
    std::error_code ec;
    if (!fs::is_regular_file(movie_path, ec)) throw BuildError("Movie \"" + movie + "\" not found");
    const std::vector<uint8_t> bytes = ReadWholeFile(host::Utf8Of(movie_path), "movie");
    if (std::string problem = MovieProblem(bytes); !problem.empty()) throw BuildError("Movie \"" + movie + "\": " + problem);

    const fs::path dir = fs::absolute(host::PathOf(folder)).lexically_normal();
    const std::string name = host::Utf8Of(movie_path.stem());
    const fs::path project = dir / host::PathOf(name + ".toml");
    if (fs::exists(project, ec))
      throw BuildError("Project \"" + host::Utf8Of(project) + "\" already exists; runvex-build new writes only new projects");
    // An existing folder is not an error; only a real failure sets `ec`.
    fs::create_directories(dir, ec);
    if (ec) throw BuildError("Cannot make the folder \"" + folder + "\": " + ec.message());
    // The project names the movie where it is, from the project's folder when it can.
    fs::path named = movie_path.lexically_relative(dir);
    // lexically_relative gives an empty path when no relative route exists, for example on another
    // drive. The absolute path is then used instead. For example, with dir C:\p and movie
    // C:\m\a.swf, the reference is ../m/a.swf after the slash replacement.
    if (named.empty()) named = movie_path;
    std::string reference = host::Utf8Of(named);
    std::replace(reference.begin(), reference.end(), '\\', '/');
    const std::string text = NewProjectText(reference, host::Utf8Of(movie_path.filename()), name);
    WriteOutputFile(host::Utf8Of(project), std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    out << "wrote " << host::Utf8Of(project) << " (movie = " << TomlText(reference) << ")\n"
        << "build it with: runvex-build build " << host::Utf8Of(project) << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << "runvex-build: error: " << e.what() << "\n";
    return 1;
  }
}

// Prints the walk of the whole file: bytes before the first session, any certificate table, then
// each session and its entries. The exit code follows r.Sound().
int RunList(const std::string& file, std::ostream& out, std::ostream& err) {
  try {
    auto src = OpenFileSource(host::SystemPath(file));
    const ContainerReport r = WalkContainer(*src, false);
    out << file << ": " << r.file_size << " bytes; " << r.leading_bytes << " bytes before the first session\n";
    if (r.certificate_table)
      out << "signature: certificate table at " << r.certificate_table->offset << ", " << r.certificate_table->size
          << " bytes\n";
    for (const SessionReport& s : r.sessions) {
      // A session without a stored name is shown as "?".
      out << "session \"" << s.trailer.session_name.value_or("?") << "\": trailer at " << s.trailer_offset
          << " (valid, " << (s.trailer.offset_kind == payload::OffsetKind::kRelative ? "relative" : "absolute")
          << " offset " << s.trailer.first_entry_offset << " -> " << s.first_entry << "), " << s.trailer.entry_count
          << " entries, " << s.trailer.total_uncompressed << " bytes uncompressed\n";
      for (size_t i = 0; i < s.entries.size(); ++i) {
        const EntryReport& e = s.entries[i];
        out << "  " << std::setw(3) << i << "  at " << e.offset;
        // A bad header shows only its offset, because its other fields are not shown for an
        // invalid header.
        if (!e.header_valid) {
          out << "  header INVALID\n";
          continue;
        }
        out << "  " << Quoted(e.header.name) << "  tag " << Quoted(e.header.tag) << "  size "
            << e.header.uncompressed_size << "  stored " << e.header.stored_size << " " << Kind(e.compressed)
            << "  header valid\n";
      }
    }
    for (const std::string& n : r.notes) out << "note: " << n << "\n";
    for (const std::string& f : r.faults) out << "FAULT: " << f << "\n";
    return r.Sound() ? 0 : 1;
  } catch (const std::exception& e) {
    err << "runvex-build: error: " << e.what() << "\n";
    return 1;
  }
}

// Only entries of the kSessionName session are extracted, and each written file is listed with its
// target path.
int RunExtract(const std::string& file, const std::string& folder, std::ostream& out, std::ostream& err) {
  try {
    for (const ExtractedFile& f : ExtractPayload(file, folder, kSessionName))
      out << Quoted(f.name) << " (tag " << Quoted(f.tag) << ") -> " << f.path << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << "runvex-build: error: " << e.what() << "\n";
    return 1;
  }
}

// Reads only the entries tagged as the configuration record. With none, the default-constructed
// record is dumped. With several, the first is used and a warning is printed. A wrong size stops
// with exit code 1 before anything is dumped.
int RunDumpConfig(const std::string& file, std::ostream& out, std::ostream& err) {
  try {
    const std::string tag = payload::kTagIni;
    const std::vector<ReadEntry> ini = ReadSession(file, kSessionName, &tag);
    payload::ConfigRecord record;
    out << "# Configuration record of " << file << " (runvex-build dump-config).\n";
    if (ini.empty()) {
      out << "# The payload holds no configuration record: the engine uses the all-zero record.\n";
    } else {
      if (ini.size() > 1) err << "runvex-build: warning: " << ini.size() << " configuration records; the first one is shown\n";
      if (ini[0].data.size() != payload::kConfigRecordSize) {
        err << "runvex-build: error: the \"" << payload::kTagIni << "\" item holds " << ini[0].data.size()
            << " bytes, not the " << payload::kConfigRecordSize << " of a configuration record\n";
        return 1;
      }
      record = payload::ConfigRecord::FromPayload(ini[0].data);
    }
    // The movie entries are read separately, and each stored movie name is printed as a comment
    // above the dump.
    const std::string movie_tag = payload::kTagMovie;
    for (const ReadEntry& m : ReadSession(file, kSessionName, &movie_tag))
      out << "# The movie was stored as " << TomlString(m.name) << ".\n";
    out << "\n" << DumpConfig(record);
    return 0;
  } catch (const std::exception& e) {
    err << "runvex-build: error: " << e.what() << "\n";
    return 1;
  }
}

// The container walk comes first. Only when it finds no faults does the engine's reader reread the
// session, to check that there is exactly one main movie and that any configuration record has the
// right size.
int RunVerify(const std::string& file, std::ostream& out, std::ostream& err) {
  try {
    auto src = OpenFileSource(host::SystemPath(file));
    const ContainerReport r = WalkContainer(*src, true);
    std::vector<std::string> faults = r.faults;
    size_t entries = 0;
    for (const SessionReport& s : r.sessions) entries += s.entries.size();
    if (faults.empty()) {
      // The engine's own reader must agree: it finds the session and delivers every entry.
      try {
        const std::vector<ReadEntry> read = ReadSession(file, kSessionName);
        size_t movies = 0;
        for (const ReadEntry& e : read) {
          if (e.tag == payload::kTagMovie) ++movies;
          if (e.tag == payload::kTagIni && e.data.size() != payload::kConfigRecordSize)
            faults.push_back("the configuration record holds " + std::to_string(e.data.size()) + " bytes, not " +
                             std::to_string(payload::kConfigRecordSize));
        }
        if (movies != 1) faults.push_back("the session holds " + std::to_string(movies) + " main movies, not 1");
      } catch (const std::exception& e) {
        faults.push_back(std::string("the engine's reader fails: ") + e.what());
      }
    }
    for (const std::string& n : r.notes) out << "note: " << n << "\n";
    for (const std::string& f : faults) out << "FAULT: " << f << "\n";
    if (!faults.empty()) {
      out << file << ": NOT sound (" << faults.size() << " faults)\n";
      return 1;
    }
    // The entry count comes from the container walk over every session.
    out << file << ": sound: " << r.sessions.size() << " session(s), " << entries << " entries checked\n";
    return 0;
  } catch (const std::exception& e) {
    err << "runvex-build: error: " << e.what() << "\n";
    return 1;
  }
}

// The scheme kind is taken from the output name before building. An unsupported name fails through
// the same catch as a build error.
int RunSkin(const std::string& skin_file, const std::string& output, std::ostream& out, std::ostream& err) {
  try {
    const SkinKind kind = SkinKindOf(output);
    const SkinBuild skin = BuildSkin(skin_file, kind);
    for (const std::string& w : skin.warnings) err << "runvex-build: warning: " << w << "\n";
    WriteOutputFile(output, skin.bytes, {skin_file});
    out << "built " << output << ": " << (kind == SkinKind::kBsk ? ".bsk" : ".bsc") << " scheme of " << skin.bytes.size()
        << " bytes\n";
    return 0;
  } catch (const std::exception& e) {
    err << "runvex-build: error: " << e.what() << "\n";
    return 1;
  }
}

int RunDumpSkin(const std::string& file, std::ostream& out, std::ostream& err) {
  try {
    const std::vector<uint8_t> bytes = ReadWholeFile(file, "scheme file");
    out << DumpSkin(bytes);
    return 0;
  } catch (const std::exception& e) {
    // Unlike the other commands, the error line names the scheme file it concerns.
    err << "runvex-build: error: " << file << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace runvex::builder
