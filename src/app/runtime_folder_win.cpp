/*
 * Implements the run-time folder's file-system operations with ANSI Win32 calls.
 * PrepareRuntimeFolder calls them in this order: create, then, if the folder exists, look for its
 * mutex, test its files and delete the tree. It also supplies the user's temporary folder.
 */
#include "app/runtime_folder_win.h"

#include <windows.h>
#include <shellapi.h>

#include "base/win_handles.h"

namespace runvex::app {

RuntimeFolderSystem::Create WinRuntimeFolderSystem::CreateFolder(const std::string& path) {
  if (::CreateDirectoryA(path.c_str(), nullptr)) return Create::kCreated;
  return ::GetLastError() == ERROR_ALREADY_EXISTS ? Create::kExists : Create::kFailed;
}

bool WinRuntimeFolderSystem::MutexExists(const std::string& name) {
  // Opening the mutex only tests whether it exists.
  win::KernelHandle m(::OpenMutexA(SYNCHRONIZE, FALSE, name.c_str()));
  return static_cast<bool>(m);
}

bool WinRuntimeFolderSystem::AllFilesFree(const std::string& path) {
  WIN32_FIND_DATAA fd{};
  HANDLE find = ::FindFirstFileA((path + "\\*").c_str(), &fd);
  // A folder that cannot be listed counts as free.
  if (find == INVALID_HANDLE_VALUE) return true;
  bool free = true;
  do {
    const std::string name = fd.cFileName;
    // In a do-while, continue jumps to the loop condition, so FindNextFileA still advances past
    // "." and "..".
    if (name == "." || name == "..") continue;
    const std::string full = path + "\\" + name;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // A busy file anywhere in a subfolder sets free to false, which stops this walk too.
      free = AllFilesFree(full);
    } else {
      // Exclusive read-write access: no other process may have it open.
      win::FileHandle f(::CreateFileA(full.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
      free = static_cast<bool>(f);
    }
  } while (free && ::FindNextFileA(find, &fd));
  ::FindClose(find);
  return free;
}

bool WinRuntimeFolderSystem::DeleteTree(const std::string& path) {
  std::string from = path;
  // c_str() adds the second NUL after this one.
  from.push_back('\0');  // the list ends with a second NUL
  SHFILEOPSTRUCTA op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
  // An operation the shell aborted counts as a failed delete.
  return ::SHFileOperationA(&op) == 0 && !op.fAnyOperationsAborted;
}

std::string UserTempFolder() {
  char buf[MAX_PATH + 1];
  const DWORD n = ::GetTempPathA(sizeof buf, buf);
  // n is the length without the terminator, and a value of n at or above the buffer size means the
  // path did not fit, so "C:\" is used instead.
  std::string s = n > 0 && n < sizeof buf ? std::string(buf, n) : std::string("C:\\");
  if (s.back() != '\\') s += '\\';
  return s;
}

}  // namespace runvex::app
