// What an author makes with runvex-build, run as a user meets it: a project
// of two lines plays its movie; a projector signed with a certificate made
// for the test passes osslsigncode's verification and still hands its
// in-memory file and settings to the movie, with a signature small or
// larger than 16 KiB; the author's icon and version strings read back as
// set through Windows' own version and icon functions, and the engine's
// other resources still serve it.
#include <gtest/gtest.h>

#include <fstream>

#include "harness_win.h"
#include "payload/pe_layout.h"
#include "tools/swfmake/movie_builder.h"

using namespace runvex::e2e;

namespace {

constexpr COLORREF kRed = RGB(0xE0, 0x10, 0x10);
constexpr COLORREF kBlue = RGB(0x10, 0x10, 0xE0);
constexpr COLORREF kIconColour = RGB(0x20, 0xA0, 0xE0);

struct Ran {
  DWORD code = 0xFFFFFFFF;
  std::string output;
};

// Runs a program to its end with its standard output and error collected.
Ran RunToEnd(const fs::path& exe, const std::string& args, const fs::path& cwd) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!::CreatePipe(&read, &write, &inherit, 0)) return {};
  ::SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = write;
  si.hStdError = write;
  PROCESS_INFORMATION pi{};
  std::string cmd = "\"" + exe.string() + "\" " + args;
  const std::string dir = cwd.string();
  Ran ran;
  if (::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(), &si, &pi)) {
    ::CloseHandle(write);
    write = nullptr;
    char buf[4096];
    DWORD got = 0;
    while (::ReadFile(read, buf, sizeof buf, &got, nullptr) && got > 0) ran.output.append(buf, got);
    ::WaitForSingleObject(pi.hProcess, 180000);
    ::GetExitCodeProcess(pi.hProcess, &ran.code);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
  }
  if (write) ::CloseHandle(write);
  ::CloseHandle(read);
  return ran;
}

Ran Builder(const Scratch& s, const std::string& args) { return RunToEnd(EngineExe().parent_path() / "runvex-build.exe", args, s.dir()); }

// A program of the Linux host (openssl, osslsigncode) under a Windows name.
fs::path HostTool(const Scratch& s, const std::string& name) {
  fs::create_directories(s / "tools");
  const fs::path tool = s / "tools" / (name + ".exe");
  fs::copy_file(EngineExe().parent_path() / "host_tool.exe", tool, fs::copy_options::overwrite_existing);
  return tool;
}

std::string Q(const fs::path& p) { return "\"" + p.string() + "\""; }

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Red on the first frame, blue over it on the second: a movie that plays
// shows both, one after the other, again and again.
std::vector<uint8_t> TwoColourMovie() {
  return runvex::swf::BuildMovie(
      "swf version=8 width=200 height=120 rate=8\n"
      "background #000000\n"
      "shape 1\n  fill #E01010\n  rect 0 0 200 120\nend\n"
      "shape 2\n  fill #1010E0\n  rect 0 0 200 120\nend\n"
      "place 1 depth=1\nremove depth=2\nshowframe\n"
      "place 2 depth=2\nshowframe\n");
}

COLORREF ClientCentre(HWND w) {
  const RECT c = ClientRect(w);
  POINT p{c.right / 2, c.bottom / 2};
  ::ClientToScreen(w, &p);
  return ScreenPixels(RECT{p.x, p.y, p.x + 1, p.y + 1}).At(p);
}

