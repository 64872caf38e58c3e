// TfrmPWDialog: the modeless dialog that asks for the movie's password at
// start-up, built from the dialog template "PW_DIALOG" of the executable.
// One dialog exists at a time; its dialog procedure and the Enter handler of
// its edit box reach it through a process-wide reference.
#pragma once

#include <windows.h>

#include <string>

#include "base/win_handles.h"

namespace runvex::dialogs {

inline constexpr const char* kPwDialogCreateError = "Error creating PW dialog";
inline constexpr const char* kPwDialogErrorCaption = "Error";
// The longest text the dialog hands back.
inline constexpr size_t kPasswordMaxChars = 1024;

class TfrmPWDialog {
 public:
  TfrmPWDialog() = default;
  ~TfrmPWDialog();
  TfrmPWDialog(const TfrmPWDialog&) = delete;
  TfrmPWDialog& operator=(const TfrmPWDialog&) = delete;

  // Creates the dialog hidden, owned by `owner`, from the template in
  // `resources` (the executable when null), with `prompt` above the edit box.
  // On failure (no template, or another password dialog is open) shows the
  // message box "Error creating PW dialog" and returns false.
  bool Create(HWND owner, const std::string& prompt, HINSTANCE resources = nullptr);
  void SetCaption(const std::string& caption);
  // Shows the dialog and processes messages until it is gone or a quit
  // message arrives (the quit message is posted again). Returns 1 when the
  // user confirmed, 0 otherwise.
  int Run();
  // The text confirmed by the user (empty unless Run returned 1).
  const std::string& EnteredText() const { return entered_text_; }
  int Accepted() const { return accepted_; }

  HWND Handle() const { return dialog_; }
  HWND EditBox() const { return edit_; }
  // The dialog currently open in this process, if any.
  static TfrmPWDialog* Active() { return active_; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
  void OnInit(HWND dialog);
  void Accept();
  void Close();

  static TfrmPWDialog* active_;

  HINSTANCE resources_ = nullptr;
  std::string prompt_;
  HWND dialog_ = nullptr;
  HWND edit_ = nullptr;
  WNDPROC edit_proc_ = nullptr;
  SIZE last_size_{0, 0};
  win::GdiObject font_;
  win::GdiObject brush_;
  HICON icon_ = nullptr;  // shared resource icon, not destroyed
  std::string entered_text_;
  int accepted_ = 0;
};

}  // namespace runvex::dialogs
