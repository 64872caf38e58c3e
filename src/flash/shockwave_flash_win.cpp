/*
 * Wraps the Flash ActiveX control for the engine. Create builds the OLE object, attaches a
 * FlashSite and gathers the dispatch, view and windowless interfaces. The other methods drive the
 * control through IDispatch, calling methods by name with cached DISPIDs and setting properties by
 * fixed DISPIDs. Advise connects an EventSink that forwards FSCommand to FlashEvents. Movies are
 * loaded from memory through a stream, and Draw, OnWindowMessage and SetRect serve a windowless
 * control inside the host's window.
 */
#include "flash/shockwave_flash_win.h"

#include <cstring>
#include <vector>

namespace runvex::flash {

const CLSID kClsidShockwaveFlash = {0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const IID kDiidShockwaveFlashEvents = {0xD27CDB6D, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

namespace {

constexpr uint32_t kStreamMagic = 0x55665566;

std::string Hex(HRESULT hr) {
  char buf[16];
  // The 0x%08lX form needs 11 bytes with the terminator, well inside the 16-byte buffer.
  wsprintfA(buf, "0x%08lX", static_cast<unsigned long>(hr));
  return buf;
}

// The event sink: FSCommand (dispatch id 150) goes to the engine; the
// control's other events are accepted and ignored.
class EventSink final : public IDispatch {
 public:
  explicit EventSink(FlashEvents* events) : events_(events) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == kDiidShockwaveFlashEvents) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG n = ::InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    if (n) *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    // Every dispatch id is acknowledged with S_OK, including FSCommand with too few arguments or
    // after Detach; only a complete FSCommand reaches the engine.
    if (id != kDispFSCommand || !events_ || !params || params->cArgs < 2) return S_OK;
    // Arguments arrive last first.
    std::wstring text[2];
    for (int i = 0; i < 2; ++i) {
      VARIANT v;
      ::VariantInit(&v);
      // IDispatch stores arguments in reverse, so rgvarg[cArgs - 1] is the command and
      // rgvarg[cArgs - 2] its argument; a value that cannot become a BSTR leaves an empty string.
      if (SUCCEEDED(::VariantChangeType(&v, &params->rgvarg[params->cArgs - 1 - i], 0, VT_BSTR)) && v.bstrVal)
        text[i].assign(v.bstrVal, ::SysStringLen(v.bstrVal));
      ::VariantClear(&v);
    }
    events_->OnFSCommand(text[0], text[1]);
    return S_OK;
  }
  // Cuts the link to the engine. The control may still hold the sink after Unadvise, and any later
  // call then takes the early return in Invoke.
  void Detach() { events_ = nullptr; }

 private:
  ~EventSink() = default;
  LONG refs_ = 1;
  FlashEvents* events_;
};

// These helpers return VARIANTs by value; Call and Put clear them after the invocation.
VARIANT Bool(bool b) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

VARIANT Int(int i) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = i;
  return v;
}

// The BSTR is owned by the caller's VARIANT and freed after the call.
VARIANT Text(const std::wstring& s) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = ::SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
  return v;
}

}  // namespace

std::unique_ptr<TShockwaveFlash> TShockwaveFlash::Create(SiteHost& host, std::string* error,
                                                         IClassFactory* factory) {
  // Each required step that fails writes the failing call and its HRESULT to `error` when given,
  // then returns null; the destructor then takes down the partly built object.
  auto fail = [&](const char* call, HRESULT hr) -> std::unique_ptr<TShockwaveFlash> {
    if (error) *error = std::string("Flash control: ") + call + " failed with " + Hex(hr);
    return nullptr;
  };
  std::unique_ptr<TShockwaveFlash> c(new TShockwaveFlash());
  c->host_ = &host;
  // The site starts with the one reference this object owns; the destructor releases it.
  c->site_ = new FlashSite(host);
  // When a class factory is given, it replaces CoCreateInstance for making the object.
  HRESULT hr = factory ? factory->CreateInstance(nullptr, IID_IOleObject, c->ole_.PutVoid())
                       : ::CoCreateInstance(kClsidShockwaveFlash, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                            c->ole_.PutVoid());
  if (FAILED(hr)) return fail(factory ? "IClassFactory::CreateInstance" : "CoCreateInstance", hr);
  hr = c->ole_->QueryInterface(IID_IDispatch, c->dispatch_.PutVoid());
  if (FAILED(hr)) return fail("QueryInterface(IDispatch)", hr);
  win::ComPtr<IPersistStreamInit> persist;
  // Stream initialisation is optional: a control without IPersistStreamInit is still used.
  if (SUCCEEDED(c->ole_->QueryInterface(IID_IPersistStreamInit, persist.PutVoid()))) persist->InitNew();
  hr = c->ole_->SetClientSite(static_cast<IOleClientSite*>(c->site_));
  if (FAILED(hr)) return fail("IOleObject::SetClientSite", hr);
  // The view and windowless interfaces may stay null; Draw then falls back to OleDraw and
  // OnWindowMessage reports S_FALSE.
  c->ole_->QueryInterface(IID_IViewObjectEx, c->view_.PutVoid());
  c->ole_->QueryInterface(IID_IOleInPlaceObjectWindowless, c->windowless_.PutVoid());
  return c;
}

