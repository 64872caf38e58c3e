// The run-time folder on a real file system: a stale folder is reused, a busy
// one (its mutex held, or a file locked) makes the engine take the next number.
#include <windows.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "desktop/monitors_win.h"
#include "app/run_files_win.h"
#include "base/win_handles.h"

using namespace runvex;
using namespace runvex::app;
using namespace runvex::desktop;
namespace fs = std::filesystem;

TEST(RuntimeFolderWin, ReusesStaleFoldersAndSkipsBusyOnes) {
  const std::string base = (fs::temp_directory_path() / ("rvx-rt-" + std::to_string(::GetCurrentProcessId()))).string();
  fs::create_directories(base);
  WinRuntimeFolderSystem sys;

  RuntimeFolder first = PrepareRuntimeFolder(base, sys);
  EXPECT_EQ(first.path, base + "\\Krx_Rt");
  fs::create_directories(first.path + "\\sub");
  std::ofstream(first.path + "\\sub\\left.txt") << "stale";
  // Stale: no mutex, nothing locked -> removed and created again, empty.
  RuntimeFolder again = PrepareRuntimeFolder(base, sys);
  EXPECT_EQ(again.path, first.path);
  EXPECT_FALSE(fs::exists(first.path + "\\sub"));

  {
    win::KernelHandle mutex(::CreateMutexA(nullptr, FALSE, first.mutex_name.c_str()));
    RuntimeFolder busy = PrepareRuntimeFolder(base, sys);
    EXPECT_EQ(busy.path, base + "\\Krx_Rt1");
    EXPECT_EQ(busy.marker, "_KRX_RT1");
  }
  {
    std::ofstream(first.path + "\\locked.txt") << "x";
    win::FileHandle lock(::CreateFileA((first.path + "\\locked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(lock);
    EXPECT_FALSE(sys.AllFilesFree(first.path));
  }
  fs::remove_all(base);
}

TEST(RuntimeFolderWin, MonitorsAreEnumerated) {
  const MonitorTable t = EnumerateMonitors();
  ASSERT_FALSE(t.monitors.empty());
  EXPECT_GT(t.all_monitors.Width(), 0);
  EXPECT_GT(PrimaryScreen().Width(), 0);
  EXPECT_FALSE(UserTempFolder().empty());
}
