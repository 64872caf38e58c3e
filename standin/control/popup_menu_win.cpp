/*
 * Builds a native popup menu from MenuItem lists, recursing into submenus, and records each item
 * in a JSON array that mirrors the menu, separators included. ShowPopupMenu logs that structure as
 * menu_shown, tracks the menu modally and returns the chosen id. It then destroys the menu, which
 * also destroys the submenus attached to it.
 */
#include "standin/control/popup_menu_win.h"

#include "standin/control/text_win.h"

namespace runvex::standin {
namespace {

HMENU BuildMenu(const std::vector<MenuItem>& items, nlohmann::ordered_json& logged) {
  HMENU menu = ::CreatePopupMenu();
  // A failed creation returns null; at the top level this makes ShowPopupMenu answer 0 without
  // logging anything.
  if (!menu) return nullptr;
  for (const MenuItem& item : items) {
    if (item.separator) {
      ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      logged.push_back({{"separator", true}});
      continue;
    }
    const std::wstring text = Widen(item.text, CP_UTF8);
    nlohmann::ordered_json entry = {{"id", item.id}, {"text", item.text}};
    if (!item.submenu.empty()) {
      nlohmann::ordered_json sub = nlohmann::ordered_json::array();
      HMENU child = BuildMenu(item.submenu, sub);
      ::AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(child), text.c_str());
      entry["submenu"] = std::move(sub);
    } else {
      UINT flags = MF_STRING;
      if (item.checked) flags |= MF_CHECKED;
      if (item.grayed) flags |= MF_GRAYED;
      ::AppendMenuW(menu, flags, item.id, text.c_str());
      entry["checked"] = item.checked;
      entry["grayed"] = item.grayed;
    }
    logged.push_back(std::move(entry));
  }
  return menu;
}

}  // namespace

uint32_t ShowPopupMenu(HWND owner, POINT screen, const std::vector<MenuItem>& items, EventLog& log) {
  nlohmann::ordered_json logged = nlohmann::ordered_json::array();
  HMENU menu = BuildMenu(items, logged);
  if (!menu) return 0;
  log.Write("menu_shown", {{"x", screen.x}, {"y", screen.y}, {"items", std::move(logged)}});
  // TPM_RETURNCMD makes TrackPopupMenu return the chosen id instead of posting WM_COMMAND to the
  // owner, and 0 when dismissed. TPM_RIGHTBUTTON lets the right button pick an item.
  const BOOL chosen = ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                       screen.x, screen.y, 0, owner, nullptr);
  ::DestroyMenu(menu);
  // Any result that is not positive is reported as 0, meaning no choice.
  return chosen > 0 ? static_cast<uint32_t>(chosen) : 0;
}

}  // namespace runvex::standin
