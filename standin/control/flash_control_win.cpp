// The control object: reference counting, IOleObject, IOleControl,
// IPersistStreamInit, connection points, and the player's host callbacks.
#include "standin/control/flash_control_win.h"

#include <urlmon.h>

#include "standin/player/bit_reader.h"
#include "standin/control/class_factory_win.h"
#include "standin/control/file_loader_win.h"
#include "standin/control/module_win.h"
#include "standin/player/movie_parser.h"
#include "standin/control/settings_win.h"
#include "standin/control/text_win.h"
#include "standin/player/url_variables.h"

namespace runvex::standin {

// Members are built in their declaration order. The timer's callback runs Tick, and ObjectCreated
// is paired with ObjectDestroyed in the destructor.
FlashControl::FlashControl()
    : log_(ConfiguredLogPath()),
      version_(ConfiguredVersion()),
      player_(*this),
      events_(this),
      timer_([this] { Tick(); }),
      sound_(log_) {
  ObjectCreated();
  // The player reports its version as WIN followed by the configured version text.
  player_.SetVersionText("WIN " + version_.Text());
  log_.Write("created", {{"version", version_.Text()}, {"timer_window", timer_.window() != nullptr}});
}

FlashControl::~FlashControl() {
  sound_.StopAll();
  if (window_) ::DestroyWindow(window_);
  ObjectDestroyed();
}

STDMETHODIMP FlashControl::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Every IUnknown query returns the IOleObject pointer, so comparisons of the control's identity
  // agree whichever interface the caller started from.
  if (riid == IID_IUnknown || riid == IID_IOleObject) *out = static_cast<IOleObject*>(this);
  else if (riid == IID_IOleControl) *out = static_cast<IOleControl*>(this);
  else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceObject || riid == IID_IOleInPlaceObjectWindowless)
    *out = static_cast<IOleInPlaceObjectWindowless*>(this);
  else if (riid == IID_IOleInPlaceActiveObject) *out = static_cast<IOleInPlaceActiveObject*>(this);
  else if (riid == IID_IViewObject || riid == IID_IViewObject2 || riid == IID_IViewObjectEx)
    *out = static_cast<IViewObjectEx*>(this);
  else if (riid == IID_IPersist || riid == IID_IPersistStreamInit) *out = static_cast<IPersistStreamInit*>(this);
  else if (riid == IID_IConnectionPointContainer) *out = static_cast<IConnectionPointContainer*>(this);
  else if (riid == IID_IDispatch) *out = static_cast<IDispatch*>(this);
  else if (riid == IID_IProvideClassInfo || riid == IID_IProvideClassInfo2) *out = static_cast<IProvideClassInfo2*>(this);
  if (!*out) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

// The count is changed with interlocked operations, so each increment and decrement is atomic.
STDMETHODIMP_(ULONG) FlashControl::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&refs_)); }

STDMETHODIMP_(ULONG) FlashControl::Release() {
  const LONG n = ::InterlockedDecrement(&refs_);
  // The object deletes itself when the last reference goes; the returned value comes from the
  // local n, not from a member.
  if (n == 0) delete this;
  return static_cast<ULONG>(n);
}

// IOleObject

STDMETHODIMP FlashControl::SetClientSite(IOleClientSite* site) {
  // A null site first takes the control out of in-place activation; a new site replaces the old
  // one and is held with an added reference.
  if (!site) InPlaceDeactivate();
  client_site_ = win::ComPtr<IOleClientSite>();
  if (site) {
    site->AddRef();
    client_site_ = win::ComPtr<IOleClientSite>::Adopt(site);
  }
  return S_OK;
}

STDMETHODIMP FlashControl::GetClientSite(IOleClientSite** site) {
  if (!site) return E_POINTER;
  *site = client_site_.Get();
  if (*site) (*site)->AddRef();
  return S_OK;
}

STDMETHODIMP FlashControl::Close(DWORD) {
  InPlaceDeactivate();
  // Advise sinks learn of the close only after deactivation has run.
  if (ole_advise_) ole_advise_->SendOnClose();
  return S_OK;
}

STDMETHODIMP FlashControl::GetMoniker(DWORD, DWORD, IMoniker** m) {
  if (m) *m = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP FlashControl::GetClipboardData(DWORD, IDataObject** d) {
  if (d) *d = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP FlashControl::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND, LPCRECT rect) {
  switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE: {
      // The verb's own site takes precedence over the stored one. Only UIACTIVATE asks for UI
      // activation, and a given rectangle is used as both the position and the clip.
      const HRESULT hr = Activate(site ? site : client_site_.Get(), verb == OLEIVERB_UIACTIVATE);
      if (SUCCEEDED(hr) && rect) SetObjectRects(rect, rect);
      return hr;
    }
    case OLEIVERB_HIDE:
      return InPlaceDeactivate();
    default:
      return OLEOBJ_S_INVALIDVERB;
  }
}