TShockwaveFlash::~TShockwaveFlash() {
  // Events are disconnected before Close so the sink cannot reach the engine while the control
  // shuts down.
  Advise(nullptr);
  if (ole_) {
    ole_->Close(OLECLOSE_NOSAVE);
    ole_->SetClientSite(nullptr);
  }
  windowless_.Reset();
  view_.Reset();
  dispatch_.Reset();
  ole_.Reset();
  // The site's own reference goes last, after the control has been told to drop its client site.
  if (site_) site_->Release();
}

std::optional<DISPID> TShockwaveFlash::IdOf(const wchar_t* name) {
  auto it = ids_.find(name);
  if (it != ids_.end()) return it->second;
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  // A failed lookup is not cached, so the name is looked up again on the next call.
  if (FAILED(dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return std::nullopt;
  ids_.emplace(name, id);
  return id;
}

HRESULT TShockwaveFlash::Call(const wchar_t* name, std::initializer_list<VARIANT> args, VARIANT* result) {
  std::vector<VARIANT> given(args.begin(), args.end());
  const auto id = IdOf(name);
  HRESULT hr = DISP_E_UNKNOWNNAME;
  if (id) {
    // IDispatch wants arguments last first: SetVariable(name, value) becomes rg[0] = value and
    // rg[1] = name.
    std::vector<VARIANT> rg(given.rbegin(), given.rend());
    DISPPARAMS params{rg.empty() ? nullptr : rg.data(), nullptr, static_cast<UINT>(rg.size()), 0};
    hr = dispatch_->Invoke(*id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result, nullptr, nullptr);
  }
  // The given VARIANTs are cleared even when the name was unknown, which frees the BSTRs made by
  // Text.
  for (VARIANT& v : given) ::VariantClear(&v);
  return hr;
}

HRESULT TShockwaveFlash::Put(DISPID id, VARIANT value) {
  // A property put needs the single named argument DISPID_PROPERTYPUT alongside the value.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  const HRESULT hr =
      dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
  ::VariantClear(&value);
  return hr;
}

HRESULT TShockwaveFlash::Get(DISPID id, VARIANT* out) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  ::VariantInit(out);
  return dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, out, nullptr, nullptr);
}

long TShockwaveFlash::FlashVersion() {
  VARIANT r;
  ::VariantInit(&r);
  // -1 marks a failed call or a result that cannot become a VT_I4.
  long version = -1;
  if (SUCCEEDED(Call(L"FlashVersion", {}, &r)) && SUCCEEDED(::VariantChangeType(&r, &r, 0, VT_I4))) version = r.lVal;
  ::VariantClear(&r);
  return version;
}

bool TShockwaveFlash::Advise(FlashEvents* events) {
  // An existing connection is torn down first, so Advise(nullptr) just disconnects and repeated
  // calls leave one sink attached at most.
  if (events_point_) {
    events_point_->Unadvise(cookie_);
    static_cast<EventSink*>(sink_.Get())->Detach();
    events_point_.Reset();
    sink_.Reset();
    cookie_ = 0;
  }
  if (!events) return true;
  win::ComPtr<IConnectionPointContainer> container;
  if (FAILED(ole_->QueryInterface(IID_IConnectionPointContainer, container.PutVoid()))) return false;
  if (FAILED(container->FindConnectionPoint(kDiidShockwaveFlashEvents, events_point_.Put()))) return false;
  sink_ = win::ComPtr<IDispatch>::Adopt(new EventSink(events));
  // On failure the members are reset so the next Advise does not try to unadvise a cookie that was
  // never issued.
  if (FAILED(events_point_->Advise(sink_.Get(), &cookie_))) {
    events_point_.Reset();
    sink_.Reset();
    return false;
  }
  return true;
}

