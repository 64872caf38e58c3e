// "setplayerbehavior": always on top, always at the bottom, or back to the
// standard z-order. The first override saves the user's AlwaysOnTop setting
// and the AlwaysAtBottom field so that the standard behaviour brings them back.
#pragma once

#include <cstdint>
#include <string_view>

#include "commands/command_host.h"

namespace runvex::commands {

class PlayerBehaviour {
 public:
  // `word` is element 1 of the argument, lower-cased, without blanks and underscores.
  void Apply(CommandHost& host, std::string_view word);
  bool active() const { return active_; }

 private:
  void Save(CommandHost& host);

  bool active_ = false;
  int32_t saved_always_on_top_ = 0;
  int32_t saved_always_at_bottom_ = 0;
};

}  // namespace runvex::commands
