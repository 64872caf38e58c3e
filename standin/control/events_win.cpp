/*
 * Implements the control's single event connection point. Advise keeps each sink as an IDispatch
 * under a fresh cookie, Unadvise drops a sink by its cookie, and Fire calls Invoke on every kept
 * sink with the event's dispatch id. Reference counting and the container lookup are forwarded to
 * the owning control, so the point lives exactly as long as the control.
 */
#include "standin/control/events_win.h"

#include <olectl.h>

namespace runvex::standin {

const IID kDiidShockwaveFlashEvents = {0xD27CDB6D, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

void EventPoint::Fire(DISPID id, const std::vector<std::wstring>& args) {
  // A sink may unadvise (or advise others) while it is called: call a copy.
  const auto sinks = sinks_;
  for (const auto& [cookie, sink] : sinks) {
    // Each sink gets its own freshly allocated BSTRs, freed after its call; for the arguments
    // {command, args}, rg[1] holds command and rg[0] holds args.
    std::vector<VARIANT> rg(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
      VARIANT& v = rg[args.size() - 1 - i];  // arguments are passed last first
      ::VariantInit(&v);
      v.vt = VT_BSTR;
      v.bstrVal = ::SysAllocStringLen(args[i].data(), static_cast<UINT>(args[i].size()));
    }
    DISPPARAMS params{rg.empty() ? nullptr : rg.data(), nullptr, static_cast<UINT>(rg.size()), 0};
    // The sink's HRESULT is ignored, so a failing sink does not stop the calls to the others.
    sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    for (VARIANT& v : rg) ::VariantClear(&v);
  }
}

STDMETHODIMP EventPoint::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (riid != IID_IUnknown && riid != IID_IConnectionPoint) return E_NOINTERFACE;
  *out = static_cast<IConnectionPoint*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP EventPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = kDiidShockwaveFlashEvents;
  return S_OK;
}

STDMETHODIMP EventPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
  if (!out) return E_POINTER;
  *out = owner_;
  owner_->AddRef();
  return S_OK;
}

STDMETHODIMP EventPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (!sink || !cookie) return E_POINTER;
  *cookie = 0;
  win::ComPtr<IDispatch> dispatch;
  // A sink that exposes the event interface itself is preferred, with plain IDispatch as the
  // fallback; a sink with neither is refused.
  if (FAILED(sink->QueryInterface(kDiidShockwaveFlashEvents, dispatch.PutVoid())) &&
      FAILED(sink->QueryInterface(IID_IDispatch, dispatch.PutVoid())))
    return CONNECT_E_CANNOTCONNECT;
  *cookie = next_cookie_++;
  sinks_.emplace_back(*cookie, std::move(dispatch));
  return S_OK;
}

STDMETHODIMP EventPoint::Unadvise(DWORD cookie) {
  for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
    if (it->first == cookie) {
      sinks_.erase(it);
      return S_OK;
    }
  }
  // An unknown or already removed cookie answers CONNECT_E_NOCONNECTION.
  return CONNECT_E_NOCONNECTION;
}

STDMETHODIMP EventPoint::EnumConnections(IEnumConnections** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

}  // namespace runvex::standin
