/*
 * Applies a "setplayerbehavior" word, or its number 1 to 3, to the host's AlwaysOnTop and
 * AlwaysAtBottom settings and to the window's z-order. Save keeps the values seen at the first
 * override, and later overrides leave them unchanged. The standard behaviour restores them once
 * and clears the flag.
 */
#include "commands/player_behaviour.h"

namespace runvex::commands {

void PlayerBehaviour::Save(CommandHost& host) {
  if (active_) return;
  active_ = true;
  saved_always_on_top_ = host.GetInt(HostInt::kAlwaysOnTop);
  saved_always_at_bottom_ = host.GetInt(HostInt::kAlwaysAtBottom);
}

void PlayerBehaviour::Apply(CommandHost& host, std::string_view word) {
  if (word == "alwaysontop" || word == "1") {
    Save(host);
    host.SetInt(HostInt::kAlwaysOnTop, 1);
    host.SetInt(HostInt::kAlwaysAtBottom, 0);
    host.SetZOrder(ZOrder::kTopMost, kSwpNoMove | kSwpNoSize);
  } else if (word == "alwaysatbottom" || word == "2") {
    Save(host);
    host.SetInt(HostInt::kAlwaysOnTop, 0);
    const uint32_t flags = kSwpNoMove | kSwpNoSize | kSwpNoSendChanging;
    host.SetZOrder(ZOrder::kBottom, flags);
    host.SetInt(HostInt::kAlwaysAtBottom, 1);
    host.SetZOrder(ZOrder::kBottom, flags);
  } else if (word == "standardbehavior" || word == "3") {
    if (active_) {
      active_ = false;
      host.SetInt(HostInt::kAlwaysOnTop, saved_always_on_top_);
      host.SetInt(HostInt::kAlwaysAtBottom, saved_always_at_bottom_);
    }
    // With no active override only the z-order is reapplied, taken from the current AlwaysOnTop.
    host.SetZOrder(host.GetInt(HostInt::kAlwaysOnTop) == 1 ? ZOrder::kTopMost : ZOrder::kNoTopMost,
                   kSwpNoMove | kSwpNoSize);
  }
}

}  // namespace runvex::commands
