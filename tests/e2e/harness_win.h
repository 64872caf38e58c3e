// End-to-end harness: builds projectors, starts them as real processes under
// the test's Windows (Wine with a display), waits for conditions with time
// limits, looks at their windows, answers their message boxes as a person
// would, and ends whatever they leave running.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/engine_ids.h"
#include "payload/config_fields.h"
#include "payload/config_record.h"
#include "payload/payload_router.h"

namespace runvex::e2e {

namespace fs = std::filesystem;
namespace ids = runvex::ids;
namespace payload = runvex::payload;
using Field = runvex::payload::Field;
using namespace std::chrono_literals;

// The engine executable next to the test program.
fs::path EngineExe();

// A fresh folder for one test, removed by the destructor.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  const fs::path& dir() const { return dir_; }
  fs::path operator/(const std::string& name) const { return dir_ / name; }

 private:
  fs::path dir_;
};

struct PayloadItem {
  std::string name;
  std::string tag;
  std::vector<uint8_t> data;
};

// The tag of caption-button image slot `slot` (":ButtonStream:006").
std::string ButtonSlotTag(int slot);

// A configuration record built field by field through the record's field
// table: each value is written at its field's offset and width. Fields not
// set stay zero, as in a record the builder writes without them.
class RecordBuilder {
 public:
  // A Byte, Int32 or UInt32 field. A value outside the field's range, or a
  // field of another type, throws std::invalid_argument.
  RecordBuilder& Set(Field field, int64_t value);
  // A Text field; throws payload::ConfigError when longer than its area.
  RecordBuilder& Text(Field field, std::string_view text);
  // Element `index` of a Bytes field (for DefaultSettings, a setting's index).
  RecordBuilder& ByteAt(Field field, size_t index, uint8_t value);
  // Element `index` of an Int32s field (ShortcutIds, RemovedMenuIds).
  RecordBuilder& Int32At(Field field, size_t index, int32_t value);
  // The whole record, as the payload item carries it.
  std::vector<uint8_t> Bytes() const;

 private:
  payload::ConfigRecord record_;
};

// The engine with its one payload session (ids::kSessionName) appended: the
// configuration record (when given), the movie (when given) and the items.
void WriteProjector(const fs::path& out, const std::optional<std::vector<uint8_t>>& record,
                    const std::optional<std::vector<uint8_t>>& movie, const std::vector<PayloadItem>& items = {});

class Process {
 public:
  // Starts `exe` with `args` (already quoted as needed) in `cwd`.
  static Process Start(const fs::path& exe, const std::string& args = "", const fs::path& cwd = {});
  Process(Process&&) noexcept;
  Process& operator=(Process&&) noexcept;
  ~Process();  // kills the process when it still runs

  DWORD id() const { return id_; }
  bool Running() const;
  // Exit code, or nothing when it did not end within `limit`.
  std::optional<DWORD> Wait(std::chrono::milliseconds limit = 30s);
  void Kill();

  // Top-level windows of this process, optionally of one class.
  std::vector<HWND> Windows(const std::string& class_name = "") const;
  // Waits until a window of the class appears; nullptr after the limit.
  HWND WaitForWindow(const std::string& class_name, std::chrono::milliseconds limit = 30s) const;
  // Clicks the button with the given text in the process's dialog box whose
  // text contains `text`; returns the box's text, or nothing after the limit.
  // Only boxes with the caption `caption` count when it is not empty.
  std::optional<std::string> AnswerMessageBox(const std::string& button, std::chrono::milliseconds limit = 30s,
                                              const std::string& caption = "");
  // A visible dialog box of this process with the given caption.
  HWND WaitForDialog(const std::string& caption, std::chrono::milliseconds limit = 30s) const;

 private:
  Process() = default;
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

// Writes a projector (WriteProjector) under a new name in `scratch` and starts
// it with `args`, in its own folder. The name's user settings and placement
// from an earlier run are removed first.
Process StartProjector(const Scratch& scratch, const std::optional<std::vector<uint8_t>>& record,
                       const std::optional<std::vector<uint8_t>>& movie, const std::vector<PayloadItem>& items = {},
                       const std::string& args = "");

// Polls `condition` every 50 ms until it holds or `limit` passes.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 30s);

std::string WindowText(HWND hwnd);
// A 24-bit bitmap file of one colour, as a payload item carries a picture.
std::vector<uint8_t> BitmapFile(int width, int height, COLORREF colour);
// The whole content of a file; empty when it cannot be read.
std::string ReadText(const fs::path& path);
// The run-time folders ("Krx_Rt", "Krx_Rt1", ...) now in the temporary folder.
std::set<std::string> RuntimeFolders();

// Sets an environment variable for the programs a test starts while it lives
// (and for the test's own process); the earlier value, or its absence, comes
// back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

// The Flash control's event log (JSON lines) of the programs started while
// this object lives, kept in `scratch`.
class ControlLog {
 public:
  explicit ControlLog(const Scratch& scratch);
  ~ControlLog();
  ControlLog(const ControlLog&) = delete;
  ControlLog& operator=(const ControlLog&) = delete;

  std::string Text() const { return ReadText(path_); }
  // Whether the movie traced exactly `text`.
  bool Traced(const std::string& text) const;
  // How often the movie traced exactly `text` so far.
  size_t TraceCount(const std::string& text) const;
  // Waits until the movie traced `text`.
  bool WaitForTrace(const std::string& text) const;

 private:
  fs::path path_;
};

// A window of one colour over the whole virtual screen, made by the test
// before the projector it starts: whatever a transparent projector leaves
// uncovered shows this colour. Its own thread keeps it painted.
class Backdrop {
 public:
  explicit Backdrop(COLORREF colour);
  ~Backdrop();
  Backdrop(const Backdrop&) = delete;
  Backdrop& operator=(const Backdrop&) = delete;

 private:
  COLORREF colour_;
  HWND hwnd_ = nullptr;
  std::thread thread_;
};

// The screen's pixels in a rectangle (screen coordinates), as a person sees
// them at the moment of the copy: BitBlt from the screen's device context.
// Under Wine that reads the X root window, which holds the composited
// picture when a compositing manager runs on the display (scripts/env.sh
// starts one next to its private Xvfb): layered windows with their
// per-pixel alpha blended over what lies behind them.
class ScreenPixels {
 public:
  explicit ScreenPixels(const RECT& area);
  // The whole virtual screen.
  ScreenPixels();
  // The colour at a screen point; CLR_INVALID outside the rectangle.
  COLORREF At(int x, int y) const;
  COLORREF At(POINT p) const { return At(p.x, p.y); }

 private:
  RECT area_;
  std::vector<uint32_t> pixels_;  // top row first, 0x00RRGGBB
};

// Whether two colours differ by at most `tolerance` in every channel.
bool NearColour(COLORREF a, COLORREF b, int tolerance = 3);
// "#RRGGBB" for messages.
std::string ColourText(COLORREF c);

std::string ClassOf(HWND hwnd);
RECT WindowRect(HWND hwnd);
RECT ClientRect(HWND hwnd);
// Types into a dialog's edit control and presses one of its buttons, as a person would.
void SetDialogItemText(HWND dialog, int id, const std::string& text);
void PressDialogButton(HWND dialog, int id);

}  // namespace runvex::e2e
