/*
 * Implements the recording host. Every call that changes something appends a readable line through
 * Record, which stops adding lines once record_limit is reached. Queries answer from fields the
 * test filled in beforehand. Setters also store their value (ints, texts, bounds, full_screen), so
 * a later getter sees what an earlier command wrote. CreateRegistry hands out FakeRegistry objects
 * that read and write the host's own registry map, so registries created one after another share
 * one store and log into the same record.
 */
#include "recording_command_host.h"

#include <algorithm>

namespace runvex::commands::testing {

// Indexes the table by the enum's underlying value, so the names must stay in the enum's
// declaration order, and what must be one of the declared enumerators.
const char* NameOf(HostInt what) {
  static const char* const kNames[] = {
      "DragWindow",       "Movement",        "OnTopBounce",     "BounceSpeed",     "FollowSpeed",
      "BounceStepX",      "BounceStepY",     "MovementDisabled", "CloseEnabled",    "FullScreenWidth",
      "FullScreenHeight", "FullScreenModeDepth", "FullScreenDepth", "AlwaysFullScreen", "OpaqueWindow",
      "AlwaysOnTop",      "AlwaysAtBottom",  "DragKey",         "ResizeKey",       "DockKey",
      "MoveKey",          "MenuKey",         "Joystick1Disabled", "Joystick2Disabled"};
  return kNames[static_cast<size_t>(what)];
}

// Same scheme as the HostInt table: the names follow the HostText declaration order.
const char* NameOf(HostText what) {
  static const char* const kNames[] = {"DragVariable",  "DockVariable",  "WidthVariable",  "HeightVariable",
                                       "MoveHorizontalVariable", "MoveVerticalVariable", "MenuVariable",
                                       "BoundsTarget",  "BoundsFunction", "BoundsArgument"};
  return kNames[static_cast<size_t>(what)];
}

// Once the record holds record_limit lines, later lines are dropped without notice, so memory
// stays bounded for large fuzz inputs, but those later calls cannot be asserted on.
void RecordingCommandHost::Record(std::string line) {
  if (calls.size() < record_limit) calls.push_back(std::move(line));
}

// A name listed in failing_variables reports failure, but the attempt is still recorded with an
// (error) suffix. Nothing is stored in either case, so GetVariable answers only from the variables
// map the test filled.
bool RecordingCommandHost::SetVariable(const std::string& name, const std::string& value) {
  if (std::find(failing_variables.begin(), failing_variables.end(), name) != failing_variables.end()) {
    Record("set " + name + "=" + value + " (error)");
    return false;
  }
  Record("set " + name + "=" + value);
  return true;
}

// Every lookup is recorded, even for a missing name, and a missing name gives nullopt rather than
// an empty string.
std::optional<std::string> RecordingCommandHost::GetVariable(const std::string& name) {
  Record("get " + name);
  const auto it = variables.find(name);
  if (it == variables.end()) return std::nullopt;
  return it->second;
}

// Stores the value before recording it, so GetInt afterwards returns it. The line reads like
// Movement=3.
void RecordingCommandHost::SetInt(HostInt what, int32_t value) {
  ints[what] = value;
  Record(std::string(NameOf(what)) + "=" + std::to_string(value));
}

void RecordingCommandHost::SetText(HostText what, const std::string& value) {
  texts[what] = value;
  Record(std::string(NameOf(what)) + "=" + value);
}

// Records, for example, bounds 100,50,500,350 for the default rectangle.
void RecordingCommandHost::SetWindowBounds(const Rect& r) {
  bounds = r;
  Record("bounds " + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom));
}

// Any ZOrder other than kTopMost and kNoTopMost is written as BOTTOM. Flag names follow in a fixed
// order and other bits are ignored; for example, kTopMost with kSwpNoMove and kSwpNoSize gives
// zorder TOPMOST NOMOVE NOSIZE.
void RecordingCommandHost::SetZOrder(ZOrder where, uint32_t flags) {
  std::string line = where == ZOrder::kTopMost ? "zorder TOPMOST" : where == ZOrder::kNoTopMost ? "zorder NOTOPMOST" : "zorder BOTTOM";
  if (flags & kSwpNoMove) line += " NOMOVE";
  if (flags & kSwpNoSize) line += " NOSIZE";
  if (flags & kSwpNoSendChanging) line += " NOSENDCHANGING";
  Record(line);
}

void RecordingCommandHost::SetFullScreen(bool on) {
  full_screen = on;
  Record(on ? "full screen on" : "full screen off");
}

// Copies the test's window list even when enumeration_ok is false, and records nothing.
bool RecordingCommandHost::EnumerateTopLevelWindows(std::vector<TopLevelWindow>& out) {
  out = windows;
  return enumeration_ok;
}

