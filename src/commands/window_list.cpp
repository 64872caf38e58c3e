/*
 * Filters the enumerated top-level windows down to the rectangles that the window-list commands
 * report, keeping each visible window that has a non-empty rectangle, in enumeration order.
 */
#include "commands/window_list.h"

namespace runvex::commands {

bool BelongsInWindowList(const TopLevelWindow& w) {
  if (!w.visible || !w.has_rect) return false;
  // A zero width or a zero height drops the window; for example, left 10 and right 10 give a width
  // of 0.
  if (w.rect.right == w.rect.left || w.rect.bottom == w.rect.top) return false;
  if (w.class_name == "TApplication" && w.rect == Rect{-32000, -32000, -31840, -31976}) return false;
  if (w.class_name == "Progman" && w.title == "Program Manager") return false;
  return true;
}

bool RebuildWindowList(CommandHost& host, std::vector<Rect>& list) {
  list.clear();
  std::vector<TopLevelWindow> windows;
  const bool ok = host.EnumerateTopLevelWindows(windows);
  for (const TopLevelWindow& w : windows)
    if (BelongsInWindowList(w)) list.push_back(w.rect);
  return ok;
}

}  // namespace runvex::commands