bool TShockwaveFlash::Activate() {
  RECT rect = host_->SiteRect();
  // Activation uses the host's current rectangle and window; during it the control may report
  // windowless activation to the site.
  return SUCCEEDED(ole_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(site_), 0,
                                host_->SiteWindow(), &rect));
}

void TShockwaveFlash::DeactivateUi() {
  win::ComPtr<IOleInPlaceObject> inplace;
  if (SUCCEEDED(ole_->QueryInterface(IID_IOleInPlaceObject, inplace.PutVoid()))) inplace->UIDeactivate();
}

void TShockwaveFlash::ActivateUi() {
  RECT rect = host_->SiteRect();
  ole_->DoVerb(OLEIVERB_UIACTIVATE, nullptr, static_cast<IOleClientSite*>(site_), 0, host_->SiteWindow(), &rect);
}

bool TShockwaveFlash::LoadMovieFromMemory(std::span<uint8_t> bytes) {
  if (bytes.size() < 8) return false;
  // The first 8 bytes of the caller's buffer are overwritten with the magic value and the length
  // of the rest, in native order; a 1000-byte buffer gets length 992.
  const uint32_t header[2] = {kStreamMagic, static_cast<uint32_t>(bytes.size() - 8)};
  std::memcpy(bytes.data(), header, sizeof header);
  // A movable block; the stream does not own it, so it is freed here.
  win::GlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
  if (!block) return false;
  void* p = ::GlobalLock(block.Get());
  if (!p) return false;
  std::memcpy(p, bytes.data(), bytes.size());
  ::GlobalUnlock(block.Get());
  win::ComPtr<IStream> stream;
  // FALSE leaves the block owned by `block`; the stream is declared later, so it is released
  // before the block is freed.
  if (FAILED(::CreateStreamOnHGlobal(block.Get(), FALSE, stream.Put()))) return false;
  win::ComPtr<IPersistStreamInit> persist;
  if (FAILED(ole_->QueryInterface(IID_IPersistStreamInit, persist.PutVoid()))) return false;
  return SUCCEEDED(persist->Load(stream.Get()));
}

bool TShockwaveFlash::SetVariable(const std::wstring& name, const std::wstring& value) {
  return SUCCEEDED(Call(L"SetVariable", {Text(name), Text(value)}));
}

std::optional<std::wstring> TShockwaveFlash::GetVariable(const std::wstring& name) {
  VARIANT r;
  ::VariantInit(&r);
  // Nothing when the call or the conversion to a BSTR fails; a null BSTR becomes an empty string.
  std::optional<std::wstring> value;
  if (SUCCEEDED(Call(L"GetVariable", {Text(name)}, &r)) && SUCCEEDED(::VariantChangeType(&r, &r, 0, VT_BSTR)))
    value = r.bstrVal ? std::wstring(r.bstrVal, ::SysStringLen(r.bstrVal)) : std::wstring();
  ::VariantClear(&r);
  return value;
}

// Each control method is called by name, and the result only tells whether Invoke succeeded.
bool TShockwaveFlash::Play() { return SUCCEEDED(Call(L"Play", {})); }
bool TShockwaveFlash::Stop() { return SUCCEEDED(Call(L"Stop", {})); }
bool TShockwaveFlash::Back() { return SUCCEEDED(Call(L"Back", {})); }
bool TShockwaveFlash::Forward() { return SUCCEEDED(Call(L"Forward", {})); }
bool TShockwaveFlash::Rewind() { return SUCCEEDED(Call(L"Rewind", {})); }
bool TShockwaveFlash::Zoom(int percent) { return SUCCEEDED(Call(L"Zoom", {Int(percent)})); }
bool TShockwaveFlash::SetZoomRect(int l, int t, int r, int b) {
  return SUCCEEDED(Call(L"SetZoomRect", {Int(l), Int(t), Int(r), Int(b)}));
}
bool TShockwaveFlash::TCallLabel(const std::wstring& target, const std::wstring& label) {
  return SUCCEEDED(Call(L"TCallLabel", {Text(target), Text(label)}));
}