void RecordingCommandHost::ShowBalloon(const BalloonRequest& b) {
  Record("balloon " + b.text + "|" + b.title + "|" + std::to_string(b.info_flags) + "|" + std::to_string(b.timeout_ms));
}

void RecordingCommandHost::StoreVirtualFile(const std::string& name, std::string_view bytes) {
  Record("store " + name + ": " + std::string(bytes));
}

// With no hook set, the command counts as unhandled and nothing is recorded. Otherwise the text is
// recorded before the hook runs, because the hook takes it by reference and may rewrite it.
bool RecordingCommandHost::OfferToPlugIns(std::string& command_text) {
  if (!plug_in_hook) return false;
  Record("plug-ins " + command_text);
  return plug_in_hook(command_text);
}

namespace {

// Changes only ASCII a to z and leaves every other byte alone, so key and value names match
// without regard to ASCII case.
std::string Upper(std::string t) {
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return t;
}

// One registry object: opens keys of the fake data relative to its root.
class FakeRegistry final : public registry::RegistryAccess {
 public:
  FakeRegistry(RecordingCommandHost& host) : host_(host) {}
  // Only an object that opened a key logs a close line, and the line reflects the lazy flag as it
  // stands at destruction.
  ~FakeRegistry() override {
    if (!current_.empty()) host_.Record(lazy_ ? "reg close" : "reg flush and close");
  }
  // Any root other than current user and local machine becomes HKCR.
  void SetRoot(registry::RegistryRoot root) override {
    root_ = root == registry::RegistryRoot::kCurrentUser ? "HKCU" : root == registry::RegistryRoot::kLocalMachine ? "HKLM" : "HKCR";
  }
  void SetLazyWrite(bool lazy) override { lazy_ = lazy; }
  // Fails for a key listed in read_only_keys, or for a missing key when create is false. On
  // success a missing key is created empty and becomes the current key.
  bool OpenKey(const std::string& path, bool create) override {
    const std::string key = Key(path);
    const auto& ro = host_.registry.read_only_keys;
    const bool exists = host_.registry.keys.count(key) != 0;
    if (std::find(ro.begin(), ro.end(), key) != ro.end() || (!exists && !create)) {
      host_.Record("reg open " + key + " failed");
      return false;
    }
    host_.registry.keys[key];
    host_.Record("reg open " + key);
    current_ = key;
    return true;
  }
  // Ignores read_only_keys and records nothing. A failed open leaves the previous current key in
  // place.
  bool OpenKeyReadOnly(const std::string& path) override {
    const std::string key = Key(path);
    if (!host_.registry.keys.count(key)) return false;
    current_ = key;
    return true;
  }
  bool ValueExists(const std::string& name) override { return Values().count(Upper(name)) != 0; }
  // A missing value and a value of the wrong type throw RegistryError with different messages, and
  // numbers are never turned into text.
  std::string ReadString(const std::string& name) override {
    const auto it = Values().find(Upper(name));
    if (it == Values().end()) throw registry::RegistryError(registry::FailedToGetDataMessage(name));
    if (!it->second.is_string) throw registry::RegistryError(registry::InvalidDataTypeMessage(name));
    return it->second.text;
  }
  int32_t ReadInteger(const std::string& name) override {
    const auto it = Values().find(Upper(name));
    if (it == Values().end()) throw registry::RegistryError(registry::FailedToGetDataMessage(name));
    if (it->second.is_string) throw registry::RegistryError(registry::InvalidDataTypeMessage(name));
    return it->second.number;
  }
  // The record keeps the name as given, while the store uses the upper-cased name. A write
  // replaces an existing value of either type.
  void WriteString(const std::string& name, const std::string& value) override {
    host_.Record("reg write string " + name + "=" + value);
    Values()[Upper(name)] = {true, value, 0};
  }
  void WriteInteger(const std::string& name, int32_t value) override {
    host_.Record("reg write integer " + name + "=" + std::to_string(value));
    Values()[Upper(name)] = {false, {}, value};
  }

 private:
  // For example, root HKCU and path Software\x give HKCU\SOFTWARE\X.
  std::string Key(const std::string& path) const { return root_ + "\\" + Upper(path); }
  // Uses operator[], so reading values before any key is opened works on an entry under the empty
  // key name, created on first use.
  std::map<std::string, FakeRegistryData::Value>& Values() { return host_.registry.keys[current_]; }

  RecordingCommandHost& host_;
  std::string root_ = "HKCU";
  std::string current_;
  // With the default true, the destructor logs reg close unless SetLazyWrite(false) was called.
  bool lazy_ = true;
};

}  // namespace

// Each object starts at the HKCU root with no key open, and all of them share this host's registry
// data.
std::unique_ptr<registry::RegistryAccess> RecordingCommandHost::CreateRegistry() { return std::make_unique<FakeRegistry>(*this); }

}  // namespace runvex::commands::testing
