// Engine operations that movie commands already reach but whose part of the
// engine is not built yet. Each is listed here, and each call is recorded by
// name (and written once to the debugger output on Windows), so a command
// that does nothing says so instead of silently doing nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace runvex::app {

enum class NotBuiltYet {
  kPlugIns,                  // offering prefixed commands to plug-ins
  kHookSharedBlock,          // the hook library's shared block (DDE requests)
  kVisibleRect,              // storing the visible rectangle after a programmed move
};

// The operation's name in the record.
std::string_view NameOf(NotBuiltYet what);

// Records that the movie command `command` reached an operation that is not
// built yet, as "not supported yet: <command> (<operation>)".
void ReportNotBuiltYet(NotBuiltYet what, std::string_view command);

// The records so far, in call order: one per operation, with the first
// command that reached it.
std::vector<std::string> NotBuiltYetCalls();

}  // namespace runvex::app
