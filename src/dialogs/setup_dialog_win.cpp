/*
 * Shows the setup form, whose checkboxes and labels come from a configuration record and the
 * current settings; when it closes, it saves the choice and reports it. Open replaces any previous
 * form and keeps the new one in active_. The constructor works out the content at the screen's
 * pixel density, Create builds the window and its controls, and Show lays the form out and centres
 * it. LayOut hands geometry to LayOutSetupForm, using MeasureWrapped to measure text, and carries
 * min_client_height_ from one pass to the next. Clicks on boxes or labels set changed_. WM_CLOSE
 * runs CloseByUser, and the object dies with its window at WM_NCDESTROY.
 */
#include "dialogs/setup_dialog_win.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "base/engine_ids.h"
#include "base/resource_ids.h"
#include "base/colour.h"
#include "settings/user_settings.h"
#include "settings/settings_key_win.h"

namespace runvex::dialogs {

// Owns the open form, if any. FormProc resets it when that form's window receives WM_NCDESTROY, so
// the object lives exactly as long as its window.
std::unique_ptr<TSetupFrm> TSetupFrm::active_;

namespace {

constexpr const char* kSeparatorClass = "TSetupFrm.pnlSeparatorLine";
// A dialog border with only the system menu: no minimise, maximise or sizing.
constexpr DWORD kFormStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
// Labels and boxes are created without WS_VISIBLE; LayOut shows the visible ones. SS_NOTIFY makes
// label clicks arrive as STN_CLICKED.
constexpr DWORD kLabelStyle = WS_CHILD | SS_LEFT | SS_NOTIFY | SS_NOPREFIX;  // SS_LEFT wraps words
constexpr DWORD kMainTextStyle = WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX;
constexpr DWORD kBoxStyle = WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr int kIconImageId = 10;
constexpr int kMainTextId = 11;
constexpr int kSeparatorId = 12;
// Box i has id 100 + i and its label 200 + i; OnMessage maps a label back to its box by
// subtraction, so label 203 toggles box 3.
constexpr int kFirstBoxId = 100;
constexpr int kFirstLabelId = 200;

[[noreturn]] void Fail(const char* call) {
  throw std::runtime_error(std::string("TSetupFrm: ") + call + " failed (error " + std::to_string(::GetLastError()) +
                           ")");
}

// ResolveColour is given GetSysColor to look up colours named by a system colour index.
COLORREF ToColorRef(int32_t colour) {
  return ResolveColour(colour, [](int index) { return ::GetSysColor(index); });
}

// Falls back to 96 when there is no screen DC or the value is not positive.
int ScreenPixelsPerInch() {
  const win::WindowDc dc(nullptr);
  if (!dc) return 96;
  const int ppi = ::GetDeviceCaps(dc.Get(), LOGPIXELSY);
  return ppi > 0 ? ppi : 96;
}

// The label font as the system's font description: what the record leaves
// open (height 0, no face) is taken from the dialog font of the system.
HFONT CreateLabelFont(const LabelFont& f) {
  LOGFONTA lf{};
  // If the stock dialog font cannot be read, a fixed height and face stand in for it.
  if (!::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf)) {
    lf.lfHeight = -11;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
  }
  // A height of 0 keeps the system font's height; any other value replaces it.
  if (f.height != 0) lf.lfHeight = f.height;
  lf.lfWidth = 0;
  if (!f.face.empty()) {
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    // The face name is cut to the buffer size minus one, and the memset leaves the terminator, so
    // an over-long face name is truncated, never unterminated.
    std::memcpy(lf.lfFaceName, f.face.data(), std::min(f.face.size(), sizeof lf.lfFaceName - 1));
  }
  lf.lfWeight = f.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = f.italic ? TRUE : FALSE;
  lf.lfUnderline = f.underline ? TRUE : FALSE;
  lf.lfStrikeOut = f.strike_out ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = f.pitch == FontPitch::kVariable ? VARIABLE_PITCH
                        : f.pitch == FontPitch::kFixed  ? FIXED_PITCH
                                                        : DEFAULT_PITCH;
  return ::CreateFontIndirectA(&lf);
}

void Place(HWND w, const Rect& r) {
  ::SetWindowPos(w, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// The buffer has room for the terminator and is cut to the count actually copied, which can be
// less than the reported length.
std::string WindowText(HWND w) {
  const int length = ::GetWindowTextLengthA(w);
  std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  const int got = ::GetWindowTextA(w, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

}  // namespace

// The content is worked out once, at construction, with the screen's current pixels per inch.
TSetupFrm::TSetupFrm(const payload::ConfigRecord& config, const settings::SettingsTable& current, Options options)
    : content_(DescribeSetupForm(config, current, ScreenPixelsPerInch())),
      settings_config_(settings::SettingsConfigFromRecord(config)),
      current_(current),
      options_(std::move(options)) {}

// form_ is nulled and the user data cleared before DestroyWindow, so FormProc's WM_NCDESTROY
// branch never touches active_ or this object while it is being destroyed.
TSetupFrm::~TSetupFrm() {
  if (form_) {
    HWND form = std::exchange(form_, nullptr);
    ::SetWindowLongPtrA(form, GWLP_USERDATA, 0);
    ::DestroyWindow(form);
  }
}

// The old form is destroyed before the new one is built, so at most one exists. If Create or Show
// throws, the exception becomes `error` and a null result; when Create throws, the unique_ptr
// frees the half-built form. The returned pointer stays valid until the window is destroyed.
TSetupFrm* TSetupFrm::Open(const payload::ConfigRecord& config, const settings::SettingsTable& current, Options options,
                           std::string* error) {
  try {
    DestroyActive();
    std::unique_ptr<TSetupFrm> form(new TSetupFrm(config, current, std::move(options)));
    form->Create();
    active_ = std::move(form);
    active_->Show();
    return active_.get();
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  } catch (...) {
    if (error) *error = "TSetupFrm: unexpected failure";
  }
  return nullptr;
}

// Moving the pointer out first leaves active_ empty while the old form's destructor runs.
void TSetupFrm::DestroyActive() {
  std::unique_ptr<TSetupFrm> old = std::move(active_);
  old.reset();
}

// A box that was never created counts as unchecked.
std::array<bool, kSetupBoxCount> TSetupFrm::Checked() const {
  std::array<bool, kSetupBoxCount> checked{};
  for (size_t i = 0; i < kSetupBoxCount; ++i)
    checked[i] = boxes_[i] && ::SendMessageA(boxes_[i], BM_GETCHECK, 0, 0) == BST_CHECKED;
  return checked;
}

void TSetupFrm::Create() {
  static const bool registered = [] {
    WNDCLASSEXA form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = FormProc;
    form.hInstance = ::GetModuleHandleA(nullptr);
    form.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    form.hbrBackground = nullptr;  // WM_ERASEBKGND fills it with SetupColor
    form.lpszClassName = ids::kSetupFormClass;
    WNDCLASSEXA separator = form;
    separator.lpfnWndProc = SeparatorProc;
    separator.lpszClassName = kSeparatorClass;
    return ::RegisterClassExA(&form) != 0 && ::RegisterClassExA(&separator) != 0;
  }();
  if (!registered) Fail("RegisterClassExA");

  HINSTANCE resources = options_.resources ? options_.resources : ::GetModuleHandleA(nullptr);
  // Without the icon the dialog still works; it only lacks the picture.
  icon_.Reset(static_cast<HICON>(::LoadImageA(resources, RUNVEX_ICON_NAME, IMAGE_ICON, SetupDesign::kIconSize,
                                               SetupDesign::kIconSize, LR_DEFAULTCOLOR)));
  small_icon_.Reset(static_cast<HICON>(::LoadImageA(resources, RUNVEX_ICON_NAME, IMAGE_ICON,
                                                     ::GetSystemMetrics(SM_CXSMICON),
                                                     ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR)));

  background_colour_ = ToColorRef(content_.colour);
  background_brush_.Reset(::CreateSolidBrush(background_colour_));
  separator_brush_.Reset(::CreateSolidBrush(ToColorRef(content_.separator_colour)));
  if (!background_brush_ || !separator_brush_) Fail("CreateSolidBrush");
  // The loop runs once more than the box count; slot kSetupBoxCount holds the main text's font and
  // colour.
  for (size_t i = 0; i <= kSetupBoxCount; ++i) {
    const LabelFont& f = i < kSetupBoxCount ? content_.label_fonts[i] : content_.main_text_font;
    fonts_[i].Reset(CreateLabelFont(f));
    if (!fonts_[i]) Fail("CreateFontIndirectA");
    text_colours_[i] = ToColorRef(f.colour);
  }

  DWORD ex_style = kFormExStyle;
  // A topmost owner makes the form topmost too, so the form is not hidden behind it.
  if (options_.owner && (::GetWindowLongA(options_.owner, GWL_EXSTYLE) & WS_EX_TOPMOST)) ex_style |= WS_EX_TOPMOST;
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  // The handle is not stored here because FormProc sets form_ at WM_NCCREATE. The form starts at
  // (0,0) and is centred by Show.
  if (!::CreateWindowExA(ex_style, ids::kSetupFormClass, content_.caption.c_str(), kFormStyle, 0, 0, content_.outer_width,
                         content_.outer_height, options_.owner, nullptr, instance, this))
    Fail("CreateWindowExA");
  try {
    // `param` becomes the creation parameter; only the separator uses it, to receive its brush.
    auto child = [&](const char* cls, const char* text, DWORD style, int id, void* param = nullptr) {
      HWND w = ::CreateWindowExA(0, cls, text, style, 0, 0, 0, 0, form_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, param);
      if (!w) Fail("CreateWindowExA of a child control");
      return w;
    };
    icon_image_ = child("STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, kIconImageId);
    if (icon_) ::SendMessageA(icon_image_, STM_SETICON, reinterpret_cast<WPARAM>(icon_.Get()), 0);
    Place(icon_image_, {SetupDesign::kIconLeft, SetupDesign::kIconTop, SetupDesign::kIconLeft + SetupDesign::kIconSize,
                        SetupDesign::kIconTop + SetupDesign::kIconSize});
    main_text_ = child("STATIC", content_.main_text.c_str(), kMainTextStyle, kMainTextId);
    ::SendMessageA(main_text_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[kSetupMainText].Get()), FALSE);
    // The separator borrows separator_brush_, which the form owns and which outlives the separator
    // window.
    separator_ = child(kSeparatorClass, "", WS_CHILD | WS_VISIBLE, kSeparatorId, separator_brush_.Get());
    // Created in layout order, which is also the order Tab moves in.
    for (size_t i = 0; i < kSetupBoxCount; ++i) {
      // Tab order follows creation order, because GetNextDlgTabItem walks the siblings in z-order.
      boxes_[i] = child("BUTTON", "", kBoxStyle, kFirstBoxId + static_cast<int>(i));
      labels_[i] = child("STATIC", content_.label_texts[i].c_str(), kLabelStyle, kFirstLabelId + static_cast<int>(i));
      ::SendMessageA(labels_[i], WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[i].Get()), FALSE);
      ::SendMessageA(boxes_[i], BM_SETCHECK, content_.boxes[i].checked ? BST_CHECKED : BST_UNCHECKED, 0);
      // Escape and Tab reach the dialog from the focused box.
      ::SetWindowLongPtrA(boxes_[i], GWLP_USERDATA, ::GetWindowLongPtrA(boxes_[i], GWLP_WNDPROC));
      ::SetWindowLongPtrA(boxes_[i], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BoxProc));
    }
  } catch (...) {
    ::DestroyWindow(form_);
    throw;
  }
  if (icon_) ::SendMessageA(form_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.Get()));
  if (small_icon_) ::SendMessageA(form_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_.Get()));

