// A small OLE container for the stand-in Flash control: a host window, a
// client site with the windowless in-place site, an FSCommand sink, late
// bound calls by name and dispatch id, movie loading through an HGLOBAL
// stream with the 8-byte header, frame ticks through the control's "ATL:"
// window, and the control's event log read back as JSON.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "swfmake/movie_builder.h"

namespace standin_test {

// The class id that CoCreateInstance creates by and that the ProgID must resolve to.
inline const CLSID kClsid = {0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// The event interface id: the connection point is looked up by it, and the sink answers
// QueryInterface for it.
inline const IID kEvents = {0xD27CDB6D, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// Builds the movie bytes from the text description; Load then puts the stream header in front of
// them.
inline std::vector<uint8_t> Movie(const std::string& description) { return runvex::swf::BuildMovie(description); }

// Records FSCommands; an optional handler runs inside the event.
class Sink final : public IDispatch {
 public:
  // Each FSCommand as (command, arguments), in the order received.
  std::vector<std::pair<std::wstring, std::wstring>> commands;
  // Called after the command is recorded, so commands.back() is already the current one when it
  // runs.
  std::function<void(const std::wstring&, const std::wstring&)> handler;

  // IUnknown, IDispatch and the event interface all get the same pointer, so whichever one the
  // connection point asks for reaches Invoke.
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    *out = nullptr;
    if (riid != IID_IUnknown && riid != IID_IDispatch && riid != kEvents) return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override { return --refs_; }  // lives on the test's stack
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // The control calls the sink by dispatch id, so names are never looked up here.
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override {
    // Only DISPID 150 with exactly two BSTR arguments counts as an FSCommand; any other call is
    // ignored but still answered with S_OK.
    if (id != 150 || !p || p->cArgs != 2 || p->rgvarg[0].vt != VT_BSTR || p->rgvarg[1].vt != VT_BSTR) return S_OK;
    // Arguments come last first, so rgvarg[1] holds the command and rgvarg[0] its arguments.
    commands.emplace_back(p->rgvarg[1].bstrVal, p->rgvarg[0].bstrVal);
    if (handler) handler(commands.back().first, commands.back().second);
    return S_OK;
  }
  // After Advise the connection point holds one reference, which the COM test reads.
  ULONG refs() const { return refs_; }

 private:
  ULONG refs_ = 0;
};

// The client site and windowless in-place site over a host window.
class Site final : public IOleClientSite, public IOleInPlaceSiteWindowless {
 public:
  HWND window = nullptr;
  // Handed out as both the position and the clip rectangle when the control asks for its window
  // context.
  RECT rect{0, 0, 200, 100};
  // Set from the flags of OnInPlaceActivateEx, which tells the tests whether the control chose
  // windowless activation.
  bool activated_windowless = false;
  // Counts both InvalidateRect and InvalidateRgn calls, so a windowless control's repaint requests
  // can be seen rising.
  int invalidations = 0;

  // Both bases derive from IUnknown, so each pointer is cast to one base explicitly: IUnknown and
  // the client site go through IOleClientSite, the whole in-place family through
  // IOleInPlaceSiteWindowless.
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    *out = nullptr;
    if (riid == IID_IUnknown || riid == IID_IOleClientSite) *out = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite || riid == IID_IOleInPlaceSiteEx ||
             riid == IID_IOleInPlaceSiteWindowless)
      *out = static_cast<IOleInPlaceSiteWindowless*>(this);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  // Nothing is deleted: the site is a member of Control and lives as long as it does.
  STDMETHODIMP_(ULONG) Release() override { return --refs_; }
  STDMETHODIMP SaveObject() override { return S_OK; }
  // Out pointers are set to null even on failure, so the control never sees a stale value.
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** m) override {
    *m = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** c) override {
    *c = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }
  // The host window, which becomes the parent of the control's own window when it activates with a
  // window.
  STDMETHODIMP GetWindow(HWND* h) override {
    *h = window;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  // No frame or document window is given, so the control has no UI frame to negotiate with.
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** f, IOleInPlaceUIWindow** d, LPRECT pos, LPRECT clip,
                                LPOLEINPLACEFRAMEINFO) override {
    *f = nullptr;
    *d = nullptr;
    *pos = rect;
    *clip = rect;
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return S_OK; }
  STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }
  // no_redraw is set to FALSE, which asks the control to redraw itself after activation.
  STDMETHODIMP OnInPlaceActivateEx(BOOL* no_redraw, DWORD flags) override {
    activated_windowless = (flags & ACTIVATE_WINDOWLESS) != 0;
    if (no_redraw) *no_redraw = FALSE;
    return S_OK;
  }
  STDMETHODIMP OnInPlaceDeactivateEx(BOOL) override { return S_OK; }
  STDMETHODIMP RequestUIActivate() override { return S_OK; }
  // Windowless activation is always allowed here; whether it happens depends on the control's
  // WMode.
  STDMETHODIMP CanWindowlessActivate() override { return S_OK; }
  // S_FALSE tells the control that it holds neither the capture nor, in GetFocus, the focus.
  STDMETHODIMP GetCapture() override { return S_FALSE; }
  STDMETHODIMP SetCapture(BOOL) override { return S_OK; }
  STDMETHODIMP GetFocus() override { return S_FALSE; }
  STDMETHODIMP SetFocus(BOOL) override { return S_OK; }
  // No device context is handed out; repaints must go through InvalidateRect or InvalidateRgn.
  STDMETHODIMP GetDC(LPCRECT, DWORD, HDC*) override { return E_NOTIMPL; }
  STDMETHODIMP ReleaseDC(HDC) override { return E_NOTIMPL; }
  STDMETHODIMP InvalidateRect(LPCRECT, BOOL) override {
    ++invalidations;
    return S_OK;
  }
  STDMETHODIMP InvalidateRgn(HRGN, BOOL) override {
    ++invalidations;
    return S_OK;
  }
  STDMETHODIMP ScrollRect(INT, INT, LPCRECT, LPCRECT) override { return E_NOTIMPL; }
  STDMETHODIMP AdjustRect(LPRECT) override { return S_OK; }
  // S_FALSE tells the control that the host did not handle the message.
  STDMETHODIMP OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) override { return S_FALSE; }

 private:
  ULONG refs_ = 0;
};

