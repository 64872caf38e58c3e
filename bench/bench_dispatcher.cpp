// Dispatching one FSCommand, averaged over a mix of commands: prefixed and
// general, queries that write results, value arguments that fall back to
// movie variables, escape decoding, launching and a registry read. The host
// answers at once and records nothing, so the figure is the dispatcher's own.
#include <benchmark/benchmark.h>

#include "commands/command_dispatcher.h"

using namespace runvex;
using namespace runvex::commands;

namespace {

// Answers every registry call at once: every key opens, every value exists, and reads return
// "value" and 42. The registry read in the mix therefore runs its parsing and dispatch to the end
// without any store behind it.
class NullRegistry final : public registry::RegistryAccess {
 public:
  void SetRoot(registry::RegistryRoot) override {}
  void SetLazyWrite(bool) override {}
  bool OpenKey(const std::string&, bool) override { return true; }
  bool OpenKeyReadOnly(const std::string&) override { return true; }
  bool ValueExists(const std::string&) override { return true; }
  std::string ReadString(const std::string&) override { return "value"; }
  int32_t ReadInteger(const std::string&) override { return 42; }
  void WriteString(const std::string&, const std::string&) override {}
  void WriteInteger(const std::string&, int32_t) override {}
};

// Returns from each call at once, but keeps a small state (integers, programmed move, window
// bounds, full-screen flag). A setter followed by a getter sees the value it set, and that state
// carries from one command to the next.
class NullHost final : public CommandHost {
 public:
  bool SetVariable(const std::string&, const std::string&) override { return true; }
  // Only "x" is known as a movie variable and reads "10"; any other name finds none.
  std::optional<std::string> GetVariable(const std::string& name) override {
    if (name == "x") return "10";
    return std::nullopt;
  }
  int32_t ControlVersion() override { return 0x00080000; }
  void SetScale(const std::string&) override {}
  // Indexes ints_ by the enum's value, so every HostInt used must be below 32, the array's size.
  int32_t GetInt(HostInt what) override { return ints_[static_cast<size_t>(what)]; }
  void SetInt(HostInt what, int32_t v) override { ints_[static_cast<size_t>(what)] = v; }
  void SetText(HostText, const std::string&) override {}
  ProgrammedMove& Move() override { return move_; }
  Rect WindowBounds() override { return bounds_; }
  void SetWindowBounds(const Rect& r) override { bounds_ = r; }
  void RebuildOffscreenBuffers() override {}
  void ShowWindow(bool) override {}
  void SetAlwaysOnTop(bool) override {}
  void SetZOrder(ZOrder, uint32_t) override {}
  void SetCaption(const std::string&) override {}
  void Close() override {}
  void PostMinimizeCommand() override {}
  void RestoreApplication() override {}
  void OpenSetup() override {}
  bool IsForeground() override { return true; }
  void SetForeground() override {}
  void EnableCloseMenuItem(bool) override {}
  void PostMoveMessage() override {}
  // Clears the pending flag of the programmed move, the one effect a paint request has here.
  void RequestInternalPaint() override { move_.pending = false; }
  bool IsFullScreen() override { return full_; }
  void SetFullScreen(bool on) override { full_ = on; }
  // Fixed rectangles: the work area is the monitor less 40 pixels at the bottom, so the desktop
  // queries return the same numbers every time.
  Rect MonitorRect() override { return {0, 0, 1024, 768}; }
  Rect WorkRect() override { return {0, 0, 1024, 728}; }
  ScreenPoint CursorPos() override { return {1, 2}; }
  bool MouseButtonDown(bool) override { return false; }
  void MessageBeep(uint32_t) override {}
  // Replaces the list with 20 identical windows on each call, so a window count does the same work
  // in every iteration.
  bool EnumerateTopLevelWindows(std::vector<TopLevelWindow>& out) override {
    out.assign(20, TopLevelWindow{true, true, {0, 0, 100, 100}, "Window", "Title"});
    return true;
  }
  void AddMenuItem(const std::string&) override {}
  void DeleteMenuItem(const std::string&) override {}
  void CheckMenuItem(const std::string&, bool) override {}
  void RenameMenuItem(const std::string&, const std::string&) override {}
  void ShowBalloon(const BalloonRequest&) override {}
  void StoreVirtualFile(const std::string&, std::string_view) override {}
  void DeleteVirtualFile(const std::string&) override {}
  void Launch(const std::string&) override {}
  std::span<const uint8_t> HookSharedBlock() override { return {}; }
  // Each call hands the caller a new registry it then owns.
  std::unique_ptr<registry::RegistryAccess> CreateRegistry() override { return std::make_unique<NullRegistry>(); }
  void ReplyMessage(intptr_t) override {}
  bool OfferToPlugIns(std::string&) override { return false; }

 private:
  // Zero until a command sets a slot.
  int32_t ints_[32] = {};
  ProgrammedMove move_;
  // Starting window rectangle; commands that move the window change it, and later commands start
  // from the moved rectangle.
  Rect bounds_{100, 50, 500, 350};
  bool full_ = false;
};

// One FSCommand as the dispatcher receives it: name and argument string, both UTF-16.
struct Command {
  std::u16string command, args;
};

// Built once and shared by every run; its order fixes which command follows which.
const std::vector<Command>& Mix() {
  static const std::vector<Command> mix = {
      {u"exec", u"kcommand:setcaption:Title"},
      {u"fas.win.setxy", u"x,20"},
      {u"getdesktoprectangle", u"done,l,t,r,b"},
      {u"exec", u"notepad_2Eexe readme.txt"},
      {u"rizazezo", u"fas.win.getxy a,b"},
      {u"setmovement", u"Follow_The Mouse Cursor,3"},
      {u"exec", u"k:readreg:INT:HKEY_CURRENT_USER\\Software\\Acme\\Count=7"},
      {u"exec", u"kcommandw:moveplayerto:100,50"},
      {u"fullscreen", u"800,600"},
      {u"zurozudo.windowpos", u"middle,middle"},
      {u"getnrwindows", u"done,count"},
      {u"unknown.command", u"whatever"},
  };
  return mix;
}

// The host and dispatcher live for the whole run, so state left by one command is seen by the
// next. The code page is static, so it is built once over repeated runs. The figure is therefore
// an average over the twelve commands taken in turn.
void BM_DispatchOneCommandOfTheMix(benchmark::State& state) {
  NullHost host;
  static const base::Latin1CodePage cp;
  CommandDispatcher dispatcher(host, cp);
  const auto& mix = Mix();
  size_t i = 0;
  for (auto _ : state) {
    const Command& c = mix[i];
    dispatcher.OnFSCommand(c.command, c.args);
    // Steps round the mix without a division: at i = 11, i + 1 equals the size 12, so i returns to
    // 0.
    i = i + 1 == mix.size() ? 0 : i + 1;
  }
  // One item per dispatched command, so the rate reads as commands per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchOneCommandOfTheMix)->Unit(benchmark::kMicrosecond);

}  // namespace
