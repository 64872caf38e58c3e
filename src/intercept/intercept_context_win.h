// The engine state the replacements read, in one place. The main window fills
// it and hands it to the interception; the replacements, which Windows calls
// without any context of their own, find it through one process-wide pointer.
// The control may call the file, key and sound replacements from its own
// threads: those members are atomic or guarded by the store's lock; the menu
// members are read on the GUI thread only.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "commands/path_macros.h"
#include "menu/control_menu.h"
#include "files/virtual_file_store.h"
#include "window/held_keys.h"

namespace runvex::intercept {

struct InterceptContext {
  // The main window; null until it exists. WM_COMMAND codes go here.
  std::atomic<HWND> main_window{nullptr};
  // The held-key set the GetKeyState replacement reads.
  const window::HeldKeys* held_keys = nullptr;
  // While set, wave buffers are silenced before they play.
  std::atomic<bool> sound_muted{false};
  // Set when the payload delivered a cursor file: the control's SetCursor
  // calls are ignored from then on.
  std::atomic<bool> custom_cursor{false};
  // The virtual file store; null serves nothing from memory.
  files::VirtualFileStore* store = nullptr;
  // The path macros; null expands nothing.
  commands::PathMacros* path_macros = nullptr;
  // The context menu: configuration, current user settings, window state and
  // the static custom items' click handler (the menu notification).
  menu::ControlMenuConfig menu;
  std::function<menu::MenuSettings()> menu_settings;
  std::function<bool()> maximized_or_full_screen;
  std::function<void(const std::string& caption)> menu_notification;
  // The drawing replacements' GetDeviceCaps: configuration field
  // FullScreenDepth as the GUI thread keeps it (the "fullscreen" command sets
  // it to -1), and the colour depth of the stored full-screen mode (the last
  // "fullscreen" command's depth, or the depth a mode switch set; 0 = the
  // screen's own depth).
  std::atomic<int32_t> full_screen_depth_field{0};
  std::atomic<int32_t> last_full_screen_depth{0};
  // Set once the drawing pass has rewritten a GetDeviceCaps slot; the pass
  // then does not run again.
  std::atomic<bool> device_caps_replaced{false};
  // The platform: GetFileAttributesW is intercepted only on Windows NT.
  bool nt_platform = true;
};

// The context the replacements read; null before the interception runs.
InterceptContext* CurrentContext();
void SetCurrentContext(InterceptContext* context);

}  // namespace runvex::intercept
