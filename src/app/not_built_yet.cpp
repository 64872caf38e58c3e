/*
 * Keeps one process-wide list of "not supported yet" records, guarded by a mutex.
 * ReportNotBuiltYet adds a record per operation and writes it once to the debugger output on
 * Windows; NotBuiltYetCalls hands back a copy.
 */
#include "app/not_built_yet.h"

#include <algorithm>
#include <mutex>

#ifdef _WIN32
extern "C" __declspec(dllimport) void __stdcall OutputDebugStringA(const char* text);
#endif

namespace runvex::app {
namespace {

std::mutex& CallsLock() {
  static std::mutex lock;
  return lock;
}

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

}  // namespace

std::string_view NameOf(NotBuiltYet what) {
  switch (what) {
    case NotBuiltYet::kPlugIns: return "plug-ins";
    case NotBuiltYet::kHookSharedBlock: return "hook library shared block";
    case NotBuiltYet::kVisibleRect: return "visible rectangle";
  }
  // A value outside the enumerators falls through the switch to "unknown".
  return "unknown";
}

void ReportNotBuiltYet(NotBuiltYet what, std::string_view command) {
  const std::string name = "not supported yet: " + std::string(command) + " (" + std::string(NameOf(what)) + ")";
  std::lock_guard<std::mutex> hold(CallsLock());
  auto& calls = Calls();
  // Each operation is recorded once, with the first command that reached it.
  const std::string operation = " (" + std::string(NameOf(what)) + ")";
  // Matches on the " (<operation>)" suffix alone. For example, after "not supported yet: a
  // (plug-ins)", a later kPlugIns report from command b is dropped.
  for (const std::string& call : calls)
    if (call.size() >= operation.size() && call.compare(call.size() - operation.size(), operation.size(), operation) == 0)
      return;
  calls.push_back(name);
#ifdef _WIN32
  OutputDebugStringA(("Runvex: " + name + "\n").c_str());
#endif
}

std::vector<std::string> NotBuiltYetCalls() {
  std::lock_guard<std::mutex> hold(CallsLock());
  // Copied while the lock is held, so the caller never sees a list being appended to.
  return Calls();
}

}  // namespace runvex::app