// An icon file of 32 x 32 and 16 x 16 pictures of one opaque colour.
std::vector<uint8_t> Icon(COLORREF colour) {
  std::vector<std::vector<uint8_t>> images;
  for (uint32_t side : {32u, 16u}) {
    std::vector<uint8_t> img(40 + side * side * 4 + side * 4, 0);  // the AND mask rows: 4 bytes each, all zero
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) img[at + i] = static_cast<uint8_t>(v >> (8 * i)); };
    put32(0, 40);
    put32(4, side);
    put32(8, 2 * side);
    img[12] = 1;
    img[14] = 32;
    for (uint32_t p = 0; p < side * side; ++p)
      put32(40 + 4 * p, 0xFF000000u | GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour));
    images.push_back(std::move(img));
  }
  std::vector<uint8_t> f = {0, 0, 1, 0, static_cast<uint8_t>(images.size()), 0};
  size_t offset = 6 + 16 * images.size();
  for (const auto& img : images) {
    const uint8_t side = static_cast<uint8_t>(img[4]);
    const uint32_t size = static_cast<uint32_t>(img.size());
    f.insert(f.end(), {side, side, 0, 0, 1, 0, 32, 0});
    for (uint32_t v : {size, static_cast<uint32_t>(offset)})
      for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(v >> (8 * i)));
    offset += size;
  }
  for (const auto& img : images) f.insert(f.end(), img.begin(), img.end());
  return f;
}

// The colour in the middle of an icon drawn at 32 x 32 over grey.
COLORREF IconCentre(HICON icon) {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 32, 32);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  RECT all{0, 0, 32, 32};
  HBRUSH grey = ::CreateSolidBrush(RGB(0x80, 0x80, 0x80));
  ::FillRect(dc, &all, grey);
  ::DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
  const COLORREF c = ::GetPixel(dc, 16, 16);
  ::SelectObject(dc, old);
  ::DeleteObject(grey);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  return c;
}

std::wstring VersionString(const std::vector<uint8_t>& block, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!::VerQueryValueW(block.data(), path.c_str(), &value, &length) || !value) return L"(none)";
  return std::wstring(static_cast<const wchar_t*>(value), length ? length - 1 : 0);
}

}  // namespace

