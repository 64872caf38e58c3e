// Texts from Win32 calls that fill a caller's buffer and return a length:
// the one place that sizes the buffer. Such a call returns the length it
// wrote (without the NUL) when the text fits, the size it needs (with the
// NUL) when it does not (GetCurrentDirectoryA, GetTempPathA,
// GetEnvironmentVariableA), or the buffer's size when it cut the text off
// (GetModuleFileNameA); 0 is a failure. The buffer grows until the text
// fits, so a long path is read whole instead of past a fixed array.
#pragma once

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

namespace runvex::win {

// `fill(buffer, capacity)` is the call. Nothing when it fails or the text
// would pass `limit` bytes.
template <class Fill>
std::optional<std::string> SizedText(Fill fill, DWORD limit = 1 << 20) {
  std::string buffer(MAX_PATH + 1, '\0');
  for (;;) {
    const DWORD capacity = static_cast<DWORD>(buffer.size());
    const DWORD n = fill(buffer.data(), capacity);
    if (n == 0) return std::nullopt;
    if (n < capacity) {
      buffer.resize(n);
      return buffer;
    }
    if (capacity >= limit) return std::nullopt;
    buffer.assign(std::min<DWORD>(limit, std::max<DWORD>(n + 1, capacity * 2)), '\0');
  }
}

// The current folder; nothing when it cannot be read.
inline std::optional<std::string> CurrentFolder() {
  return SizedText([](char* b, DWORD n) { return ::GetCurrentDirectoryA(n, b); });
}

// The path of `module` (null: the program); nothing when it cannot be read.
inline std::optional<std::string> ModulePath(HMODULE module = nullptr) {
  return SizedText([module](char* b, DWORD n) { return ::GetModuleFileNameA(module, b, n); });
}

// The user's temporary folder as the system gives it; nothing when it fails.
inline std::optional<std::string> TempPath() {
  return SizedText([](char* b, DWORD n) { return ::GetTempPathA(n, b); });
}

}  // namespace runvex::win
