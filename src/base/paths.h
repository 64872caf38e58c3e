// Paths as text, in the Windows form the engine works with. Both "\" and "/"
// separate folders, anywhere in a path. A drive ("C:") at the start of a path
// belongs to its folder part, so "C:name" is the file "name" on drive "C:".
// Nothing here touches the file system.
#pragma once

#include <string>
#include <string_view>

namespace runvex::base {

constexpr bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// Everything before the file name: the folder with its last separator, or a
// bare drive ("C:\dir\a.txt" gives "C:\dir\", "C:a.txt" gives "C:"); empty
// for a bare name.
std::string_view FolderPartOf(std::string_view path);

// The folder without its last separator ("C:\dir\a.txt" gives "C:\dir",
// "C:\a.txt" gives "C:", "\a.txt" gives ""); empty for a bare name.
std::string_view FolderOf(std::string_view path);

// The part after the last separator (or after a drive); the whole text when
// there is none, empty when the path ends in a separator.
std::string_view FileNameOf(std::string_view path);

// The file name's extension from its last '.', dot included ("a.b\c.TXT"
// gives ".TXT"); empty when the file name has no dot.
std::string_view ExtensionOf(std::string_view path);

// `folder` ending in a separator: "\" is appended unless the folder is empty
// or already ends in "\" or "/".
std::string WithTrailingSeparator(std::string_view folder);

// `folder` without the separators at its end ("C:\dir\\" gives "C:\dir").
std::string_view WithoutTrailingSeparators(std::string_view folder);

// `name` inside `folder`: "\" goes between them unless the folder is empty or
// ends in a separator or in ':' (a drive: "C:" and "a.txt" give "C:a.txt").
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace runvex::base
