/*
 * Carries a movie's FSCommands from the Flash control to the main window. OnFSCommand keeps a
 * readable copy of the command for reports, then hands UTF-16 views of the command and its
 * arguments to dispatcher_, which calls back into the CommandHost overrides below. Those overrides
 * read and write the shared TfrmMain: its state fields, settings, painter, tray record, menu items
 * and virtual file store. They also make Win32 calls on its window handle. Text moves between the
 * control's wide strings and the commands' narrow strings through one ANSI code page, and every
 * use of the control is skipped when control_ is null.
 */
#include "app/command_host_win.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>

#include "app/main_window_win.h"
#include "app/not_built_yet.h"
#include "app/window_actions_win.h"
#include "app/window_state_win.h"
#include "base/code_page_win.h"
#include "base/engine_ids.h"
#include "commands/command_dispatcher.h"
#include "commands/command_text.h"
#include "commands/launcher_win.h"
#include "registry/pv_registry_win.h"

namespace runvex::app {

using commands::HostInt;
using commands::HostText;

namespace {

// Reinterprets the wstring's storage as char16_t without copying. The static_assert stops the
// build on any platform whose wchar_t is not 16 bits, where this view would misread the text.
std::u16string_view View(const std::wstring& w) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  return {reinterpret_cast<const char16_t*>(w.data()), w.size()};
}

}  // namespace

// The one CommandHostWin made by Create. It holds a reference to the window, so the window must
// outlive it.
class WinCommandHost final : public CommandHostWin {
 public:
  // control may be null; each method that uses it then returns a neutral answer: false, nullopt,
  // -1 or nothing.
  WinCommandHost(TfrmMain& window, flash::MovieControl* control) : window_(window), control_(control) {}

  // Only the text conversion is guarded by the try block; the dispatcher call runs outside it.
  void OnFSCommand(const std::wstring& command, const std::wstring& args) noexcept override;
  void FinishProgrammedMove() override;


  // commands::CommandHost
  bool SetVariable(const std::string& name, const std::string& value) override;
  std::optional<std::string> GetVariable(const std::string& name) override;
  int32_t ControlVersion() override;
  void SetScale(const std::string& scale) override;
  int32_t GetInt(commands::HostInt what) override;
  void SetInt(commands::HostInt what, int32_t value) override;
  void SetText(commands::HostText what, const std::string& value) override;
  commands::ProgrammedMove& Move() override;
  Rect WindowBounds() override;
  void SetWindowBounds(const Rect& bounds) override;
  void RebuildOffscreenBuffers() override;
  void ShowWindow(bool show) override;
  void SetAlwaysOnTop(bool on) override;
  void SetZOrder(commands::ZOrder where, uint32_t flags) override;
  void SetCaption(const std::string& text) override;
  void Close() override;
  void PostMinimizeCommand() override;
  void RestoreApplication() override;
  void OpenSetup() override;
  bool IsForeground() override;
  void SetForeground() override;
  void EnableCloseMenuItem(bool enable) override;
  void PostMoveMessage() override;
  void RequestInternalPaint() override;
  bool IsFullScreen() override;
  void SetFullScreen(bool on) override;
  Rect MonitorRect() override;
  Rect WorkRect() override;
  commands::ScreenPoint CursorPos() override;
  bool MouseButtonDown(bool right) override;
  void MessageBeep(uint32_t type) override;
  bool EnumerateTopLevelWindows(std::vector<commands::TopLevelWindow>& out) override;
  void AddMenuItem(const std::string& caption) override;
  void DeleteMenuItem(const std::string& caption) override;
  void CheckMenuItem(const std::string& caption, bool checked) override;
  void RenameMenuItem(const std::string& old_caption, const std::string& new_caption) override;
  void ShowBalloon(const commands::BalloonRequest& balloon) override;
  void StoreVirtualFile(const std::string& name, std::string_view bytes) override;
  void DeleteVirtualFile(const std::string& name) override;
  void Launch(const std::string& command_line) override;
  std::span<const uint8_t> HookSharedBlock() override;
  std::unique_ptr<registry::RegistryAccess> CreateRegistry() override;
  void ReplyMessage(intptr_t result) override;
  bool OfferToPlugIns(std::string& command_text) override;

 private:
  std::wstring Wide(const std::string& text) const;
  std::string Narrow(const std::wstring& text) const;

  void NotBuilt(NotBuiltYet what);

