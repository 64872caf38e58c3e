/*
 * Runs projectors from the outside for the end-to-end tests: it builds an executable by appending
 * a payload (record, movie, extra items) to the engine found beside the test program, starts it,
 * then finds and drives its windows, dialogs and message boxes and reads the screen and the
 * control log. Scratch gives each test its own temporary folder, where StartProjector writes its
 * executables and ControlLog places its log. ControlLog and ScopedEnv change this process's
 * environment, which a projector inherits only if it starts after they are made. Waiting is done
 * by WaitUntil, which polls a condition every 50 ms up to a time limit.
 */
#include "harness_win.h"

#include "settings/user_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <stdexcept>

#include "base/byte_stream.h"
#include "payload/session_writer.h"

namespace runvex::e2e {

// Only the first n characters of the buffer are used, so no terminator is needed.
fs::path EngineExe() {
  char buf[MAX_PATH];
  const DWORD n = ::GetModuleFileNameA(nullptr, buf, MAX_PATH);
  return fs::path(std::string(buf, n)).parent_path() / "runvex.exe";
}

// The process id and a counter keep the folders of parallel test processes and of several Scratch
// objects in one test apart; a folder left by an earlier run with the same id is emptied first.
Scratch::Scratch() {
  static int counter = 0;
  dir_ = fs::temp_directory_path() /
         ("rvx-e2e-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter));
  fs::remove_all(dir_);
  fs::create_directories(dir_);
}

// Up to 20 tries 100 ms apart, since a projector that has just ended may still hold its files; the
// error_code overloads keep the destructor from throwing, so a folder that cannot be removed is
// simply left.
Scratch::~Scratch() {
  std::error_code ec;
  for (int i = 0; i < 20 && fs::exists(dir_, ec); ++i) {
    fs::remove_all(dir_, ec);
    if (ec) ::Sleep(100);
  }
}

// The slot is padded to three digits: slot 7 gives the prefix followed by "007".
std::string ButtonSlotTag(int slot) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", slot);
  return payload::kPrefixButtonStream + std::string(digits);
}

// The value is checked against the stored type of the field and then narrowed: 256 for a byte
// field or -1 for an unsigned field throws, naming the field; text and array fields are refused
// outright.
RecordBuilder& RecordBuilder::Set(Field field, int64_t value) {
  const payload::FieldInfo& info = payload::InfoOf(field);
  auto fits = [&](int64_t low, int64_t high) {
    if (value < low || value > high)
      throw std::invalid_argument(std::string(info.name) + ": " + std::to_string(value) + " does not fit the field");
  };
  switch (info.type) {
    case payload::FieldType::kByte:
      fits(0, 0xFF);
      record_.Set<uint8_t>(field, static_cast<uint8_t>(value));
      break;
    case payload::FieldType::kInt32:
      fits(INT32_MIN, INT32_MAX);
      record_.Set<int32_t>(field, static_cast<int32_t>(value));
      break;
    case payload::FieldType::kUInt32:
      fits(0, UINT32_MAX);
      record_.Set<uint32_t>(field, static_cast<uint32_t>(value));
      break;
    default:
      throw std::invalid_argument(std::string(info.name) + " is not a number field");
  }
  return *this;
}

RecordBuilder& RecordBuilder::Text(Field field, std::string_view text) {
  record_.SetText(field, text);
  return *this;
}

// Writes one byte of a byte-array field straight into the record at the field's offset plus index;
// an index at or past the field's count throws.
RecordBuilder& RecordBuilder::ByteAt(Field field, size_t index, uint8_t value) {
  const payload::FieldInfo& info = payload::InfoOf(field);
  if (info.type != payload::FieldType::kBytes || index >= info.count)
    throw std::invalid_argument(std::string(info.name) + " has no byte " + std::to_string(index));
  record_.MutableBytes()[info.offset + index] = value;
  return *this;
}

// Elements of an int32 array lie 4 bytes apart: index 2 is written at the field's offset plus 8.
RecordBuilder& RecordBuilder::Int32At(Field field, size_t index, int32_t value) {
  const payload::FieldInfo& info = payload::InfoOf(field);
  if (info.type != payload::FieldType::kInt32s || index >= info.count)
    throw std::invalid_argument(std::string(info.name) + " has no element " + std::to_string(index));
  payload::StoreInt32(record_.MutableBytes().data() + info.offset + 4 * index, value);
  return *this;
}

// Returns a copy, so the caller's bytes stay valid however the builder changes later.
std::vector<uint8_t> RecordBuilder::Bytes() const { return {record_.Bytes().begin(), record_.Bytes().end()}; }

// The projector is the engine's bytes followed by the payload; the writer is told the engine's
// size so that the payload's relative offsets fit where it lands. An absent record or movie is
// left out, and the items come after them in the given order.
void WriteProjector(const fs::path& out, const std::optional<std::vector<uint8_t>>& record,
                    const std::optional<std::vector<uint8_t>>& movie, const std::vector<PayloadItem>& items) {
  std::ifstream in(EngineExe(), std::ios::binary);
  std::vector<uint8_t> engine((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  MemoryStream payload;
  payload::SessionWriter w(payload, engine.size());
  if (record) w.Add({"config.ini", "", payload::kTagIni, 0, 0, 0}, *record);
  if (movie) w.Add({"movie.swf", "", payload::kTagMovie, 0, 0, 0}, *movie);
  for (const PayloadItem& it : items) w.Add({it.name, "", it.tag, 0, 0, 0}, it.data);
  w.Finish({ids::kSessionName, payload::OffsetKind::kRelative, "", "", ""});
  std::ofstream o(out, std::ios::binary | std::ios::trunc);
  o.write(reinterpret_cast<const char*>(engine.data()), static_cast<std::streamsize>(engine.size()));
  o.write(reinterpret_cast<const char*>(payload.Bytes().data()), static_cast<std::streamsize>(payload.Bytes().size()));
}

Process Process::Start(const fs::path& exe, const std::string& args, const fs::path& cwd) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // The path is quoted so blanks in it do not split the command line; the working folder is the
  // executable's own unless one is given.
  std::string cmd = "\"" + exe.string() + "\"" + (args.empty() ? "" : " " + args);
  const std::string dir = cwd.empty() ? exe.parent_path().string() : cwd.string();
  Process p;
  // No environment block is passed, so the child gets this process's current variables, including
  // those set by ControlLog and ScopedEnv. On failure the Process stays empty: Running is false
  // and Wait gives no value.
  if (::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi)) {
    ::CloseHandle(pi.hThread);
    p.process_ = pi.hProcess;
    p.id_ = pi.dwProcessId;
  }
  return p;
}

Process StartProjector(const Scratch& scratch, const std::optional<std::vector<uint8_t>>& record,
                       const std::optional<std::vector<uint8_t>>& movie, const std::vector<PayloadItem>& items,
                       const std::string& args) {
  // A new file each time: a projector still running cannot be overwritten.
  static int counter = 0;
  const fs::path exe = scratch / ("projector" + std::to_string(++counter) + ".exe");
  // A new projector has no user history: what an earlier test run left
  // under the same name (settings, placement) goes.
  ::RegDeleteTreeA(HKEY_CURRENT_USER, runvex::settings::SettingsKeyPath(exe.string()).c_str());
  WriteProjector(exe, record, movie, items);
  return Process::Start(exe, args);
}

// The source is emptied so that its destructor neither kills nor closes the process now owned
// here.
Process::Process(Process&& o) noexcept : process_(o.process_), id_(o.id_) {
  o.process_ = nullptr;
  o.id_ = 0;
}

// Any process this object held is killed and its handle closed before it takes over the other's.
Process& Process::operator=(Process&& o) noexcept {
  if (this != &o) {
    Kill();
    if (process_) ::CloseHandle(process_);
    process_ = o.process_;
    id_ = o.id_;
    o.process_ = nullptr;
    o.id_ = 0;
  }
  return *this;
}

// A test that fails an ASSERT early still leaves no projector running.
Process::~Process() {
  Kill();
  if (process_) ::CloseHandle(process_);
}

// A zero-timeout wait: WAIT_TIMEOUT means the process has not ended yet.
bool Process::Running() const { return process_ && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

// No value when there is no process or it is still running at the limit; otherwise its exit code.
std::optional<DWORD> Process::Wait(std::chrono::milliseconds limit) {
  if (!process_) return std::nullopt;
  if (::WaitForSingleObject(process_, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  ::GetExitCodeProcess(process_, &code);
  return code;
}

// Exit code 99 sets a kill apart from the 0 the tests expect from a normal close.
void Process::Kill() {
  if (Running()) {
    ::TerminateProcess(process_, 99);
    ::WaitForSingleObject(process_, 5000);
  }
}

namespace {

// The process id and class to match; an empty class matches every window of the process.
struct WindowSearch {
  DWORD pid;
  const std::string* cls;
  std::vector<HWND> found;
};

// Called for each top-level window; returning TRUE keeps the enumeration going to the end.
BOOL CALLBACK CollectWindow(HWND h, LPARAM lp) {
  auto* c = reinterpret_cast<WindowSearch*>(lp);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(h, &pid);
  if (pid == c->pid && (c->cls->empty() || ClassOf(h) == *c->cls)) c->found.push_back(h);
  return TRUE;
}

}  // namespace

std::vector<HWND> Process::Windows(const std::string& class_name) const {
  WindowSearch search{id_, &class_name, {}};
  ::EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Returns the first matching window in enumeration order, or nullptr if the limit passes or the
// process ends first.
HWND Process::WaitForWindow(const std::string& class_name, std::chrono::milliseconds limit) const {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        auto w = Windows(class_name);
        found = w.empty() ? nullptr : w.front();
        return found != nullptr || !Running();
      },
      limit);
  return found;
}

// Looks for a visible standard dialog of this process with the given caption (any caption when
// empty) that has a Button whose text, with every '&' removed, equals `button`: "&OK" matches
// "OK". The box's non-empty Static texts are joined by newlines as its body, the button is clicked
// by a posted command, and the body is returned; no value comes back if no such box appeared
// before the limit or the process ended.
std::optional<std::string> Process::AnswerMessageBox(const std::string& button, std::chrono::milliseconds limit,
                                                     const std::string& caption) {
  std::optional<std::string> text;
  WaitUntil(
      [&] {
        for (HWND box : Windows("#32770")) {
          if (!::IsWindowVisible(box)) continue;
          if (!caption.empty() && WindowText(box) != caption) continue;
          std::string body;
          HWND target = nullptr;
          for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            const std::string cls = ClassOf(child);
            std::string t = WindowText(child);
            if (cls == "Static" && !t.empty()) body += (body.empty() ? "" : "\n") + t;
            std::string plain;
            for (char ch : t)
              if (ch != '&') plain += ch;
            if (cls == "Button" && plain == button) target = child;
          }
          if (target) {
            text = body;
            ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(target), BN_CLICKED),
                           reinterpret_cast<LPARAM>(target));
            return true;
          }
        }
        return !Running();
      },
      limit);
  return text;
}

