/*
 * Picks the monitor and work-area rectangles for the window from a table of monitors. Add keeps
 * running union rectangles, which choice 0 uses. A valid command-line choice wins; otherwise the
 * configuration decides. Any failure falls back to the primary screen with number -1.
 */
#include "desktop/monitor_choice.h"

namespace runvex::desktop {

void MonitorTable::Add(const MonitorInfo& m) {
  all_monitors = monitors.empty() ? m.monitor : Union(all_monitors, m.monitor);
  all_work = monitors.empty() ? m.work : Union(all_work, m.work);
  monitors.push_back(m);
}

namespace {

// Selecting number n: 0 takes the bounding rectangles, 1..count a monitor.
bool Select(const MonitorTable& t, int n, MonitorDecision& d) {
  if (n < 0) return false;
  if (n == 0) {
    d.monitor = t.all_monitors;
    d.work = t.all_work;
  } else if (static_cast<size_t>(n) > t.monitors.size()) {
    d.messages.push_back("Monitor No. " + std::to_string(n) + " not found!");
    return false;
  } else {
    d.monitor = t.monitors[static_cast<size_t>(n) - 1].monitor;
    d.work = t.monitors[static_cast<size_t>(n) - 1].work;
  }
  d.number = n;
  return true;
}

}  // namespace

MonitorDecision ChooseMonitor(const MonitorTable& table, std::optional<int> command_line_choice,
                              const MonitorConfig& config, const Rect& primary_screen, const Rect& primary_work) {
  MonitorDecision d;
  if (table.monitors.empty()) {
    d.monitor = primary_screen;
    d.work = primary_work;
    d.number = -1;
    return d;
  }
  if (command_line_choice && Select(table, *command_line_choice, d)) return d;

  // Mode 1 spans all monitors; with use_primary set, a monitor flagged primary overrides the
  // index. Example: index 3 on a two-monitor table adds a not-found message and falls back to the
  // primary screen.
  int n = config.monitor_mode == 1 ? 0 : config.monitor_index;
  if (config.use_primary == 1) {
    for (size_t i = 0; i < table.monitors.size(); ++i)
      if (table.monitors[i].flags & 1u) n = static_cast<int>(i) + 1;  // the last one flagged primary
  }
  if (!Select(table, n, d)) {
    d.monitor = primary_screen;
    d.work = primary_work;
    d.number = -1;
    return d;
  }
  // Mode 2 lists every other monitor, by its 1-based number, as a clone of the chosen one.
  if (config.monitor_mode == 2) {
    for (size_t i = 0; i < table.monitors.size(); ++i)
      if (static_cast<int>(i) + 1 != d.number) d.clone_monitors.push_back(static_cast<int>(i) + 1);
  }
  return d;
}

}  // namespace runvex::desktop