// A new author's project: the movie's name and where the projector goes.
// The projector plays the movie in a framed window captioned after it,
// centred on the screen, and loops.
TEST(Authors, AProjectOfTwoLinesBuildsAProjectorThatPlays) {
  Scratch s;
  WriteBytes(s / "game.swf", TwoColourMovie());
  std::ofstream(s / "game.toml") << "movie = \"game.swf\"\noutput = \"Game.exe\"\n";
  const Ran built = Builder(s, "build game.toml");
  ASSERT_EQ(built.code, 0u) << built.output;

  Process p = Process::Start(s / "Game.exe");
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE && ClientRect(w).right == 200; }));
  EXPECT_EQ(WindowText(w), "game");
  EXPECT_EQ(::GetWindowLongA(w, GWL_STYLE) & WS_CAPTION, static_cast<LONG>(WS_CAPTION));
  const RECT r = WindowRect(w);
  EXPECT_EQ(r.left, (::GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
  EXPECT_EQ(r.top, (::GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2);

  // Playing and looping: red, then blue, then red again.
  std::string seen;
  EXPECT_TRUE(WaitUntil([&] {
    const COLORREF c = ClientCentre(w);
    const char now = NearColour(c, kRed, 24) ? 'r' : NearColour(c, kBlue, 24) ? 'b' : '?';
    if (now != '?' && (seen.empty() || seen.back() != now)) seen += now;
    return seen.find("rbr") != std::string::npos || seen.find("brb") != std::string::npos;
  }, 20s)) << "colours seen: " << seen;
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);

  // The project "new" writes for the movie builds as it is.
  const Ran made = Builder(s, "new project --movie game.swf");
  ASSERT_EQ(made.code, 0u) << made.output;
  EXPECT_NE(ReadText(s / "project" / "game.toml").find("\nmovie = \"../game.swf\"\n"), std::string::npos);
  const Ran again = Builder(s, "build project\\game.toml");
  EXPECT_EQ(again.code, 0u) << again.output;
  EXPECT_TRUE(fs::exists(s / "project" / "game.exe"));
}

TEST(Authors, ASignedProjectorVerifiesAndItsFileAndSettingsReachTheMovie) {
  Scratch s;
  const fs::path openssl = HostTool(s, "openssl"), osslsigncode = HostTool(s, "osslsigncode");
  Ran made = RunToEnd(openssl,
                 "req -x509 -newkey rsa:2048 -nodes -keyout " + Q(s / "key.pem") + " -out " + Q(s / "cert.pem") +
                     " -days 2 -subj \"/CN=Runvex E2E Author\" -addext extendedKeyUsage=codeSigning",
                 s.dir());
  ASSERT_EQ(made.code, 0u) << made.output;
  made = RunToEnd(openssl,
             "pkcs12 -export -inkey " + Q(s / "key.pem") + " -in " + Q(s / "cert.pem") + " -out " + Q(s / "author.p12") +
                 " -passout pass:e2e-secret",
             s.dir());
  ASSERT_EQ(made.code, 0u) << made.output;
  // A certificate to carry along whose long alternative names make the signature larger than 16 KiB.
  std::string names = "subjectAltName=";
  for (int i = 0; i < 100; ++i)
    names += std::string(i ? "," : "") + "DNS:" + std::string(60, static_cast<char>('a' + i % 26)) + "." +
             std::string(60, 'b') + "." + std::string(60, 'c') + ".n" + std::to_string(i) + ".example";
  made = RunToEnd(openssl,
             "req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + Q(s / "chain-key.pem") +
                 " -out " + Q(s / "chain.pem") + " -days 2 -subj /CN=Chain -addext \"" + names + "\"",
             s.dir());
  ASSERT_EQ(made.code, 0u) << made.output;

  // The movie loads its in-memory file and traces what it holds, again and again.
  WriteBytes(s / "game.swf", runvex::swf::BuildMovie("swf version=8 width=200 height=100 rate=10\n"
                                                     "doaction\n  push \"scores.txt\", \"\"\n  GetURL2 variables\nend\n"
                                                     "showframe\nshowframe\n"
                                                     "doaction\n  push \"best\"\n  GetVariable\n  Trace\nend\n"
                                                     "showframe\n"));
  std::ofstream(s / "scores.txt") << "best=4711";
  auto project = [&](const std::string& output, bool chain) {
    return "movie = \"game.swf\"\noutput = \"" + output + "\"\n[config]\nWindowCaption = \"Signed game\"\n"
           "[signing]\ncertificate = \"author.p12\"\n" + (chain ? "chain = \"chain.pem\"\n" : "") +
           "[[item]]\nkind = \"memory\"\nfile = \"scores.txt\"\n";
  };
  const ScopedEnv tool("RUNVEX_OSSLSIGNCODE", osslsigncode.string());

  // A wrong password: the build names the certificate and leaves nothing.
  {
    const ScopedEnv wrong("RUNVEX_SIGN_PASSWORD", "not-the-password");
    std::ofstream(s / "wrong.toml") << project("Wrong.exe", false);
    const Ran failed = Builder(s, "build wrong.toml");
    EXPECT_EQ(failed.code, 1u) << failed.output;
    EXPECT_NE(failed.output.find("author.p12\": the password in RUNVEX_SIGN_PASSWORD does not open it"), std::string::npos)
        << failed.output;
    for (const auto& e : fs::directory_iterator(s.dir()))
      EXPECT_EQ(e.path().filename().string().find("Wrong.exe"), std::string::npos) << e.path();
  }

  const ScopedEnv password("RUNVEX_SIGN_PASSWORD", "e2e-secret");
  for (const bool chain : {false, true}) {
    SCOPED_TRACE(chain ? "signature larger than 16 KiB" : "small signature");
    const std::string exe = chain ? "SignedChain.exe" : "Signed.exe";
    std::ofstream(s / (exe + ".toml")) << project(exe, chain);
    const Ran built = Builder(s, "build " + exe + ".toml");
    ASSERT_EQ(built.code, 0u) << built.output;
    const Ran verified = RunToEnd(osslsigncode, "verify -CAfile " + Q(s / "cert.pem") + " -in " + Q(s / exe), s.dir());
    EXPECT_EQ(verified.code, 0u) << verified.output;
    EXPECT_NE(verified.output.find("Signature verification: ok"), std::string::npos) << verified.output;

    const std::vector<uint8_t> bytes = ReadBytes(s / exe);
    const auto layout = runvex::payload::ParsePeLayout(bytes);
    ASSERT_TRUE(layout);
    const auto table = layout->directories.at(runvex::payload::kDirectoryCertificate);
    EXPECT_EQ(table.address + table.size, bytes.size()) << "the signature ends the file";
    EXPECT_EQ(table.size > 16384, chain) << table.size;

    const ControlLog log(s);
    Process p = Process::Start(s / exe);
    HWND w = p.WaitForWindow(ids::kMainWindowClass);
    ASSERT_TRUE(w);
    EXPECT_TRUE(log.WaitForTrace("4711")) << log.Text();
    EXPECT_EQ(WindowText(w), "Signed game");
    ::PostMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(), 0u);
  }
}

