// The replacements called directly: virtual files and pass-through to the
// file system, the host program's name, key state, cursor, URL macros,
// silenced wave output, and the control's menu with a real menu and owner.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/engine_ids.h"
#include "intercept/import_patcher_win.h"
#include "intercept/real_entries_win.h"
#include "intercept/replacements_win.h"

namespace runvex::intercept {
namespace {

namespace r = replacement;

// Signed view of a handle, so virtual handles compare as -2 or -3 and real ones as positive
// values.
intptr_t V(HANDLE h) { return reinterpret_cast<intptr_t>(h); }

std::string TempFolder() {
  char buf[MAX_PATH];
  const DWORD n = ::GetTempPathA(MAX_PATH, buf);
  // n is the length GetTempPathA returns without its terminator; the trailing backslash is dropped
  // so callers can append "\\name".
  std::string s(buf, n);
  if (!s.empty() && s.back() == '\\') s.pop_back();
  return s;
}

class Replacements : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ResolveRealEntries(1));
    context_.store = &store_;
    context_.held_keys = &keys_;
    context_.path_macros = &macros_;
    SetCurrentContext(&context_);
    // Insertion order sets the entry index: movie.swf (ten bytes '0' to '9') is entry 0 with
    // handle -2, empty.txt entry 1 with handle -3.
    store_.AddOrReplace("movie.swf", std::vector<uint8_t>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
    store_.AddOrReplace("empty.txt", std::vector<uint8_t>{});
  }
  void TearDown() override { SetCurrentContext(nullptr); }

  // "%local%" stands for the temporary folder.
  class TempFolders final : public commands::MacroFolders {
   public:
    std::string ProgramPath() override { return TempFolder() + "\\engine.exe"; }
    // Only ProgramPath names a real folder; the other queries answer empty or zero.
    std::string SpecialFolder(int) override { return {}; }
    std::string RuntimeFolder() override { return {}; }
    unsigned DriveType(const std::string&) override { return 0; }
  };

  files::VirtualFileStore store_;
  window::HeldKeys keys_;
  TempFolders folders_;
  // Declared after folders_, so folders_ is constructed first; reversing the two members would
  // give PathMacros an object not yet built.
  commands::PathMacros macros_{folders_};
  InterceptContext context_;
};

