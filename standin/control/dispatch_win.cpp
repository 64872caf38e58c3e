// IDispatch: the control's operations and properties by name and dispatch
// id (late binding only; the control offers no type information).
#include <cwchar>
#include <string>

#include "standin/control/flash_control_win.h"
#include "standin/control/text_win.h"

namespace runvex::standin {
namespace {

enum class Kind { Method, Property };

struct Member {
  const wchar_t* name;
  DISPID id;
  Kind kind;
};

constexpr DISPID kReadyState = -525;

// Each entry ties a name, which GetIDsOfNames matches case-insensitively, to the dispatch id that
// Invoke and DispatchTable::Call switch on; Kind decides whether a property put is allowed and
// whether a get may carry arguments.
constexpr Member kMembers[] = {
    {L"ReadyState", kReadyState, Kind::Property},
    {L"TotalFrames", 124, Kind::Property},
    {L"Playing", 125, Kind::Property},
    {L"Quality", 105, Kind::Property},
    {L"ScaleMode", 120, Kind::Property},
    {L"AlignMode", 121, Kind::Property},
    {L"BackgroundColor", 123, Kind::Property},
    {L"Loop", 106, Kind::Property},
    {L"Movie", 102, Kind::Property},
    {L"FrameNum", 107, Kind::Property},
    {L"SetZoomRect", 109, Kind::Method},
    {L"Zoom", 118, Kind::Method},
    {L"Pan", 119, Kind::Method},
    {L"Play", 112, Kind::Method},
    {L"Stop", 113, Kind::Method},
    {L"Back", 114, Kind::Method},
    {L"Forward", 115, Kind::Method},
    {L"Rewind", 116, Kind::Method},
    {L"StopPlay", 126, Kind::Method},
    {L"GotoFrame", 127, Kind::Method},
    {L"CurrentFrame", 128, Kind::Method},
    {L"IsPlaying", 129, Kind::Method},
    {L"PercentLoaded", 130, Kind::Method},
    {L"FrameLoaded", 131, Kind::Method},
    {L"FlashVersion", 132, Kind::Method},
    {L"WMode", 133, Kind::Property},
    {L"SAlign", 134, Kind::Property},
    {L"Menu", 135, Kind::Property},
    {L"Base", 136, Kind::Property},
    {L"Scale", 137, Kind::Property},
    {L"DeviceFont", 138, Kind::Property},
    {L"EmbedMovie", 139, Kind::Property},
    {L"BGColor", 140, Kind::Property},
    {L"Quality2", 141, Kind::Property},
    {L"LoadMovie", 142, Kind::Method},
    {L"TGotoFrame", 143, Kind::Method},
    {L"TGotoLabel", 144, Kind::Method},
    {L"TCurrentFrame", 145, Kind::Method},
    {L"TCurrentLabel", 146, Kind::Method},
    {L"TPlay", 147, Kind::Method},
    {L"TStopPlay", 148, Kind::Method},
    {L"SetVariable", 151, Kind::Method},
    {L"GetVariable", 152, Kind::Method},
    {L"TCallFrame", 155, Kind::Method},
    {L"TCallLabel", 156, Kind::Method},
    {L"FlashVars", 170, Kind::Property},
    {L"AllowScriptAccess", 171, Kind::Property},
};

// Searches kMembers in order; an id not in the table yields null, which Invoke turns into
// DISP_E_MEMBERNOTFOUND.
const Member* FindMember(DISPID id) {
  for (const Member& m : kMembers)
    if (m.id == id) return &m;
  return nullptr;
}

// Indexed by ScaleMode value, so the Scale text property and the numeric ScaleMode property read
// and write the same field.
const wchar_t* const kScaleNames[] = {L"ShowAll", L"NoBorder", L"ExactFit", L"NoScale"};

// The positional arguments of a call, first argument first, converted on demand.
class Args {
 public:
  // Holds the caller's DISPPARAMS pointer; a null pointer counts as zero arguments.
  explicit Args(DISPPARAMS* p) : p_(p) {}
  UINT count() const { return p_ ? p_->cArgs : 0; }
  // Converts a copy of the argument to a BSTR, so numbers and other coercible types are accepted;
  // a null BSTR becomes an empty string.
  HRESULT Text(UINT i, std::wstring& out, UINT* arg_error) const {
    VARIANT v;
    ::VariantInit(&v);
    const HRESULT hr = ::VariantChangeType(&v, At(i), 0, VT_BSTR);
    if (FAILED(hr)) return Bad(i, arg_error);
    out.assign(v.bstrVal ? v.bstrVal : L"", v.bstrVal ? ::SysStringLen(v.bstrVal) : 0);
    ::VariantClear(&v);
    return S_OK;
  }
  // Coerces through VariantChangeType, so a string such as "12" is accepted as 12.
  HRESULT Int(UINT i, long& out, UINT* arg_error) const {
    VARIANT v;
    ::VariantInit(&v);
    if (FAILED(::VariantChangeType(&v, At(i), 0, VT_I4))) return Bad(i, arg_error);
    out = v.lVal;
    return S_OK;
  }
  HRESULT Bool(UINT i, bool& out, UINT* arg_error) const {
    VARIANT v;
    ::VariantInit(&v);
    if (FAILED(::VariantChangeType(&v, At(i), 0, VT_BOOL))) return Bad(i, arg_error);
    out = v.boolVal != VARIANT_FALSE;
    return S_OK;
  }