STDMETHODIMP FlashControl::EnumVerbs(IEnumOLEVERB** e) {
  if (e) *e = nullptr;
  // OLE_S_USEREG tells the container to take the verbs, and in GetUserType the user type name,
  // from the registry.
  return OLE_S_USEREG;
}

STDMETHODIMP FlashControl::GetUserClassID(CLSID* clsid) { return GetClassID(clsid); }

STDMETHODIMP FlashControl::GetUserType(DWORD, LPOLESTR* name) {
  if (name) *name = nullptr;
  return OLE_S_USEREG;
}

STDMETHODIMP FlashControl::SetExtent(DWORD aspect, SIZEL* size) {
  // Only the content aspect has an extent; it is stored as given and read back unchanged by
  // GetExtent.
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!size) return E_POINTER;
  extent_ = *size;
  return S_OK;
}

STDMETHODIMP FlashControl::GetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!size) return E_POINTER;
  *size = extent_;
  return S_OK;
}

STDMETHODIMP FlashControl::Advise(IAdviseSink* sink, DWORD* cookie) {
  if (!ole_advise_) {
    // The advise holder is created on the first Advise; before that, Unadvise reports no
    // connection and EnumAdvise fails.
    const HRESULT hr = ::CreateOleAdviseHolder(ole_advise_.Put());
    if (FAILED(hr)) return hr;
  }
  return ole_advise_->Advise(sink, cookie);
}

STDMETHODIMP FlashControl::Unadvise(DWORD cookie) {
  return ole_advise_ ? ole_advise_->Unadvise(cookie) : OLE_E_NOCONNECTION;
}

STDMETHODIMP FlashControl::EnumAdvise(IEnumSTATDATA** e) {
  if (!e) return E_POINTER;
  *e = nullptr;
  return ole_advise_ ? ole_advise_->EnumAdvise(e) : E_FAIL;
}

STDMETHODIMP FlashControl::GetMiscStatus(DWORD, DWORD* status) {
  // The flags ask the container to set the client site before loading and to activate the control
  // when it becomes visible, among others.
  if (!status) return E_POINTER;
  *status = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE |
            OLEMISC_SETCLIENTSITEFIRST;
  return S_OK;
}

// IOleControl

STDMETHODIMP FlashControl::GetControlInfo(CONTROLINFO* info) {
  if (!info) return E_POINTER;
  info->hAccel = nullptr;
  info->cAccel = 0;
  info->dwFlags = 0;
  return S_OK;
}

// IPersistStreamInit

STDMETHODIMP FlashControl::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = kClsidShockwaveFlash;
  return S_OK;
}

namespace {

// Reads up to `size` bytes; answers how many arrived.
ULONG ReadFully(IStream* stream, void* buffer, ULONG size) {
  ULONG total = 0;
  while (total < size) {
    ULONG got = 0;
    const HRESULT hr = stream->Read(static_cast<uint8_t*>(buffer) + total, size - total, &got);
    if (FAILED(hr) || got == 0) break;
    total += got;
  }
  return total;
}

}  // namespace

STDMETHODIMP FlashControl::Load(LPSTREAM stream) {
  if (!stream) return E_POINTER;
  uint32_t header[2] = {0, 0};
  const ULONG got = ReadFully(stream, header, sizeof header);
  // A stream starts with two 32-bit values, the magic and the movie length; a stream that is
  // shorter or carries another magic is refused.
  if (got < sizeof header || header[0] != kStreamMagic) {
    log_.Write("load", {{"ok", false}, {"error", "the stream does not start with the movie stream header"}});
    return E_FAIL;
  }
  // The announced length is checked before allocating, so a bad header cannot request a huge
  // buffer.
  if (header[1] > kMaxMovieBytes) {
    log_.Write("load", {{"ok", false}, {"error", "the stream announces a movie larger than the player takes"}});
    return E_FAIL;
  }
  std::vector<uint8_t> bytes(header[1]);
  // A short stream is not fatal: the shortfall is logged and the bytes that did arrive go to the
  // parser.
  bytes.resize(ReadFully(stream, bytes.data(), header[1]));
  if (bytes.size() < header[1])
    log_.Write("movie_problem", {{"text", "the stream ends " + std::to_string(header[1] - bytes.size()) +
                                              " bytes before the announced movie length"}});
  return LoadMovieBytes(std::move(bytes));
}