TEST_F(Replacements, VirtualOpenReadSeekSizeClose) {
  HANDLE h = r::CreateFileA("C:\\ANY\\DIR\\Movie.SWF", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_EQ(V(h), -2);
  // Asking for write access as well as read, or CREATE_ALWAYS, still returns the stored entry when
  // read access is part of the request.
  EXPECT_EQ(V(r::CreateFileW(L"D:\\x\\MOVIE.swf", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)), -2);
  DWORD high = 77;
  // The high half of the size is written as zero.
  EXPECT_EQ(r::GetFileSize(h, &high), 10u);
  EXPECT_EQ(high, 0u);

  char buf[16] = {};
  DWORD got = 99;
  EXPECT_TRUE(r::ReadFile(h, buf, 4, &got, nullptr));
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(std::string(buf, 4), "0123");
  got = 99;
  EXPECT_TRUE(r::ReadFile(h, buf, 0, &got, nullptr));
  EXPECT_EQ(got, 99u);  // a read of nothing leaves the count alone

  LONG seek_high = 5;
  // FILE_END with -3 gives 10 - 3 = 7, and the high half is cleared.
  EXPECT_EQ(r::SetFilePointer(h, -3, &seek_high, FILE_END), 7u);
  EXPECT_EQ(seek_high, 0);
  EXPECT_EQ(r::SetFilePointer(h, 5, nullptr, 7), 7u);  // an unknown method keeps the position
  // From position 7 only three bytes remain, so a 16-byte read returns "789".
  EXPECT_TRUE(r::ReadFile(h, buf, sizeof buf, &got, nullptr));
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(std::string(buf, 3), "789");
  EXPECT_TRUE(r::ReadFile(h, buf, sizeof buf, &got, nullptr));
  EXPECT_EQ(got, 0u);  // at the end: TRUE with nothing read

  // A second open rewinds the shared position.
  EXPECT_EQ(V(r::CreateFileA("movie.swf", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)), -2);
  // The position belongs to the entry, not the handle: the second open rewound it, so reading
  // through h starts at "01" again.
  EXPECT_TRUE(r::ReadFile(h, buf, 2, &got, nullptr));
  EXPECT_EQ(std::string(buf, 2), "01");
  EXPECT_TRUE(r::CloseHandle(h));
  // Close leaves the entry open and its size readable.
  EXPECT_EQ(r::GetFileSize(h, nullptr), 10u);  // closing changed nothing

  // The "%inmem%\\" prefix still leads to the stored entry, index 1, handle -3.
  HANDLE e = r::CreateFileA("%inmem%\\empty.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(V(e), -3);
  EXPECT_EQ(r::GetFileSize(e, nullptr), 0u);
  // An empty entry reads as success with a count of zero.
  EXPECT_TRUE(r::ReadFile(e, buf, 4, &got, nullptr));
  EXPECT_EQ(got, 0u);
}

TEST_F(Replacements, AttributesAndFindAnswerStoredNames) {
  HANDLE h = r::CreateFileA("movie.swf", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  char buf[4];
  DWORD got;
  r::ReadFile(h, buf, 4, &got, nullptr);
  // Any stored name, in any folder, reports as read-only.
  EXPECT_EQ(r::GetFileAttributesA("c:\\y\\movie.swf"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(r::GetFileAttributesW(L"movie.swf"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  r::ReadFile(h, buf, 1, &got, nullptr);
  EXPECT_EQ(buf[0], '0');  // the attribute query rewound the entry

  WIN32_FIND_DATAA a;
  // Filled with 0xAB to show which fields the replacement writes.
  std::memset(&a, 0xAB, sizeof a);
  EXPECT_EQ(V(r::FindFirstFileA("C:\\movie.swf", &a)), -2);
  EXPECT_EQ(a.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(a.nFileSizeHigh, 0u);
  EXPECT_EQ(a.nFileSizeLow, 10u);
  EXPECT_EQ(static_cast<uint8_t>(a.cFileName[0]), 0xAB);  // the rest is left alone
  WIN32_FIND_DATAW w{};
  // Name lookup ignores letter case in the wide form too.
  EXPECT_EQ(V(r::FindFirstFileW(L"EMPTY.TXT", &w)), -3);
  EXPECT_EQ(w.nFileSizeLow, 0u);
}

TEST_F(Replacements, EverythingElseReachesTheFileSystem) {
  const std::string name = "runvex_intercept_probe.txt";
  const std::string path = TempFolder() + "\\" + name;
  {
    // A five-byte disk file is written through the real API for the pass-through checks.
    HANDLE f = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD put;
    ::WriteFile(f, "disk!", 5, &put, nullptr);
    ::CloseHandle(f);
  }
  // A plain path, and a folder macro rewritten to the real folder.
  for (const std::string& p : {path, std::string("X:\\%local%") + name}) {
    HANDLE f = r::CreateFileA(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << p;
    // Real system handles are positive.
    EXPECT_GT(V(f), 0);
    EXPECT_EQ(r::GetFileSize(f, nullptr), 5u);
    char buf[8] = {};
    DWORD got = 0;
    EXPECT_TRUE(r::ReadFile(f, buf, sizeof buf, &got, nullptr));
    EXPECT_EQ(std::string(buf, got), "disk!");
    EXPECT_EQ(r::SetFilePointer(f, 1, nullptr, FILE_BEGIN), 1u);
    EXPECT_TRUE(r::CloseHandle(f));
    // Disk files do not get the read-only bit stored names report.
    EXPECT_EQ(r::GetFileAttributesA(p.c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << p;
  }
  // A stored name behind a folder macro, or opened for writing only, is a disk file.
  store_.AddOrReplace(name, std::vector<uint8_t>{'m'});
  const std::string macro = std::string("%local%") + name;
  HANDLE f = r::CreateFileA(macro.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_GT(V(f), 0);
  // Five bytes, the disk file's size, not the one-byte stored entry of the same name.
  EXPECT_EQ(r::GetFileSize(f, nullptr), 5u);
  r::CloseHandle(f);
  // Write-only access bypasses the store even for a stored name.
  HANDLE w = r::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_GT(V(w), 0);
  r::CloseHandle(w);
  // A missing path returns INVALID_HANDLE_VALUE (-1) with the system's ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(V(r::CreateFileA("C:\\no\\such\\file.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)), -1);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  ::DeleteFileA(path.c_str());
}

// "%cdrom%" on a machine without a CD drive: every call fails as for a
// missing folder, instead of reaching a file in the root of the current drive.
TEST_F(Replacements, AMacroWithoutItsFolderFailsAsAMissingPath) {
  const char* path = "%cdrom%\\runvex_no_cd_probe.txt";
  // A stored entry of the same name shows that the store is not consulted for the macro path.
  store_.AddOrReplace("runvex_no_cd_probe.txt", std::vector<uint8_t>{'m'});
  ::SetLastError(0);
  EXPECT_EQ(r::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  ::SetLastError(0);
  // Upper-case macro, a drive prefix and a forward slash still resolve to the same failure.
  EXPECT_EQ(r::CreateFileW(L"x:\\%CDROM%/runvex_no_cd_probe.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(r::GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
  WIN32_FIND_DATAA found{};
  EXPECT_EQ(r::FindFirstFileA(path, &found), INVALID_HANDLE_VALUE);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(Replacements, UnsafeArgumentsAndStaleHandlesGoToTheRealFunction) {
  HANDLE h = r::CreateFileA("movie.swf", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // A read-only page as destination: the replacement does not write into it and calls the real
  // ReadFile, which fails on the -2 handle.
  void* read_only = ::VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READONLY);
  DWORD got = 0;
  EXPECT_FALSE(r::ReadFile(h, read_only, 4, &got, nullptr));  // the system rejects the handle
  // The high-size pointer is read-only too, so the real function answers INVALID_FILE_SIZE.
  EXPECT_EQ(r::GetFileSize(h, static_cast<DWORD*>(read_only)), INVALID_FILE_SIZE);
  ::VirtualFree(read_only, 0, MEM_RELEASE);
  WIN32_FIND_DATAA* no_record = nullptr;
  // A null find record goes to the real function, which fails.
  EXPECT_EQ(r::FindFirstFileA("movie.swf", no_record), INVALID_HANDLE_VALUE);

  // Index 50 holds no entry: not a virtual file.
  HANDLE stale = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-52));
  char buf[4];
  EXPECT_FALSE(r::ReadFile(stale, buf, 4, &got, nullptr));
  EXPECT_EQ(r::SetFilePointer(stale, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
}

TEST_F(Replacements, ModuleFileNameOfTheHostIsAMovieInTheCurrentFolder) {
  char cwd[MAX_PATH];
  ::GetCurrentDirectoryA(MAX_PATH, cwd);
  std::string expected = cwd;
  // The separator is added only when missing, since a root folder such as "C:\\" already ends with
  // one.
  if (expected.back() != '\\') expected += '\\';
  expected += "zozavova.swf";

  char buf[MAX_PATH];
  // The return value is the length without the terminator.
  EXPECT_EQ(r::GetModuleFileNameA(nullptr, buf, MAX_PATH), expected.size());
  EXPECT_EQ(std::string(buf), expected);
  std::memset(buf, 'z', sizeof buf);
  // A buffer of eight takes seven characters and a terminator at buf[7]; buf[8] keeps its 'z'.
  EXPECT_EQ(r::GetModuleFileNameA(nullptr, buf, 8), 7u);
  EXPECT_EQ(std::string(buf), expected.substr(0, 7));
  EXPECT_EQ(buf[8], 'z');

  char real[MAX_PATH], ours[MAX_PATH];
  HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
  ::GetModuleFileNameA(kernel, real, MAX_PATH);
  // Any other module gets the real file name.
  r::GetModuleFileNameA(kernel, ours, MAX_PATH);
  EXPECT_STREQ(ours, real);
}

TEST_F(Replacements, KeyStateFromTheHeldKeySet) {
  keys_.Press('K');
  // While main_window is null, every key goes to the system.
  EXPECT_EQ(r::GetKeyState('K'), ::GetKeyState('K'));  // no main window yet
  context_.main_window = ::GetDesktopWindow();
  // Once a main window is set, a held key reports 0x8000, the down bit.
  EXPECT_EQ(static_cast<uint16_t>(r::GetKeyState('K')), 0x8000);
  EXPECT_EQ(r::GetKeyState('J'), ::GetKeyState('J'));
  EXPECT_EQ(r::GetKeyState(256 + 'K'), ::GetKeyState(256 + 'K'));  // above 255: the system's
  keys_.Release('K');
  // After release the held set no longer answers for K.
  EXPECT_EQ(r::GetKeyState('K'), ::GetKeyState('K'));
}

TEST_F(Replacements, CustomCursorKeepsTheControlsCursorsOut) {
  HCURSOR arrow = ::LoadCursor(nullptr, IDC_ARROW);
  HCURSOR hand = ::LoadCursor(nullptr, IDC_HAND);
  ::SetCursor(arrow);
  context_.custom_cursor = true;
  // With custom_cursor on, the call returns null and the cursor stays the arrow.
  EXPECT_EQ(r::SetCursor(hand), nullptr);
  EXPECT_EQ(::GetCursor(), arrow);
  context_.custom_cursor = false;
  // With the flag off, the real SetCursor runs and returns the previous cursor.
  EXPECT_EQ(r::SetCursor(hand), arrow);
  EXPECT_EQ(::GetCursor(), hand);
}

TEST_F(Replacements, WaveBuffersAreSilencedOnlyWhileMuted) {
  std::vector<char> samples(64, 0x40);
  WAVEHDR header{};
  header.lpData = samples.data();
  header.dwBufferLength = static_cast<DWORD>(samples.size());
  // The real result on a null device is the expected return value either way.
  const MMRESULT real = ::waveOutWrite(nullptr, &header, sizeof header);
  EXPECT_EQ(r::waveOutWrite(nullptr, &header, sizeof header), real);
  // Unmuted, the samples are passed on unchanged.
  EXPECT_EQ(samples[10], 0x40);
  context_.sound_muted = true;
  EXPECT_EQ(r::waveOutWrite(nullptr, &header, sizeof header), real);
  // Muted, all dwBufferLength bytes are zeroed before the real call, and its result is still
  // returned.
  EXPECT_EQ(std::vector<char>(64, 0), samples);
  // A header that is too small, or a null one, is left to the system.
  samples.assign(64, 0x40);
  // A size smaller than WAVEHDR leaves the buffer as it was and gives the system's result.
  EXPECT_EQ(r::waveOutWrite(nullptr, &header, 4), ::waveOutWrite(nullptr, &header, 4));
  EXPECT_EQ(samples[0], 0x40);
  EXPECT_EQ(r::waveOutWrite(nullptr, nullptr, sizeof header), ::waveOutWrite(nullptr, nullptr, sizeof header));
}

// Reads a moniker's display name through a fresh bind context and frees it with CoTaskMemFree;
// empty if none was returned.
std::wstring DisplayName(IMoniker* moniker) {
  LPOLESTR name = nullptr;
  IBindCtx* ctx = nullptr;
  ::CreateBindCtx(0, &ctx);
  moniker->GetDisplayName(ctx, nullptr, &name);
  std::wstring out = name ? name : L"";
  ::CoTaskMemFree(name);
  ctx->Release();
  return out;
}

TEST_F(Replacements, UrlMonikerGetsThePathMacrosForLocalFilesOnly) {
  ::CoInitialize(nullptr);
  // A non-null value shows whether the replacement overwrote the output.
  IMoniker* m = reinterpret_cast<IMoniker*>(1);
  ASSERT_EQ(r::CreateURLMoniker(nullptr, L"http://example.com/a.txt", &m), S_OK);
  EXPECT_EQ(DisplayName(m), L"http://example.com/a.txt");
  m->Release();
  // The URL keeps its letter case; the macro becomes the folder.
  ASSERT_EQ(r::CreateURLMoniker(nullptr, L"file:///%LOCAL%b.txt", &m), S_OK);
  const std::wstring shown = DisplayName(m);
  // The macro was replaced by a folder and the file name kept.
  EXPECT_EQ(shown.find(L"%LOCAL%"), std::wstring::npos) << std::string(shown.begin(), shown.end());
  EXPECT_NE(shown.find(L"b.txt"), std::wstring::npos) << std::string(shown.begin(), shown.end());
  m->Release();
  // A web URL passes as it was, percent-encodings that look like macros
  // included: the moniker is the one the system makes of the URL itself.
  for (const wchar_t* url : {L"http://example.com/local%2Fa.txt?q=mydoc%25", L"https://example.com/ktemp%20x/b"}) {
    // On failure the message repeats the call to print its HRESULT in hex.
    ASSERT_EQ(r::CreateURLMoniker(nullptr, url, &m), S_OK) << std::hex << r::CreateURLMoniker(nullptr, url, &m);
    IMoniker* system = nullptr;
    ASSERT_EQ(::CreateURLMoniker(nullptr, url, &system), S_OK);
    EXPECT_EQ(DisplayName(m), DisplayName(system));
    // No backslash: the web URL was not turned into a file path.
    EXPECT_EQ(DisplayName(m).find(L"\\"), std::wstring::npos);
    system->Release();
    m->Release();
  }
  // No CD drive: the moniker is refused as for a file that is not there.
  m = reinterpret_cast<IMoniker*>(1);
  // The output is set to null along with the error.
  EXPECT_EQ(r::CreateURLMoniker(nullptr, L"file:///%cdrom%/intro.swf", &m), INET_E_RESOURCE_NOT_FOUND);
  EXPECT_EQ(m, nullptr);
  m = reinterpret_cast<IMoniker*>(1);
  EXPECT_NE(r::CreateURLMoniker(nullptr, nullptr, &m), S_OK);
  EXPECT_EQ(m, nullptr);  // cleared before the call
  ::CoUninitialize();
}

// ---- The control's context menu -------------------------------------------

LRESULT CALLBACK OwnerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // Answers -1696 to the registered query with wParam 5 only when the window has a "keep"
  // property; the test with that property shows the replacement then leaves the window's procedure
  // alone.
  static const UINT query = ::RegisterWindowMessageA("PomvaleHostSvrMessage");
  if (m == query && wp == 5 && ::GetPropA(w, "keep")) return -1696;
  return ::DefWindowProcA(w, m, wp, lp);
}

HWND MakeWindow(const char* title) {
  // The class is registered once per process; later calls only create a hidden 10×10 popup.
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "RunvexMenuOwner";
    ::RegisterClassA(&wc);
    registered = true;
  }
  return ::CreateWindowA("RunvexMenuOwner", title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                         ::GetModuleHandleA(nullptr), nullptr);
}

// Lists items as "caption:id", separators as "-", with "*" on checked items, e.g. "Always on
// top:40012*".
std::vector<std::string> Captions(HMENU menu) {
  std::vector<std::string> out;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    char text[256] = {};
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof text;
    ::GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
    std::string s = (info.fType & MFT_SEPARATOR) ? "-" : std::string(text) + ":" + std::to_string(info.wID);
    if (info.fState & MFS_CHECKED) s += "*";
    out.push_back(s);
  }
  return out;
}

// TrackPopupMenu runs a modal loop; this timer callback ends it so Track returns.
void CALLBACK EndMenuSoon(HWND, UINT, UINT_PTR, DWORD) { ::EndMenu(); }

class ControlMenu : public Replacements {
 protected:
  void SetUp() override {
    Replacements::SetUp();
    // Called again after the base setup; the tests only need it to succeed.
    ASSERT_TRUE(ResolveRealEntries(1));
    main_ = MakeWindow("main");
    owner_ = MakeWindow("owner");
    context_.main_window = main_;
    context_.menu.force_display_right = 1;
    // 20039 is removed from the control's items.
    context_.menu.removed_ids[0] = 20039;  // Play
    context_.menu.removed_id_count = 1;
    // Split on line breaks into "Red", an empty line and "Blue"; the empty line becomes a
    // separator with its own id, kCmdFirstStaticItem + 1.
    context_.menu.menu_items_text = "Red\r\n\r\nBlue";
    // Switches 1, 2, 6 and 7 are on, with captions "Always on top", "Sound", "Maximize" and
    // "Close"; always_on_top = 1 and mute = 0 check the first two, and maximized_or_full_screen
    // swaps "Maximize" for restore_caption.
    context_.menu.switches = {0, 1, 1, 0, 0, 0, 1, 1};
    context_.menu.captions = {"", "Always on top", "Sound", "", "", "", "Maximize", "Close"};
    context_.menu.restore_caption = "Restore";
    context_.menu_settings = [] {
      menu::MenuSettings s;
      s.always_on_top = 1;
      s.mute = 0;
      return s;
    };
    context_.maximized_or_full_screen = [] { return true; };
    // Collects the caption of each custom item chosen through the owner.
    context_.menu_notification = [this](const std::string& caption) { clicked_.push_back(caption); };
  }
  void TearDown() override {
    ::DestroyWindow(owner_);
    ::DestroyWindow(main_);
    Replacements::TearDown();
  }
  // Shows the menu through the replacement and closes it at once.
  void Track(HMENU menu, HWND owner) {
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &EndMenuSoon);
    // TPM_RETURNCMD with TPM_NONOTIFY keeps a chosen command from being sent to the owner.
    r::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 5, 5, 0, owner, nullptr);
    ::KillTimer(nullptr, timer);
  }

  HWND main_ = nullptr;
  HWND owner_ = nullptr;
  std::vector<std::string> clicked_;
};

TEST_F(ControlMenu, FiltersTheControlsItemsAndAddsCustomAndEngineItems) {
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(menu, MF_STRING, 20042, "Zoom In");
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(menu, MF_STRING, 20039, "Play");
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(menu, MF_STRING, 20025, "Rewind");
  Track(menu, owner_);
  auto static_item = [](const char* caption, uint32_t line) {
    return caption + (":" + std::to_string(ids::kCmdFirstStaticItem + line));
  };
  // The leading separator is dropped, removing Play merges its two separators into one, and
  // separators divide the control's, custom and engine items.
  EXPECT_EQ(Captions(menu), (std::vector<std::string>{"Zoom In:20042", "-", "Rewind:20025", "-", static_item("Red", 0),
                                                      static_item("-", 1), static_item("Blue", 2), "-",
                                                      "Always on top:40012*", "Sound:40013*", "Restore:40009",
                                                      "Close:40006"}));
  ::DestroyMenu(menu);
}

TEST_F(ControlMenu, OwnerIsSubclassedAndItsCommandsReachTheMainWindow) {
  HMENU menu = ::CreatePopupMenu();
  Track(menu, owner_);
  ::DestroyMenu(menu);
  // Showing the menu replaced the owner's procedure with MenuCommandProc.
  EXPECT_EQ(::GetWindowLongA(owner_, GWL_WNDPROC), reinterpret_cast<LONG>(&r::MenuCommandProc));

  ::SendMessageA(owner_, WM_COMMAND, 40006, 0);
  ::SendMessageA(owner_, WM_COMMAND, 40013, 0);
  ::SendMessageA(owner_, WM_COMMAND, 40010, 0);  // not the engine's
  ::SendMessageA(owner_, WM_COMMAND, ids::kCmdFirstStaticItem + 2, 0);
  ::SendMessageA(owner_, WM_COMMAND, ids::kCmdFirstStaticItem + 1, 0);
  std::vector<WPARAM> posted;
  MSG msg;
  // Drains the WM_COMMAND messages posted to the main window, each with lParam 0.
  while (::PeekMessageA(&msg, main_, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    EXPECT_EQ(msg.lParam, 0);
    posted.push_back(msg.wParam);
  }
  // Only 40006 and 40013 reach the main window, as kCmdClose and kCmdSound, in the order sent.
  EXPECT_EQ(posted, (std::vector<WPARAM>{ids::kCmdClose, ids::kCmdSound}));
  // Custom items go to the notification by caption, a separator line as "-".
  EXPECT_EQ(clicked_, (std::vector<std::string>{"Blue", "-"}));
  // Every message still reaches the owner's own procedure.
  EXPECT_TRUE(::SetWindowTextA(owner_, "renamed"));
  char title[32];
  ::GetWindowTextA(owner_, title, sizeof title);
  EXPECT_STREQ(title, "renamed");
}

TEST_F(ControlMenu, AWindowThatAsksToKeepItsProcedureIsLeftAlone) {
  ::SetPropA(owner_, "keep", reinterpret_cast<HANDLE>(1));
  const LONG before = ::GetWindowLongA(owner_, GWL_WNDPROC);
  HMENU menu = ::CreatePopupMenu();
  Track(menu, owner_);
  ::DestroyMenu(menu);
  // The owner answered the query, so its procedure was not replaced.
  EXPECT_EQ(::GetWindowLongA(owner_, GWL_WNDPROC), before);
  ::RemovePropA(owner_, "keep");
}

TEST_F(ControlMenu, EmptyWhenNothingIsWanted) {
  // A default config removes every control item and adds no custom or engine items.
  context_.menu = menu::ControlMenuConfig{};
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenuA(menu, MF_STRING, 20042, "Zoom In");
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  // No owner is given, so no subclassing takes place.
  Track(menu, nullptr);
  EXPECT_EQ(::GetMenuItemCount(menu), 0);
  ::DestroyMenu(menu);
}

}  // namespace
}  // namespace runvex::intercept
