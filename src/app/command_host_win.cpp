#include "app/command_host_win.h"

#include <cstring>

#include "commands/command_text.h"
#include "commands/launcher_win.h"
#include "registry/pv_registry_win.h"
#include "flash/shockwave_flash_win.h"

namespace runvex::app {

using commands::HostInt;
using commands::HostText;

namespace {

constexpr WPARAM kMinimizeCommand = 142;  // the right-click menu's Minimize item

std::u16string_view View(const std::wstring& w) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  return {reinterpret_cast<const char16_t*>(w.data()), w.size()};
}

}  // namespace

MovieControlAccess MovieControlAccess::Of(flash::TShockwaveFlash& control) {
  MovieControlAccess a;
  a.set_variable = [&control](const std::wstring& n, const std::wstring& v) { return control.SetVariable(n, v); };
  a.get_variable = [&control](const std::wstring& n) { return control.GetVariable(n); };
  a.version = [&control] { return control.FlashVersion(); };
  a.set_scale = [&control](const std::wstring& s) { control.SetScale(s); };
  return a;
}

CommandHostWin::CommandHostWin(HWND hwnd, MovieControlAccess control, payload::ConfigRecord& config,
                               settings::SettingsTable& settings, const MonitorDecision& monitor, CommandParts parts)
    : hwnd_(hwnd),
      control_(std::move(control)),
      config_(config),
      settings_(settings),
      monitor_(monitor),
      parts_(std::move(parts)) {}

void CommandHostWin::OnFSCommand(const std::wstring& command, const std::wstring& args) noexcept {
  dispatcher_.OnFSCommand(View(command), View(args));
}

