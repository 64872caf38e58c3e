// The builder's contact with the machine it runs on. Paths are UTF-8 strings
// everywhere in the builder; these functions turn them into what the system
// takes (wide paths on Windows).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace runvex::builder::host {

// The program's arguments as UTF-8 (on Windows from the wide command line).
std::vector<std::string> Utf8Arguments(int argc, char** argv);

std::filesystem::path PathOf(const std::string& utf8);
std::string Utf8Of(const std::filesystem::path& path);

// The path in the narrow form the core's file functions take (the ANSI code
// page on Windows); throws runvex::FileError when it cannot be written so.
std::string SystemPath(const std::string& utf8);

// Last-write time of a file as a Windows FILETIME; 0 when it cannot be read.
uint64_t FileLastWriteTime(const std::string& utf8_path);

// The running builder's own executable.
std::string BuilderExecutable();

std::optional<std::string> Environment(const char* name);

// Whether the builder's standard error is a terminal (progress is rewritten in place there).
bool ErrorIsTerminal();

#ifdef _WIN32
// A UTF-8 text as the wide text the system's W functions take.
std::wstring Wide(const std::string& utf8);
#endif

// Moves `from` onto `to`, replacing an existing file; throws runvex::FileError.
void MoveOnto(const std::string& from, const std::string& to);

}  // namespace runvex::builder::host
