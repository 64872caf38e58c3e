// Where the engine's libraries come from: its import table names only
// libraries the system always takes from its own folder (known DLLs), so a
// DLL put beside a downloaded projector is never loaded; texts from calls
// that fill a buffer are read whole whatever their length.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include "base/dynamic_api_win.h"
#include "base/sized_text_win.h"

using namespace runvex;
namespace fs = std::filesystem;

namespace {

// The library names in a module's import table, lower-cased.
std::set<std::string> ImportsOf(HMODULE image) {
  std::set<std::string> names;
  const auto* base = reinterpret_cast<const uint8_t*>(image);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
    std::string name(reinterpret_cast<const char*>(base + d->Name));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    names.insert(name);
  }
  return names;
}

}  // namespace

TEST(LibrarySearch, TheEngineImportsOnlyKnownSystemLibraries) {
  char self[MAX_PATH];
  const DWORD n = ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  const fs::path engine = fs::path(std::string(self, n)).parent_path() / "runvex.exe";
  // Mapped as an image, not run: its import table is read in place.
  HMODULE image = ::LoadLibraryExA(engine.string().c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_TRUE(image);
  const std::set<std::string> known = {"advapi32.dll", "gdi32.dll",  "kernel32.dll", "msvcrt.dll", "ole32.dll",
                                       "oleaut32.dll", "shell32.dll", "user32.dll"};
  for (const std::string& name : ImportsOf(image)) EXPECT_TRUE(known.count(name)) << name << " could be planted";
  ::FreeLibrary(image);
  // The others come from the system folder at run time.
  EXPECT_TRUE(win::System().TransparentBlt);
  EXPECT_TRUE(win::System().InitCommonControlsEx);
  EXPECT_TRUE(win::System().mciSendCommandA);
}

TEST(SizedText, GrowsUntilTheTextFitsUnderEitherConvention) {
  const std::string long_text(5000, 'x');
  // The size needed (with the NUL) when the buffer is too small.
  auto needs_size = [&](char* b, DWORD n) -> DWORD {
    if (n <= long_text.size()) return static_cast<DWORD>(long_text.size() + 1);
    std::copy(long_text.begin(), long_text.end(), b);
    b[long_text.size()] = '\0';
    return static_cast<DWORD>(long_text.size());
  };
  // The buffer's size when the text was cut off.
  auto cuts_off = [&](char* b, DWORD n) -> DWORD {
    const DWORD k = std::min<DWORD>(n, static_cast<DWORD>(long_text.size() + 1));
    std::copy(long_text.begin(), long_text.begin() + (k - 1), b);
    b[k - 1] = '\0';
    return k == long_text.size() + 1 ? static_cast<DWORD>(long_text.size()) : n;
  };
  EXPECT_EQ(win::SizedText(needs_size), long_text);
  EXPECT_EQ(win::SizedText(cuts_off), long_text);
  EXPECT_EQ(win::SizedText([](char*, DWORD) -> DWORD { return 0; }), std::nullopt) << "a failure";
  EXPECT_EQ(win::SizedText(needs_size, 1024), std::nullopt) << "past the limit";
  EXPECT_EQ(win::CurrentFolder(), fs::current_path().string());
}