void CommandHostWin::FinishProgrammedMove() {
  const auto target = commands::PendingMoveTarget(state_.move);
  if (!target) return;
  ::SetWindowPos(hwnd_, nullptr, target->first, target->second, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
  POINT client{0, 0};
  ::ClientToScreen(hwnd_, &client);
  ::SendMessageA(hwnd_, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
  RECT bounds{};
  ::GetWindowRect(hwnd_, &bounds);
  if (parts_.store_visible_rect) parts_.store_visible_rect(bounds);
  commands::EndProgrammedMove(state_.move);
}

std::wstring CommandHostWin::Wide(const std::string& text) const {
  const std::u16string w = code_page_.ToWide(text);
  return std::wstring(w.begin(), w.end());
}

std::string CommandHostWin::Narrow(const std::wstring& text) const { return code_page_.FromWide(View(text)); }

bool CommandHostWin::SetVariable(const std::string& name, const std::string& value) {
  return control_.set_variable && control_.set_variable(Wide(name), Wide(value));
}

std::optional<std::string> CommandHostWin::GetVariable(const std::string& name) {
  if (!control_.get_variable) return std::nullopt;
  const auto value = control_.get_variable(Wide(name));
  if (!value) return std::nullopt;
  return Narrow(*value);
}

int32_t CommandHostWin::ControlVersion() { return control_.version ? static_cast<int32_t>(control_.version()) : -1; }

void CommandHostWin::SetScale(const std::string& scale) {
  if (control_.set_scale) control_.set_scale(Wide(scale));
}

int32_t CommandHostWin::GetInt(HostInt what) {
  using payload::Field;
  switch (what) {
    case HostInt::kDragWindow: return config_.DragWindow();
    case HostInt::kMovement: return config_.Movement();
    case HostInt::kOnTopBounce: return config_.OnTopBounce();
    case HostInt::kBounceSpeed: return config_.BounceSpeed();
    case HostInt::kFollowSpeed: return config_.FollowSpeed();
    case HostInt::kBounceStepX: return state_.bounce_step_x;
    case HostInt::kBounceStepY: return state_.bounce_step_y;
    case HostInt::kMovementDisabled: return state_.movement_disabled;
    case HostInt::kCloseEnabled: return state_.close_enabled;
    case HostInt::kFullScreenWidth: return state_.full_screen_width;
    case HostInt::kFullScreenHeight: return state_.full_screen_height;
    case HostInt::kFullScreenModeDepth: return state_.full_screen_depth;
    case HostInt::kFullScreenDepth: return config_.FullScreenDepth();
    case HostInt::kAlwaysFullScreen: return config_.AlwaysFullScreen();
    case HostInt::kOpaqueWindow: return config_.OpaqueWindow();
    case HostInt::kAlwaysOnTop: return settings_[settings::Setting::AlwaysOnTop];
    case HostInt::kAlwaysAtBottom: return config_.AlwaysAtBottom();
    case HostInt::kDragKey: return state_.drag_key;
    case HostInt::kResizeKey: return state_.resize_key;
    case HostInt::kDockKey: return state_.dock_key;
    case HostInt::kMoveKey: return state_.move_key;
    case HostInt::kMenuKey: return state_.menu_key;
    case HostInt::kJoystick1Disabled: return state_.joystick1_disabled;
    case HostInt::kJoystick2Disabled: return state_.joystick2_disabled;
  }
  return 0;
}

void CommandHostWin::SetInt(HostInt what, int32_t v) {
  using payload::Field;
  switch (what) {
    case HostInt::kDragWindow: config_.Set<uint8_t>(Field::DragWindow, static_cast<uint8_t>(v)); break;
    case HostInt::kMovement: config_.Set<int32_t>(Field::Movement, v); break;
    case HostInt::kOnTopBounce: config_.Set<int32_t>(Field::OnTopBounce, v); break;
    case HostInt::kBounceSpeed: config_.Set<int32_t>(Field::BounceSpeed, v); break;
    case HostInt::kFollowSpeed: config_.Set<int32_t>(Field::FollowSpeed, v); break;
    case HostInt::kBounceStepX: state_.bounce_step_x = v; break;
    case HostInt::kBounceStepY: state_.bounce_step_y = v; break;
    case HostInt::kMovementDisabled: state_.movement_disabled = v != 0; break;
    case HostInt::kCloseEnabled: state_.close_enabled = v != 0; break;
    case HostInt::kFullScreenWidth: state_.full_screen_width = v; break;
    case HostInt::kFullScreenHeight: state_.full_screen_height = v; break;
    case HostInt::kFullScreenModeDepth: state_.full_screen_depth = v; break;
    case HostInt::kFullScreenDepth: config_.Set<int32_t>(Field::FullScreenDepth, v); break;
    case HostInt::kAlwaysFullScreen: config_.Set<uint8_t>(Field::AlwaysFullScreen, static_cast<uint8_t>(v)); break;
    case HostInt::kOpaqueWindow: config_.Set<uint8_t>(Field::OpaqueWindow, static_cast<uint8_t>(v)); break;
    case HostInt::kAlwaysOnTop: settings_[settings::Setting::AlwaysOnTop] = v; break;
    case HostInt::kAlwaysAtBottom: config_.Set<int32_t>(Field::AlwaysAtBottom, v); break;
    case HostInt::kDragKey: state_.drag_key = v; break;
    case HostInt::kResizeKey: state_.resize_key = v; break;
    case HostInt::kDockKey: state_.dock_key = v; break;
    case HostInt::kMoveKey: state_.move_key = v; break;
    case HostInt::kMenuKey: state_.menu_key = v; break;
    case HostInt::kJoystick1Disabled: state_.joystick1_disabled = v != 0; break;
    case HostInt::kJoystick2Disabled: state_.joystick2_disabled = v != 0; break;
  }
}

void CommandHostWin::SetText(HostText what, const std::string& value) {
  std::wstring* target = nullptr;
  switch (what) {
    case HostText::kDragVariable: target = &state_.drag_variable; break;
    case HostText::kDockVariable: target = &state_.dock_variable; break;
    case HostText::kWidthVariable: target = &state_.width_variable; break;
    case HostText::kHeightVariable: target = &state_.height_variable; break;
    case HostText::kMoveHorizontalVariable: target = &state_.move_horizontal_variable; break;
    case HostText::kMoveVerticalVariable: target = &state_.move_vertical_variable; break;
    case HostText::kMenuVariable: target = &state_.menu_variable; break;
    case HostText::kBoundsTarget: target = &state_.bounds_target; break;
    case HostText::kBoundsFunction: target = &state_.bounds_function; break;
    case HostText::kBoundsArgument: target = &state_.bounds_argument; break;
  }
  if (target) *target = Wide(value);
}

Rect CommandHostWin::WindowBounds() {
  RECT r{};
  ::GetWindowRect(hwnd_, &r);
  return {r.left, r.top, r.right, r.bottom};
}

void CommandHostWin::SetWindowBounds(const Rect& b) {
  const int64_t width = int64_t{b.right} - b.left, height = int64_t{b.bottom} - b.top;
  ::SetWindowPos(hwnd_, nullptr, b.left, b.top, commands::Wrap32(width), commands::Wrap32(height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CommandHostWin::RebuildOffscreenBuffers() {
  if (parts_.rebuild_offscreen_buffers) parts_.rebuild_offscreen_buffers();
}

void CommandHostWin::ShowWindow(bool show) { ::ShowWindow(hwnd_, show ? SW_SHOW : SW_HIDE); }

void CommandHostWin::SetAlwaysOnTop(bool on) {
  if (parts_.set_always_on_top) parts_.set_always_on_top(on);
  else ::SetWindowPos(hwnd_, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CommandHostWin::SetZOrder(commands::ZOrder where, uint32_t flags) {
  HWND after = where == commands::ZOrder::kTopMost ? HWND_TOPMOST
               : where == commands::ZOrder::kNoTopMost ? HWND_NOTOPMOST
                                                       : HWND_BOTTOM;
  ::SetWindowPos(hwnd_, after, 0, 0, 0, 0, flags);
}

void CommandHostWin::SetCaption(const std::string& text) {
  ::SetWindowTextA(hwnd_, text.c_str());
  if (parts_.set_caption_label) parts_.set_caption_label(text);
}

// Posted: the close sequence destroys the Flash control, which must not
// happen inside the control's own event.
void CommandHostWin::Close() { ::PostMessageA(hwnd_, WM_CLOSE, 0, 0); }

void CommandHostWin::PostMinimizeCommand() { ::PostMessageA(hwnd_, WM_COMMAND, kMinimizeCommand, 0); }

void CommandHostWin::RestoreApplication() {
  if (parts_.restore_application) parts_.restore_application();
  else ::ShowWindow(hwnd_, SW_RESTORE);
}

void CommandHostWin::OpenSetup() {
  if (parts_.open_setup) parts_.open_setup();
}

bool CommandHostWin::IsForeground() { return ::GetForegroundWindow() == hwnd_; }

void CommandHostWin::SetForeground() { ::SetForegroundWindow(hwnd_); }

void CommandHostWin::EnableCloseMenuItem(bool enable) {
  HMENU menu = ::GetSystemMenu(hwnd_, FALSE);
  if (menu) ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
}

void CommandHostWin::PostMoveMessage() { ::PostMessageA(hwnd_, commands::kMsgFinishMove, 0, 0); }

void CommandHostWin::RequestInternalPaint() { ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_INTERNALPAINT); }

bool CommandHostWin::IsFullScreen() { return parts_.is_full_screen ? parts_.is_full_screen() : full_screen_; }

void CommandHostWin::SetFullScreen(bool on) {
  if (parts_.set_full_screen) {
    parts_.set_full_screen(on);
    return;
  }
  // While configuration field AlwaysFullScreen is set every request counts as on.
  full_screen_ = on || config_.AlwaysFullScreen() != 0;
}

commands::ScreenPoint CommandHostWin::CursorPos() {
  POINT p{};
  ::GetCursorPos(&p);
  return {p.x, p.y};
}

bool CommandHostWin::MouseButtonDown(bool right) { return ::GetKeyState(right ? VK_RBUTTON : VK_LBUTTON) < 0; }

void CommandHostWin::MessageBeep(uint32_t type) { ::MessageBeep(type); }

bool CommandHostWin::EnumerateTopLevelWindows(std::vector<commands::TopLevelWindow>& out) {
  struct Enum {
    static BOOL CALLBACK Each(HWND w, LPARAM lp) {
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

void CommandHostWin::AddMenuItem(const std::string& caption) {
  if (parts_.add_menu_item) parts_.add_menu_item(caption);
}
void CommandHostWin::DeleteMenuItem(const std::string& caption) {
  if (parts_.delete_menu_item) parts_.delete_menu_item(caption);
}
void CommandHostWin::CheckMenuItem(const std::string& caption, bool checked) {
  if (parts_.check_menu_item) parts_.check_menu_item(caption, checked);
}
void CommandHostWin::RenameMenuItem(const std::string& old_caption, const std::string& new_caption) {
  if (parts_.rename_menu_item) parts_.rename_menu_item(old_caption, new_caption);
}

void CommandHostWin::ShowBalloon(const commands::BalloonRequest& b) {
  NOTIFYICONDATAA* data = parts_.notify_icon;
  if (!data) return;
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

void CommandHostWin::StoreVirtualFile(const std::string& name, std::string_view bytes) {
  if (parts_.store_virtual_file) parts_.store_virtual_file(name, bytes);
}

void CommandHostWin::DeleteVirtualFile(const std::string& name) {
  if (parts_.delete_virtual_file) parts_.delete_virtual_file(name);
}

void CommandHostWin::Launch(const std::string& command_line) { commands::LaunchProgram(command_line); }

std::span<const uint8_t> CommandHostWin::HookSharedBlock() {
  return parts_.hook_shared_block ? parts_.hook_shared_block() : std::span<const uint8_t>();
}

std::unique_ptr<registry::RegistryAccess> CommandHostWin::CreateRegistry() {
  return std::make_unique<registry::TPvRegistry>();
}

void CommandHostWin::ReplyMessage(intptr_t result) { ::ReplyMessage(static_cast<LRESULT>(result)); }

bool CommandHostWin::OfferToPlugIns(std::string& command_text) {
  return parts_.offer_to_plug_ins && parts_.offer_to_plug_ins(command_text);
}

}  // namespace runvex::app
