/*
 * The main window object and its window procedure. WindowProc binds each HWND to its TfrmMain
 * through GWLP_USERDATA at WM_NCCREATE, runs Route inside Guarded, and unbinds at WM_NCDESTROY.
 * Route answers the host query, remaps input, then sends the messages it knows to the stage and
 * action functions. Anything left goes through the window parts in a fixed order, and last to
 * DefWindowProcA. The constructor gathers the executable's path, folder and size before any window
 * exists.
 */
#include "app/main_window_win.h"

#include <mmsystem.h>

#include "app/close_sequence_win.h"
#include "app/engine_menu_win.h"
#include "app/fatal_error_win.h"
#include "app/interception_win.h"
#include "app/lifecycle_win.h"
#include "app/not_built_yet.h"
#include "app/frame_actions_win.h"
#include "app/window_actions_win.h"
#include "app/window_state_win.h"
#include "base/engine_ids.h"
#include "base/local_files.h"
#include "base/paths.h"
#include "window/host_query.h"

namespace runvex::app {
namespace {

// The host query: the client area in screen coordinates.
LRESULT AnswerHostQuery(HWND hwnd, WPARAM wp, LPARAM lp) {
  RECT client{};
  ::GetClientRect(hwnd, &client);
  // MapWindowPoints with a null target turns both client corners into screen coordinates.
  POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
  ::MapWindowPoints(hwnd, nullptr, corners, 2);
  return window::AnswerHostQuery(wp, lp, {corners[0].x, corners[0].y, corners[1].x, corners[1].y});
}

}  // namespace

TfrmMain::TfrmMain(HINSTANCE instance_handle, CommandLine line)
    : instance(instance_handle), command_line(std::move(line)) {
  exe_path = CurrentExecutablePath();
  program_folder = std::string(base::FolderOf(exe_path));
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // The size is joined from its high and low halves: high 1 and low 16 give 4294967312; a failed
  // query leaves exe_size as it was.
  if (::GetFileAttributesExA(exe_path.c_str(), GetFileExInfoStandard, &data))
    exe_size = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

TfrmMain::~TfrmMain() {
  // A window still alive is destroyed first, so its WM_DESTROY handler runs while the object is
  // whole; hwnd is cleared at WM_NCDESTROY.
  if (hwnd) ::DestroyWindow(hwnd);
  ReleaseInterception(*this);
}

bool TfrmMain::RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  // Client-area double clicks arrive as WM_LBUTTONDBLCLK only with CS_DBLCLKS.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.hIcon = ::LoadIconA(instance, "MAINICON");
  wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));  // never erases itself
  wc.lpszClassName = ids::kMainWindowClass;
  // A class left registered by an earlier call counts as success.
  return ::RegisterClassExA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void TfrmMain::OnFSCommand(const std::wstring& command, const std::wstring& args) {
  if (commands) commands->OnFSCommand(command, args);
}

void TfrmMain::ApplicationMinimized() { OnApplicationMinimized(*this); }
void TfrmMain::ApplicationRestored() { OnApplicationRestored(*this); }
void TfrmMain::ApplicationCloseRequested() { RequestClose(*this); }

LRESULT CALLBACK TfrmMain::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Messages before WM_NCCREATE find no pointer and get the default handling.
  TfrmMain* self = reinterpret_cast<TfrmMain*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (msg == WM_NCCREATE) {
    self = static_cast<TfrmMain*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    self->hwnd = hwnd;
    self->painter.Attach(hwnd);
    self->form_edge.Attach(hwnd);
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  if (!self) return ::DefWindowProcA(hwnd, msg, wp, lp);
  LRESULT result = 0;
  // A handler that fails inside Guarded marks start-up incomplete; WM_CREATE then still answers 0
  // so creation goes on, and other messages get the default handling.
  if (!Guarded([&] { result = self->Route(msg, wp, lp); })) {
    // The run ends; nothing more of start-up may happen.
    self->startup_incomplete = true;
    result = msg == WM_CREATE ? 0 : ::DefWindowProcA(hwnd, msg, wp, lp);
  }
  // Unbinding after the last message keeps later lookups from reaching the object, and a null hwnd
  // keeps the destructor from destroying the window again.
  if (msg == WM_NCDESTROY) {
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->hwnd = nullptr;
  }
  return result;
}

