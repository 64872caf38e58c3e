// The entry-point rewriting under Windows: a pass over a module whose import
// slots are known, patch limits and unaligned slots in memory laid out page
// by page (no access, guard, read-only), the engine's image, and the platform
// rule for GetFileAttributesW.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "intercept/import_patcher_win.h"
#include "intercept/real_entries_win.h"
#include "intercept/replacements_win.h"
#include "intercept_test_support.h"

namespace runvex::intercept {
namespace {

// Builds options for a pass with engine_image_base at zero, so the stop below the engine image
// (set to a real address in the test further down) does not cut the scan short; `nt` picks the
// platform rule that decides whether the shell pass takes GetFileAttributesW slots.
PatchOptions NoEngineInTheWay(bool nt = true) {
  PatchOptions o;
  o.engine_image_base = 0;
  o.nt_platform = nt;
  return o;
}

// A pass definition of the real tables, limited to `length` bytes.
PassDefinition Limited(int number, uint32_t length) {
  // Pass numbers count from one while Passes() is indexed from zero, so Limited(1, …) copies
  // Passes()[0]; the local is a value copy, so changing scan_length leaves the shared table as it
  // was.
  PassDefinition pass = Passes()[static_cast<size_t>(number - 1)];
  // scan_length bounds how many bytes from the module base the pass reads; the tests pass the
  // image size or the size of their page buffer.
  pass.scan_length = length;
  return pass;
}

class ImportPatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test needs the real entry points resolved before RealOf, a pass or a replacement is
    // used; the assertion ends the test at once if resolution fails.
    ASSERT_TRUE(ResolveRealEntries(1));
    // The replacements read held keys, the store and the flags from the current context, so it
    // must be installed before any patched call; TearDown clears it so no later test sees this
    // fixture's destroyed context.
    SetCurrentContext(&context_);
  }
  void TearDown() override { SetCurrentContext(nullptr); }
  InterceptContext context_;
};

TEST_F(ImportPatch, PassOverAModuleSendsItsImportedCallsToTheReplacements) {
  HMODULE probe = ::LoadLibraryA("intercept_probe.dll");
  ASSERT_NE(probe, nullptr);
  auto key_state = reinterpret_cast<SHORT (*)(int)>(::GetProcAddress(probe, "probe_key_state"));
  auto set_cursor = reinterpret_cast<HCURSOR (*)(HCURSOR)>(::GetProcAddress(probe, "probe_set_cursor"));
  auto open = reinterpret_cast<HANDLE (*)(const char*)>(::GetProcAddress(probe, "probe_open"));
  auto read = reinterpret_cast<BOOL (*)(HANDLE, void*, DWORD, DWORD*)>(::GetProcAddress(probe, "probe_read"));
  auto size = reinterpret_cast<DWORD (*)(HANDLE)>(::GetProcAddress(probe, "probe_size"));
  auto close = reinterpret_cast<BOOL (*)(HANDLE)>(::GetProcAddress(probe, "probe_close"));
  ASSERT_TRUE(key_state && set_cursor && open && read && size && close);

  // The loaded module's base is its DOS header; e_lfanew leads to the NT headers, whose
  // SizeOfImage covers the whole mapped image and so every import slot of the probe.
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(probe);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const uint8_t*>(probe) + dos->e_lfanew);
  const uint32_t image_size = nt->OptionalHeader.SizeOfImage;

  window::HeldKeys keys;
  keys.Press('Q');
  files::VirtualFileStore store;
  store.AddOrReplace("movie.swf", std::vector<uint8_t>{'F', 'W', 'S', 9});
  // Q is held, a main window is set (key state answers from the held set only once one exists) and
  // the custom cursor flag is on, so each rewritten call gives an answer the system would not.
  context_.held_keys = &keys;
  context_.main_window = ::GetDesktopWindow();
  context_.store = &store;
  context_.custom_cursor = true;

  EXPECT_EQ(key_state('Q'), 0);  // before: the system's answer
  // Its six imports, and GetProcAddress that the runtime start-up imports.
  EXPECT_EQ(RunPass(Limited(1, image_size), probe, NoEngineInTheWay()), 7u);

  // The high bit, 0x8000, is the "down" bit of GetKeyState, set for Q from the held-key set rather
  // than from the keyboard.
  EXPECT_EQ(static_cast<uint16_t>(key_state('Q')), 0x8000);
  // With custom_cursor set, the replacement returns null instead of the previous cursor.
  EXPECT_EQ(set_cursor(::LoadCursor(nullptr, IDC_ARROW)), nullptr);
  // The stored name matches on the last path component with letter case ignored, so "MOVIE.swf" in
  // any folder finds "movie.swf".
  HANDLE h = open("C:\\Some\\Dir\\MOVIE.swf");
  // The first stored entry's handle is -2.
  EXPECT_EQ(reinterpret_cast<intptr_t>(h), -2);
  // Size, read and close all act on the four stored bytes, not on a disk file.
  EXPECT_EQ(size(h), 4u);
  char buf[8] = {};
  DWORD got = 0;
  EXPECT_TRUE(read(h, buf, sizeof buf, &got));
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(std::string(buf, 3), "FWS");
  EXPECT_TRUE(close(h));
  // The module's remaining import slots are the system's: a real file opens.
  char exe[MAX_PATH];
  ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
  // The executable's own path is not in the store, so the rewritten CreateFileA hands it to the
  // real function.
  HANDLE real_file = open(exe);
  EXPECT_NE(real_file, INVALID_HANDLE_VALUE);
  // Larger than four bytes, so this is the real file and not the stored one.
  EXPECT_GT(size(real_file), 4u);
  EXPECT_TRUE(close(real_file));
}