  // The dialog is never narrower than the minimum width once shown; laying it
  // out at that width from the start keeps a narrow configured width from
  // learning a minimum height for labels wrapped at a width it never has.
  RECT client{};
  ::GetClientRect(form_, &client);
  if (client.right < SetupDesign::kMinClientWidth) ResizeClient({SetupDesign::kMinClientWidth, client.bottom});
  // This first layout records min_client_height_, which Show then uses.
  LayOut();
}

// Layout runs again before the size is settled. The client is resized only when ClientSizeOnShow
// returns a different size. The form is centred on the primary screen, not on its owner: for a
// 1024-pixel screen and a 400-pixel window, x = 312.
void TSetupFrm::Show() {
  LayOut();
  RECT client{};
  ::GetClientRect(form_, &client);
  const ClientSize size = ClientSizeOnShow({client.right, client.bottom}, min_client_height_);
  if (size != ClientSize{client.right, client.bottom}) ResizeClient(size);
  // Centred on the screen.
  RECT window{};
  ::GetWindowRect(form_, &window);
  const int x = (::GetSystemMetrics(SM_CXSCREEN) - (window.right - window.left)) / 2;
  const int y = (::GetSystemMetrics(SM_CYSCREEN) - (window.bottom - window.top)) / 2;
  ::SetWindowPos(form_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Cleared just before the form appears, so only clicks made while it is shown count as changes.
  changed_ = false;
  ::ShowWindow(form_, SW_SHOW);
}

// The current styles are read back, so an added WS_EX_TOPMOST is included when converting client
// size to frame size.
void TSetupFrm::ResizeClient(ClientSize size) {
  RECT frame{0, 0, size.width, size.height};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongA(form_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongA(form_, GWL_EXSTYLE)));
  ::SetWindowPos(form_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// An index below kSetupBoxCount means that label, any other index the main text; the font index is
// clamped to the main-text slot. DrawTextA wraps at `width` and returns the height, or 0 when
// there is no DC.
int32_t TSetupFrm::MeasureWrapped(size_t text, int32_t width) const {
  HWND control = text < kSetupBoxCount ? labels_[text] : main_text_;
  // An empty label still has a line's height.
  std::string s = WindowText(control);
  if (s.empty()) s.push_back(' ');
  const win::WindowDc dc(nullptr);
  if (!dc) return 0;
  const win::SelectionRestore font(dc.Get(), fonts_[std::min(text, kSetupMainText)].Get());
  RECT r{0, 0, width, 0};
  const UINT align = text < kSetupBoxCount ? DT_LEFT : DT_CENTER;
  ::DrawTextA(dc.Get(), s.c_str(), static_cast<int>(s.size()), &r,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | align);
  return r.bottom - r.top;
}

void TSetupFrm::LayOut() {
  // The Reset guard clears the flag on every exit from this function, including an exception, so a
  // later layout is not blocked.
  if (laying_out_ || !form_) return;  // a layout that moves windows may cause another
  laying_out_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{laying_out_};

  RECT client{};
  ::GetClientRect(form_, &client);
  std::array<bool, kSetupBoxCount> visible{};
  for (size_t i = 0; i < kSetupBoxCount; ++i) visible[i] = content_.boxes[i].visible;
  // The previous minimum height goes in, and the new minimum is kept for the next pass and for
  // Show.
  const SetupLayout l = LayOutSetupForm(client.right, client.bottom, visible, min_client_height_,
                                        [this](size_t text, int32_t width) { return MeasureWrapped(text, width); });
  min_client_height_ = l.min_client_height;
  Place(main_text_, l.main_text);
  Place(separator_, l.separator);
  for (size_t i = 0; i < kSetupBoxCount; ++i) {
    if (visible[i]) {
      Place(boxes_[i], l.boxes[i]);
      Place(labels_[i], l.labels[i]);
    }
    // Hidden boxes keep their old place but are hidden. SW_SHOWNA shows a control without
    // activating it.
    const int show = visible[i] ? SW_SHOWNA : SW_HIDE;
    ::ShowWindow(boxes_[i], show);
    ::ShowWindow(labels_[i], show);
  }
  ::InvalidateRect(form_, nullptr, TRUE);
}

// When nothing changed, the handler receives current_ as it was. Otherwise the boxes are saved and
// read back, so values forced by the configuration come out as they would at the next load.
void TSetupFrm::CloseByUser() {
  const bool changed = changed_;
  settings::SettingsTable settings = current_;
  if (changed) {
    const settings::SettingsTable boxes = TableFromBoxes(Checked());
    if (auto key = settings::OpenSettingsKey(options_.settings_key_path)) {
      settings::SaveSettingsToRegistry(boxes, *key);
      settings = settings::LoadSettingsFromRegistry(settings_config_, *key);
    } else {
      // The key cannot be written: the choice still holds for this run, with
      // the forced values on top as loading would put them.
      settings = boxes;
      for (size_t i = 0; i < settings::kSettingCount; ++i)
        if (auto v = ForcedValue(settings_config_, static_cast<settings::Setting>(i))) settings.values[i] = *v;
    }
  }
  // The form is freed with its window; only locals are used after this.
  ClosedHandler handler = std::move(options_.on_closed);
  ::DestroyWindow(form_);
  if (handler) handler(changed, settings);
}

// Only labels and the main text get their own text colour; other controls keep the DC's text
// colour but share the background colour and brush.
LRESULT TSetupFrm::OnControlColour(HDC dc, HWND control) {
  for (size_t i = 0; i <= kSetupBoxCount; ++i) {
    if (control == (i < kSetupBoxCount ? labels_[i] : main_text_)) {
      ::SetTextColor(dc, text_colours_[i]);
      break;
    }
  }
  ::SetBkColor(dc, background_colour_);
  return reinterpret_cast<LRESULT>(background_brush_.Get());
}

LRESULT TSetupFrm::OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // The class has no background brush, so the form is erased here in the configured colour.
    case WM_ERASEBKGND: {
      RECT r{};
      ::GetClientRect(hwnd, &r);
      ::FillRect(reinterpret_cast<HDC>(wp), &r, static_cast<HBRUSH>(background_brush_.Get()));
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return OnControlColour(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      // Auto checkboxes send BN_CLICKED for mouse and Space alike, so both mark the settings
      // changed.
      if (id >= kFirstBoxId && id < kFirstBoxId + static_cast<int>(kSetupBoxCount) && HIWORD(wp) == BN_CLICKED) {
        changed_ = true;
        return 0;
      }
      if (id >= kFirstLabelId && id < kFirstLabelId + static_cast<int>(kSetupBoxCount) &&
          (HIWORD(wp) == STN_CLICKED || HIWORD(wp) == STN_DBLCLK)) {
        // Clicking the label toggles its box; a quick second click is a
        // second toggle, not a double click.
        HWND box = boxes_[static_cast<size_t>(id - kFirstLabelId)];
        const bool checked = ::SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
        ::SendMessageA(box, BM_SETCHECK, checked ? BST_UNCHECKED : BST_CHECKED, 0);
        changed_ = true;
        return 0;
      }
      break;
    }
    // On deactivation, the focused window is remembered only if it is a direct child of the form.
    // On activation, the form is laid out again and focus is placed by hand; returning 0 skips the
    // default focus handling.
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        last_focus_ = focus && ::GetParent(focus) == hwnd ? focus : nullptr;
        break;
      }
      LayOut();
      {
        // Focus back to the box that had it, else to the first visible box
        // (the default handling would give it to the form itself).
        HWND focus = last_focus_;
        for (size_t i = 0; !focus && i < kSetupBoxCount; ++i)
          if (content_.boxes[i].visible) focus = boxes_[i];
        ::SetFocus(focus ? focus : hwnd);
      }
      return 0;
    // The form itself only receives keys while it has focus, for example when no box is visible.
    case WM_KEYDOWN:
      if (wp == VK_ESCAPE) {
        ::PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
      }
      break;
    case WM_CLOSE:  // Escape, the close box, the system menu, Alt+F4
      CloseByUser();
      return 0;
  }
  return ::DefWindowProcA(hwnd, msg, wp, lp);
}