  TfrmMain& window_;
  flash::MovieControl* control_;
  std::string current_command_;  // the FSCommand being handled, for reports
  win::AnsiCodePage code_page_;
  // Built from *this and code_page_. It must stay declared after code_page_ so that code_page_
  // exists when dispatcher_ is constructed.
  commands::CommandDispatcher dispatcher_{*this, code_page_};
};

std::unique_ptr<CommandHostWin> CommandHostWin::Create(TfrmMain& window, flash::MovieControl* control) {
  return std::make_unique<WinCommandHost>(window, control);
}

// Joins command and arguments with one space, and only when there are arguments. For example,
// "fullscreen" with "true" gives "fullscreen true", and "quit" with no arguments gives "quit". A
// failed conversion clears the text, so a report never names the previous command.
void WinCommandHost::OnFSCommand(const std::wstring& command, const std::wstring& args) noexcept {
  try {
    current_command_ = Narrow(command) + (args.empty() ? "" : " " + Narrow(args));
  } catch (...) {
    current_command_.clear();
  }
  dispatcher_.OnFSCommand(View(command), View(args));
}

commands::ProgrammedMove& WinCommandHost::Move() { return window_.state.move; }
Rect WinCommandHost::MonitorRect() { return window_.monitor.monitor; }
Rect WinCommandHost::WorkRect() { return window_.monitor.work; }

void WinCommandHost::NotBuilt(NotBuiltYet what) { ReportNotBuiltYet(what, current_command_); }

