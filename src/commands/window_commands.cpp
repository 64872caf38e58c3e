// The general table's window commands: placing and querying the main window, its z-order
// behaviour, the desktop rectangles, the window list and the programmed move. Numbers are value
// arguments; a query sets its completion variable last.
#include "commands/command_arguments.h"
#include "commands/command_text.h"
#include "commands/general_commands.h"

namespace runvex::commands {

// Records the two settings only when no override is active, so repeated overrides keep the first
// saved values.
void PlayerBehaviour::Save(CommandHost& host) {
  if (active_) return;
  active_ = true;
  saved_always_on_top_ = host.GetInt(HostInt::kAlwaysOnTop);
  saved_always_at_bottom_ = host.GetInt(HostInt::kAlwaysAtBottom);
}

// `word` must already be lower-cased and stripped of blanks and underscores.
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
    // Without an active override the settings are kept, and only the z-order is reapplied from
    // AlwaysOnTop.
    if (active_) {
      active_ = false;
      host.SetInt(HostInt::kAlwaysOnTop, saved_always_on_top_);
      host.SetInt(HostInt::kAlwaysAtBottom, saved_always_at_bottom_);
    }
    host.SetZOrder(host.GetInt(HostInt::kAlwaysOnTop) == 1 ? ZOrder::kTopMost : ZOrder::kNoTopMost,
                   kSwpNoMove | kSwpNoSize);
  }
}

