// The Shockwave Flash control object: one COM object that offers the OLE
// control interfaces a host uses (IOleObject, IOleControl, the windowless
// in-place interfaces, IViewObjectEx, IPersistStreamInit, connection points,
// IDispatch) over a portable Player. Apartment threaded: every call arrives
// on the thread that created it.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/win_handles.h"
#include "standin/player/event_log.h"
#include "standin/control/events_win.h"
#include "standin/player/flash_version.h"
#include "standin/player/render_plan.h"
#include "standin/control/frame_timer_win.h"
#include "standin/control/gdi_renderer_win.h"
#include "standin/control/sound_out_win.h"
#include "standin/player/swf_player.h"
#include "standin/player/view_transform.h"

namespace runvex::standin {

// Stream header before the movie in IPersistStreamInit::Load.
inline constexpr uint32_t kStreamMagic = 0x55665566;

// One reference-counted COM object that hands the host every listed control interface and
// privately implements PlayerHost, so the Player's callbacks land in the private methods below.
// The destructor is private, so code outside the class cannot delete it or put it on the stack;
// its lifetime runs through AddRef and Release.
class FlashControl final : public IOleObject,
                           public IOleControl,
                           public IOleInPlaceObjectWindowless,
                           public IOleInPlaceActiveObject,
                           public IViewObjectEx,
                           public IPersistStreamInit,
                           public IConnectionPointContainer,
                           public IDispatch,
                           public IProvideClassInfo2,
                           private PlayerHost {
 public:
  FlashControl();
  // Copying is deleted because a copy would share the COM pointers, window handles and reference
  // count of the original.
  FlashControl(const FlashControl&) = delete;
  FlashControl& operator=(const FlashControl&) = delete;

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override;
  STDMETHODIMP GetClientSite(IOleClientSite** site) override;
  // The host's names are ignored; accepting them with S_OK keeps containers that call this during
  // embedding from treating it as a failure.
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP Close(DWORD save_option) override;
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** m) override;
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject** d) override;
  STDMETHODIMP DoVerb(LONG verb, LPMSG msg, IOleClientSite* site, LONG index, HWND parent, LPCRECT rect) override;
  STDMETHODIMP EnumVerbs(IEnumOLEVERB** e) override;
  STDMETHODIMP Update() override { return S_OK; }
  STDMETHODIMP IsUpToDate() override { return S_OK; }
  STDMETHODIMP GetUserClassID(CLSID* clsid) override;
  STDMETHODIMP GetUserType(DWORD, LPOLESTR* name) override;
  // The extent is kept in HIMETRIC units in extent_, whatever the host's display resolution.
  STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override;
  STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
  STDMETHODIMP Advise(IAdviseSink* sink, DWORD* cookie) override;
  STDMETHODIMP Unadvise(DWORD cookie) override;
  STDMETHODIMP EnumAdvise(IEnumSTATDATA** e) override;
  STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleControl
  STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
  STDMETHODIMP OnMnemonic(MSG*) override { return E_NOTIMPL; }
  STDMETHODIMP OnAmbientPropertyChange(DISPID) override { return S_OK; }
  STDMETHODIMP FreezeEvents(BOOL) override { return S_OK; }

  // IOleWindow (in-place object and active object)
  STDMETHODIMP GetWindow(HWND* hwnd) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceObject / IOleInPlaceObjectWindowless
  STDMETHODIMP InPlaceDeactivate() override;
  STDMETHODIMP UIDeactivate() override;
  STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT clip) override;
  STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
  // A windowless host has no child window to send messages to, so it forwards them here; the
  // result is returned through the out parameter.
  STDMETHODIMP OnWindowMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
  STDMETHODIMP GetDropTarget(IDropTarget** target) override;

  // IOleInPlaceActiveObject
  STDMETHODIMP TranslateAccelerator(LPMSG) override { return S_FALSE; }
  STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

  // IViewObject / IViewObject2 / IViewObjectEx
  STDMETHODIMP Draw(DWORD aspect, LONG index, void* aspect_info, DVTARGETDEVICE* device, HDC target_dc, HDC dc,
                    LPCRECTL bounds, LPCRECTL wbounds, BOOL(STDMETHODCALLTYPE* cont)(ULONG_PTR),
                    ULONG_PTR cont_arg) override;
  STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** set) override;
  STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
  STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
  STDMETHODIMP GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, LPSIZEL size) override;
  STDMETHODIMP GetRect(DWORD aspect, LPRECTL rect) override;
  STDMETHODIMP GetViewStatus(DWORD* status) override;
  STDMETHODIMP QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT pt, LONG, DWORD* result) override;
  STDMETHODIMP QueryHitRect(DWORD aspect, LPCRECT bounds, LPCRECT rect, LONG, DWORD* result) override;
  STDMETHODIMP GetNaturalExtent(DWORD, LONG, DVTARGETDEVICE*, HDC, DVEXTENTINFO*, LPSIZEL) override {
    return E_NOTIMPL;
  }

  // IPersist / IPersistStreamInit
  STDMETHODIMP GetClassID(CLSID* clsid) override;
  // The control always reports itself clean, so a host never asks to save it because of property
  // changes.
  STDMETHODIMP IsDirty() override { return S_FALSE; }
  // The stream is read as a kStreamMagic header followed by the movie bytes.
  STDMETHODIMP Load(LPSTREAM stream) override;
  // Writes back the movie exactly as loaded, taken from movie_bytes_.
  STDMETHODIMP Save(LPSTREAM stream, BOOL clear_dirty) override;
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
  // Nothing to set up: every property already has its default from the member initialisers.
  STDMETHODIMP InitNew() override { return S_OK; }

  // IConnectionPointContainer
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** e) override;
  STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

  // IDispatch (dispatch_win.cpp)
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  // Properties and methods are looked up through DispatchTable, which is a friend so it can reach
  // the private state.
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* error, UINT* arg_error) override;

  // IProvideClassInfo / IProvideClassInfo2
  STDMETHODIMP GetClassInfo(ITypeInfo** info) override;
  STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override;

 private:
  ~FlashControl();

  // PlayerHost
  void OnFsCommand(const std::string& command, const std::string& args) override;
  // An empty optional reports that the variables could not be fetched, which differs from a fetch
  // that returned no bytes.
  std::optional<std::vector<uint8_t>> FetchVariables(const std::string& url) override;
  void OnNavigate(const std::string& url, const std::string& target) override;
  void OnTrace(const std::string& text) override;
  void OnStartSound(uint16_t id, const SoundCharacter& sound, const StartSoundTag& how) override;
  void OnStopSound(uint16_t id) override;
  void OnUnsupported(const std::string& what) override;
  void OnProblem(const std::string& what) override;
  void OnDisplayChanged() override;
  // Gives the Player its clock in milliseconds, so timing depends on the control rather than on
  // the Player.
  double NowMs() override;

  // Movie text <-> UTF-16 in the movie's encoding.
  UINT CodePage() const;
  std::wstring ToWide(const std::string& movie_text) const;
  std::string FromWide(const std::wstring& text) const;
  // Makes movie text readable in the event log.
  std::string ForLog(const std::string& movie_text) const;

  // Loading (flash_control_win.cpp).
  HRESULT LoadMovieBytes(std::vector<uint8_t> bytes);
  HRESULT LoadMovieFrom(const std::wstring& url);
  // Has no arguments, matching the void() callback that FrameTimer is built with.
  void Tick();

  // In-place activation and input (inplace_win.cpp).
  HRESULT Activate(IOleClientSite* site, bool ui_activate);
  // The whole picture drawn again.
  void Repaint();
  // Marks the whole picture as needing a repaint.
  void InvalidateWhole();
  bool Windowless() const { return windowless_; }
  HWND HostWindow() const { return host_window_; }
  HRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
  void ShowContextMenu(POINT client);
  void DoMenuCommand(uint32_t id);
  // Static because Windows calls a plain function pointer; the control has to be recovered from
  // the window handle before any member can be used.
  static LRESULT CALLBACK ChildWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  RECT StageRect() const;  // where the movie is drawn: the position rectangle, or the child window's client area
  // Builds the mapping from movie coordinates into the given rectangle, using the scale, align and
  // zoom settings.
  ViewTransform ViewFor(const RECT& bounds) const;

  // Timeline and view operations shared by IDispatch and the menu.
  void Zoom(int percent);
  bool IsTransparent() const;

  // Begins at one: the creator holds the first reference without calling AddRef.
  LONG refs_ = 1;
  // Members are constructed in this order and destroyed in reverse, so the log and version exist
  // before the player, timer and sound that follow them; reordering changes what exists when each
  // one starts or stops.
  EventLog log_;
  FlashVersion version_;
  Player player_;
  EventPoint events_;
  // Fires the frame beat; it will not run until Start is called.
  FrameTimer timer_;
  SoundOut sound_;
  std::vector<uint8_t> movie_bytes_;  // as loaded, for IPersistStreamInit::Save
  // Grown on demand by the renderer and never shrunk.
  BackBuffer back_buffer_;

  // The site pointers are held only between SetClientSite/activation and deactivation; an empty
  // ComPtr means there is no such site.
  win::ComPtr<IOleClientSite> client_site_;
  win::ComPtr<IOleInPlaceSite> inplace_site_;
  win::ComPtr<IOleInPlaceSiteWindowless> windowless_site_;
  win::ComPtr<IOleAdviseHolder> ole_advise_;
  win::ComPtr<IAdviseSink> view_sink_;
  // Whatever the last IViewObject::SetAdvise asked for, returned unchanged by GetAdvise.
  DWORD view_aspects_ = 0, view_flags_ = 0;
  // Active in place without necessarily being UI active: ui_active_ implies inplace_active_, not
  // the other way round.
  bool inplace_active_ = false;
  bool ui_active_ = false;
  // True when the host drew through the windowless site, so there is no child window_ and messages
  // come in through OnWindowMessage.
  bool windowless_ = false;
  HWND host_window_ = nullptr;
  HWND window_ = nullptr;  // own child window while active in Window or Opaque mode
  // The position rectangle last passed to SetObjectRects, in the host window's client coordinates.
  RECT pos_rect_{0, 0, 0, 0};
  // What a windowless host was last told the picture holds, and where: the
  // next change invalidates only the part that differs.
  std::optional<std::vector<OpFootprint>> shown_;
  RECT shown_rect_{0, 0, 0, 0};
  // One inch is 2540 HIMETRIC units, so 550 * 2540 / 96 = 14552.08, kept as 14552.
  SIZEL extent_{14552, 10583};  // 550 x 400 pixels at 96 dpi, in HIMETRIC

  // Properties.
  std::wstring wmode_ = L"Window";
  bool menu_ = true;
  std::wstring quality_ = L"High";
  ScaleMode scale_mode_ = ScaleMode::ShowAll;
  // Stored as a plain integer rather than an enum.
  int align_mode_ = 0;
  long background_override_ = -1;  // 0xRRGGBB, -1 for the movie's own
  // allow_script_access_ starts at "always"; the other strings start empty.
  std::wstring movie_url_, base_, salign_, flash_vars_, allow_script_access_ = L"always";
  bool device_font_ = false, embed_movie_ = false;
  std::optional<ZoomView> zoom_;

  // Lets the dispatch table read and set the private properties and call the timeline and view
  // operations.
  friend class DispatchTable;
};

}  // namespace runvex::standin
