// How the control reads files and URLs, through its ordinary imports so
// that a host that rewrites them sees every call:
// - a name with a URL scheme (two or more letters before ":") goes through
//   CreateURLMoniker and is bound to a stream (file: URLs load);
// - any other name is a path, relative ones taken from the folder of
//   GetModuleFileNameA(NULL); it is looked up with FindFirstFileA, opened
//   with CreateFileA for GENERIC_READ and read with GetFileSize, ReadFile and
//   CloseHandle.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "standin/player/event_log.h"

namespace runvex::standin {

// The largest file the control reads.
inline constexpr uint32_t kMaxFileBytes = 64u << 20;

bool HasUrlScheme(const std::string& name);

// `name` is in the system code page. Logs what it does.
std::optional<std::vector<uint8_t>> FetchFile(const std::string& name, EventLog& log);

}  // namespace runvex::standin
