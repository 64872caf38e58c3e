// Whose a file is: files in a folder other users can write to (a shared
// temporary folder) are trusted only when the user running the program
// owns them.
#pragma once

#include <windows.h>

namespace runvex::win {

// Whether the open file's owner is the user running this process (or the
// local Administrators group, which owns what an administrator makes).
// False when either cannot be told.
bool OwnedByCurrentUser(HANDLE file);

}  // namespace runvex::win