// The BSTR belongs to the returned VARIANT; Call and Put clear their arguments, so passing the
// result to them frees it.
inline VARIANT Text(const wchar_t* s) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = ::SysAllocString(s);
  return v;
}

inline VARIANT Int(long i) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = i;
  return v;
}

inline VARIANT Bool(bool b) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

// One control created by class id, with its host window, site and sink, and
// a log file of its own.
class Control {
 public:
  // The site and sink live inside Control, so the COM object must drop its pointers to them before
  // Control goes away.
  Site site;
  Sink sink;
  IOleObject* ole = nullptr;
  IDispatch* dispatch = nullptr;
  std::string log_path;

  // Each control gets its own log file and the version chosen here; the version tests rely on the
  // variables being set before the object is created.
  explicit Control(const char* env_version = nullptr) {
    char dir[MAX_PATH];
    ::GetTempPathA(MAX_PATH, dir);
    // The serial keeps logs within one process apart; the process id keeps processes apart.
    static int serial = 0;
    log_path = std::string(dir) + "standin-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
               std::to_string(++serial) + ".log";
    ::DeleteFileA(log_path.c_str());
    ::SetEnvironmentVariableA("RUNVEX_STANDIN_LOG", log_path.c_str());
    ::SetEnvironmentVariableA("RUNVEX_STANDIN_FLASH_VERSION", env_version);
    // A popup without WS_VISIBLE: a hidden host window with client coordinates starting at (0, 0).
    site.window = ::CreateWindowExW(0, L"STATIC", L"standin host", WS_POPUP, 0, 0, 300, 200, nullptr,
                                    nullptr, nullptr, nullptr);
    created = ::CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                 reinterpret_cast<void**>(&ole));
    // On failure ole stays null and created carries the HRESULT that tests assert on.
    if (FAILED(created)) return;
    ole->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    // The site is set before the sink is advised, so the control has its client site by the time
    // events can flow.
    ole->SetClientSite(&site);
    IConnectionPointContainer* cpc = nullptr;
    if (SUCCEEDED(ole->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc)))) {
      // The cookie is kept for Unadvise in the destructor.
      if (SUCCEEDED(cpc->FindConnectionPoint(kEvents, &point))) point->Advise(&sink, &cookie);
      cpc->Release();
    }
  }
  Control(const Control&) = delete;
  // The sink is unadvised first so no event reaches it during teardown, the object is closed and
  // detached from the site before its last release, and the host window goes only after that.
  ~Control() {
    if (point) {
      point->Unadvise(cookie);
      point->Release();
    }
    if (dispatch) dispatch->Release();
    if (ole) {
      ole->Close(OLECLOSE_NOSAVE);
      ole->SetClientSite(nullptr);
      ole->Release();
    }
    if (site.window) ::DestroyWindow(site.window);
    ::DeleteFileA(log_path.c_str());
  }

  // Set by the constructor; E_FAIL until CoCreateInstance has answered.
  HRESULT created = E_FAIL;

  // The interface pointer, or null when the object does not have it; the caller releases it.
  template <typename I>
  I* Query(REFIID iid) {
    I* p = nullptr;
    ole->QueryInterface(iid, reinterpret_cast<void**>(&p));
    return p;
  }

  // The movie through IPersistStreamInit::Load: 0x55665566, the length, the movie.
  HRESULT Load(const std::vector<uint8_t>& movie, uint32_t magic = 0x55665566, int64_t length = -1) {
    // The header is the magic word followed by the length; with the default -1 a 20-byte movie
    // gets a length of 20, while other values let tests announce a length that does not match.
    const uint32_t header[2] = {magic, static_cast<uint32_t>(length < 0 ? movie.size() : length)};
    // Room for the 8-byte header plus the movie.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof header + movie.size());
    auto* p = static_cast<uint8_t*>(::GlobalLock(block));
    memcpy(p, header, sizeof header);
    // An empty movie is skipped, since its data pointer may be null.
    if (!movie.empty()) memcpy(p + sizeof header, movie.data(), movie.size());
    ::GlobalUnlock(block);
    IStream* stream = nullptr;
    ::CreateStreamOnHGlobal(block, FALSE, &stream);
    IPersistStreamInit* persist = Query<IPersistStreamInit>(IID_IPersistStreamInit);
    const HRESULT hr = persist->Load(stream);
    persist->Release();
    stream->Release();
    ::GlobalFree(block);
    return hr;
  }

  DISPID Id(const wchar_t* name) {
    // DISPID_UNKNOWN is what callers see when the name is not found; the HRESULT is not checked.
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    return id;
  }
  // A method by name; arguments first to last.
  HRESULT Call(const wchar_t* name, std::initializer_list<VARIANT> args = {}, VARIANT* result = nullptr) {
    std::vector<VARIANT> rg(args.begin(), args.end());
    // IDispatch takes arguments last first, so {name, value} is passed as rgvarg[0] = value,
    // rgvarg[1] = name.
    std::reverse(rg.begin(), rg.end());
    DISPPARAMS params{rg.empty() ? nullptr : rg.data(), nullptr, static_cast<UINT>(rg.size()), 0};
    const HRESULT hr = dispatch->Invoke(Id(name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result,
                                        nullptr, nullptr);
    // The arguments are cleared here, so BSTRs made by Text are freed by Call.
    for (VARIANT& v : rg) ::VariantClear(&v);
    return hr;
  }
  HRESULT Put(DISPID id, VARIANT value) {
    // A property put needs the single named argument DISPID_PROPERTYPUT.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    const HRESULT hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr,
                                        nullptr, nullptr);
    ::VariantClear(&value);
    return hr;
  }
  // The HRESULT is dropped; on failure the VARIANT stays empty, and a BSTR result is the caller's
  // to clear.
  VARIANT Get(DISPID id) {
    VARIANT v;
    ::VariantInit(&v);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr);
    return v;
  }
  long Number(const wchar_t* method) {
    VARIANT v;
    ::VariantInit(&v);
    // An empty or failed result becomes 0 when converted to VT_I4.
    Call(method, {}, &v);
    ::VariantChangeType(&v, &v, 0, VT_I4);
    return v.lVal;
  }
  HRESULT SetVariable(const wchar_t* name, const wchar_t* value) { return Call(L"SetVariable", {Text(name), Text(value)}); }
  // The value, or "<error>" when the call fails.
  std::wstring GetVariable(const wchar_t* name) {
    VARIANT v;
    ::VariantInit(&v);
    // A failed call, or a result that is not a string, gives "<error>".
    if (FAILED(Call(L"GetVariable", {Text(name)}, &v)) || v.vt != VT_BSTR) return L"<error>";
    // The length comes from SysStringLen, so embedded nulls are kept.
    std::wstring s(v.bstrVal, ::SysStringLen(v.bstrVal));
    ::VariantClear(&v);
    return s;
  }

  // The control's internal window: class name starting with "ATL:".
  static HWND TimerWindow() {
    // Null when no window of this thread has a class starting with "ATL:".
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindAtlWindow, reinterpret_cast<LPARAM>(&found));
    return found;
  }
  static BOOL CALLBACK FindAtlWindow(HWND h, LPARAM lp) {
    char name[64] = {};
    ::GetClassNameA(h, name, sizeof name);
    // TRUE keeps the enumeration going; FALSE stops it at the first match.
    if (strncmp(name, "ATL:", 4) != 0) return TRUE;
    *reinterpret_cast<HWND*>(lp) = h;
    return FALSE;
  }
  // One beat of the frame timer, as the timer itself delivers it.
  static void Tick(int times = 1) {
    // SendMessage runs the timer handler before returning, so a frame's effects can be checked as
    // soon as Tick comes back; id 1 is the timer the frame clock uses.
    for (int i = 0; i < times; ++i) ::SendMessageW(TimerWindow(), WM_TIMER, 1, 0);
  }

  // The file is reopened on each call and parsed one JSON object per line, so later events are
  // included; an empty event name returns every entry.
  std::vector<nlohmann::json> Log(const std::string& event = "") const {
    std::vector<nlohmann::json> out;
    std::ifstream in(log_path);
    std::string line;
    while (std::getline(in, line)) {
      auto j = nlohmann::json::parse(line);
      if (event.empty() || j["event"] == event) out.push_back(std::move(j));
    }
    return out;
  }

 private:
  IConnectionPoint* point = nullptr;
  DWORD cookie = 0;
};

// COM for the whole test program.
class ComEnvironment : public ::testing::Environment {
 public:
  // OLE, not just COM, is initialized, which OleDraw and in-place activation need.
  void SetUp() override { ::OleInitialize(nullptr); }
  void TearDown() override { ::OleUninitialize(); }
};

}  // namespace standin_test