// Each message goes to the stage or part that handles it; whatever nobody
// takes gets the default handling.
LRESULT TfrmMain::Route(UINT msg, WPARAM wp, LPARAM lp) {
  // Only a nonzero id is compared, so an id left at zero never takes message 0.
  if (msg == host_query_message && host_query_message != 0) return AnswerHostQuery(hwnd, wp, lp);
  {
    // The right button as the left and system keys without Alt as plain
    // keys, for every handler from here on.
    const window::Message m = input.Remap(msg, wp, lp);
    msg = m.id;
    wp = m.wp;
    lp = m.lp;
  }
  switch (msg) {
    case WM_CREATE:
      OnCreate(*this);
      return 0;
    case WM_DESTROY:
      destroying = true;
      OnDestroy(*this);
      return 0;
    case WM_ENDSESSION:
      // wp is zero when the session goes on, so only a real end runs OnEndSession.
      if (wp) OnEndSession(*this);
      return 0;
    case WM_CLOSE:
      OnClose(*this);
      return 0;
    case ids::kMsgCloseRequest:
      OnCloseRequest(*this, wp);
      return 0;
    case WM_ACTIVATEAPP:
      OnActivateApp(*this, wp);
      break;
    case WM_KEYDOWN:
      OnCloseKey(*this, wp);
      OnShortcutKey(*this, wp);
      break;
    case WM_COMMAND:
      // A nonzero lParam means a control sent the command; only menu and accelerator commands are
      // handled here.
      if (lp != 0) break;
      OnMenuCommand(*this, LOWORD(wp));
      return 0;
    case WM_COPYDATA:
      if (auto answer = OnCopyData(*this, lp)) return *answer;
      break;
    case WM_SIZE:
      form_edge.Refresh();
      // lp holds the client width and height. The movie area does not follow the sizes the window
      // passes through while full screen switches, nor any size before the window is shown.
      if (shown && !full_screen.switching()) LayOutMovieArea(*this, {LOWORD(lp), HIWORD(lp)}, false);
      caption.LayOut({LOWORD(lp), HIWORD(lp)});
      if (wp == SIZE_MAXIMIZED || wp == SIZE_RESTORED) caption.SetMaximized(wp == SIZE_MAXIMIZED || state.full_screen);
      break;
    case WM_SIZING:
      OnSizing(*this, wp, reinterpret_cast<RECT*>(lp));
      // TRUE tells Windows that OnSizing may have changed the dragged rectangle in lp.
      return TRUE;
    case WM_GETMINMAXINFO:
      if (OnGetMinMaxInfo(*this, reinterpret_cast<MINMAXINFO*>(lp))) return 0;
      break;
    case WM_SYSCOMMAND:
      if (auto refused = FilterSystemCommand(*this, wp)) return *refused;
      break;
    case WM_NCLBUTTONDBLCLK:
      if (!form_edge.hooked()) break;
      {
        // A double click on the frame above the movie maximises or restores.
        POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        ::ScreenToClient(hwnd, &at);
        if (at.y < painter.movie_area().top) ToggleMaximize(*this);
      }
      return 0;
    case ids::kMsgRedrawMaximize:
      caption.SetMaximized(::IsZoomed(hwnd) || state.full_screen);
      return 0;
    case WM_TIMER:
      if (wp == ids::kSecondTimerId) {
        painter.paint_rate().EndSecond();
        return 0;
      }
      if (wp == ids::kTrayMenuTimerId) {
        ShowTrayMenu(*this);
        return 0;
      }
      if (wp == ids::kSetupTimerId) {
        ::KillTimer(hwnd, ids::kSetupTimerId);
        OpenSetupDialog(*this);
        return 0;
      }
      break;
    case ids::kMsgFrameTimerFix:
      OnFrameTimerFix(*this);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 does not close a program whose record blocks it.
      if (wp == VK_F4 && config().BlockAltF4() == 1) return 0;
      break;
    case WM_CONTEXTMENU: {
      // A right click the control did not take opens the window's own menu.
      POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      // An lp of -1 marks a keyboard request, which carries no position.
      if (lp == -1) ::GetCursorPos(&at);  // from the keyboard
      ShowEngineMenu(*this, at);
      return 0;
    }
    case WM_NCRBUTTONUP: {
      POINT at{};
      ::GetCursorPos(&at);
      ShowEngineMenu(*this, at);
      return 0;
    }
    case MM_MCINOTIFY:
      // A play of the background audio ended: once more, if it repeats.
      if (audio.Finished(wp, lp) && config().AudioRepeat() == 1 && settings[settings::Setting::AudioMute] != 1)
        ::PostMessageA(hwnd, ids::kMsgAudioRepeat, 0, 0);
      return 0;
    case ids::kMsgAudioRepeat:
      audio.Repeat();
      return 0;
    case ids::kMsgRefocus:
      if (!destroying) input.Refocus(hwnd);
      return 0;
    case ids::kMsgRestoreFromDock:
      ::ShowWindow(hwnd, SW_RESTORE);
      ::SetForegroundWindow(hwnd);
      return 0;
    case ids::kMsgForwardKey:
      if (settings[settings::Setting::KeyboardInteraction] != 0) SendKeyToMovie(*this, static_cast<int>(wp));
      return 0;
    case WM_WINDOWPOSCHANGING:
      // A window kept at the bottom keeps its place in the z-order, unless
      // the user wants it on top.
      if (config().AlwaysAtBottom() == 1 && !settings.On(settings::Setting::AlwaysOnTop) && lp)
        reinterpret_cast<WINDOWPOS*>(lp)->flags |= SWP_NOZORDER;
      break;
    case ids::kMsgAnswerHandle:
      return reinterpret_cast<LRESULT>(hwnd);
    case ids::kMsgAnswerPresent:
      return 1;
    case ids::kMsgTrayIcon:
      OnTrayIcon(*this, lp);
      return 0;
    case ids::kMsgFinishMove:
      if (commands) commands->FinishProgrammedMove();
      return 0;
    case ids::kMsgAfterFirstPaint:
      ReportNotBuiltYet(NotBuiltYet::kPlugIns, "first paint");  // the plug-ins' AfterShow
      return 0;
    default:
      break;
  }
  // The first part that returns a value ends the search, so this order decides which part wins a
  // message that several of them handle.
  window::WindowPart* const parts[] = {&form_edge, &caption, &painter, &full_screen, &input};
  for (window::WindowPart* part : parts)
    if (auto handled = part->OnMessage(hwnd, msg, wp, lp)) return *handled;
  return ::DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace runvex::app
