/*
 * Carries out the main window's actions on a TfrmMain: menu commands fan out to setting toggles,
 * the Setup dialog and window-state calls, shortcut keys drive the Flash control directly, and
 * layout resizes the movie area and tells the movie about it. Settings live in w.settings; a
 * toggle writes them to the registry key derived from the exe path and LoadUserSettings reads them
 * back, which always ends by rebuilding the input rules. SendKeyMessage lets keys through the
 * input filter by switching keyboard interaction on around a synchronous SendMessageA and then
 * restoring the previous rules.
 */
#include "app/window_actions_win.h"

#include "app/frame_actions_win.h"
#include "app/close_sequence_win.h"
#include "desktop/shortcut_keys.h"
#include "app/main_window_win.h"
#include "app/window_state_win.h"
#include "base/resource_ids.h"
#include "base/code_page_win.h"
#include "base/engine_ids.h"
#include "base/paths.h"
#include "dialogs/setup_dialog_win.h"
#include "paint/movie_area.h"
#include "paint/sprite_bounds.h"
#include "settings/user_settings.h"
#include "settings/settings_key_win.h"

namespace runvex::app {
namespace {

// A changed table is applied as settings, input rules, mute, start-up entry, then desktop
// shortcut. In configuration mode the audio, tray and topmost steps are skipped.
void OnSetupClosed(TfrmMain& w, bool changed, const settings::SettingsTable& table) {
  if (changed) {
    w.settings = table;
    ApplyInputRules(w);
    w.intercept.sound_muted = w.settings.On(settings::Setting::Mute);
    ApplyStartupEntry(w);
    ApplyDesktopShortcut(w);
    if (!w.configuration_mode) ApplyAudioSetting(w);
    // With the tray option on, the window moves to the tray; with it off, the icon is removed, the
    // taskbar button comes back and the window is restored.
    if (!w.configuration_mode) {
      if (w.settings.On(settings::Setting::SystemTray_Icon)) {
        MoveToTray(w);
      } else {
        w.tray.Remove();
        w.application.ShowButton(true);
        Restore(w);
      }
      ApplyAlwaysOnTop(w);
    }
  }
  // A configuration run ends with its dialog, changed or not.
  if (w.configuration_mode) ::PostMessageA(w.hwnd, WM_CLOSE, 0, 0);
}

// A key for the movie reaches it even when the user switched keyboard input
// off.
void SendKeyMessage(TfrmMain& w, UINT msg, int key) {
  // The rules are copied by value so they can be put back exactly. SendMessageA returns only after
  // the window has handled the key, so the restore cannot come too early.
  const window::InputRules rules = w.input.rules();
  window::InputRules keys_on = rules;
  keys_on.keyboard_interaction = true;
  w.input.SetRules(keys_on);
  ::SendMessageA(w.hwnd, msg, static_cast<WPARAM>(key), 0);
  w.input.SetRules(rules);
}

}  // namespace

void SendKeyToMovie(TfrmMain& w, int key) {
  SendKeyMessage(w, WM_KEYDOWN, key);
  SendKeyMessage(w, WM_KEYUP, key);
}

void OnMenuCommand(TfrmMain& w, WORD command) {
  switch (command) {
    case ids::kCmdAlwaysOnTop:
    case ids::kCmdSound:
    case ids::kCmdWindowsStartup:
    case ids::kCmdMidi: ToggleSetting(w, command); return;
    case ids::kCmdSetup: OpenSetupDialog(w); return;
    case ids::kCmdRestore: Restore(w); return;
    case ids::kCmdClose: RequestClose(w); return;
    case ids::kCmdMinimize: Minimize(w); return;
    case ids::kCmdMaximize: ToggleMaximize(w); return;
    default: return;
  }
}

void ToggleSetting(TfrmMain& w, WORD command) {
  using settings::Setting;
  Setting which;
  switch (command) {
    case ids::kCmdAlwaysOnTop: which = Setting::AlwaysOnTop; break;
    case ids::kCmdSound: which = Setting::Mute; break;
    case ids::kCmdWindowsStartup: which = Setting::WindowsStartup; break;
    case ids::kCmdMidi: which = Setting::AudioMute; break;
    default: return;
  }
  // Treats the setting as 0 or 1: 0 becomes 1 and 1 becomes 0.
  w.settings[which] = 1 - w.settings[which];
  // If the key cannot be opened, nothing is saved and the flipped value stays in memory.
  if (auto key = settings::OpenSettingsKey(settings::SettingsKeyPath(w.exe_path)))
    settings::SaveSettingsToRegistry2(w.settings, *key);
  // Reading back lets a value forced by the record override the user's flip before it is applied.
  LoadUserSettings(w);
  switch (which) {
    case Setting::AlwaysOnTop: ApplyAlwaysOnTop(w); break;
    case Setting::WindowsStartup: ApplyStartupEntry(w); break;
    case Setting::AudioMute: ApplyAudioSetting(w); break;
    case Setting::Mute: w.intercept.sound_muted = w.settings.On(Setting::Mute); break;
    default: break;  // the start-up entry and the audio file follow them where they exist
  }
}

void OnShortcutKey(TfrmMain& w, WPARAM key) {
  // GetKeyState sets the high bit for a held key, so a held key reads as negative.
  const desktop::Modifiers held{::GetKeyState(VK_CONTROL) < 0, ::GetKeyState(VK_SHIFT) < 0,
                                ::GetKeyState(VK_MENU) < 0};
  const desktop::Shortcut action = desktop::ShortcutFor(static_cast<uint32_t>(key), held, EnabledShortcuts(w));
  flash::TShockwaveFlash* control = w.flash.get();
  if (action == desktop::Shortcut::kNone || !control) return;
  // What the control answers is of no consequence here.
  switch (action) {
    case desktop::Shortcut::kPlayOrStop:
      // When the control cannot report whether it is playing, this counts as stopped and Play is
      // called.
      if (control->Playing().value_or(false)) control->Stop();
      else control->Play();
      break;
    case desktop::Shortcut::kBack: control->Back(); break;
    case desktop::Shortcut::kForward: control->Forward(); break;
    case desktop::Shortcut::kShowAll:
      // Zooms to the whole stage rectangle taken from the movie header.
      control->SetZoomRect(w.header.xmin, w.header.ymin, w.header.xmax, w.header.ymax);
      break;
    case desktop::Shortcut::kFullScreen: w.full_screen.Set(!w.state.full_screen); break;
    case desktop::Shortcut::kHighQuality: control->SetQuality(1); break;
    case desktop::Shortcut::kRewind: control->Rewind(); break;
    case desktop::Shortcut::kNone: break;
  }
}

menu::MenuSettings MenuSettingsOf(const TfrmMain& w) {
  menu::MenuSettings s;
  s.always_on_top = w.settings[settings::Setting::AlwaysOnTop];
  s.mute = w.settings[settings::Setting::Mute];
  s.audio_mute = w.settings[settings::Setting::AudioMute];
  s.windows_startup = w.settings[settings::Setting::WindowsStartup];
  return s;
}

void LoadUserSettings(TfrmMain& w) {
  if (auto key = settings::OpenSettingsKey(settings::SettingsKeyPath(w.exe_path)))
    w.settings = settings::LoadSettingsFromRegistry(settings::SettingsConfigFromRecord(w.config()), *key);
  ApplyInputRules(w);
}

void ApplyInputRules(TfrmMain& w) {
  using settings::Setting;
  window::InputRules rules;
  rules.mouse_interaction = w.settings[Setting::MouseInteraction] != 0;
  rules.keyboard_interaction = w.settings[Setting::KeyboardInteraction] != 0;
  rules.display_right = w.settings[Setting::DisplayRight] != 0;
  // These two switches come from the record, not from the user settings.
  rules.right_button_as_left = w.config().RightButtonAsLeft() != 0;
  rules.block_tab_key = w.config().BlockTabKey() != 0;
  rules.custom_cursor = w.custom_cursor != nullptr;
  w.input.SetRules(rules);
}

void OpenSetupDialog(TfrmMain& w) {
  dialogs::TSetupFrm::Options options;
  options.owner = w.hwnd;
  options.settings_key_path = settings::SettingsKeyPath(w.exe_path);
  options.resources = w.instance;
  // The callback holds w by reference, so w must outlive the dialog.
  options.on_closed = [&w](bool changed, const settings::SettingsTable& table) { OnSetupClosed(w, changed, table); };
  if (!dialogs::TSetupFrm::Open(w.config(), w.settings, std::move(options)) && w.configuration_mode) {
    // Without its dialog a configuration run has nothing left to do.
    ::PostMessageA(w.hwnd, WM_CLOSE, 0, 0);
  }
}

void ApplyAlwaysOnTop(TfrmMain& w) {
  ::SetWindowPos(w.hwnd, w.settings.On(settings::Setting::AlwaysOnTop) ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void LayOutMovieArea(TfrmMain& w, Size client, bool force) {
  if (!w.hwnd) return;
  // A client size that differs from the last request always forces a layout, even when the
  // resulting movie area would not change.
  if (!(client == w.last_layout_request)) {
    w.last_layout_request = client;
    force = true;
  }
  // Inside a skinned frame the movie gets the frame's interior.
  const RECT inner = w.form_edge.hooked() ? w.form_edge.InteriorRect() : RECT{0, 0, client.width, client.height};
  const Size room{inner.right - inner.left, inner.bottom - inner.top};
  const Size area = paint::MovieAreaSize(room, w.movie_size, w.state.keep_aspect_ratio == 1);
  const RECT current = w.painter.movie_area();
  // Returns early when nothing forces a layout and the area's width and height already match.
  if (!force && current.right - current.left == area.width && current.bottom - current.top == area.height) return;
  if (w.flash) {
    // The movie's variables take the new size in twips.
    if (!w.state.width_variable.empty())
      w.flash->SetVariable(w.state.width_variable, std::to_wstring(paint::ToTwips(area.width)));
    if (!w.state.height_variable.empty())
      w.flash->SetVariable(w.state.height_variable, std::to_wstring(paint::ToTwips(area.height)));
  }
  // The resize key goes down before the area changes and up after it, so the movie sees the key
  // held across the resize.
  if (w.state.resize_key) SendKeyMessage(w, WM_KEYDOWN, w.state.resize_key);
  const Rect r = paint::CentreMovieArea(area, room);
  // CentreMovieArea gives a rectangle relative to the room, which is shifted here by the
  // interior's top-left corner.
  w.painter.SetMovieArea({inner.left + r.left, inner.top + r.top, inner.left + r.right, inner.top + r.bottom});
  if (w.state.resize_key) SendKeyMessage(w, WM_KEYUP, w.state.resize_key);
  w.painter.RequestPaint();
}

std::optional<Rect> SpriteBounds(TfrmMain& w, const Rect& screen_area) {
  const RuntimeState& s = w.state;
  // A function and an argument must both be named; the target may be empty.
  if (!w.flash || s.bounds_function.empty() || s.bounds_argument.empty()) return std::nullopt;
  // The label is called first so that the movie can fill in its bound variables before they are
  // read.
  if (!w.flash->TCallLabel(s.bounds_target, s.bounds_function)) return std::nullopt;
  paint::SpriteBoundsInput in;
  // Each pointer pairs with the name at the same index, so the four reads fill x_min, x_max, y_min
  // and y_max in that order.
  double* values[4] = {&in.x_min, &in.x_max, &in.y_min, &in.y_max};
  const wchar_t* names[4] = {L".xMin", L".xMax", L".yMin", L".yMax"};
  for (int i = 0; i < 4; ++i) {
    const auto text = w.flash->GetVariable(s.bounds_argument + names[i]);
    if (!text) return std::nullopt;
    try {
      size_t used = 0;
      *values[i] = std::stod(*text, &used);
      // If stod parsed no characters, the bounds are treated as unknown.
      if (used == 0) return std::nullopt;
    } catch (const std::exception&) {
      return std::nullopt;  // not a number: the bounds stay unknown
    }
  }
  const RECT area = w.painter.movie_area();
  in.screen_area = screen_area;
  in.control = {area.right - area.left, area.bottom - area.top};
  // Both the stage size and the area size are passed, so the bounds in twips can be scaled to the
  // control's pixels.
  in.stage_twips = {w.header.xmax - w.header.xmin, w.header.ymax - w.header.ymin};
  // -1 stands in when the control cannot report its scale mode.
  in.scale_mode = w.flash->ScaleMode().value_or(-1);
  return paint::SpriteBoundsOnScreen(in);
}

void NotifyMenuClick(TfrmMain& w, const std::string& caption) {
  // Without a key the variable alone is never written.
  if (!w.commands || w.state.menu_key == 0) return;
  if (w.flash) w.flash->SetVariable(w.state.menu_variable, win::Widen(caption));  // an error of the control is ignored
  // The key is sent even without a control. It follows the variable write, so the movie can read
  // the caption when it handles the key.
  SendKeyToMovie(w, w.state.menu_key);
}

}  // namespace runvex::app
