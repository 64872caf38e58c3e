// No C++ exception may leave a replacement: Windows called it, and there is
// no C++ frame above to catch. A replacement's own work runs inside
// Guarded(), and any failure there sends the call to the real function.
#pragma once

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

}  // namespace runvex::intercept