 private:
  // DISPPARAMS stores arguments last first: with three arguments, i = 0 reads rgvarg[2] and i = 2
  // reads rgvarg[0].
  VARIANT* At(UINT i) const { return &p_->rgvarg[p_->cArgs - 1 - i]; }
  HRESULT Bad(UINT i, UINT* arg_error) const {
    // The index reported back is in rgvarg order, using the same reversal as At.
    if (arg_error) *arg_error = p_->cArgs - 1 - i;
    return DISP_E_TYPEMISMATCH;
  }
  DISPPARAMS* p_;
};

// Each SetResult overload ignores a null result pointer, so a caller that does not want the value
// still gets the call's side effects.
void SetResult(VARIANT* r, long v) {
  if (!r) return;
  ::VariantInit(r);
  r->vt = VT_I4;
  r->lVal = v;
}

void SetResult(VARIANT* r, bool v) {
  if (!r) return;
  ::VariantInit(r);
  r->vt = VT_BOOL;
  r->boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
}

void SetResult(VARIANT* r, const std::wstring& v) {
  if (!r) return;
  ::VariantInit(r);
  r->vt = VT_BSTR;
  r->bstrVal = ::SysAllocStringLen(v.data(), static_cast<UINT>(v.size()));
}

// Targets the control can address: the root timeline only.
bool IsRootTarget(const std::wstring& t) {
  // The comparison is case-insensitive: the empty string, "/", "_root", "_level0" and "/_level0"
  // all name the root, and any other target makes the T-methods fail with E_FAIL.
  return t.empty() || t == L"/" || _wcsicmp(t.c_str(), L"_root") == 0 || _wcsicmp(t.c_str(), L"_level0") == 0 ||
         _wcsicmp(t.c_str(), L"/_level0") == 0;
}

// Numeric quality codes: 0, 2 and 3 map to Low, AutoLow and AutoHigh; every other number, 1
// included, becomes High.
std::wstring QualityFromNumber(long q) {
  switch (q) {
    case 0: return L"Low";
    case 2: return L"AutoLow";
    case 3: return L"AutoHigh";
    default: return L"High";
  }
}

// The inverse mapping, also case-insensitive; names it does not know, such as Medium, Best or
// High, read back as 1.
long QualityNumber(const std::wstring& q) {
  if (_wcsicmp(q.c_str(), L"Low") == 0) return 0;
  if (_wcsicmp(q.c_str(), L"AutoLow") == 0) return 2;
  if (_wcsicmp(q.c_str(), L"AutoHigh") == 0) return 3;
  return 1;
}

// Formats the low 24 bits as # and six upper-case hex digits: 0x12AB0F gives #12AB0F, and any
// higher bits are masked off first.
std::wstring ColorText(long c) {
  wchar_t buf[16];
  swprintf(buf, 16, L"#%06lX", static_cast<unsigned long>(c) & 0xFFFFFFUL);
  return buf;
}

}  // namespace

// The body of Invoke: one member, its arguments checked.
class DispatchTable {
 public:
  static HRESULT Call(FlashControl& c, const Member& m, bool put, const Args& a, VARIANT* r, UINT* e);
};

STDMETHODIMP FlashControl::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

STDMETHODIMP FlashControl::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return DISP_E_BADINDEX;
}

