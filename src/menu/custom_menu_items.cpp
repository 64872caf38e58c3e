/*
 * Keeps the movie's own menu items as an ordered vector. Every edit goes through Find, a
 * case-insensitive linear search by caption that stops at the first match.
 */
#include "menu/custom_menu_items.h"

#include <algorithm>

#include "base/ascii_case.h"

namespace runvex::menu {

std::vector<CustomMenuItem>::iterator CustomMenuItems::Find(const std::string& caption) {
  return std::find_if(items_.begin(), items_.end(),
                      [&](const CustomMenuItem& item) { return base::AsciiEqualNoCase(item.caption, caption); });
}

void CustomMenuItems::Add(const std::string& text) {
  // The cut happens before the duplicate check, so two long captions sharing their first 255 bytes
  // count as one.
  const std::string caption = text.substr(0, kMaxCustomCaption);
  if (caption.empty() || items_.size() >= kMaxCustomMenuItems || Find(caption) != items_.end()) return;
  items_.push_back({caption, false});
}

void CustomMenuItems::Delete(const std::string& caption) {
  if (auto it = Find(caption); it != items_.end()) items_.erase(it);
}

void CustomMenuItems::Check(const std::string& caption, bool checked) {
  if (auto it = Find(caption); it != items_.end()) it->checked = checked;
}

void CustomMenuItems::Rename(const std::string& old_caption, const std::string& new_caption) {
  // Rename does not check for duplicates, so an item can take another's caption; Find then reaches
  // only the earlier of the two.
  const std::string caption = new_caption.substr(0, kMaxCustomCaption);
  if (caption.empty()) return;
  if (auto it = Find(old_caption); it != items_.end()) it->caption = caption;
}

}  // namespace runvex::menu