// Exceptions from OnMessage are caught so they never leave this callback; the message then gets
// default handling.
LRESULT CALLBACK TSetupFrm::FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* created = static_cast<TSetupFrm*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    created->form_ = hwnd;
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* self = reinterpret_cast<TSetupFrm*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return ::DefWindowProcA(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    // However the window goes (closed, owner destroyed), the form goes with it.
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->form_ = nullptr;
    // Resetting active_ deletes the object, so nothing after this line may touch self.
    if (active_.get() == self) active_.reset();
    return ::DefWindowProcA(hwnd, msg, wp, lp);
  }
  try {
    return self->OnMessage(hwnd, msg, wp, lp);
  } catch (...) {
    return ::DefWindowProcA(hwnd, msg, wp, lp);
  }
}

// The brush comes from the creation parameter and belongs to the form. HTTRANSPARENT passes mouse
// hits on the line through to the form below it.
LRESULT CALLBACK TSetupFrm::SeparatorProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE)
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
  auto brush = reinterpret_cast<HBRUSH>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_ERASEBKGND:
      if (brush) {
        RECT r{};
        ::GetClientRect(hwnd, &r);
        ::FillRect(reinterpret_cast<HDC>(wp), &r, brush);
        return 1;
      }
      break;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
  }
  return ::DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK TSetupFrm::BoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The original procedure was stored in the box's user data at subclassing, before the new
  // procedure was installed.
  auto previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (msg == WM_KEYDOWN && wp == VK_ESCAPE) {
    ::PostMessageA(::GetParent(hwnd), WM_CLOSE, 0, 0);
    return 0;
  }
  if (msg == WM_KEYDOWN && wp == VK_TAB) {
    // A held Shift key (negative GetKeyState) steps backwards through the WS_TABSTOP children.
    if (HWND next = ::GetNextDlgTabItem(::GetParent(hwnd), hwnd, ::GetKeyState(VK_SHIFT) < 0)) ::SetFocus(next);
    return 0;
  }
  return previous ? ::CallWindowProcA(previous, hwnd, msg, wp, lp) : ::DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace runvex::dialogs
