/*
 * Builds and runs the main window's own popup menu. ShowEngineMenu gathers playback and window
 * state into an EngineMenuState, and menu::BuildEngineMenu turns that state into an item tree.
 * Fill converts the tree into a native popup, and Act carries out the chosen id. Because the popup
 * is tracked with TPM_RETURNCMD, the choice comes back as a return value rather than a WM_COMMAND,
 * and it is handled only after the popup is destroyed.
 */
#include "app/engine_menu_win.h"

#include <string>

#include "app/frame_actions_win.h"
#include "app/main_window_win.h"
#include "app/window_actions_win.h"
#include "base/code_page_win.h"
#include "dialogs/setup_dialog_win.h"
#include "menu/engine_menu.h"

namespace runvex::app {
namespace {

using settings::Setting;

// A caption as the menu shows it: '&' is not taken for an accelerator.
std::string MenuText(const std::string& caption) {
  std::string text;
  for (char c : caption) {
    // Each '&' is doubled so that it shows literally; "Save & Quit" becomes "Save && Quit".
    if (c == '&') text += '&';
    text += c;
  }
  return text;
}

// Fills a native menu; the menus made for submenus are destroyed with the
// parent, which owns them.
void Fill(HMENU menu, const std::vector<menu::EngineMenuItem>& items) {
  using Kind = menu::EngineMenuItem::Kind;
  for (const menu::EngineMenuItem& item : items) {
    switch (item.kind) {
      case Kind::kSeparator:
        ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        break;
      case Kind::kSubmenu:
        // A submenu is filled before it is appended. One whose popup cannot be created is dropped
        // together with its children.
        if (HMENU sub = ::CreatePopupMenu()) {
          Fill(sub, item.children);
          ::AppendMenuA(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), MenuText(item.caption).c_str());
        }
        break;
      case Kind::kItem:
        ::AppendMenuA(menu,
                      MF_STRING | (item.checked ? MF_CHECKED : MF_UNCHECKED) | (item.enabled ? MF_ENABLED : MF_GRAYED),
                      item.id, MenuText(item.caption).c_str());
        break;
    }
  }
}

// Playback ids act on the control directly. Ids in the window-command range go to OnMenuCommand.
// Any other id is looked up among the custom items and passed to NotifyMenuClick by caption; an id
// with no caption does nothing.
void Act(TfrmMain& w, uint32_t id) {
  flash::TShockwaveFlash* control = w.flash.get();
  switch (id) {
    case menu::kZoomIn:
      // The zoom state changes even without a control. zoom_level counts net steps, so two ins and
      // one out leave 1, and Zoom 100 resets it to 0.
      if (control) control->Zoom(50);
      w.state.zoom_100 = false;
      ++w.state.zoom_level;
      return;
    case menu::kZoomOut:
      if (control) control->Zoom(200);
      w.state.zoom_100 = false;
      --w.state.zoom_level;
      return;
    case menu::kZoom100:
      if (control) control->Zoom(0);
      w.state.zoom_100 = true;
      w.state.zoom_level = 0;
      return;
    case menu::kQualityLow:
    case menu::kQualityMedium:
    case menu::kQualityHigh:
      if (control)
        control->SetQuality2(id == menu::kQualityLow ? L"Low" : id == menu::kQualityMedium ? L"Medium" : L"High");
      return;
    case menu::kPlay:
      if (control) control->Play();
      return;
    case menu::kLoop:
      // Loop is toggled from its current value. A value that cannot be read counts as off, so the
      // toggle turns looping on.
      if (control) control->SetLoop(!control->Loop().value_or(false));
      return;
    case menu::kRewind:
      if (control) control->Rewind();
      return;
    case menu::kForward:
      if (control) control->Forward();
      return;
    case menu::kBack:
      if (control) control->Back();
      return;
    default:
      break;
  }
  // This test depends on the window-command ids forming one contiguous range from kCmdAlwaysOnTop
  // to kCmdMaximize.
  if (id >= ids::kCmdAlwaysOnTop && id <= ids::kCmdMaximize) {
    OnMenuCommand(w, static_cast<WORD>(id));
    return;
  }
  const std::string caption = menu::CustomItemCaption(w.intercept.menu, w.custom_items.Items(), id);
  if (!caption.empty()) NotifyMenuClick(w, caption);
}

}  // namespace

void ShowEngineMenu(TfrmMain& w, POINT screen) {
  // Over the program icon the icon's own menu opens instead.
  POINT client = screen;
  ::ScreenToClient(w.hwnd, &client);
  if (w.caption.ControlAt(client) == window::CaptionControl::kIcon) {
    ShowIconMenu(w);
    return;
  }
  // A movie that asked for the menu key alone gets the key, and no menu.
  if (w.state.menu_key && w.state.menu_variable.empty()) {
    SendKeyToMovie(w, w.state.menu_key);
    return;
  }
  menu::EngineMenuState state;
  state.display_right = w.settings[Setting::DisplayRight] == 1;
  state.zoom_level = w.state.zoom_level;
  state.zoom_100 = w.state.zoom_100;
  if (w.flash) {
    // Without a control, quality and loop keep the state's defaults.
    state.quality = win::Narrow(w.flash->Quality2().value_or(L""));
    state.loop = w.flash->Loop().value_or(false);
  }
  const dialogs::TSetupFrm* setup = dialogs::TSetupFrm::Active();
  state.setup_visible = setup != nullptr;
  state.maximized_or_full_screen = ::IsZoomed(w.hwnd) || w.state.full_screen;
  const auto items = menu::BuildEngineMenu(w.intercept.menu, MenuSettingsOf(w), state, w.custom_items.Items());
  if (items.empty()) return;  // an empty menu does not open
  HMENU popup = ::CreatePopupMenu();
  if (!popup) return;
  Fill(popup, items);
  // An id of 0 means the menu was dismissed without a choice.
  const UINT id = static_cast<UINT>(::TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.x,
                                                     screen.y, 0, w.hwnd, nullptr));
  ::DestroyMenu(popup);
  if (id) Act(w, id);
}

}  // namespace runvex::app