TEST(Authors, TheIconAndVersionStringsReadBackAsSet) {
  Scratch s;
  WriteBytes(s / "game.swf", TwoColourMovie());
  WriteBytes(s / "game.ico", Icon(kIconColour));
  std::ofstream(s / "game.toml") << "movie = \"game.swf\"\noutput = \"Space Game.exe\"\nicon = \"game.ico\"\n"
                                    "password = \"open sesame\"\n[config]\nDialogTitle = \"Space Game\"\n"
                                    "[version]\nproduct_name = \"Space Game\"\n"
                                    "file_description = \"Space Game \xE2\x80\x93 the projector\"\n"
                                    "company = \"Example Games\"\ncopyright = \"\xC2\xA9 2025 Example Games\"\n"
                                    "file_version = \"1.2.3.4\"\nproduct_version = \"1.2\"\n";
  const Ran built = Builder(s, "build game.toml");
  ASSERT_EQ(built.code, 0u) << built.output;
  const std::wstring exe = (s / "Space Game.exe").wstring();

  DWORD handle = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(exe.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<uint8_t> block(size);
  ASSERT_TRUE(::GetFileVersionInfoW(exe.c_str(), 0, size, block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixed_size = 0;
  ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixed_size));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010002u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00030004u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010002u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(VersionString(block, L"ProductName"), L"Space Game");
  EXPECT_EQ(VersionString(block, L"FileDescription"), L"Space Game \u2013 the projector");
  EXPECT_EQ(VersionString(block, L"CompanyName"), L"Example Games");
  EXPECT_EQ(VersionString(block, L"LegalCopyright"), L"\u00a9 2025 Example Games");
  EXPECT_EQ(VersionString(block, L"FileVersion"), L"1.2.3.4");
  EXPECT_EQ(VersionString(block, L"ProductVersion"), L"1.2");
  EXPECT_EQ(VersionString(block, L"OriginalFilename"), L"Space Game.exe");

  // The icon as a file browser takes it from the file...
  HMODULE module = ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(module);
  HICON icon = static_cast<HICON>(::LoadImageA(module, "MAINICON", IMAGE_ICON, 32, 32, 0));
  ASSERT_TRUE(icon);
  EXPECT_PRED3(NearColour, IconCentre(icon), kIconColour, 3) << ColourText(IconCentre(icon));
  ::DestroyIcon(icon);
  ::FreeLibrary(module);


  // The engine's own resources stay beside the author's: the program asks
  // for its password in the engine's dialog and opens with the right one.
  Process p = Process::Start(fs::path(exe));
  HWND dialog = p.WaitForDialog("Space Game");
  ASSERT_TRUE(dialog);
  SetDialogItemText(dialog, 101, "open sesame");
  PressDialogButton(dialog, 102);
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
}
