// Everything the command dispatcher asks of the engine: the Flash control's
// variables, the main window and its state, the desktop, the virtual file
// store, launching, the registry, the sender of the current message and the
// plug-in hooks. The main window implements it; tests record the calls.
// All texts are 8-bit texts in the system code page.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/engine_ids.h"
#include "base/geometry.h"
#include "registry/registry_access.h"

namespace runvex::commands {

// Integers the commands write and other parts of the engine read: fields of
// the configuration record, one user setting and the main window's state.
enum class HostInt {
  kDragWindow,          // configuration field DragWindow
  kMovement,            // configuration fields of the movement behaviours
  kOnTopBounce,
  kBounceSpeed,
  kFollowSpeed,
  kBounceStepX,         // main window: the bouncing steps
  kBounceStepY,
  kMovementDisabled,    // main window: predefined movement switched off
  kCloseEnabled,        // main window: the Close button and menu item work
  kFullScreenWidth,     // main window: the stored full-screen mode
  kFullScreenHeight,
  kFullScreenModeDepth,
  kFullScreenDepth,     // configuration field: the display-mode code
  kAlwaysFullScreen,    // configuration field (read only)
  kOpaqueWindow,        // configuration field (read only)
  kAlwaysOnTop,         // user setting
  kAlwaysAtBottom,      // configuration field
  kDragKey,             // notification keys (virtual-key codes)
  kResizeKey,
  kDockKey,
  kMoveKey,
  kMenuKey,
  kJoystick1Disabled,   // process-wide joystick switches
  kJoystick2Disabled,
};

// Texts the commands store for other parts of the engine: the names of the
// movie variables that notifications write, and the sprite-bounds function.
enum class HostText {
  kDragVariable,
  kDockVariable,
  kWidthVariable,
  kHeightVariable,
  kMoveHorizontalVariable,
  kMoveVerticalVariable,
  kMenuVariable,
  kBoundsTarget,
  kBoundsFunction,
  kBoundsArgument,
};

// Where SetWindowPos puts the window in the z-order, and its flags (the
// Windows values).
enum class ZOrder { kTopMost, kNoTopMost, kBottom };
inline constexpr uint32_t kSwpNoSize = 0x0001;
inline constexpr uint32_t kSwpNoMove = 0x0002;
inline constexpr uint32_t kSwpNoZOrder = 0x0004;
inline constexpr uint32_t kSwpNoSendChanging = 0x0400;

// The programmed move of the main window: "moveplayerto", "moveplayerby"
// and the window drag set a target; the next paint or the move message 0x47C
// takes the window there. A new target while a move is pending replaces it.
struct ProgrammedMove {
  int32_t target_x = 0;
  int32_t target_y = 0;
  bool pending = false;
};
using ids::kMsgFinishMove;

// For message 0x47C and the painting: the target when a move is pending.
// The caller moves the window there and then calls EndProgrammedMove.
inline std::optional<std::pair<int32_t, int32_t>> PendingMoveTarget(const ProgrammedMove& move) {
  if (!move.pending) return std::nullopt;
  return std::make_pair(move.target_x, move.target_y);
}
inline void EndProgrammedMove(ProgrammedMove& move) { move.pending = false; }

struct ScreenPoint {
  int32_t x = 0, y = 0;
};

// One top-level window as the enumeration found it.
struct TopLevelWindow {
  bool visible = false;
  bool has_rect = false;  // GetWindowRect succeeded
  Rect rect;
  std::string class_name;
  std::string title;
};

// A balloon tip on the tray icon: the info fields of the notification-icon data.
struct BalloonRequest {
  std::string text;   // at most 255 bytes
  std::string title;  // at most 63 bytes
  uint32_t info_flags = 0;
  uint32_t timeout_ms = 10000;
};

class CommandHost {
 public:
  virtual ~CommandHost() = default;

  // The Flash control. SetVariable is false when the control raised an
  // error; GetVariable is nothing for a variable the movie does not know.
  virtual bool SetVariable(const std::string& name, const std::string& value) = 0;
  virtual std::optional<std::string> GetVariable(const std::string& name) = 0;
  // The control's version number, major version in the high 16 bits.
  virtual int32_t ControlVersion() = 0;
  virtual void SetScale(const std::string& scale) = 0;

  // State read by other parts of the engine.
  virtual int32_t GetInt(HostInt what) = 0;
  virtual void SetInt(HostInt what, int32_t value) = 0;
  virtual void SetText(HostText what, const std::string& value) = 0;
  virtual ProgrammedMove& Move() = 0;

  // The main window.
  virtual Rect WindowBounds() = 0;
  virtual void SetWindowBounds(const Rect& bounds) = 0;
  virtual void RebuildOffscreenBuffers() = 0;
  virtual void ShowWindow(bool show) = 0;
  virtual void SetAlwaysOnTop(bool on) = 0;
  // SetWindowPos that changes only the z-order.
  virtual void SetZOrder(ZOrder where, uint32_t flags) = 0;
  // The window caption, the application title and the frame's caption label.
  virtual void SetCaption(const std::string& text) = 0;
  virtual void Close() = 0;                // the ordinary close sequence
  virtual void PostMinimizeCommand() = 0;  // the right-click menu's Minimize, posted
  virtual void RestoreApplication() = 0;
  virtual void OpenSetup() = 0;            // replaces an open Setup window
  virtual bool IsForeground() = 0;
  virtual void SetForeground() = 0;
  virtual void EnableCloseMenuItem(bool enable) = 0;  // SC_CLOSE of the system menu
  virtual void PostMoveMessage() = 0;       // message 0x47C
  virtual void RequestInternalPaint() = 0;  // RedrawWindow with RDW_INTERNALPAINT
  virtual bool IsFullScreen() = 0;
  virtual void SetFullScreen(bool on) = 0;

  // The desktop.
  virtual Rect MonitorRect() = 0;  // the chosen monitor
  virtual Rect WorkRect() = 0;     // its work area
  virtual ScreenPoint CursorPos() = 0;
  virtual bool MouseButtonDown(bool right) = 0;
  virtual void MessageBeep(uint32_t type) = 0;
  // False when the enumeration failed.
  virtual bool EnumerateTopLevelWindows(std::vector<TopLevelWindow>& out) = 0;

  // Custom menu items, by caption.
  virtual void AddMenuItem(const std::string& caption) = 0;
  virtual void DeleteMenuItem(const std::string& caption) = 0;
  virtual void CheckMenuItem(const std::string& caption, bool checked) = 0;
  virtual void RenameMenuItem(const std::string& old_caption, const std::string& new_caption) = 0;
  virtual void ShowBalloon(const BalloonRequest& balloon) = 0;

  // Files, programs and the registry.
  virtual void StoreVirtualFile(const std::string& name, std::string_view bytes) = 0;
  virtual void DeleteVirtualFile(const std::string& name) = 0;
  virtual void Launch(const std::string& command_line) = 0;
  // The hook library's shared block; empty when it does not exist.
  virtual std::span<const uint8_t> HookSharedBlock() = 0;
  // A registry object for one command.
  virtual std::unique_ptr<registry::RegistryAccess> CreateRegistry() = 0;

  // Releases a sender that waits in a sent message (ReplyMessage).
  virtual void ReplyMessage(intptr_t result) = 0;
  // Offers a prefixed command to the plug-ins; they may replace the text.
  // True when one of them handled it.
  virtual bool OfferToPlugIns(std::string& command_text) = 0;
};

}  // namespace runvex::commands
