// The password dialog, created from the engine's resources: confirming with
// Enter or OK, every way of leaving without confirming, the prompt, and the
// creation error.
#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

#include "base/resource_ids.h"
#include "dialogs/password_dialog_win.h"

using runvex::dialogs::TfrmPWDialog;

namespace {

// Copies the window text into a zeroed 2048-byte buffer, so longer text is cut off, and a failed
// read, such as on a null handle, gives an empty string.
std::string Text(HWND w) {
  char buf[2048] = {};
  ::GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

// Runs the dialog with a time limit: a watchdog closes it after 10 s so that
// a fault cannot hang the test, and the test fails when it had to.
int RunLimited(TfrmPWDialog& d) {
  // A manual-reset event that starts unsignalled. Setting it once Run returns ends the watchdog's
  // wait at once, instead of after the full 10 s.
  HANDLE done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> fired{false};
  HWND dialog = d.Handle();
  // The lambda captures done, fired and dialog by reference. They stay valid because the thread is
  // joined before this function returns.
  std::thread watchdog([&] {
    if (::WaitForSingleObject(done, 10000) == WAIT_TIMEOUT) {
      fired = true;
      ::PostMessageA(dialog, WM_CLOSE, 0, 0);
    }
  });
  const int result = d.Run();
  ::SetEvent(done);
  // The join has to come before CloseHandle, because the watchdog may still be waiting on the
  // event.
  watchdog.join();
  ::CloseHandle(done);
  EXPECT_FALSE(fired) << "the dialog did not close by itself";
  return result;
}

// Posts each character instead of sending it, so the characters wait in the queue and are handled
// in order by Run's loop, ahead of any confirmation posted after them. The cast keeps bytes above
// 127 from becoming negative wParams. An lParam of 1 is a repeat count of one.
void Type(HWND edit, const std::string& text) {
  for (char c : text) ::PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
}

// Watches for a message box of this process from a second thread and
// presses its OK button; gives up after 10 s. Finish() returns the box's
// caption and text.
class MessageBoxWatcher {
 public:
  // thread_ is declared after caption_ and text_, so both strings exist before Watch starts.
  // Watching begins before the caller goes on to Create.
  MessageBoxWatcher() : thread_([this] { Watch(); }) {}
  // Joins only when Finish was not called, for example when an ASSERT returned early. This can
  // wait up to about 10 s.
  ~MessageBoxWatcher() {
    if (thread_.joinable()) thread_.join();
  }
  std::pair<std::string, std::string> Finish() {
    thread_.join();
    return {caption_, text_};
  }

 private:
  // Polls every 10 ms for 1000 rounds, about 10 s, over every top-level window of the dialog
  // class. It skips windows of other processes and hidden ones.
  void Watch() {
    for (int i = 0; i < 1000; ++i) {
      ::Sleep(10);
      HWND box = nullptr;
      while ((box = ::FindWindowExA(nullptr, box, "#32770", nullptr))) {
        DWORD process = 0;
        ::GetWindowThreadProcessId(box, &process);
        if (process != ::GetCurrentProcessId() || !::IsWindowVisible(box)) continue;
        caption_ = Text(box);
        text_ = Text(::GetDlgItem(box, 0xFFFF));  // the message box's text control
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        // Only the first box found is answered. If none appears, caption_ and text_ stay empty and
        // the caller's expectations fail.
        return;
      }
    }
  }
  std::string caption_, text_;
  std::thread thread_;
};

}  // namespace

TEST(PasswordDialog, IsBuiltFromTheTemplateWithThePrompt) {
  TfrmPWDialog d;
  ASSERT_TRUE(d.Create(nullptr, "Movie password"));
  EXPECT_EQ(TfrmPWDialog::Active(), &d);
  HWND dlg = d.Handle();
  EXPECT_EQ(Text(dlg), "Enter password");
  d.SetCaption("My movie");
  EXPECT_EQ(Text(dlg), "My movie");
  EXPECT_EQ(::GetDlgItem(dlg, IDC_PW_EDIT), d.EditBox());
  EXPECT_TRUE(::GetWindowLongA(d.EditBox(), GWL_STYLE) & ES_PASSWORD);
  EXPECT_EQ(Text(::GetDlgItem(dlg, IDC_PW_OK)), "OK");
  EXPECT_EQ(Text(::GetDlgItem(dlg, IDC_PW_CANCEL)), "Cancel");
  HWND prompt = ::GetDlgItem(dlg, IDC_PW_PROMPT);
  EXPECT_EQ(Text(prompt), "Movie password");
  LOGFONTA font{};
  ASSERT_TRUE(::GetObjectA(reinterpret_cast<HFONT>(::SendMessageA(prompt, WM_GETFONT, 0, 0)), sizeof font, &font));
  EXPECT_EQ(font.lfWeight, 700);
  // A weight of 700 is bold. A positive lfHeight is the cell height in logical units.
  EXPECT_EQ(font.lfHeight, 12);
  EXPECT_TRUE(::SendMessageA(dlg, WM_GETICON, ICON_BIG, 0));
  // Created hidden, centred in the work area.
  EXPECT_FALSE(::IsWindowVisible(dlg));
  RECT work{}, r{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  ::GetWindowRect(dlg, &r);
  // Allows one pixel either way, since halving odd sums truncates.
  EXPECT_LE(std::abs((r.left + r.right) / 2 - (work.left + work.right) / 2), 1);
  EXPECT_LE(std::abs((r.top + r.bottom) / 2 - (work.top + work.bottom) / 2), 1);
  // The caption still moves the dialog (the hit test is the default one).
  EXPECT_EQ(::SendMessageA(dlg, WM_NCHITTEST, 0, MAKELPARAM((r.left + r.right) / 2, r.top + ::GetSystemMetrics(SM_CYFIXEDFRAME) + 4)),
            HTCAPTION);
}

TEST(PasswordDialog, EnterInTheBoxAcceptsLikeOk) {
  enum class Confirm { EnterKey, EnterChar, OkButton };
  struct Case {
    const char* name;
    std::string typed;
    Confirm how;
  };
  const Case cases[] = {
      {"Enter key", "s3cret", Confirm::EnterKey},
      {"Enter character", "two words", Confirm::EnterChar},
      {"OK button", "s3cret", Confirm::OkButton},
      {"empty text with Enter", "", Confirm::EnterKey},
      {"empty text with OK", "", Confirm::OkButton},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TfrmPWDialog::Active(), nullptr);  // the previous dialog let go of it
    TfrmPWDialog d;
    ASSERT_TRUE(d.Create(nullptr, "Password:"));
    HWND dlg = d.Handle();
    Type(d.EditBox(), c.typed);
    switch (c.how) {
      case Confirm::EnterKey:  // translated into the Enter character by the loop
        ::PostMessageA(d.EditBox(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
        break;
      case Confirm::EnterChar:
        ::PostMessageA(d.EditBox(), WM_CHAR, '\r', 0x001C0001);
        break;
      case Confirm::OkButton:
        ::PostMessageA(::GetDlgItem(dlg, IDC_PW_OK), BM_CLICK, 0, 0);
        break;
    }
    // A result of 1 means accepted. The window is then gone, but the entered text is still
    // readable.
    EXPECT_EQ(RunLimited(d), 1);
    EXPECT_EQ(d.EnteredText(), c.typed);
    EXPECT_FALSE(::IsWindow(dlg));
  }
}

TEST(PasswordDialog, EnterKeyDownAloneIsSwallowed) {
  TfrmPWDialog d;
  ASSERT_TRUE(d.Create(nullptr, "Password:"));
  ::SetWindowTextA(d.EditBox(), "abc");
  // SendMessage bypasses the message loop, so no WM_CHAR is produced. A return of 0, with the
  // dialog still open and not accepted, shows the key-down alone does nothing.
  EXPECT_EQ(::SendMessageA(d.EditBox(), WM_KEYDOWN, VK_RETURN, 0x001C0001), 0);
  EXPECT_TRUE(::IsWindow(d.Handle()));
  EXPECT_EQ(d.Accepted(), 0);
  // The text set with WM_SETTEXT is what Enter hands back.
  ::SendMessageA(d.EditBox(), WM_CHAR, '\r', 0x001C0001);
  EXPECT_EQ(d.Accepted(), 1);
  EXPECT_EQ(d.EnteredText(), "abc");
  // Not run under the watchdog. With the dialog already accepted and nothing queued, Run has to
  // return 1 without waiting for input.
  EXPECT_EQ(d.Run(), 1);
}

TEST(PasswordDialog, CancelCloseAndEscapeAreNotAccepted) {
  enum class Leave { CancelButton, CloseMessage, SystemMenuClose, EscapeKey, OwnerDestroyed };
  struct Case {
    const char* name;
    Leave how;
  };
  const Case cases[] = {{"Cancel", Leave::CancelButton},
                        {"WM_CLOSE", Leave::CloseMessage},
                        {"system menu / Alt+F4", Leave::SystemMenuClose},
                        {"Escape", Leave::EscapeKey},
                        {"owner destroyed", Leave::OwnerDestroyed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh hidden owner, because the last case destroys it. The closing
    // DestroyWindow covers the other cases.
    HWND owner = ::CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    TfrmPWDialog d;
    ASSERT_TRUE(d.Create(owner, "Password:"));
    HWND dlg = d.Handle();
    Type(d.EditBox(), "typed");
    switch (c.how) {
      case Leave::CancelButton:
        ::PostMessageA(::GetDlgItem(dlg, IDC_PW_CANCEL), BM_CLICK, 0, 0);
        break;
      case Leave::CloseMessage:
        ::PostMessageA(dlg, WM_CLOSE, 0, 0);
        break;
      case Leave::SystemMenuClose:
        ::PostMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
      case Leave::EscapeKey:
        ::PostMessageA(d.EditBox(), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        break;
      case Leave::OwnerDestroyed:
        ::DestroyWindow(owner);
        break;
    }
    EXPECT_EQ(RunLimited(d), 0);
    // Text typed before leaving is not handed back.
    EXPECT_EQ(d.EnteredText(), "");
    EXPECT_FALSE(::IsWindow(dlg));
    ::DestroyWindow(owner);
  }
}

TEST(PasswordDialog, QuitMessageEndsRunAndIsPostedAgain) {
  TfrmPWDialog d;
  ASSERT_TRUE(d.Create(nullptr, "Password:"));
  Type(d.EditBox(), "abc");
  ::PostQuitMessage(3);
  EXPECT_EQ(RunLimited(d), 0);
  MSG msg;
  ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST(PasswordDialog, CreationFailureShowsTheErrorAndClearsTheReference) {
  TfrmPWDialog open;
  // open is declared outside the loop so it stays open during the second case.
  const struct {
    const char* name;
    HINSTANCE resources;
    TfrmPWDialog* already_open;
  } cases[] = {
      {"module without the template", ::GetModuleHandleA("kernel32.dll"), nullptr},
      {"a second dialog while one is open", nullptr, &open},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.already_open) {
      ASSERT_TRUE(c.already_open->Create(nullptr, "Password:"));
    }
    TfrmPWDialog d;
    // Started before Create, because the error box blocks Create until the watcher presses OK.
    MessageBoxWatcher watcher;
    EXPECT_FALSE(d.Create(nullptr, "Password:", c.resources));
    const auto [caption, text] = watcher.Finish();
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(text, "Error creating PW dialog");
    // A failed Create leaves the active dialog as it was: null in the first case, open in the
    // second.
    EXPECT_EQ(TfrmPWDialog::Active(), c.already_open);
    // A dialog whose creation failed returns 0 from Run at once.
    EXPECT_EQ(d.Run(), 0);
  }
}