TEST_F(ImportPatch, PatchLimitTakesTheFirstSlotsInAddressOrderAtAnyAlignment) {
  Pages pages(2);
  std::vector<size_t> offsets;
  // Offsets 8, 15, 22 … 127 step by seven bytes, so most slots sit at unaligned addresses.
  for (size_t i = 0; i < 18; ++i) offsets.push_back(8 + i * 7);
  for (size_t o : offsets) pages.Put(o, RealOf(Api::CreateFileA));
  pages.Put(kPage + 1, RealOf(Api::GetKeyState));

  // Pass 1 stops after 15 rewrites: slots 0 to 14 (offsets 8 to 106) change, slots 15 to 17
  // (offsets 113 to 127) stay real.
  EXPECT_EQ(RunPass(Limited(1, pages.size()), pages.module(), NoEngineInTheWay()), 15u);
  for (size_t i = 0; i < offsets.size(); ++i)
    EXPECT_EQ(pages.At(offsets[i]), i < 15 ? ReplacementOf(Api::CreateFileA) : RealOf(Api::CreateFileA)) << i;
  EXPECT_EQ(pages.At(kPage + 1), RealOf(Api::GetKeyState));  // not scanned after the limit
}

TEST_F(ImportPatch, SkipsInaccessiblePagesAndRestoresEachPagesProtection) {
  Pages pages(6);
  const uint32_t real = RealOf(Api::ReadFile);
  // This slot's four bytes run from kPage-2 to kPage+1, so half of it lies in page 1, which gets
  // no access.
  pages.Put(kPage - 2, real);      // runs into the page without access
  pages.Put(2 * kPage + 8, real);  // guard page
  pages.Put(3 * kPage + 5, real);  // read-only page
  pages.Put(4 * kPage - 2, real);  // straddles the read-only and the executable page
  pages.Put(5 * kPage + 9, real);  // executable, read-only
  pages.Protect(1, PAGE_NOACCESS);
  pages.Protect(2, PAGE_READWRITE | PAGE_GUARD);
  pages.Protect(3, PAGE_READONLY);
  pages.Protect(4, PAGE_EXECUTE_READ);
  pages.Protect(5, PAGE_EXECUTE_READ);

  // Three rewrites: the read-only slot, the one straddling pages 3 and 4, and the one on page 5;
  // the slots touching the no-access and guard pages are skipped.
  EXPECT_EQ(RunPass(Limited(1, pages.size()), pages.module(), NoEngineInTheWay()), 3u);
  const uint32_t repl = ReplacementOf(Api::ReadFile);
  // The guard flag is still set, so the pass never read or reprotected that page; touching it
  // would have cleared the flag.
  EXPECT_EQ(pages.ProtectionOf(2), static_cast<DWORD>(PAGE_READWRITE | PAGE_GUARD));  // never touched
  // Pages 1 and 2 are made readable so At can read their slots without faulting or tripping the
  // guard.
  pages.Protect(1, PAGE_READWRITE);
  pages.Protect(2, PAGE_READWRITE);
  EXPECT_EQ(pages.At(kPage - 2), real);
  EXPECT_EQ(pages.At(2 * kPage + 8), real);
  EXPECT_EQ(pages.At(3 * kPage + 5), repl);
  EXPECT_EQ(pages.At(4 * kPage - 2), repl);
  EXPECT_EQ(pages.At(5 * kPage + 9), repl);
  // Each page the pass wrote to has its original protection back.
  EXPECT_EQ(pages.ProtectionOf(3), static_cast<DWORD>(PAGE_READONLY));
  EXPECT_EQ(pages.ProtectionOf(4), static_cast<DWORD>(PAGE_EXECUTE_READ));
  EXPECT_EQ(pages.ProtectionOf(5), static_cast<DWORD>(PAGE_EXECUTE_READ));
}