namespace {

using Handler = void (*)(GeneralCall& call, const ElementList& e);

// The name is compared exactly with the command.
struct Row {
  std::string_view name;
  Handler run;
};

// The window list of "getnrwindows" and "getwindowrectangle": the screen
// rectangles of the visible top-level windows, without the hidden owner
// window of a minimised application and without the desktop's own window.
bool BelongsInWindowList(const TopLevelWindow& w) {
  // Windows without a rectangle, and rectangles of zero width or height, are left out.
  if (!w.visible || !w.has_rect) return false;
  if (w.rect.right == w.rect.left || w.rect.bottom == w.rect.top) return false;
  // Only a TApplication window at exactly this rectangle is dropped; a TApplication window
  // anywhere else stays in the list.
  if (w.class_name == "TApplication" && w.rect == Rect{-32000, -32000, -31840, -31976}) return false;
  if (w.class_name == "Progman" && w.title == "Program Manager") return false;
  return true;
}

// Rebuilds `list` from the enumeration; false when the enumeration failed
// (the list then holds what was found before the failure).
bool RebuildWindowList(CommandHost& host, std::vector<Rect>& list) {
  // The list is cleared first. After a failure it holds only the windows enumerated before it, and
  // GetWindowRectangle then indexes that shorter list.
  list.clear();
  std::vector<TopLevelWindow> windows;
  const bool ok = host.EnumerateTopLevelWindows(windows);
  for (const TopLevelWindow& w : windows)
    if (BelongsInWindowList(w)) list.push_back(w.rect);
  return ok;
}

// Sets the target of the programmed move; when no move was pending, marks
// one and asks for the move message (opaque window) or an internal paint.
void StartProgrammedMove(CommandHost& host, int32_t x, int32_t y) {
  // The target is overwritten even while a move is pending, so the latest target wins. The move is
  // requested only once until EndProgrammedMove clears the flag.
  ProgrammedMove& move = host.Move();
  move.target_x = x;
  move.target_y = y;
  if (move.pending) return;
  move.pending = true;
  if (host.GetInt(HostInt::kOpaqueWindow) != 0) host.PostMoveMessage();
  else host.RequestInternalPaint();
}

std::optional<bool> TrueOrFalse(std::string_view args) {
  // The text is trimmed and lower-cased, so " TRUE " counts as true. Any other word gives nullopt,
  // and the callers then change nothing.
  const std::string word = Lower(Trim(args));
  if (word == "true") return true;
  if (word == "false") return false;
  return std::nullopt;
}

void DragWindow(GeneralCall& c, const ElementList&) {
  // This reads the raw argument text, not an element.
  if (const auto on = TrueOrFalse(c.args)) c.host.SetInt(HostInt::kDragWindow, *on ? 1 : 0);
}

void SetRect(GeneralCall& c, const ElementList& e) {
  Rect r;
  // The four elements are absolute edges in the order left, top, right, bottom, not a position and
  // size.
  r.left = ValueArgument(c.host, e[1]);
  r.top = ValueArgument(c.host, e[2]);
  r.right = ValueArgument(c.host, e[3]);
  r.bottom = ValueArgument(c.host, e[4]);
  c.host.SetWindowBounds(r);
}

void SetSize(GeneralCall& c, const ElementList& e) {
  const int32_t width = ValueArgument(c.host, e[1]);
  const int32_t height = ValueArgument(c.host, e[2]);
  Rect r = c.host.WindowBounds();
  // Width and height are added in 64 bits and wrapped to 32. Left 100 with width 200 gives right
  // 300, and the top-left corner stays where it was.
  r.right = Wrap32(int64_t{r.left} + width);
  r.bottom = Wrap32(int64_t{r.top} + height);
  c.host.SetWindowBounds(r);
  c.host.RebuildOffscreenBuffers();
}

void SetPosition(GeneralCall& c, const ElementList& e) {
  const int32_t x = ValueArgument(c.host, e[1]);
  const int32_t y = ValueArgument(c.host, e[2]);
  const Rect old = c.host.WindowBounds();
  // The old size is kept. Bounds 10,20,110,70 moved to 50,60 become 50,60,150,110.
  const int64_t width = int64_t{old.right} - old.left, height = int64_t{old.bottom} - old.top;
  c.host.SetWindowBounds({x, y, Wrap32(x + width), Wrap32(y + height)});
  c.host.RebuildOffscreenBuffers();
}

void StayOnTop(GeneralCall& c, const ElementList&) {
  if (const auto on = TrueOrFalse(c.args)) c.host.SetAlwaysOnTop(*on);
}

void PlayerBehavior(GeneralCall& c, const ElementList& e) {
  // Element 1 is lower-cased and stripped of blanks and underscores before PlayerBehaviour matches
  // it.
  c.behaviour.Apply(c.host, WithoutBlanksAndUnderscores(Lower(e[1])));
}

// One coordinate of "fas.win.pos": `low`, `middle` or `high` on the monitor.
int32_t Place(std::string_view word, std::string_view low, std::string_view high, int32_t current, int32_t monitor_low,
              int32_t monitor_high, int64_t size) {
  // Take a monitor from 0 to 1024 and a size of 200. "middle" gives (0+1024-200)/2 = 412, and the
  // high word gives 824. Any other word, including an empty one, keeps the current coordinate.
  if (word == low) return monitor_low;
  if (word == "middle") return Wrap32((int64_t{monitor_low} + monitor_high - size) / 2);
  if (word == high) return Wrap32(monitor_high - size);
  return current;
}

void WindowPos(GeneralCall& c, const ElementList&) {
  // The whole argument is trimmed and lower-cased first, so the words match in any letter case.
  // Element 1 places x and element 2 places y.
  const std::string args = Lower(Trim(c.args));
  const ElementList e(args);
  const Rect monitor = c.host.MonitorRect();
  const Rect old = c.host.WindowBounds();
  const int64_t width = int64_t{old.right} - old.left, height = int64_t{old.bottom} - old.top;
  const int32_t x = Place(e[1], "left", "right", old.left, monitor.left, monitor.right, width);
  const int32_t y = Place(e[2], "top", "bottom", old.top, monitor.top, monitor.bottom, height);
  c.host.SetWindowBounds({x, y, Wrap32(x + width), Wrap32(y + height)});
  c.host.RebuildOffscreenBuffers();
}

void GetRect(GeneralCall& c, const ElementList& e) {
  const Rect r = c.host.WindowBounds();
  // Elements 1 to 4 name the variables for left, top, right and bottom.
  Results(c.host).Set(e[1], r.left).Set(e[3], r.right).Set(e[2], r.top).Set(e[4], r.bottom);
}

void GetPos(GeneralCall& c, const ElementList& e) {
  const Rect r = c.host.WindowBounds();
  Results(c.host).Set(e[1], r.left).Set(e[2], r.top);
}

void GetCursorPos(GeneralCall& c, const ElementList& e) {
  const ScreenPoint p = c.host.CursorPos();
  Results(c.host).Set(e[1], p.x).Set(e[2], p.y);
}

void GetMouseButtons(GeneralCall& c, const ElementList& e) {
  // `false` asks for the left button and `true` for the right. Element 1 gets the left button's
  // state and element 2 the right's.
  const auto state = [&](bool right) { return std::string(c.host.MouseButtonDown(right) ? "down" : "up"); };
  Results results(c.host);
  results.Set(e[1], state(false));
  results.Set(e[2], state(true));
}

void GetSize(GeneralCall& c, const ElementList& e) {
  const Rect r = c.host.WindowBounds();
  // Width and height are computed in 64 bits, so a very wide rectangle cannot overflow.
  Results(c.host).Set(e[1], int64_t{r.right} - r.left).Set(e[2], int64_t{r.bottom} - r.top);
}

void SpriteBound(GeneralCall& c, const ElementList& e) {
  // Element 1 splits at its last dot: "_root.menu.onBounds" gives target "_root.menu" and function
  // "onBounds". Without a dot the target is empty and the whole text is the function. Element 2
  // becomes the argument.
  const std::string_view path = e[1];
  const size_t dot = path.rfind('.');
  const std::string_view target = dot == std::string_view::npos ? std::string_view() : path.substr(0, dot);
  const std::string_view function = dot == std::string_view::npos ? path : path.substr(dot + 1);
  c.host.SetText(HostText::kBoundsTarget, std::string(target));
  c.host.SetText(HostText::kBoundsFunction, std::string(function));
  c.host.SetText(HostText::kBoundsArgument, std::string(e[2]));
}

// Element 1 is the completion variable, elements 2 to 5 the left, top,
// right and bottom variables.
void ReportRect(CommandHost& host, const ElementList& e, const Rect& r) {
  // The completion variable in element 1 is set to "1".
  Results(host).Set(e[2], r.left).Set(e[4], r.right).Set(e[3], r.top).Set(e[5], r.bottom).Set(e[1], "1");
}

// The monitor, the work area and the window's bounds each go out through the same element layout.
void GetDesktopRectangle(GeneralCall& c, const ElementList& e) { ReportRect(c.host, e, c.host.MonitorRect()); }
void GetWorkArea(GeneralCall& c, const ElementList& e) { ReportRect(c.host, e, c.host.WorkRect()); }
void GetPlayerRectangle(GeneralCall& c, const ElementList& e) { ReportRect(c.host, e, c.host.WindowBounds()); }

void GetNrWindows(GeneralCall& c, const ElementList& e) {
  // Every call enumerates the windows again. On success, element 2 gets the count and element 1
  // gets "1". On failure only element 1 is set, to "0", and the partial list stays for
  // GetWindowRectangle.
  if (RebuildWindowList(c.host, c.window_list)) {
    Results(c.host).Set(e[2], static_cast<int64_t>(c.window_list.size())).Set(e[1], "1");
  } else {
    Results(c.host).Set(e[1], "0");
  }
}

void GetWindowRectangle(GeneralCall& c, const ElementList& e) {
  // The index is 1-based into the list built by the last "getnrwindows". Index 0, a negative
  // index, or any index before the first build (when the list is empty) sets only element 1 to
  // "0".
  const int32_t index = ValueArgument(c.host, e[2]);
  if (index < 1 || static_cast<size_t>(index) > c.window_list.size()) {
    Results(c.host).Set(e[1], "0");
    return;
  }
  const Rect r = c.window_list[static_cast<size_t>(index) - 1];
  // Elements 3 to 6 name the left, top, right and bottom variables.
  Results(c.host).Set(e[3], r.left).Set(e[5], r.right).Set(e[4], r.top).Set(e[6], r.bottom).Set(e[1], "1");
}

void MovePlayerTo(GeneralCall& c, const ElementList& e) {
  const int32_t x = ValueArgument(c.host, e[1]);
  const int32_t y = ValueArgument(c.host, e[2]);
  // The target is an absolute screen position for the window's top-left corner.
  StartProgrammedMove(c.host, x, y);
}

void MovePlayerBy(GeneralCall& c, const ElementList& e) {
  const int32_t dx = ValueArgument(c.host, e[1]);
  const int32_t dy = ValueArgument(c.host, e[2]);
  const Rect r = c.host.WindowBounds();
  // The offset is added to the current corner in 64 bits and wrapped; left 100 with dx -150 gives
  // -50.
  StartProgrammedMove(c.host, Wrap32(int64_t{r.left} + dx), Wrap32(int64_t{r.top} + dy));
}

// Several names share one handler. The lookup scans this table in order for an exact name.
constexpr Row kRows[] = {
    {"fas.win.clicktomove", DragWindow},
    {"zurozudo.dragwindow", DragWindow},
    {"dragwindow", DragWindow},
    {"fas.win.setrect", SetRect},
    {"zurozudo.setrect", SetRect},
    {"fas.win.setwh", SetSize},
    {"zurozudo.setsize", SetSize},
    {"fas.win.setxy", SetPosition},
    {"zurozudo.setpos", SetPosition},
    {"fas.win.hide", [](GeneralCall& c, const ElementList&) { c.host.ShowWindow(false); }},
    {"zurozudo.hide", [](GeneralCall& c, const ElementList&) { c.host.ShowWindow(false); }},
    {"fas.win.show", [](GeneralCall& c, const ElementList&) { c.host.ShowWindow(true); }},
    {"zurozudo.show", [](GeneralCall& c, const ElementList&) { c.host.ShowWindow(true); }},
    {"fas.win.ontop", StayOnTop},
    {"zurozudo.stayontop", StayOnTop},
    {"setplayerbehavior", PlayerBehavior},
    {"fas.win.pos", WindowPos},
    {"zurozudo.windowpos", WindowPos},
    {"fas.win.getrect", GetRect},
    {"zurozudo.getrect", GetRect},
    {"fas.win.getxy", GetPos},
    {"zurozudo.getpos", GetPos},
    {"zurozudo.getcursorpos", GetCursorPos},
    {"zurozudo.getmousebuttons", GetMouseButtons},
    {"fas.win.getwh", GetSize},
    {"zurozudo.getsize", GetSize},
    {"fas.event.spritebound", SpriteBound},
    {"zurozudo.setboundsfunction", SpriteBound},
    {"getdesktoprectangle", GetDesktopRectangle},
    {"getworkarea", GetWorkArea},
    {"getplayerrectangle", GetPlayerRectangle},
    {"getnrwindows", GetNrWindows},
    {"getwindowrectangle", GetWindowRectangle},
    {"moveplayerto", MovePlayerTo},
    {"moveplayerby", MovePlayerBy},
};

}  // namespace

// Returns true when a row handled the command. The element list is built from the arguments only
// for a matching row.
bool RunWindowCommand(GeneralCall& call, std::string_view command) {
  for (const Row& row : kRows) {
    if (row.name != command) continue;
    const ElementList e(call.args);
    row.run(call, e);
    return true;
  }
  return false;
}

}  // namespace runvex::commands
