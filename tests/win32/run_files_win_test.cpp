// The run-time folder on a real file system: a stale folder is reused, a busy
// one (its mutex held, or a file locked) makes the engine take the next number.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "desktop/monitors_win.h"
#include "app/run_files_win.h"
#include "base/file_owner_win.h"
#include "base/win_handles.h"
#include "flash/install_offer_win.h"

using namespace runvex;
using namespace runvex::app;
using namespace runvex::desktop;
namespace fs = std::filesystem;

TEST(RuntimeFolderWin, ReusesStaleFoldersAndSkipsBusyOnes) {
  const std::string base = (fs::temp_directory_path() / ("rvx-rt-" + std::to_string(::GetCurrentProcessId()))).string();
  fs::create_directories(base);
  // Each run has its own folder system, which holds the mutex it took.
  RuntimeFolder first = [&] {
    WinRuntimeFolderSystem run;
    return PrepareRuntimeFolder(base, run);
  }();
  EXPECT_EQ(first.path, base + "\\Krx_Rt");
  fs::create_directories(first.path + "\\sub");
  std::ofstream(first.path + "\\sub\\left.txt") << "stale";
  // Stale: no mutex, nothing locked -> removed and created again, empty.
  {
    WinRuntimeFolderSystem run;
    RuntimeFolder again = PrepareRuntimeFolder(base, run);
    EXPECT_EQ(again.path, first.path);
    EXPECT_FALSE(fs::exists(first.path + "\\sub"));
    // The run holds the folder's mutex from here on: another run numbers on.
    win::KernelHandle held = run.TakeHeldMutex();
    WinRuntimeFolderSystem other;
    EXPECT_EQ(PrepareRuntimeFolder(base, other).path, base + "\\Krx_Rt1");
  }
  {
    std::ofstream(first.path + "\\locked.txt") << "x";
    win::FileHandle lock(::CreateFileA((first.path + "\\locked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(lock);
    WinRuntimeFolderSystem run;
    EXPECT_FALSE(run.AllFilesFree(first.path));
  }
  fs::remove_all(base);
}

TEST(RuntimeFolderWin, TheFolderIsTheUsersAloneAndNoTemporaryFolderMeansNoFolder) {
  const std::string base = (fs::temp_directory_path() / ("rvx-acl-" + std::to_string(::GetCurrentProcessId()))).string();
  fs::create_directories(base);
  WinRuntimeFolderSystem run;
  const RuntimeFolder folder = PrepareRuntimeFolder(base, run);
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(::GetNamedSecurityInfoA(folder.path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                    &dacl, nullptr, &descriptor),
            ERROR_SUCCESS);
  // Every entry grants the user or the system, no one else: nothing is
  // inherited from the temporary folder. (Wine keeps the rights as the
  // file's Unix mode and reports them back as entries of the user.)
  ASSERT_NE(dacl, nullptr);
  HANDLE token = nullptr;
  ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
  std::vector<uint8_t> user(512);
  DWORD size = 0;
  ASSERT_TRUE(::GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()), &size));
  ::CloseHandle(token);
  PSID system = nullptr;
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  ASSERT_TRUE(::AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system));
  EXPECT_GE(dacl->AceCount, 1);
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    ASSERT_TRUE(::GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
    if (ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    char* text = nullptr;
    ::ConvertSidToStringSidA(&ace->SidStart, &text);
    EXPECT_TRUE(::EqualSid(&ace->SidStart, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid) ||
                ::EqualSid(&ace->SidStart, system))
        << "entry " << i << " grants " << (text ? text : "?");
    ::LocalFree(text);
  }
  ::FreeSid(system);
  ::LocalFree(descriptor);
  fs::remove_all(base);

  // No temporary folder: no drive root stands in for it.
  char saved[32768];
  const DWORD n = ::GetEnvironmentVariableA("TMP", saved, sizeof saved);
  const DWORD m = ::GetEnvironmentVariableA("TEMP", saved + 16384, 16384);
  ::SetEnvironmentVariableA("TMP", "Q:\\no such folder");
  ::SetEnvironmentVariableA("TEMP", "Q:\\no such folder");
  std::string error;
  try {
    RunFilesWin files;
    files.Prepare(UserTempFolder());
  } catch (const RuntimeFolderError& e) {
    error = e.what();
  }
  ::SetEnvironmentVariableA("TMP", n ? saved : nullptr);
  ::SetEnvironmentVariableA("TEMP", m ? saved + 16384 : nullptr);
  EXPECT_EQ(error.rfind("Can't create dir Q:\\no such folder", 0), 0u) << error;
}

TEST(RuntimeFolderWin, MonitorsAreEnumerated) {
  const MonitorTable t = EnumerateMonitors();
  ASSERT_FALSE(t.monitors.empty());
  EXPECT_GT(t.all_monitors.Width(), 0);
  EXPECT_GT(PrimaryScreen().Width(), 0);
  EXPECT_FALSE(UserTempFolder().empty());
}

// The install page's files in the temporary folder: this user's own files
// with the same content are shared by the next run; a file of other content
// is passed over, never overwritten.
TEST(RuntimeFolderWin, InstallPageFilesOfThisUserAreSharedOthersPassedOver) {
  const fs::path base = fs::temp_directory_path() / ("rvx-page-" + std::to_string(::GetCurrentProcessId()));
  fs::create_directories(base);
  const std::string folder = base.string() + "\\";
  {
    std::ofstream(base / "Success1.swf") << "someone else's";
    win::FileHandle mine(::CreateFileA((base / "Success1.swf").string().c_str(), GENERIC_READ, FILE_SHARE_READ,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(mine);
    EXPECT_TRUE(win::OwnedByCurrentUser(mine.Get()));
  }
  const auto first = flash::WriteInstallPage(folder, "FWS probe");
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, folder + "InstTheLatestFlashActiveX1.htm");
  EXPECT_TRUE(fs::exists(base / "Success2.swf")) << "the foreign Success1.swf is passed over";
  const auto again = flash::WriteInstallPage(folder, "FWS probe");
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *first) << "the same content of this user's is shared";
  std::ifstream foreign(base / "Success1.swf");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(foreign), {}), "someone else's");
  foreign.close();
  fs::remove_all(base);
}