// When several visible dialogs share the caption, the last one enumerated is kept.
HWND Process::WaitForDialog(const std::string& caption, std::chrono::milliseconds limit) const {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        for (HWND box : Windows("#32770"))
          if (::IsWindowVisible(box) && WindowText(box) == caption) found = box;
        return found != nullptr || !Running();
      },
      limit);
  return found;
}

// Sent, not posted, so the text is in place before a following PressDialogButton's posted click is
// handled.
void SetDialogItemText(HWND dialog, int id, const std::string& text) {
  ::SendMessageA(::GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void PressDialogButton(HWND dialog, int id) {
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// The condition is checked once more after the deadline, so a limit of zero still makes one check
// and a condition that turns true at the end still counts.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    ::Sleep(50);
  }
  return condition();
}

std::string WindowText(HWND h) {
  char buf[1024];
  const int n = ::GetWindowTextA(h, buf, sizeof buf);
  return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

// An uncompressed 24-bit BMP: a 14-byte file header and a 40-byte info header make the 54-byte
// offset, and each row is padded to a multiple of 4 bytes, so width 40 gives 120 and width 3 gives
// 12. Every row has the same colour, so the bottom-up row order does not matter; bytes go blue,
// green, red.
std::vector<uint8_t> BitmapFile(int width, int height, COLORREF colour) {
  const int stride = (width * 3 + 3) / 4 * 4;
  std::vector<uint8_t> b(54 + static_cast<size_t>(stride) * height, 0);
  auto put32 = [&b](size_t offset, uint32_t value) { std::memcpy(&b[offset], &value, 4); };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<uint32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  b[26] = 1;
  b[28] = 24;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = &b[54 + static_cast<size_t>(y) * stride];
    for (int x = 0; x < width; ++x) {
      row[3 * x] = GetBValue(colour);
      row[3 * x + 1] = GetGValue(colour);
      row[3 * x + 2] = GetRValue(colour);
    }
  }
  return b;
}

std::string ClassOf(HWND h) {
  char buf[256];
  const int n = ::GetClassNameA(h, buf, sizeof buf);
  return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

RECT WindowRect(HWND h) {
  RECT r{};
  ::GetWindowRect(h, &r);
  return r;
}

RECT ClientRect(HWND h) {
  RECT r{};
  ::GetClientRect(h, &r);
  return r;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names in the temporary folder that begin with "Krx_Rt"; a set, so snapshots can be compared for
// equality.
std::set<std::string> RuntimeFolders() {
  std::set<std::string> found;
  for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
    if (e.path().filename().string().rfind("Krx_Rt", 0) == 0) found.insert(e.path().filename().string());
  return found;
}

// The first call gives the size including the terminator and the second the length without it; a
// variable that did not exist leaves previous_ empty, and the destructor then deletes the variable
// instead of restoring it.
ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  const DWORD size = ::GetEnvironmentVariableA(name, nullptr, 0);
  if (size > 0) {
    std::string old(size, '\0');
    const DWORD n = ::GetEnvironmentVariableA(name, old.data(), size);
    old.resize(n < size ? n : 0);
    previous_ = old;
  }
  ::SetEnvironmentVariableA(name, value.c_str());
}

ScopedEnv::~ScopedEnv() { ::SetEnvironmentVariableA(name_, previous_ ? previous_->c_str() : nullptr); }

// Projectors started after this find their log path in RUNVEX_STANDIN_LOG; the log lies in the
// test's scratch folder.
ControlLog::ControlLog(const Scratch& scratch) : path_(scratch / "control.log") {
  ::SetEnvironmentVariableA("RUNVEX_STANDIN_LOG", path_.string().c_str());
}

ControlLog::~ControlLog() { ::SetEnvironmentVariableA("RUNVEX_STANDIN_LOG", nullptr); }

namespace {

// The closing quote after the text makes a match a whole trace: "in" does not match a trace that
// reads "in 0 0 640 480".
std::string TraceEntry(const std::string& text) { return "\"event\":\"trace\",\"text\":\"" + text + "\""; }

}  // namespace

bool ControlLog::Traced(const std::string& text) const { return Text().find(TraceEntry(text)) != std::string::npos; }

size_t ControlLog::TraceCount(const std::string& text) const {
  const std::string log = Text(), entry = TraceEntry(text);
  size_t count = 0;
  // Counts matches that do not overlap, searching on from the end of each one.
  for (size_t at = log.find(entry); at != std::string::npos; at = log.find(entry, at + entry.size())) ++count;
  return count;
}

bool ControlLog::WaitForTrace(const std::string& text) const {
  return WaitUntil([&] { return Traced(text); });
}

namespace {

constexpr char kBackdropClass[] = "RunvexE2EBackdrop";

// Fills the client area with the colour kept in GWLP_USERDATA, never activates on a click, and
// ends its thread's message loop when destroyed.
LRESULT CALLBACK BackdropProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND: {
      RECT r{};
      ::GetClientRect(h, &r);
      HBRUSH brush = ::CreateSolidBrush(static_cast<COLORREF>(::GetWindowLongPtrA(h, GWLP_USERDATA)));
      ::FillRect(reinterpret_cast<HDC>(wp), &r, brush);
      ::DeleteObject(brush);
      return 1;
    }
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcA(h, msg, wp, lp);
  }
}

}  // namespace

