// Which monitor the window opens on: the command line's "/m:" choice first,
// then the configured monitor, then the primary screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"

namespace runvex::desktop {

struct MonitorInfo {
  Rect monitor;
  Rect work;
  uint32_t flags = 0;  // bit 0: primary
};

struct MonitorTable {
  std::vector<MonitorInfo> monitors;  // enumeration order, numbered from 1
  Rect all_monitors;                   // bounding rectangles, "monitor 0"
  Rect all_work;

  void Add(const MonitorInfo& m);
};

struct MonitorConfig {
  int32_t monitor_mode = 0;   // 0 one monitor, 1 span all, 2 one plus clones
  int32_t monitor_index = 0;  // from 1; 0 = all
  int32_t use_primary = 0;    // 1 = the primary monitor
};

struct MonitorDecision {
  Rect monitor;
  Rect work;
  int number = 0;                      // the monitor chosen; -1 = the primary-screen fallback
  std::vector<std::string> messages;   // shown to the user, in order
  std::vector<int> clone_monitors;     // numbers of the monitors that get a clone window
};

// `primary_screen`/`primary_work` stand for the screen when monitors cannot
// be enumerated or the choice fails.
MonitorDecision ChooseMonitor(const MonitorTable& table, std::optional<int> command_line_choice,
                              const MonitorConfig& config, const Rect& primary_screen, const Rect& primary_work);

}  // namespace runvex::desktop
