// TSetupFrm: the Setup dialog in which the user of the packaged movie edits
// the nine user settings. A dialog-bordered window with only a system menu,
// owned by the main window and shown modelessly: the program icon and the
// centred main text at the top, a one-pixel separator line, and below it the
// visible check boxes in two columns, each with a word-wrapping label beside
// it (clicking the label toggles the box). Escape closes it. On closing with
// changes the boxes are written to the user's settings key and the settings
// are loaded back, so forced values win again; the owner hears of it through
// a callback and applies the result. At most one Setup dialog exists.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "base/win_handles.h"
#include "payload/config_record.h"
#include "dialogs/setup_form.h"
#include "settings/user_settings.h"

namespace runvex::dialogs {


class TSetupFrm {
 public:
  // Called after the dialog was closed by the user (Escape, the close box,
  // the system menu, Alt+F4) and is gone. `changed` tells whether a box was
  // clicked; `settings` is then the table loaded back from the registry,
  // otherwise the table the dialog was opened with. Not called when the
  // dialog is destroyed another way (a new dialog opened, the owner
  // destroyed, DestroyActive).
  using ClosedHandler = std::function<void(bool changed, const settings::SettingsTable& settings)>;

  struct Options {
    HWND owner = nullptr;  // the main window; its stay-on-top style is taken over
    std::string settings_key_path;  // SettingsKeyPath of the executable
    HINSTANCE resources = nullptr;  // module holding MAINICON; the executable when null
    ClosedHandler on_closed;
  };

  // Destroys any Setup dialog that exists, creates a new one from the
  // record and the current settings table, and shows it. Returns nullptr
  // (and the failing call in `error`) when a window cannot be made.
  static TSetupFrm* Open(const payload::ConfigRecord& config, const settings::SettingsTable& current, Options options,
                         std::string* error = nullptr);
  // The Setup dialog that exists, if any.
  static TSetupFrm* Active() { return active_.get(); }
  // Destroys the Setup dialog without closing it (nothing saved, no callback).
  static void DestroyActive();

  ~TSetupFrm();
  TSetupFrm(const TSetupFrm&) = delete;
  TSetupFrm& operator=(const TSetupFrm&) = delete;

  HWND Handle() const { return form_; }
  HWND CheckBox(SetupBox box) const { return boxes_[static_cast<size_t>(box)]; }
  HWND Label(SetupBox box) const { return labels_[static_cast<size_t>(box)]; }
  HWND MainText() const { return main_text_; }
  HWND SeparatorLine() const { return separator_; }
  HWND IconImage() const { return icon_image_; }
  bool Changed() const { return changed_; }
  int32_t MinClientHeight() const { return min_client_height_; }
  std::array<bool, kSetupBoxCount> Checked() const;

 private:
  TSetupFrm(const payload::ConfigRecord& config, const settings::SettingsTable& current, Options options);
  void Create();  // throws std::runtime_error naming the failing call
  void Show();
  void LayOut();
  void ResizeClient(ClientSize size);
  int32_t MeasureWrapped(size_t text, int32_t width) const;
  HFONT FontOf(size_t text) const;
  void CloseByUser();
  LRESULT OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT OnControlColour(HDC dc, HWND control);

  static LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK SeparatorProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK BoxProc(HWND, UINT, WPARAM, LPARAM);

  static std::unique_ptr<TSetupFrm> active_;

  SetupFormContent content_;
  settings::SettingsConfig settings_config_;
  settings::SettingsTable current_;
  Options options_;

  HWND form_ = nullptr;
  HWND icon_image_ = nullptr;
  HWND main_text_ = nullptr;
  HWND separator_ = nullptr;
  std::array<HWND, kSetupBoxCount> boxes_{};
  std::array<HWND, kSetupBoxCount> labels_{};
  HWND last_focus_ = nullptr;  // the box that had the focus when the form lost activation

  win::Icon icon_;  // 32 x 32, IconImage and the big window icon
  win::Icon small_icon_;
  win::GdiObject background_brush_;
  win::GdiObject separator_brush_;
  std::array<win::GdiObject, kSetupBoxCount + 1> fonts_;  // by label, the main text last
  std::array<COLORREF, kSetupBoxCount + 1> text_colours_{};
  COLORREF background_colour_ = 0;

  bool changed_ = false;
  bool laying_out_ = false;
  int32_t min_client_height_ = SetupDesign::kInitialMinClientHeight;
};

}  // namespace runvex::dialogs
