// The engine's one exception boundary. Windows calls the window procedure,
// the show handler's caller and the control's callbacks without a C++ frame
// above them, so no exception may leave them. Guarded() runs their work; an
// exception that reaches it is an error nobody can recover from (the
// run-time folder cannot be created, memory ran out): its text is shown in a
// message box and the run ends by itself with exit code ids::kExitFatalError.
#pragma once

#include <exception>
#include <new>
#include <utility>

namespace runvex::app {

// Shows `text` and posts the quit message with ids::kExitFatalError. Only
// the first error is shown; later ones end the run without another box.
void ReportFatalError(const char* text) noexcept;

// Whether a fatal error was reported in this run.
bool FatalErrorReported() noexcept;

// Runs `body`; true when it returned normally.
template <typename Body>
bool Guarded(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
    return true;
  } catch (const std::bad_alloc&) {
    ReportFatalError("Out of memory");
  } catch (const std::exception& e) {
    ReportFatalError(e.what());
  } catch (...) {
    ReportFatalError("Unexpected error");
  }
  return false;
}

}  // namespace runvex::app