// The window lives on its own thread with its own message loop; the promise hands its handle back,
// and the constructor blocks on the future, so `made` is still alive when the thread sets it. The
// popup covers the whole virtual screen and is shown without activation.
Backdrop::Backdrop(COLORREF colour) : colour_(colour) {
  std::promise<HWND> made;
  std::future<HWND> window = made.get_future();
  thread_ = std::thread([colour, &made] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = BackdropProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = kBackdropClass;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    ::RegisterClassA(&wc);  // already there for a second backdrop: fine
    const int x = ::GetSystemMetrics(SM_XVIRTUALSCREEN), y = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int w = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), h = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    HWND hwnd = ::CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kBackdropClass, "", WS_POPUP, x, y, w, h,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    if (hwnd) {
      ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
      ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
      ::UpdateWindow(hwnd);
    }
    // Set before the message loop, so the constructor can go on; when creation failed the thread
    // ends here and the constructor joins it and throws.
    made.set_value(hwnd);
    if (!hwnd) return;
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  });
  hwnd_ = window.get();
  if (!hwnd_) {
    thread_.join();
    throw std::runtime_error("the backdrop window cannot be made");
  }
  // Ready once the screen shows it.
  const int cx = ::GetSystemMetrics(SM_XVIRTUALSCREEN) + 1, cy = ::GetSystemMetrics(SM_YVIRTUALSCREEN) + 1;
  // Polls a pixel just inside the top-left corner for up to 10 s; the result is not checked, so a
  // backdrop that never shows only costs the wait.
  WaitUntil([&] { return ScreenPixels({cx, cy, cx + 1, cy + 1}).At(cx, cy) == colour_; }, 10s);
}

