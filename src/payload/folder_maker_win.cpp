#include "payload/folder_maker_win.h"

#include <windows.h>

#include "base/paths.h"

namespace runvex::payload {

void WinFolderMaker::CreateFolderTree(const std::string& path) {
  // Create each missing level from the top down; a failure shows up when the
  // reader creates the file inside.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || base::IsPathSeparator(path[i])) {
      const std::string part = path.substr(0, i);
      if (!part.empty() && part.back() != ':') ::CreateDirectoryA(part.c_str(), nullptr);
    }
  }
}

void WinFolderMaker::CreateFolder(const std::string& path) { ::CreateDirectoryA(path.c_str(), nullptr); }

}  // namespace runvex::payload