STDMETHODIMP FlashControl::Save(LPSTREAM stream, BOOL) {
  if (!stream) return E_POINTER;
  // Save writes the same header that Load expects, so a saved stream loads back the same movie
  // bytes.
  const uint32_t header[2] = {kStreamMagic, static_cast<uint32_t>(movie_bytes_.size())};
  HRESULT hr = stream->Write(header, sizeof header, nullptr);
  if (SUCCEEDED(hr) && !movie_bytes_.empty())
    hr = stream->Write(movie_bytes_.data(), static_cast<ULONG>(movie_bytes_.size()), nullptr);
  return hr;
}

STDMETHODIMP FlashControl::GetSizeMax(ULARGE_INTEGER* size) {
  if (!size) return E_POINTER;
  // Eight bytes of header plus the movie.
  size->QuadPart = 8 + movie_bytes_.size();
  return S_OK;
}

HRESULT FlashControl::LoadMovieBytes(std::vector<uint8_t> bytes) {
  try {
    // A MalformedMovie thrown by the parser returns E_FAIL before movie_bytes_, the zoom or the
    // extent change.
    player_.Load(bytes);
  } catch (const MalformedMovie& e) {
    log_.Write("load", {{"ok", false}, {"error", e.what()}, {"bytes", bytes.size()}});
    return E_FAIL;
  }
  const Movie& m = *player_.movie();
  movie_bytes_ = std::move(bytes);
  zoom_.reset();
  // Converts frame units, at 1440 per inch, into the extent's hundredths of a millimetre, at 2540
  // per inch. For example, a 550 by 400 pixel frame is 11000 by 8000 units and gives 19402 by
  // 14111. Empty or implausibly large sizes keep the previous extent.
  const double w = (m.frame_rect.xmax - m.frame_rect.xmin) * 2540.0 / 1440.0;
  const double h = (m.frame_rect.ymax - m.frame_rect.ymin) * 2540.0 / 1440.0;
  if (w > 0 && h > 0 && w < 1e7 && h < 1e7) extent_ = {static_cast<LONG>(w), static_cast<LONG>(h)};
  log_.Write("load", {{"ok", true},
                      {"bytes", movie_bytes_.size()},
                      {"signature", std::string(1, m.signature) + "WS"},
                      {"version", m.version},
                      {"frames", m.frames.size()},
                      {"rate", m.FramesPerSecond()},
                      {"width", (m.frame_rect.xmax - m.frame_rect.xmin) / 20},
                      {"height", (m.frame_rect.ymax - m.frame_rect.ymin) / 20}});
  // FlashVars are applied after each successful load, so they reach the new movie; they are parsed
  // as URL variables in the movie's code page.
  if (!flash_vars_.empty())
    for (const auto& [name, value] : ParseUrlVariables(FromWide(flash_vars_))) player_.SetVariable(name, value);
  // The frame timer starts at the movie's own rate.
  timer_.Start(m.FramesPerSecond());
  Repaint();
  return S_OK;
}

HRESULT FlashControl::LoadMovieFrom(const std::wstring& url) {
  // FetchFile expects the system code page, so the URL is narrowed with CP_ACP whatever the
  // movie's encoding.
  auto bytes = FetchFile(Narrow(url, CP_ACP), log_);
  if (!bytes) return E_FAIL;
  return LoadMovieBytes(std::move(*bytes));
}

void FlashControl::Tick() {
  AddRef();  // a host callback may release the control
  player_.Tick();
  // Finished sounds are reaped after each tick, while the extra reference still keeps the control
  // alive.
  sound_.Reap();
  Release();
}

// IConnectionPointContainer

STDMETHODIMP FlashControl::EnumConnectionPoints(IEnumConnectionPoints** e) {
  if (e) *e = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP FlashControl::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  // Only the event interface has a connection point; the point's AddRef counts on the control
  // itself.
  if (riid != kDiidShockwaveFlashEvents) return CONNECT_E_NOCONNECTION;
  *point = &events_;
  events_.AddRef();
  return S_OK;
}

// IProvideClassInfo2

