// No C++ exception may leave a replacement: Windows called it, and there is
// no C++ frame above to catch. A replacement's own work runs inside
// Guarded(), and any failure there sends the call to the real function.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

namespace runvex::intercept {

template <typename Body, typename Fallback>
auto Guarded(Body&& body, Fallback&& fallback) noexcept -> decltype(fallback()) {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return std::forward<Fallback>(fallback)();
  }
}

// UTF-16 to the system ANSI code page and back.
std::string Narrow(const wchar_t* text);
std::wstring Widen(const std::string& text);

}  // namespace runvex::intercept