// Only names[0] is looked up. Every id is first set to DISPID_UNKNOWN, and a request that also
// names parameters sets ids[0] but still answers DISP_E_UNKNOWNNAME.
STDMETHODIMP FlashControl::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  for (const Member& m : kMembers) {
    if (names[0] && _wcsicmp(names[0], m.name) == 0) {
      ids[0] = m.id;
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;  // the operations have no named parameters
    }
  }
  return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP FlashControl::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                  EXCEPINFO*, UINT* arg_error) {
  const Member* m = FindMember(id);
  if (!m) return DISP_E_MEMBERNOTFOUND;
  // A call counts as a put if either PUT flag is set, whatever else is set; any other call must be
  // a method call or a property get.
  const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  if (put) {
    if (m->kind != Kind::Property) return DISP_E_MEMBERNOTFOUND;
    if (!params || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    // A put must carry its value as the single named argument DISPID_PROPERTYPUT, as IDispatch
    // defines it.
    if (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTOPTIONAL;
  } else {
    if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
    if (params && params->cNamedArgs) return DISP_E_NONAMEDARGS;
    // Property gets take no arguments; a method called with DISPATCH_PROPERTYGET still runs as a
    // method.
    if (m->kind == Kind::Property && params && params->cArgs) return DISP_E_BADPARAMCOUNT;
  }
  // The result is cleared before dispatch, so an early error return leaves an empty VARIANT.
  if (result) ::VariantInit(result);
  return DispatchTable::Call(*this, *m, put, Args(params), result, arg_error);
}

HRESULT DispatchTable::Call(FlashControl& c, const Member& m, bool put, const Args& a, VARIANT* r, UINT* e) {
  // need checks for an exact argument count; a null DISPPARAMS counts as zero, so need(0) passes
  // for it.
  auto need = [&](UINT n) { return a.count() == n ? S_OK : DISP_E_BADPARAMCOUNT; };
  Player& p = c.player_;
  HRESULT hr = S_OK;
  std::wstring s, s2;
  long n = 0, n2 = 0, n3 = 0, n4 = 0;
  bool b = false;
  switch (m.id) {
    // Properties
    case kReadyState: SetResult(r, p.HasMovie() ? 4L : 0L); return S_OK;
    case 124: SetResult(r, static_cast<long>(p.TotalFrames())); return S_OK;
    case 125:
      // Every property case has the same shape: a get writes the field into the result, and a put
      // converts argument 0 and stores it. If the conversion fails, its HRESULT is returned and
      // the field is left unchanged.
      if (!put) return SetResult(r, p.playing()), S_OK;
      if (FAILED(hr = a.Bool(0, b, e))) return hr;
      p.SetPlaying(b);
      return S_OK;
    case 105:
      // Quality is kept as text, and the numeric form goes through QualityNumber, so setting 7
      // stores High and reads back as 1.
      if (!put) return SetResult(r, QualityNumber(c.quality_)), S_OK;
      if (FAILED(hr = a.Int(0, n, e))) return hr;
      c.quality_ = QualityFromNumber(n);
      return S_OK;
    case 120:
      if (!put) return SetResult(r, static_cast<long>(c.scale_mode_)), S_OK;
      if (FAILED(hr = a.Int(0, n, e))) return hr;
      // Only 0 to 3, the range of kScaleNames, is accepted; any other number fails without
      // touching scale_mode_.
      if (n < 0 || n > 3) return E_INVALIDARG;
      c.scale_mode_ = static_cast<ScaleMode>(n);
      c.Repaint();
      return S_OK;
    case 121:
      if (!put) return SetResult(r, static_cast<long>(c.align_mode_)), S_OK;
      if (FAILED(hr = a.Int(0, n, e))) return hr;
      c.align_mode_ = static_cast<int>(n);
      return S_OK;
    case 123:
      if (!put) return SetResult(r, c.background_override_), S_OK;
      if (FAILED(hr = a.Int(0, n, e))) return hr;
      // A negative value clears the override, stored as -1; any other value keeps only its low 24
      // bits, so 0x1FF8000 becomes 0xFF8000.
      c.background_override_ = n < 0 ? -1 : (n & 0xFFFFFF);
      c.Repaint();
      return S_OK;
    case 140:
      // With no override, the text form reads back empty rather than as a colour.
      if (!put) return SetResult(r, c.background_override_ < 0 ? std::wstring() : ColorText(c.background_override_)), S_OK;
      if (FAILED(hr = a.Text(0, s, e))) return hr;
      // Only text that is exactly # plus six characters is parsed as hex, so #FF8000 gives
      // 0xFF8000; any other text, the empty string included, clears the override.
      c.background_override_ = s.size() == 7 && s[0] == L'#' ? std::wcstol(s.c_str() + 1, nullptr, 16) : -1;
      c.Repaint();
      return S_OK;
    case 106:
      if (!put) return SetResult(r, p.loop()), S_OK;
      if (FAILED(hr = a.Bool(0, b, e))) return hr;
      p.SetLoop(b);
      return S_OK;
    case 102:
      if (!put) return SetResult(r, c.movie_url_), S_OK;
      if (FAILED(hr = a.Text(0, s, e))) return hr;
      // The URL is stored before loading, so it reads back even when the load fails; an empty URL
      // only clears it and loads nothing.
      c.movie_url_ = s;
      return s.empty() ? S_OK : c.LoadMovieFrom(s);
    case 107:
      if (!put) return SetResult(r, static_cast<long>(p.CurrentFrame())), S_OK;
      if (FAILED(hr = a.Int(0, n, e))) return hr;
      p.GotoFrame(static_cast<int>(n));
      return S_OK;
    case 133:
      if (!put) return SetResult(r, c.wmode_), S_OK;
      if (FAILED(hr = a.Text(0, s, e))) return hr;
      c.wmode_ = s;  // takes effect at the next in-place activation
      return S_OK;
    case 134:
      if (!put) return SetResult(r, c.salign_), S_OK;
      // Text properties with no side effect are converted straight into the field; on a type
      // mismatch, Text returns before assigning.
      return a.Text(0, c.salign_, e);
    case 135:
      if (!put) return SetResult(r, c.menu_), S_OK;
      if (FAILED(hr = a.Bool(0, b, e))) return hr;
      c.menu_ = b;
      return S_OK;
    case 136:
      if (!put) return SetResult(r, c.base_), S_OK;
      return a.Text(0, c.base_, e);
    case 137:
      if (!put) return SetResult(r, std::wstring(kScaleNames[static_cast<int>(c.scale_mode_)])), S_OK;
      if (FAILED(hr = a.Text(0, s, e))) return hr;
      for (int i = 0; i < 4; ++i)
        if (_wcsicmp(s.c_str(), kScaleNames[i]) == 0) c.scale_mode_ = static_cast<ScaleMode>(i);
      c.Repaint();
      return S_OK;
    case 138:
      if (!put) return SetResult(r, c.device_font_), S_OK;
      return a.Bool(0, c.device_font_, e);
    case 139:
      if (!put) return SetResult(r, c.embed_movie_), S_OK;
      return a.Bool(0, c.embed_movie_, e);
    case 141:
      if (!put) return SetResult(r, c.quality_), S_OK;
      if (FAILED(hr = a.Text(0, s, e))) return hr;
      for (const wchar_t* q : {L"Low", L"Medium", L"High", L"AutoLow", L"AutoHigh", L"Best"})
        if (_wcsicmp(s.c_str(), q) == 0) c.quality_ = q;
      return S_OK;
    case 170:
      if (!put) return SetResult(r, c.flash_vars_), S_OK;
      return a.Text(0, c.flash_vars_, e);
    case 171:
      if (!put) return SetResult(r, c.allow_script_access_), S_OK;
      return a.Text(0, c.allow_script_access_, e);

    // Methods
    case 109:
      // The four integers are read in ZoomView order: xmin, ymin, xmax, ymax.
      if (FAILED(hr = need(4))) return hr;
      if (FAILED(hr = a.Int(0, n, e)) || FAILED(hr = a.Int(1, n2, e)) || FAILED(hr = a.Int(2, n3, e)) ||
          FAILED(hr = a.Int(3, n4, e)))
        return hr;
      // A rectangle with no width or no height is ignored and the previous zoom stays, but the
      // repaint still happens.
      if (n3 > n && n4 > n2) c.zoom_ = ZoomView{double(n), double(n2), double(n3), double(n4)};
      c.Repaint();
      return S_OK;
    case 118:
      if (FAILED(hr = need(1)) || FAILED(hr = a.Int(0, n, e))) return hr;
      c.Zoom(static_cast<int>(n));
      return S_OK;
    case 119:
      if (FAILED(hr = need(3)) || FAILED(hr = a.Int(0, n, e)) || FAILED(hr = a.Int(1, n2, e)) ||
          FAILED(hr = a.Int(2, n3, e)))
        return hr;
      if (c.zoom_) {  // pixels (mode 0) or percent of the view (mode 1)
        ZoomView& z = *c.zoom_;
        // Mode 1 moves by a percentage of the view, so a view 2000 wide panned by 10 moves 200.
        // Any other mode treats the numbers as pixels at 20 view units each, so 5 moves 100.
        const double dx = n3 == 1 ? (z.xmax - z.xmin) * n / 100.0 : n * 20.0;
        const double dy = n3 == 1 ? (z.ymax - z.ymin) * n2 / 100.0 : n2 * 20.0;
        // The whole rectangle shifts and keeps its size; Pan does nothing until a zoom rectangle
        // exists.
        z = {z.xmin + dx, z.ymin + dy, z.xmax + dx, z.ymax + dy};
        c.Repaint();
      }
      return S_OK;
    case 112: if (FAILED(hr = need(0))) return hr; p.Play(); return S_OK;
    case 113:
    case 126: if (FAILED(hr = need(0))) return hr; p.Stop(); return S_OK;
    case 114: if (FAILED(hr = need(0))) return hr; p.Back(); return S_OK;
    case 115: if (FAILED(hr = need(0))) return hr; p.Forward(); return S_OK;
    case 116: if (FAILED(hr = need(0))) return hr; p.Rewind(); return S_OK;
    case 127:
      if (FAILED(hr = need(1)) || FAILED(hr = a.Int(0, n, e))) return hr;
      p.GotoFrame(static_cast<int>(n));
      return S_OK;
    case 128: SetResult(r, static_cast<long>(p.CurrentFrame())); return need(0);
    case 129: SetResult(r, p.playing()); return need(0);
    // LoadMovieBytes takes the movie in one piece, so the percentage is 100 with a movie and 0
    // without one.
    case 130: SetResult(r, p.HasMovie() ? 100L : 0L); return need(0);
    case 131:
      if (FAILED(hr = need(1)) || FAILED(hr = a.Int(0, n, e))) return hr;
      // Returns true for frame indices 0 through TotalFrames minus one; a negative or past-the-end
      // number gives false, not an error.
      SetResult(r, n >= 0 && n < p.TotalFrames());
      return S_OK;
    case 132: SetResult(r, static_cast<long>(c.version_.Number())); return need(0);
    case 142:
      if (FAILED(hr = need(2)) || FAILED(hr = a.Int(0, n, e)) || FAILED(hr = a.Text(1, s, e))) return hr;
      if (n != 0) return E_INVALIDARG;  // only level 0 exists
      return c.LoadMovieFrom(s);
    case 143:
    case 155:
      if (FAILED(hr = need(2)) || FAILED(hr = a.Text(0, s, e)) || FAILED(hr = a.Int(1, n, e))) return hr;
      // A non-root target, or a frame outside 0 to TotalFrames minus one, fails with E_FAIL before
      // the player is touched.
      if (!IsRootTarget(s) || n < 0 || n >= p.TotalFrames()) return E_FAIL;
      if (m.id == 143) p.GotoFrame(static_cast<int>(n));
      else p.CallFrame(static_cast<int>(n));
      return S_OK;
    case 144:
    case 156:
      if (FAILED(hr = need(2)) || FAILED(hr = a.Text(0, s, e)) || FAILED(hr = a.Text(1, s2, e))) return hr;
      if (!IsRootTarget(s)) return E_FAIL;
      // The label is converted to the movie's code page before lookup; a label the player does not
      // find gives E_FAIL.
      if (m.id == 144) return p.GotoLabel(c.FromWide(s2)) ? S_OK : E_FAIL;
      return p.CallLabel(c.FromWide(s2)) ? S_OK : E_FAIL;
    case 145:
    case 146:
      if (FAILED(hr = need(1)) || FAILED(hr = a.Text(0, s, e))) return hr;
      if (!IsRootTarget(s)) return E_FAIL;
      if (m.id == 145) SetResult(r, static_cast<long>(p.CurrentFrame()));
      else SetResult(r, c.ToWide(p.CurrentLabel()));
      return S_OK;
    case 147:
    case 148:
      if (FAILED(hr = need(1)) || FAILED(hr = a.Text(0, s, e))) return hr;
      if (!IsRootTarget(s)) return E_FAIL;
      if (m.id == 147) p.Play();
      else p.Stop();
      return S_OK;
    case 151: {
      if (FAILED(hr = need(2)) || FAILED(hr = a.Text(0, s, e)) || FAILED(hr = a.Text(1, s2, e))) return hr;
      // The player gets the name and value in the movie's code page, while the log gets the UTF-8
      // form of the caller's text.
      const std::string name = c.FromWide(s), value = c.FromWide(s2);
      c.log_.Write("set_variable", {{"name", Utf8(s)}, {"value", Utf8(s2)}});
      p.SetVariable(name, value);
      return S_OK;
    }
    case 152: {
      if (FAILED(hr = need(1)) || FAILED(hr = a.Text(0, s, e))) return hr;
      const auto value = p.GetVariable(c.FromWide(s));
      c.log_.Write("get_variable", {{"name", Utf8(s)},
                                    {"found", value.has_value()},
                                    {"value", value ? c.ForLog(*value) : std::string()}});
      // A missing variable is logged as not found and reported as E_FAIL, leaving the result
      // empty.
      if (!value) return E_FAIL;
      SetResult(r, c.ToWide(*value));
      return S_OK;
    }
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

}  // namespace runvex::standin
