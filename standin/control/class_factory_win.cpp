/*
 * Hands out one static class factory for the control's class id. GetControlClassObject rejects any
 * other id and otherwise queries that factory, whose CreateInstance builds a new FlashControl and
 * returns the interface that was asked for. The factory's own reference counting does nothing, so
 * LockServer is the only way it keeps the module loaded.
 */
#include "standin/control/class_factory_win.h"

#include <new>

#include "standin/control/flash_control_win.h"
#include "standin/control/module_win.h"

namespace runvex::standin {

const CLSID kClsidShockwaveFlash = {0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

namespace {

class ClassFactory final : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Only IUnknown and IClassFactory are answered; for anything else *out stays null.
    if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  // The factory is a static object; it keeps the module loaded through LockServer only.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Aggregation is refused: a caller that passes an outer object gets CLASS_E_NOAGGREGATION and
    // no control is made.
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* control = new (std::nothrow) FlashControl();
    if (!control) return E_OUTOFMEMORY;
    const HRESULT hr = control->QueryInterface(riid, out);
    control->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    LockModule(lock != FALSE);
    return S_OK;
  }
};

ClassFactory g_factory;

}  // namespace

HRESULT GetControlClassObject(REFCLSID clsid, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (clsid != kClsidShockwaveFlash) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(riid, out);
}

}  // namespace runvex::standin