// WM_CLOSE reaches DefWindowProc, which destroys the window; WM_DESTROY posts the quit that ends
// the loop, so the join returns.
Backdrop::~Backdrop() {
  ::PostMessageA(hwnd_, WM_CLOSE, 0, 0);
  thread_.join();
}

ScreenPixels::ScreenPixels()
    : ScreenPixels(RECT{::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
                        ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                        ::GetSystemMetrics(SM_YVIRTUALSCREEN) + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)}) {}

// Copies the area into a top-down 32-bit section; CAPTUREBLT makes layered windows part of the
// copy. An empty area or a failed section leaves pixels_ empty, and At then gives CLR_INVALID
// everywhere.
ScreenPixels::ScreenPixels(const RECT& area) : area_(area) {
  const int w = std::max<LONG>(0, area.right - area.left), h = std::max<LONG>(0, area.bottom - area.top);
  if (w == 0 || h == 0) return;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  HDC screen = ::GetDC(nullptr);
  HDC mem = ::CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP section = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (section && bits) {
    HGDIOBJ old = ::SelectObject(mem, section);
    ::BitBlt(mem, 0, 0, w, h, screen, area.left, area.top, SRCCOPY | CAPTUREBLT);
    ::GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    pixels_.assign(p, p + static_cast<size_t>(w) * static_cast<size_t>(h));
    ::SelectObject(mem, old);
  }
  if (section) ::DeleteObject(section);
  ::DeleteDC(mem);
  ::ReleaseDC(nullptr, screen);
}

// Points outside the area give CLR_INVALID. The row-major index for (10, 2) in an area from (0, 0)
// that is 1024 wide is 2 * 1024 + 10 = 2058; each word holds blue in its low byte, so the bytes
// are reordered into a COLORREF.
COLORREF ScreenPixels::At(int x, int y) const {
  if (x < area_.left || y < area_.top || x >= area_.right || y >= area_.bottom || pixels_.empty()) return CLR_INVALID;
  const uint32_t p = pixels_[static_cast<size_t>(y - area_.top) * static_cast<size_t>(area_.right - area_.left) +
                             static_cast<size_t>(x - area_.left)];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// CLR_INVALID is only near itself; otherwise each channel must be within the tolerance, so (0,
// 0xC0, 0) and (2, 0xBE, 1) pass with a tolerance of 2.
bool NearColour(COLORREF a, COLORREF b, int tolerance) {
  if (a == CLR_INVALID || b == CLR_INVALID) return a == b;
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// "#rrggbb" is seven characters, which with the terminator fills the buffer exactly.
std::string ColourText(COLORREF c) {
  if (c == CLR_INVALID) return "(none)";
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

}  // namespace runvex::e2e