TEST_F(ImportPatch, ModuleJustBelowTheEngineImageStopsFourBytesBelowIt) {
  Pages pages(2);
  // The engine base lies 128 bytes into page 1; slots at 9 and 4 bytes below it and 16 above it.
  const size_t engine_offset = kPage + 128;
  const uint32_t real = RealOf(Api::CloseHandle);
  pages.Put(engine_offset - 9, real);
  pages.Put(engine_offset - 4, real);
  pages.Put(engine_offset + 16, real);
  PatchOptions options = NoEngineInTheWay();
  options.engine_image_base = reinterpret_cast<uintptr_t>(pages.base()) + engine_offset;
  // Only the slot nine bytes below the base is rewritten; the one starting four bytes below lies
  // wholly below the base yet stays real, and the one past the base is not reached.
  EXPECT_EQ(RunPass(Limited(1, pages.size()), pages.module(), options), 1u);
  EXPECT_EQ(pages.At(engine_offset - 9), ReplacementOf(Api::CloseHandle));
  EXPECT_EQ(pages.At(engine_offset - 4), real);
  EXPECT_EQ(pages.At(engine_offset + 16), real);
}

TEST_F(ImportPatch, ShellPassTakesWideAttributesAndElevenSlotsOnlyOnNt) {
  for (const bool nt : {false, true}) {
    Pages pages(1);
    // Three wide-attribute slots at 16, 24 and 32, then twelve CreateFileA slots from 256 in steps
    // of eight.
    for (size_t i = 0; i < 3; ++i) pages.Put(16 + 8 * i, RealOf(Api::GetFileAttributesW));
    for (size_t i = 0; i < 12; ++i) pages.Put(256 + 8 * i, RealOf(Api::CreateFileA));
    const PassDefinition shell = Limited(3, pages.size());
    // On NT the limit is 11: three wide slots plus CreateFileA slots 0 to 7; elsewhere the wide
    // slots are left, and the limit of 10 takes CreateFileA slots 0 to 9.
    EXPECT_EQ(RunPass(shell, pages.module(), NoEngineInTheWay(nt)), nt ? 11u : 10u) << nt;
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(pages.At(16 + 8 * i), nt ? ReplacementOf(Api::GetFileAttributesW) : RealOf(Api::GetFileAttributesW));
    // Three wide slots take three of the eleven rewrites on NT.
    EXPECT_EQ(pages.At(256 + 8 * 7), ReplacementOf(Api::CreateFileA));
    // Slot 8 is the first one past the NT limit, yet within the limit of 10 off NT.
    EXPECT_EQ(pages.At(256 + 8 * 8), nt ? RealOf(Api::CreateFileA) : ReplacementOf(Api::CreateFileA));
    // Slot 10 stays real either way: past 11 rewrites on NT and past 10 elsewhere.
    EXPECT_EQ(pages.At(256 + 8 * 10), RealOf(Api::CreateFileA));
  }
}

TEST_F(ImportPatch, TheThreePassesCatchEveryListedImportOfTheFlashControl) {
  HMODULE flash = ::LoadLibraryA("Flash.ocx");
  ASSERT_NE(flash, nullptr);
  // InstallReplacements runs all three passes over the control and returns one rewrite count per
  // pass.
  const auto counts = InstallReplacements(flash, context_, NoEngineInTheWay());
  size_t listed = 0;
  // Every import named in pass 1's list must now point at its replacement; each such slot counts
  // as one rewrite, so counts[0] is at least the number found.
  for (const auto& [name, slot] : ImportSlots(flash)) {
    for (Api api : Passes()[0].functions) {
      if (ApiName(api) != name) continue;
      ++listed;
      EXPECT_EQ(*slot, ReplacementOf(api)) << name;
    }
  }
  EXPECT_GE(listed, 10u);  // files, key state, cursor, menu, URLs, sound
  EXPECT_GE(counts[0], listed);
  // The counts are bounded by 15, 7 and 11 for passes 1, 2 and 3.
  EXPECT_LE(counts[0], 15u);
  EXPECT_LE(counts[1], 7u);
  EXPECT_LE(counts[2], 11u);
}

TEST_F(ImportPatch, AModuleThatIsNotLoadedIsSkipped) {
  // A null module is passed over with no rewrites.
  EXPECT_EQ(RunPass(Passes()[1], nullptr, NoEngineInTheWay()), 0u);
}

}  // namespace
}  // namespace runvex::intercept
