// TShockwaveFlash: the Flash ActiveX control as the engine uses it. Created
// by class id, configured through IDispatch (members looked up by name,
// properties under their dispatch ids), loaded from a stream over global
// memory, drawn through IViewObjectEx, fed window messages through
// IOleInPlaceObjectWindowless, and heard through its FSCommand event.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <oleidl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "base/win_handles.h"
#include "flash/flash_site_win.h"

namespace runvex::flash {

// {D27CDB6E-AE6D-11cf-96B8-444553540000}
extern const CLSID kClsidShockwaveFlash;
// {D27CDB6D-AE6D-11CF-96B8-444553540000}
extern const IID kDiidShockwaveFlashEvents;

// Property dispatch ids of the control's type library.
enum FlashDispId : DISPID {
  kDispQuality = 105,
  kDispLoop = 106,
  kDispScaleMode = 120,
  kDispBackgroundColor = 123,
  kDispPlaying = 125,
  kDispWMode = 133,
  kDispMenu = 135,
  kDispScale = 137,
  kDispQuality2 = 141,
};
inline constexpr DISPID kDispFSCommand = 150;

class FlashEvents {
 public:
  virtual ~FlashEvents() = default;
  virtual void OnFSCommand(const std::wstring& command, const std::wstring& args) = 0;
};

// The control as the movie commands reach it: the movie's variables, the
// control's version and the scale mode.
class MovieControl {
 public:
  virtual ~MovieControl() = default;
  virtual bool SetVariable(const std::wstring& name, const std::wstring& value) = 0;
  // Nothing when the control answers with an error (an unknown variable).
  virtual std::optional<std::wstring> GetVariable(const std::wstring& name) = 0;
  // The version number: major version in the high 16 bits; -1 when unknown.
  virtual long FlashVersion() = 0;
  virtual bool SetScale(const std::wstring& scale) = 0;
};

class TShockwaveFlash final : public MovieControl {
 public:
  // Creates the control with `host` as its container: through the registered
  // class, or through `factory` (a carried control's own class factory) when
  // one is given. Nothing when the class is not registered or creation
  // fails; `error` then names the failing call.
  static std::unique_ptr<TShockwaveFlash> Create(SiteHost& host, std::string* error = nullptr,
                                                 IClassFactory* factory = nullptr);
  ~TShockwaveFlash() override;
  TShockwaveFlash(const TShockwaveFlash&) = delete;
  TShockwaveFlash& operator=(const TShockwaveFlash&) = delete;

  long FlashVersion() override;

  // Connects FSCommand events to `events` (nullptr disconnects).
  bool Advise(FlashEvents* events);

  // In-place activation in the host window (windowless when the control can).
  bool Activate();
  bool Windowless() const { return site_->windowless(); }
  // The control's in-place user interface goes while the host window changes
  // its style and frame, and comes back afterwards.
  void DeactivateUi();
  void ActivateUi();

  // Hands the movie to the control: `stream_bytes` holds 8 reserved bytes
  // that receive the stream header, then the movie.
  bool LoadMovieFromMemory(std::span<uint8_t> stream_bytes);

  bool SetVariable(const std::wstring& name, const std::wstring& value) override;
  std::optional<std::wstring> GetVariable(const std::wstring& name) override;

  bool Play();
  bool Stop();
  bool Back();
  bool Forward();
  bool Rewind();
  bool Zoom(int percent);
  bool SetZoomRect(int left, int top, int right, int bottom);
  bool TCallLabel(const std::wstring& target, const std::wstring& label);

  bool SetQuality(int quality);
  bool SetQuality2(const std::wstring& quality);
  bool SetLoop(bool loop);
  std::optional<bool> Loop();
  // The quality as text: "Low", "Medium", "High" and so on.
  std::optional<std::wstring> Quality2();
  std::optional<int> ScaleMode();
  bool SetBackgroundColor(int color);
  std::optional<bool> Playing();
  bool SetWMode(const std::wstring& mode);
  bool SetMenu(bool menu);
  bool SetScale(const std::wstring& scale) override;

  // Draws the content aspect into `dc` over `rect` (IViewObjectEx::Draw).
  HRESULT Draw(HDC dc, const RECT& rect);
  // Offers a window message to a windowless control; S_FALSE when not taken.
  HRESULT OnWindowMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
  // Moves the control inside the host window.
  void SetRect(const RECT& rect);

  IOleObject* ole() const { return ole_.Get(); }
  IDispatch* dispatch() const { return dispatch_.Get(); }
  IOleInPlaceObjectWindowless* windowless_object() const { return windowless_.Get(); }
  HWND ControlWindow();

 private:
  TShockwaveFlash() = default;
  std::optional<DISPID> IdOf(const wchar_t* name);
  HRESULT Call(const wchar_t* name, std::initializer_list<VARIANT> args, VARIANT* result = nullptr);
  HRESULT Put(DISPID id, VARIANT value);
  HRESULT Get(DISPID id, VARIANT* out);

  SiteHost* host_ = nullptr;
  FlashSite* site_ = nullptr;  // one reference held
  win::ComPtr<IOleObject> ole_;
  win::ComPtr<IDispatch> dispatch_;
  win::ComPtr<IViewObjectEx> view_;
  win::ComPtr<IOleInPlaceObjectWindowless> windowless_;
  win::ComPtr<IConnectionPoint> events_point_;
  win::ComPtr<IDispatch> sink_;
  DWORD cookie_ = 0;
  std::map<std::wstring, DISPID> ids_;
};

}  // namespace runvex::flash
