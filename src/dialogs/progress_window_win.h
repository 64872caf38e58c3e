// TfrmProgress: the small tool window that shows how far the extraction of
// payload items has got. The message is drawn twice: MessageLabel1 in dark
// grey on the window colour, and MessageLabel2 in white on the dark blue
// TrickPanel that lies over it. The panel clips its label, so widening the
// panel reveals the second label from left to right as the fill grows;
// ProgressBar1 below shows the progress of the current file.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "base/win_handles.h"

namespace runvex::dialogs {

class TfrmProgress {
 public:
  // Creates the window hidden, owned by `owner` (the main window), with the
  // given caption and its top-left corner at (left, top). Nothing when a
  // window cannot be made; `error` then names the failing call.
  static std::unique_ptr<TfrmProgress> Create(HWND owner, const std::string& caption, int left = 0, int top = 0,
                                              std::string* error = nullptr) noexcept;
  ~TfrmProgress();
  TfrmProgress(const TfrmProgress&) = delete;
  TfrmProgress& operator=(const TfrmProgress&) = delete;

  // Both labels take the text; the window, bar and panel are re-sized to the
  // content width and the bar goes back to 0.
  void SetMessage(const std::string& text);
  // Fill panel width for `percent` (0..100) of the content width, then the
  // pending window messages are processed so the window repaints.
  void SetFill(int percent);
  // Progress bar position (0..100).
  void SetPosition(int percent);

  // Shows the window; whenever it is shown it centres itself on the owner
  // (kept inside the owner's work area).
  void Show();
  // Set when the user closed the window; closing only hides it.
  bool ClosedByUser() const { return closed_by_user_; }
  int ContentWidth() const { return content_width_; }

  HWND Handle() const { return form_; }
  HWND MessageLabel1() const { return label1_; }
  HWND MessageLabel2() const { return label2_; }
  HWND TrickPanel() const { return panel_; }
  HWND ProgressBar1() const { return bar_; }

 private:
  explicit TfrmProgress(HWND owner) noexcept : owner_(owner) {}
  void Build(const std::string& caption, int left, int top);

  static LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK PanelProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnFormMessage(UINT msg, WPARAM wp, LPARAM lp);
  void CentreOnOwner();
  SIZE MeasureText(const std::string& text) const;

  HWND owner_ = nullptr;
  HWND form_ = nullptr;
  HWND label1_ = nullptr;
  HWND panel_ = nullptr;
  HWND label2_ = nullptr;
  HWND bar_ = nullptr;
  HFONT font_ = nullptr;  // stock font, not owned
  win::GdiObject panel_brush_;
  int content_width_ = 0;
  bool closed_by_user_ = false;
};

}  // namespace runvex::dialogs
