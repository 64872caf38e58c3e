// The TrackPopupMenu replacement: subclasses the menu's owner window with the
// engine's menu-command procedure, rewrites the control's menu and shows it
// with the real function.
#include <atomic>

#include "intercept/guarded_call_win.h"
#include "intercept/intercept_context_win.h"
#include "intercept/real_entries_win.h"
#include "intercept/replacements_win.h"
#include "window/host_query.h"

namespace runvex::intercept {
namespace {

// A window that answers the host query (5, -5) with this keeps its own
// window procedure.
constexpr LRESULT kKeepWindowProcedure = -1696;

// The owner window's procedure before the last subclassing; only the last
// one is remembered.
std::atomic<WNDPROC> g_previous_procedure{nullptr};

// Adapts MenuEditor to a live HMENU, so the platform-neutral rules in RewriteControlMenu edit the
// real menu. Every read, delete and insert is by position.
class HmenuEditor final : public menu::MenuEditor {
 public:
  explicit HmenuEditor(HMENU menu) : menu_(menu) {}

  int Count() override { return ::GetMenuItemCount(menu_); }
  std::optional<menu::MenuItemView> ItemAt(int position) override {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
    // TRUE makes the index a position. A failed read yields nothing, and FilterControlItems ends
    // its walk there.
    if (!::GetMenuItemInfoA(menu_, static_cast<UINT>(position), TRUE, &info)) return std::nullopt;
    // A submenu item still reports its own wID here, but the filter replaces it with -2 before it
    // checks the removed list.
    return menu::MenuItemView{(info.fType & MFT_SEPARATOR) != 0, info.hSubMenu != nullptr, info.wID};
  }
  void DeleteAt(int position) override { ::DeleteMenu(menu_, static_cast<UINT>(position), MF_BYPOSITION); }
  void InsertSeparatorAt(int position) override {
    ::InsertMenuA(menu_, static_cast<UINT>(position), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  }
  void AppendSeparator() override { ::AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr); }
  void AppendItem(uint32_t id, const std::string& caption, bool checked) override {
    ::AppendMenuA(menu_, MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED), id, caption.c_str());
  }

 private:
  HMENU menu_;
};

// Swaps the owner window's procedure for MenuCommandProc, so the WM_COMMAND of a chosen item
// passes through the engine first.
void SubclassOwner(HWND owner) {
  const auto current = reinterpret_cast<WNDPROC>(::GetWindowLongA(owner, GWL_WNDPROC));
  // Already subclassed. Storing again would record MenuCommandProc as its own previous procedure,
  // and it would then forward to itself.
  if (current == &replacement::MenuCommandProc) return;
  const UINT query = ::RegisterWindowMessageA(window::kHostQueryMessageName);
  // A window that answers the registered host query with the keep value is left untouched.
  if (::SendMessageA(owner, query, 5, static_cast<LPARAM>(-5)) == kKeepWindowProcedure) return;
  g_previous_procedure.store(current);
  ::SetWindowLongA(owner, GWL_WNDPROC, reinterpret_cast<LONG>(&replacement::MenuCommandProc));
}

void Rewrite(HMENU menu, InterceptContext& ctx) {
  HmenuEditor editor(menu);
  // Missing callbacks fall back to default settings, with every check off, and to a window that is
  // not maximized.
  const menu::MenuSettings settings = ctx.menu_settings ? ctx.menu_settings() : menu::MenuSettings{};
  const bool maximized = ctx.maximized_or_full_screen ? ctx.maximized_or_full_screen() : false;
  menu::RewriteControlMenu(editor, ctx.menu, settings, maximized);
}

}  // namespace

namespace replacement {

// Runs the engine's work only while a context exists, then calls the real TrackPopupMenu with the
// original arguments in every case. Both lambdas given to Guarded return 0, and that result is
// discarded.
BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect) {
  if (InterceptContext* ctx = CurrentContext()) {
    Guarded(
        [&] {
          if (owner) SubclassOwner(owner);
          // IsMenu rejects a handle that no longer names a menu before any editing starts.
          if (menu && ::IsMenu(menu)) Rewrite(menu, *ctx);
          return 0;
        },
        [] { return 0; });
  }
  // The original function is reached through the saved real entry, with the arguments unchanged.
  return Real().As<decltype(&::TrackPopupMenu)>(Api::TrackPopupMenu)(menu, flags, x, y, reserved, owner, rect);
}

// An engine item's id becomes a posted command to the main window, e.g. id 40012 posts WM_COMMAND
// 135. An id from 41000 to 41999 reports its caption to the menu notification. Every message,
// these included, then goes on to the previous procedure.
LRESULT CALLBACK MenuCommandProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND) {
    if (InterceptContext* ctx = CurrentContext()) {
      const uint32_t id = LOWORD(wparam);
      if (const auto code = menu::MainWindowCodeOf(id)) {
        // Posted rather than sent, so the main window acts after this message returns. Nothing is
        // posted while no main window is set.
        if (HWND main = ctx->main_window.load()) ::PostMessageA(main, WM_COMMAND, *code, 0);
      } else if (menu::IsStaticMenuItemId(id)) {
        Guarded(
            [&] {
              // The caption is found by splitting the current menu_items_text again, so it matches
              // the shown item only while that text is unchanged since the menu was built.
              const auto caption = menu::StaticMenuItemCaption(ctx->menu.menu_items_text, id);
              if (caption && ctx->menu_notification) ctx->menu_notification(*caption);
              return 0;
            },
            [] { return 0; });
      }
    }
  }
  const WNDPROC previous = g_previous_procedure.load();
  // With no procedure remembered yet, the message gets default handling.
  if (!previous) return ::DefWindowProcA(window, message, wparam, lparam);
  return ::CallWindowProcA(previous, window, message, wparam, lparam);
}

}  // namespace replacement
}  // namespace runvex::intercept
