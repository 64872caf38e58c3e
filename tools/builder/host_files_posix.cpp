/*
 * The POSIX side of the host functions, where the system takes narrow byte strings. Arguments and
 * paths therefore pass through unchanged, and the rest forwards to the core's file helpers,
 * getenv, isatty and rename.
 */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "base/local_files.h"
#include "builder/host_files.h"

namespace runvex::builder::host {

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::filesystem::path PathOf(const std::string& utf8) { return std::filesystem::path(utf8); }

std::string Utf8Of(const std::filesystem::path& path) { return path.string(); }

std::string SystemPath(const std::string& utf8) { return utf8; }

uint64_t FileLastWriteTime(const std::string& utf8_path) { return LastWriteFiletime(utf8_path); }

std::string BuilderExecutable() { return CurrentExecutablePath(); }

std::optional<std::string> Environment(const char* name) {
  const char* v = std::getenv(name);
  // An unset variable and one set to the empty string both come back as nullopt, as on the Windows
  // side.
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

bool ErrorIsTerminal() { return ::isatty(2) != 0; }

void MoveOnto(const std::string& from, const std::string& to) {
  // rename replaces an existing `to` in one step, and errno describes any failure.
  if (std::rename(from.c_str(), to.c_str()) != 0)
    throw FileError("rename failed for \"" + from + "\" to \"" + to + "\": " + std::strerror(errno));
}

}  // namespace runvex::builder::host