// Property setters use fixed DISPIDs, so they skip the name lookup.
bool TShockwaveFlash::SetQuality(int q) { return SUCCEEDED(Put(kDispQuality, Int(q))); }
bool TShockwaveFlash::SetQuality2(const std::wstring& q) { return SUCCEEDED(Put(kDispQuality2, Text(q))); }
bool TShockwaveFlash::SetLoop(bool loop) { return SUCCEEDED(Put(kDispLoop, Bool(loop))); }
bool TShockwaveFlash::SetBackgroundColor(int color) { return SUCCEEDED(Put(kDispBackgroundColor, Int(color))); }
bool TShockwaveFlash::SetWMode(const std::wstring& mode) { return SUCCEEDED(Put(kDispWMode, Text(mode))); }
bool TShockwaveFlash::SetMenu(bool menu) { return SUCCEEDED(Put(kDispMenu, Bool(menu))); }
bool TShockwaveFlash::SetScale(const std::wstring& scale) { return SUCCEEDED(Put(kDispScale, Text(scale))); }

std::optional<bool> TShockwaveFlash::Loop() {
  VARIANT v;
  // Get initialises v, and a VT_BOOL holds no allocation, so nothing is left to clear on either
  // path.
  if (FAILED(Get(kDispLoop, &v)) || FAILED(::VariantChangeType(&v, &v, 0, VT_BOOL))) return std::nullopt;
  return v.boolVal != VARIANT_FALSE;
}

std::optional<std::wstring> TShockwaveFlash::Quality2() {
  VARIANT v;
  ::VariantInit(&v);
  std::optional<std::wstring> text;
  if (SUCCEEDED(Get(kDispQuality2, &v)) && SUCCEEDED(::VariantChangeType(&v, &v, 0, VT_BSTR)))
    text = v.bstrVal ? std::wstring(v.bstrVal, ::SysStringLen(v.bstrVal)) : std::wstring();
  ::VariantClear(&v);
  return text;
}

std::optional<bool> TShockwaveFlash::Playing() {
  VARIANT v;
  if (FAILED(Get(kDispPlaying, &v)) || FAILED(::VariantChangeType(&v, &v, 0, VT_BOOL))) return std::nullopt;
  return v.boolVal != VARIANT_FALSE;
}

std::optional<int> TShockwaveFlash::ScaleMode() {
  VARIANT v;
  // Nothing when the property cannot be read or converted to a 32-bit integer.
  if (FAILED(Get(kDispScaleMode, &v)) || FAILED(::VariantChangeType(&v, &v, 0, VT_I4))) return std::nullopt;
  return static_cast<int>(v.lVal);
}

HRESULT TShockwaveFlash::Draw(HDC dc, const RECT& rect) {
  if (view_) {
    RECTL bounds{rect.left, rect.top, rect.right, rect.bottom};
    // An lindex of -1 asks for the whole content; the bounds are the given rectangle as a RECTL.
    return view_->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
  }
  RECT r = rect;
  return ::OleDraw(ole_.Get(), DVASPECT_CONTENT, dc, &r);
}

HRESULT TShockwaveFlash::OnWindowMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  // Without the windowless interface, no message is passed on and S_FALSE is returned.
  if (!windowless_) return S_FALSE;
  return windowless_->OnWindowMessage(msg, wp, lp, result);
}

void TShockwaveFlash::SetRect(const RECT& rect) {
  win::ComPtr<IOleInPlaceObject> inplace;
  if (SUCCEEDED(ole_->QueryInterface(IID_IOleInPlaceObject, inplace.PutVoid()))) {
    RECT clip = rect;
    // The clip rectangle equals the position, so the control is clipped only to its own rectangle.
    inplace->SetObjectRects(&rect, &clip);
  }
}

HWND TShockwaveFlash::ControlWindow() {
  win::ComPtr<IOleWindow> window;
  HWND hwnd = nullptr;
  if (SUCCEEDED(ole_->QueryInterface(IID_IOleWindow, window.PutVoid()))) window->GetWindow(&hwnd);
  // Null unless the control answers IOleWindow::GetWindow with a window.
  return hwnd;
}

}  // namespace runvex::flash
