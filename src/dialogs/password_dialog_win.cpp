#include "dialogs/password_dialog_win.h"

#include "base/resource_ids.h"

namespace runvex::dialogs {

TfrmPWDialog* TfrmPWDialog::active_ = nullptr;

TfrmPWDialog::~TfrmPWDialog() {
  if (dialog_) ::DestroyWindow(dialog_);
  if (active_ == this) active_ = nullptr;
}

bool TfrmPWDialog::Create(HWND owner, const std::string& prompt, HINSTANCE resources) {
  if (!dialog_ && (!active_ || active_ == this)) {
    active_ = this;
    resources_ = resources ? resources : ::GetModuleHandleA(nullptr);
    prompt_ = prompt;
    accepted_ = 0;
    entered_text_.clear();
    if (::CreateDialogParamA(resources_, RUNVEX_PW_DIALOG_NAME, owner, DialogProc, 0)) return true;
    dialog_ = nullptr;
    edit_ = nullptr;
    active_ = nullptr;
  }
  ::MessageBoxA(owner, kPwDialogCreateError, kPwDialogErrorCaption, MB_OK);
  return false;
}

void TfrmPWDialog::SetCaption(const std::string& caption) {
  if (dialog_) ::SetWindowTextA(dialog_, caption.c_str());
}

int TfrmPWDialog::Run() {
  if (!dialog_) return accepted_;
  ::ShowWindow(dialog_, SW_SHOWNORMAL);
  if (dialog_ && edit_) ::SetFocus(edit_);
  // dialog_ is cleared when the window is destroyed, by whatever path.
  while (dialog_) {
    MSG msg;
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Wake for input, and now and then to notice a dialog destroyed from
      // inside a call that left no message behind.
      ::MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      continue;
    }
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));  // for the application's own loop
      break;
    }
    // Tab moves between the controls and Escape cancels; Enter in the edit
    // box reaches the box itself (see EditProc).
    if (dialog_ && ::IsDialogMessageA(dialog_, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return accepted_;
}

void TfrmPWDialog::OnInit(HWND dialog) {
  dialog_ = dialog;
  edit_ = ::GetDlgItem(dialog, IDC_PW_EDIT);
  font_.Reset(::CreateFontA(12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif"));
  brush_.Reset(::CreateSolidBrush(RGB(0, 0, 0)));

  // Centred in the work area, keeping size and z-order, not activated.
  RECT work{}, window{};
  if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
    work = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  ::GetWindowRect(dialog, &window);
  const int x = work.left + (work.right - work.left) / 2 - (window.right - window.left) / 2;
  const int y = work.top + (work.bottom - work.top) / 2 - (window.bottom - window.top) / 2;
  ::SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  last_size_ = {window.right - window.left, window.bottom - window.top};

  HWND prompt = ::GetDlgItem(dialog, IDC_PW_PROMPT);
  ::SendMessageA(prompt, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), TRUE);
  ::SetWindowTextA(prompt, prompt_.c_str());

  if (edit_) {
    // What the box holds is exactly what is handed back.
    ::SendMessageA(edit_, EM_LIMITTEXT, kPasswordMaxChars, 0);
    ::SetWindowLongPtrA(edit_, GWLP_USERDATA, ::GetWindowLongPtrA(edit_, GWLP_WNDPROC));
    edit_proc_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc)));
  }
  if (!edit_proc_) ::MessageBeep(MB_ICONASTERISK);

  icon_ = ::LoadIconA(resources_, RUNVEX_ICON_NAME);
  ::SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
}

void TfrmPWDialog::Accept() {
  accepted_ = 1;
  char text[kPasswordMaxChars + 1] = {};
  const int length = edit_ ? ::GetWindowTextA(edit_, text, sizeof text) : 0;
  entered_text_.assign(text, length > 0 ? static_cast<size_t>(length) : 0);
  Close();
}

void TfrmPWDialog::Close() {
  if (dialog_) ::SendMessageA(dialog_, WM_CLOSE, 0, 0);
}

INT_PTR CALLBACK TfrmPWDialog::DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TfrmPWDialog* self = active_;
  if (!self) return FALSE;
  switch (msg) {
    case WM_INITDIALOG:
      self->OnInit(hwnd);
      return TRUE;  // focus to the edit box
    case WM_COMMAND:
      if (HIWORD(wp) != BN_CLICKED) break;
      if (LOWORD(wp) == IDC_PW_OK) {
        self->Accept();
        return TRUE;
      }
      if (LOWORD(wp) == IDC_PW_CANCEL || LOWORD(wp) == IDCANCEL) {  // IDCANCEL: the Escape key
        self->accepted_ = 0;
        self->Close();
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      // Losing activation ends any capture or menu mode of the dialog.
      if (LOWORD(wp) == WA_INACTIVE) ::SendMessageA(hwnd, WM_CANCELMODE, 0, 0);
      break;
    case WM_CLOSE:  // the Close box, the system menu and Alt+F4 end here, not accepted
      ::DestroyWindow(hwnd);
      return TRUE;
    case WM_DESTROY:
      self->font_.Reset();
      self->brush_.Reset();
      self->dialog_ = nullptr;
      self->edit_ = nullptr;
      break;
    case WM_NCHITTEST:
      // FALSE leaves the hit test to the default dialog handling, so the
      // caption moves the dialog and its Close box works.
      return FALSE;
    case WM_SIZE:
      self->last_size_ = {LOWORD(lp), HIWORD(lp)};
      break;
  }
  return FALSE;
}

LRESULT CALLBACK TfrmPWDialog::EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  TfrmPWDialog* self = active_;
  switch (msg) {
    case WM_GETDLGCODE: {
      // Enter goes to the box, not to the dialog's default button.
      LRESULT code = ::CallWindowProcA(previous, hwnd, msg, wp, lp);
      const auto* m = reinterpret_cast<const MSG*>(lp);
      if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_KEYDOWN:
      if (wp == VK_RETURN) return 0;  // swallowed; the Enter character follows
      break;
    case WM_CHAR:
      if (wp == '\r' && self && self->edit_ == hwnd) {
        self->Accept();
        return 0;
      }
      break;
  }
  return ::CallWindowProcA(previous, hwnd, msg, wp, lp);
}

}  // namespace runvex::dialogs