// PendingMoveTarget yields an x, y pair, or nothing when no move is pending. The window moves
// there with its size and z-order kept. The client origin, in screen coordinates, is then sent as
// WM_MOVE, each coordinate cut to 16 bits as that message carries it. The move is ended only after
// that handler has returned.
void WinCommandHost::FinishProgrammedMove() {
  const auto target = commands::PendingMoveTarget(window_.state.move);
  if (!target) return;
  ::SetWindowPos(window_.hwnd, nullptr, target->first, target->second, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
  POINT client{0, 0};
  ::ClientToScreen(window_.hwnd, &client);
  ::SendMessageA(window_.hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
  NotBuilt(NotBuiltYet::kVisibleRect);
  commands::EndProgrammedMove(window_.state.move);
}

// ToWide gives UTF-16 units, which are copied one by one into the wstring.
std::wstring WinCommandHost::Wide(const std::string& text) const {
  const std::u16string w = code_page_.ToWide(text);
  return std::wstring(w.begin(), w.end());
}

std::string WinCommandHost::Narrow(const std::wstring& text) const { return code_page_.FromWide(View(text)); }

// Without a control nothing is set and the answer is false.
bool WinCommandHost::SetVariable(const std::string& name, const std::string& value) {
  return control_ && control_->SetVariable(Wide(name), Wide(value));
}

// No control and an unknown variable both give nullopt; an empty value is a present, empty string.
std::optional<std::string> WinCommandHost::GetVariable(const std::string& name) {
  if (!control_) return std::nullopt;
  const auto value = control_->GetVariable(Wide(name));
  if (!value) return std::nullopt;
  return Narrow(*value);
}

// -1 stands for "no control" and is distinct from any version the control reports.
int32_t WinCommandHost::ControlVersion() { return control_ ? static_cast<int32_t>(control_->FlashVersion()) : -1; }

void WinCommandHost::SetScale(const std::string& scale) {
  if (control_) control_->SetScale(Wide(scale));
}

// Boolean fields come back as 0 or 1. Always on Top is read from the user's settings, not from
// state. A value outside the listed cases reaches the final return and gives 0.
int32_t WinCommandHost::GetInt(HostInt what) {
  switch (what) {
    case HostInt::kDragWindow: return window_.state.drag_window;
    case HostInt::kMovement: return window_.state.movement;
    case HostInt::kOnTopBounce: return window_.state.on_top_bounce;
    case HostInt::kBounceSpeed: return window_.state.bounce_speed;
    case HostInt::kFollowSpeed: return window_.state.follow_speed;
    case HostInt::kBounceStepX: return window_.state.bounce_step_x;
    case HostInt::kBounceStepY: return window_.state.bounce_step_y;
    case HostInt::kMovementDisabled: return window_.state.movement_disabled;
    case HostInt::kCloseEnabled: return window_.state.close_enabled;
    case HostInt::kFullScreenWidth: return window_.state.full_screen_width;
    case HostInt::kFullScreenHeight: return window_.state.full_screen_height;
    case HostInt::kFullScreenModeDepth: return window_.state.full_screen_mode_depth;
    case HostInt::kFullScreenDepth: return window_.state.full_screen_depth;
    case HostInt::kAlwaysFullScreen: return window_.state.always_full_screen;
    case HostInt::kOpaqueWindow: return window_.state.opaque_window;
    case HostInt::kAlwaysOnTop: return window_.settings[settings::Setting::AlwaysOnTop];
    case HostInt::kAlwaysAtBottom: return window_.state.always_at_bottom;
    case HostInt::kDragKey: return window_.state.drag_key;
    case HostInt::kResizeKey: return window_.state.resize_key;
    case HostInt::kDockKey: return window_.state.dock_key;
    case HostInt::kMoveKey: return window_.state.move_key;
    case HostInt::kMenuKey: return window_.state.menu_key;
    case HostInt::kJoystick1Disabled: return window_.state.joystick1_disabled;
    case HostInt::kJoystick2Disabled: return window_.state.joystick2_disabled;
  }
  return 0;
}

// Boolean fields keep only whether v is nonzero: after SetInt(kCloseEnabled, 5), GetInt gives 1.
// The two depth values are also copied into window_.intercept. Always on Top writes the user's
// setting, unlike SetAlwaysOnTop, which changes only the window.
void WinCommandHost::SetInt(HostInt what, int32_t v) {
  switch (what) {
    case HostInt::kDragWindow: window_.state.drag_window = v; break;
    case HostInt::kMovement: window_.state.movement = v; break;
    case HostInt::kOnTopBounce: window_.state.on_top_bounce = v; break;
    case HostInt::kBounceSpeed: window_.state.bounce_speed = v; break;
    case HostInt::kFollowSpeed: window_.state.follow_speed = v; break;
    case HostInt::kBounceStepX: window_.state.bounce_step_x = v; break;
    case HostInt::kBounceStepY: window_.state.bounce_step_y = v; break;
    case HostInt::kMovementDisabled: window_.state.movement_disabled = v != 0; break;
    case HostInt::kCloseEnabled: window_.state.close_enabled = v != 0; break;
    case HostInt::kFullScreenWidth: window_.state.full_screen_width = v; break;
    case HostInt::kFullScreenHeight: window_.state.full_screen_height = v; break;
    case HostInt::kFullScreenModeDepth:
      window_.state.full_screen_mode_depth = v;
      window_.intercept.last_full_screen_depth = v;  // the control's GetDeviceCaps reports it
      break;
    case HostInt::kFullScreenDepth:
      window_.state.full_screen_depth = v;
      window_.intercept.full_screen_depth_field = v;
      break;
    case HostInt::kAlwaysFullScreen: window_.state.always_full_screen = v; break;
    case HostInt::kOpaqueWindow: window_.state.opaque_window = v; break;
    case HostInt::kAlwaysOnTop: window_.settings[settings::Setting::AlwaysOnTop] = v; break;
    case HostInt::kAlwaysAtBottom: window_.state.always_at_bottom = v; break;
    case HostInt::kDragKey: window_.state.drag_key = v; break;
    case HostInt::kResizeKey: window_.state.resize_key = v; break;
    case HostInt::kDockKey: window_.state.dock_key = v; break;
    case HostInt::kMoveKey: window_.state.move_key = v; break;
    case HostInt::kMenuKey: window_.state.menu_key = v; break;
    case HostInt::kJoystick1Disabled: window_.state.joystick1_disabled = v != 0; break;
    case HostInt::kJoystick2Disabled: window_.state.joystick2_disabled = v != 0; break;
  }
}

// The value is widened through the ANSI code page before it is stored. A value outside the listed
// cases leaves target null and stores nothing.
void WinCommandHost::SetText(HostText what, const std::string& value) {
  std::wstring* target = nullptr;
  switch (what) {
    case HostText::kDragVariable: target = &window_.state.drag_variable; break;
    case HostText::kDockVariable: target = &window_.state.dock_variable; break;
    case HostText::kWidthVariable: target = &window_.state.width_variable; break;
    case HostText::kHeightVariable: target = &window_.state.height_variable; break;
    case HostText::kMoveHorizontalVariable: target = &window_.state.move_horizontal_variable; break;
    case HostText::kMoveVerticalVariable: target = &window_.state.move_vertical_variable; break;
    case HostText::kMenuVariable: target = &window_.state.menu_variable; break;
    case HostText::kBoundsTarget: target = &window_.state.bounds_target; break;
    case HostText::kBoundsFunction: target = &window_.state.bounds_function; break;
    case HostText::kBoundsArgument: target = &window_.state.bounds_argument; break;
  }
  if (target) *target = Wide(value);
}

// If GetWindowRect fails, the zeroed RECT is returned as an empty rectangle at the origin.
Rect WinCommandHost::WindowBounds() {
  RECT r{};
  ::GetWindowRect(window_.hwnd, &r);
  return {r.left, r.top, r.right, r.bottom};
}

// Width and height are taken in 64 bits, where the subtraction cannot overflow. For example, right
// 2147483647 and left -1 give 2147483648, which is only then narrowed by commands::Wrap32 for
// SetWindowPos.
void WinCommandHost::SetWindowBounds(const Rect& b) {
  const int64_t width = int64_t{b.right} - b.left, height = int64_t{b.bottom} - b.top;
  ::SetWindowPos(window_.hwnd, nullptr, b.left, b.top, commands::Wrap32(width), commands::Wrap32(height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The buffers are rebuilt first so that the repaint this queues draws from them. FALSE skips
// erasing the background.
void WinCommandHost::RebuildOffscreenBuffers() {
  window_.painter.RebuildBuffers();
  ::InvalidateRect(window_.hwnd, nullptr, FALSE);
}

void WinCommandHost::ShowWindow(bool show) { ::ShowWindow(window_.hwnd, show ? SW_SHOW : SW_HIDE); }

// The movie changes the window's topmost state only; the user's Always on
// Top setting (its menu check, the z-order restores) stays the user's.
void WinCommandHost::SetAlwaysOnTop(bool on) {
  ::SetWindowPos(window_.hwnd, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Any ZOrder other than kTopMost and kNoTopMost sends the window to the bottom. The caller's flags
// decide whether the zero position and size are ignored, as with SWP_NOMOVE and SWP_NOSIZE.
void WinCommandHost::SetZOrder(commands::ZOrder where, uint32_t flags) {
  HWND after = where == commands::ZOrder::kTopMost ? HWND_TOPMOST
               : where == commands::ZOrder::kNoTopMost ? HWND_NOTOPMOST
                                                       : HWND_BOTTOM;
  ::SetWindowPos(window_.hwnd, after, 0, 0, 0, 0, flags);
}

// The ANSI text goes unconverted to the window's own title and to the caption label the window
// draws itself. The invalidation repaints that label.
void WinCommandHost::SetCaption(const std::string& text) {
  ::SetWindowTextA(window_.hwnd, text.c_str());
  window_.caption.SetLabelText(text);
  ::InvalidateRect(window_.hwnd, nullptr, FALSE);
}

// Posted: the close sequence destroys the Flash control, which must not
// happen inside the control's own event.
void WinCommandHost::Close() { ::PostMessageA(window_.hwnd, WM_CLOSE, 0, 0); }

// Posted, so the window's own WM_COMMAND handler minimizes after the current command has returned.
void WinCommandHost::PostMinimizeCommand() { ::PostMessageA(window_.hwnd, WM_COMMAND, ids::kCmdMinimize, 0); }

void WinCommandHost::RestoreApplication() { Restore(window_); }

void WinCommandHost::OpenSetup() {
  OpenSetupDialog(window_);
}

// True only when this window itself, not a child or a dialog of the program, is the foreground
// window.
bool WinCommandHost::IsForeground() { return ::GetForegroundWindow() == window_.hwnd; }

void WinCommandHost::SetForeground() { ::SetForegroundWindow(window_.hwnd); }

// FALSE returns the window's current system menu rather than resetting it. Disabling also grays
// the Close item.
void WinCommandHost::EnableCloseMenuItem(bool enable) {
  HMENU menu = ::GetSystemMenu(window_.hwnd, FALSE);
  if (menu) ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
}

// Posted rather than done at once, so the move finishes through the window's message loop after
// the current command.
void WinCommandHost::PostMoveMessage() { ::PostMessageA(window_.hwnd, ids::kMsgFinishMove, 0, 0); }

// Queues a WM_PAINT without marking any part of the window invalid.
void WinCommandHost::RequestInternalPaint() { ::RedrawWindow(window_.hwnd, nullptr, nullptr, RDW_INTERNALPAINT); }

bool WinCommandHost::IsFullScreen() { return window_.state.full_screen; }

void WinCommandHost::SetFullScreen(bool on) { window_.full_screen.Set(on); }

commands::ScreenPoint WinCommandHost::CursorPos() {
  POINT p{};
  ::GetCursorPos(&p);
  return {p.x, p.y};
}

bool WinCommandHost::MouseButtonDown(bool right) { return ::GetKeyState(right ? VK_RBUTTON : VK_LBUTTON) < 0; }

void WinCommandHost::MessageBeep(uint32_t type) { ::MessageBeep(type); }

// Every top-level window gets an entry, hidden ones included. Class names are read only for
// visible windows whose rectangle could be read, and titles only for the "Progman" window. A
// failed read leaves an empty string. The answer is EnumWindows's own success.
bool WinCommandHost::EnumerateTopLevelWindows(std::vector<commands::TopLevelWindow>& out) {
  struct Enum {
    static BOOL CALLBACK Each(HWND w, LPARAM lp) {
      // lp carries the address of out, passed at the EnumWindows call below.
      auto& list = *reinterpret_cast<std::vector<commands::TopLevelWindow>*>(lp);
      commands::TopLevelWindow t;
      t.visible = ::IsWindowVisible(w) != FALSE;
      RECT r{};
      t.has_rect = ::GetWindowRect(w, &r) != FALSE;
      t.rect = {r.left, r.top, r.right, r.bottom};
      if (t.visible && t.has_rect) {
        char buffer[1024];
        const int n = ::GetClassNameA(w, buffer, sizeof buffer);
        t.class_name.assign(buffer, n > 0 ? static_cast<size_t>(n) : 0);
        if (t.class_name == "Progman") {
          const int m = ::GetWindowTextA(w, buffer, sizeof buffer);
          t.title.assign(buffer, m > 0 ? static_cast<size_t>(m) : 0);
        }
      }
      list.push_back(std::move(t));
      return TRUE;  // never stops early
    }
  };
  return ::EnumWindows(&Enum::Each, reinterpret_cast<LPARAM>(&out)) != FALSE;
}

void WinCommandHost::AddMenuItem(const std::string& caption) {
  window_.custom_items.Add(caption);
}
void WinCommandHost::DeleteMenuItem(const std::string& caption) {
  window_.custom_items.Delete(caption);
}
void WinCommandHost::CheckMenuItem(const std::string& caption, bool checked) {
  window_.custom_items.Check(caption, checked);
}
void WinCommandHost::RenameMenuItem(const std::string& old_caption, const std::string& new_caption) {
  window_.custom_items.Rename(old_caption, new_caption);
}

// Edits the tray's shared record in place, and uFlags becomes NIF_INFO alone, replacing the flags
// it held before. Text and title are cut to leave room for the terminator: szInfo holds 256 chars,
// so a 300-char text keeps its first 255.
void WinCommandHost::ShowBalloon(const commands::BalloonRequest& b) {
  NOTIFYICONDATAA* data = &window_.tray.Record();
  data->uFlags = NIF_INFO;
  data->uTimeout = b.timeout_ms;
  data->dwInfoFlags = b.info_flags;
  const size_t text = std::min(b.text.size(), sizeof data->szInfo - 1);
  std::memcpy(data->szInfo, b.text.data(), text);
  data->szInfo[text] = '\0';
  const size_t title = std::min(b.title.size(), sizeof data->szInfoTitle - 1);
  std::memcpy(data->szInfoTitle, b.title.data(), title);
  data->szInfoTitle[title] = '\0';
  ::Shell_NotifyIconA(NIM_MODIFY, data);  // fails silently while no icon is shown
}

void WinCommandHost::StoreVirtualFile(const std::string& name, std::string_view bytes) {
  window_.file_store.AddOrReplace(name, bytes.data(), bytes.size());
}

// Deleting is a rename to the empty name.
void WinCommandHost::DeleteVirtualFile(const std::string& name) {
  window_.file_store.RenameOrDelete(name, "");
}

void WinCommandHost::Launch(const std::string& command_line) { commands::LaunchProgram(command_line); }

// After the report, the empty span tells the caller there is no block.
std::span<const uint8_t> WinCommandHost::HookSharedBlock() {
  NotBuilt(NotBuiltYet::kHookSharedBlock);
  return {};
}

// Each call makes a new registry object, which the caller owns.
std::unique_ptr<registry::RegistryAccess> WinCommandHost::CreateRegistry() {
  return std::make_unique<registry::TPvRegistry>();
}

// Answers a message sent from another thread or process now, so its sender stops waiting while
// handling goes on.
void WinCommandHost::ReplyMessage(intptr_t result) { ::ReplyMessage(static_cast<LRESULT>(result)); }

// After the report, false means no plug-in took the command, and command_text is left as it came.
bool WinCommandHost::OfferToPlugIns(std::string& command_text) {
  (void)command_text;
  NotBuilt(NotBuiltYet::kPlugIns);
  return false;
}

}  // namespace runvex::app
