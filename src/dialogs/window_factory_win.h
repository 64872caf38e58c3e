// The auxiliary windows are made by factories, never by throwing
// constructors: the constructor only takes the arguments, the window's
// building steps may fail (naming the failing call), and the factory turns a
// failure into no window and its reason.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>

namespace runvex::dialogs {

// Runs `build` on `object`; the object when it went through, else nothing
// with the failure's text in `error` (when given).
template <typename T, typename Build>
std::unique_ptr<T> BuiltOrNothing(std::unique_ptr<T> object, Build&& build, std::string* error) noexcept {
  try {
    std::forward<Build>(build)(*object);
    return object;
  } catch (const std::exception& e) {
    try {
      if (error) *error = e.what();
    } catch (...) {
      // No memory for the reason: the caller still learns of the failure.
    }
  } catch (...) {
  }
  return nullptr;
}

}  // namespace runvex::dialogs
