// A command host that records every call that changes something as a
// readable line, and answers queries from fields the test sets. Shared by
// the dispatcher tests, the dispatcher fuzzer and nothing else.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "commands/command_host.h"

namespace runvex::commands::testing {

// Registry values kept in memory, keyed by root and path (upper-cased).
struct FakeRegistryData {
  // Holds either text or a number, as is_string says; the other member keeps its default.
  struct Value {
    bool is_string = true;
    std::string text;
    int32_t number = 0;
  };
  // The outer key is the root name and the upper-cased path joined by a backslash, and the inner
  // key is the upper-cased value name.
  std::map<std::string, std::map<std::string, Value>> keys;
  // Entries must use the same joined, upper-cased form. They block only OpenKey; OpenKeyReadOnly
  // still opens them.
  std::vector<std::string> read_only_keys;  // open for reading only
};

// The fields are public, so a test sets answers directly before a run and inspects calls, ints,
// texts, bounds and registry afterwards.
class RecordingCommandHost : public CommandHost {
 public:
  // One line per recorded call, in call order.
  std::vector<std::string> calls;

  // Answers.
  std::map<std::string, std::string> variables;  // what GetVariable finds
  std::vector<std::string> failing_variables;    // SetVariable raises an error for these
  // Returned unchanged by ControlVersion.
  int32_t version = 0x00080000;
  // GetInt reads through operator[], so a HostInt never set answers 0 and gains an entry in this
  // map.
  std::map<HostInt, int32_t> ints;
  std::map<HostText, std::string> texts;
  // Move returns this by reference, so a command that alters the move alters this field directly.
  ProgrammedMove move;
  // Starts 400 by 300 at (100, 50); SetWindowBounds overwrites it, and WindowBounds returns it.
  Rect bounds{100, 50, 500, 350};
  Rect monitor{0, 0, 1024, 768};
  // The work area is the monitor minus 40 pixels at the bottom.
  Rect work{0, 0, 1024, 728};
  ScreenPoint cursor{7, 9};
  // MouseButtonDown(true) reads right_down, so by default the right button counts as held and the
  // left as released.
  bool left_down = false, right_down = true;
  bool foreground = true;
  // SetFullScreen writes it and IsFullScreen reads it back.
  bool full_screen = false;
  std::vector<TopLevelWindow> windows;
  // What EnumerateTopLevelWindows returns; windows is copied out whatever this says.
  bool enumeration_ok = true;
  // HookSharedBlock returns a span over this vector, valid only until the vector is resized.
  std::vector<uint8_t> shared_block;
  FakeRegistryData registry;
  // Receives the command text by reference and may change it; its result is returned by
  // OfferToPlugIns.
  std::function<bool(std::string&)> plug_in_hook;  // none: not handled

  bool SetVariable(const std::string& name, const std::string& value) override;
  std::optional<std::string> GetVariable(const std::string& name) override;
  int32_t ControlVersion() override { return version; }
  void SetScale(const std::string& scale) override { Record("scale " + scale); }
  int32_t GetInt(HostInt what) override { return ints[what]; }
  void SetInt(HostInt what, int32_t value) override;
  void SetText(HostText what, const std::string& value) override;
  ProgrammedMove& Move() override { return move; }
  Rect WindowBounds() override { return bounds; }
  void SetWindowBounds(const Rect& r) override;
  void RebuildOffscreenBuffers() override { Record("rebuild buffers"); }
  void ShowWindow(bool show) override { Record(show ? "show" : "hide"); }
  void SetAlwaysOnTop(bool on) override { Record(on ? "topmost on" : "topmost off"); }
  void SetZOrder(ZOrder where, uint32_t flags) override;
  void SetCaption(const std::string& text) override { Record("caption " + text); }
  void Close() override { Record("close"); }
  void PostMinimizeCommand() override { Record("post minimize"); }
  void RestoreApplication() override { Record("restore"); }
  void OpenSetup() override { Record("setup"); }
  bool IsForeground() override { return foreground; }
  void SetForeground() override { Record("foreground"); }
  void EnableCloseMenuItem(bool enable) override { Record(enable ? "close item enabled" : "close item disabled"); }
  void PostMoveMessage() override { Record("post 0x47C"); }
  void RequestInternalPaint() override { Record("internal paint"); }
  bool IsFullScreen() override { return full_screen; }
  void SetFullScreen(bool on) override;
  Rect MonitorRect() override { return monitor; }
  Rect WorkRect() override { return work; }
  ScreenPoint CursorPos() override { return cursor; }
  bool MouseButtonDown(bool right) override { return right ? right_down : left_down; }
  void MessageBeep(uint32_t type) override { Record("beep " + std::to_string(type)); }
  bool EnumerateTopLevelWindows(std::vector<TopLevelWindow>& out) override;
  void AddMenuItem(const std::string& c) override { Record("add item " + c); }
  void DeleteMenuItem(const std::string& c) override { Record("delete item " + c); }
  void CheckMenuItem(const std::string& c, bool checked) override { Record((checked ? "check item " : "uncheck item ") + c); }
  void RenameMenuItem(const std::string& o, const std::string& n) override { Record("rename item " + o + " -> " + n); }
  void ShowBalloon(const BalloonRequest& b) override;
  void StoreVirtualFile(const std::string& name, std::string_view bytes) override;
  void DeleteVirtualFile(const std::string& name) override { Record("delete file " + name); }
  void Launch(const std::string& command_line) override { Record("launch " + command_line); }
  std::span<const uint8_t> HookSharedBlock() override { return shared_block; }
  std::unique_ptr<registry::RegistryAccess> CreateRegistry() override;
  void ReplyMessage(intptr_t result) override { Record("reply " + std::to_string(result)); }
  bool OfferToPlugIns(std::string& command_text) override;

  // Public so FakeRegistry can add its lines to the same record.
  void Record(std::string line);
  // Test inputs may be large: the record keeps at most this many lines.
  size_t record_limit = 100000;
};

// The names the record uses.
const char* NameOf(HostInt what);
const char* NameOf(HostText what);

}  // namespace runvex::commands::testing