STDMETHODIMP FlashControl::GetClassInfo(ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP FlashControl::GetGUID(DWORD kind, GUID* guid) {
  if (!guid) return E_POINTER;
  if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
  *guid = kDiidShockwaveFlashEvents;
  return S_OK;
}

// Text

UINT FlashControl::CodePage() const {
  const Movie* m = player_.movie();
  // With no movie, or with a movie that declares UTF-8, text is treated as UTF-8; otherwise the
  // system code page is used. ToWide, FromWide and ForLog all follow this choice.
  return !m || m->Utf8() ? CP_UTF8 : CP_ACP;
}

std::wstring FlashControl::ToWide(const std::string& text) const { return Widen(text, CodePage()); }
std::string FlashControl::FromWide(const std::wstring& text) const { return Narrow(text, CodePage()); }
std::string FlashControl::ForLog(const std::string& text) const { return LogText(text, CodePage()); }

// PlayerHost

void FlashControl::OnFsCommand(const std::string& command, const std::string& args) {
  log_.Write("fscommand", {{"command", ForLog(command)}, {"args", ForLog(args)}});
  AddRef();  // the host may release the control from its handler
  events_.Fire(kDispFsCommand, {ToWide(command), ToWide(args)});
  Release();
}

std::optional<std::vector<uint8_t>> FlashControl::FetchVariables(const std::string& url) {
  // File names reach the file functions in the system code page.
  const std::string name = CodePage() == CP_UTF8 ? Narrow(Widen(url, CP_UTF8), CP_ACP) : url;
  log_.Write("load_variables", {{"url", ForLog(url)}});
  return FetchFile(name, log_);
}

void FlashControl::OnNavigate(const std::string& url, const std::string& target) {
  const std::wstring wide = ToWide(url);
  // Only http and https URLs are navigated; any other scheme, or a relative URL, is logged as
  // unsupported and ignored.
  const bool web = _wcsnicmp(wide.c_str(), L"http://", 7) == 0 || _wcsnicmp(wide.c_str(), L"https://", 8) == 0;
  if (!web) {
    log_.Write("unsupported", {{"what", "getURL of " + ForLog(url)}});
    return;
  }
  win::ComPtr<IMoniker> moniker;
  HRESULT hr = ::CreateURLMoniker(nullptr, wide.c_str(), moniker.Put());
  if (SUCCEEDED(hr)) {
    const std::wstring frame = ToWide(target);
    // An empty target passes null, so the navigation names no frame.
    hr = ::HlinkSimpleNavigateToMoniker(moniker.Get(), nullptr, frame.empty() ? nullptr : frame.c_str(), nullptr,
                                        nullptr, nullptr, 0, 0);
  }
  char code[16];
  wsprintfA(code, "0x%08lX", static_cast<unsigned long>(hr));
  log_.Write("navigate", {{"url", ForLog(url)}, {"target", ForLog(target)}, {"hr", code}});
}

void FlashControl::OnTrace(const std::string& text) { log_.Write("trace", {{"text", ForLog(text)}}); }

void FlashControl::OnStartSound(uint16_t id, const SoundCharacter& sound, const StartSoundTag& how) {
  sound_.Start(id, sound, how);
}

void FlashControl::OnStopSound(uint16_t id) { sound_.Stop(id); }

void FlashControl::OnUnsupported(const std::string& what) { log_.Write("unsupported", {{"what", ForLog(what)}}); }

void FlashControl::OnProblem(const std::string& what) { log_.Write("movie_problem", {{"text", ForLog(what)}}); }

void FlashControl::OnDisplayChanged() {
  // A windowed or inactive control, or one without a windowless site, repaints all of itself.
  if (!inplace_active_ || !windowless_ || !windowless_site_) {
    Repaint();
    return;
  }
  // A windowless player asks its host to draw again only the part of the
  // picture that changed, and nothing when nothing did.
  std::vector<OpFootprint> now = Footprints(BuildRenderPlan(player_, ViewFor(pos_rect_)));
  // On the first change, or after the control has moved or been resized, the whole area is
  // invalidated and the new footprints become the baseline.
  if (!shown_ || !::EqualRect(&shown_rect_, &pos_rect_)) {
    shown_ = std::move(now);
    shown_rect_ = pos_rect_;
    InvalidateWhole();
    return;
  }
  // The baseline is replaced before the empty check, so the next comparison starts from what is
  // drawn now.
  const PixelRect changed = ChangedArea(*shown_, now);
  shown_ = std::move(now);
  RECT part{changed.left, changed.top, changed.right, changed.bottom};
  // The changed area is clipped to the control's position, and nothing is invalidated when it is
  // empty or lies wholly outside.
  if (changed.Empty() || !::IntersectRect(&part, &part, &pos_rect_)) return;
  windowless_site_->InvalidateRect(&part, FALSE);
}

// GetTickCount counts milliseconds since system start and wraps after about 49.7 days.
double FlashControl::NowMs() { return static_cast<double>(::GetTickCount()); }

}  // namespace runvex::standin
