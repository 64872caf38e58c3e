// The movie's own right-click menu items: an ordered list of captions, each
// with a checked flag, edited by the movie's menu commands. Captions compare
// without regard to letter case; each caption is trimmed by the command layer
// before it arrives here.
#pragma once

#include <string>
#include <vector>

namespace runvex::menu {

struct CustomMenuItem {
  std::string caption;
  bool checked = false;
};

// The list holds at most this many items, each caption at most this long:
// a movie cannot grow the menu without end.
inline constexpr size_t kMaxCustomMenuItems = 256;
inline constexpr size_t kMaxCustomCaption = 255;

class CustomMenuItems {
 public:
  // Appends the caption unchecked (cut to kMaxCustomCaption), unless it is
  // empty, already present or the list is full.
  void Add(const std::string& caption);
  void Delete(const std::string& caption);
  void Check(const std::string& caption, bool checked);
  // Replaces the caption of the old item, when there is one.
  void Rename(const std::string& old_caption, const std::string& new_caption);
  void Clear() { items_.clear(); }
  const std::vector<CustomMenuItem>& Items() const { return items_; }

 private:
  std::vector<CustomMenuItem>::iterator Find(const std::string& caption);
  std::vector<CustomMenuItem> items_;
};

}  // namespace runvex::menu
