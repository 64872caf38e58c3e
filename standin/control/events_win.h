// The connection point of the control's event interface
// {D27CDB6D-AE6D-11CF-96B8-444553540000}. Sinks are called through
// IDispatch::Invoke; FSCommand(command, args) is dispatch id 150. The point
// lives inside the control and shares its reference count.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <string>
#include <utility>
#include <vector>

#include "base/win_handles.h"

namespace runvex::standin {

extern const IID kDiidShockwaveFlashEvents;
inline constexpr DISPID kDispFsCommand = 150;

class EventPoint final : public IConnectionPoint {
 public:
  // `owner` answers the reference counting and GetConnectionPointContainer.
  explicit EventPoint(IConnectionPointContainer* owner) : owner_(owner) {}

  // Calls every sink with the arguments as BSTRs, first argument first.
  void Fire(DISPID id, const std::vector<std::wstring>& args);
  size_t sink_count() const { return sinks_.size(); }

  STDMETHODIMP QueryInterface(REFIID riid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return owner_->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return owner_->Release(); }
  STDMETHODIMP GetConnectionInterface(IID* iid) override;
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** out) override;
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
  STDMETHODIMP Unadvise(DWORD cookie) override;
  STDMETHODIMP EnumConnections(IEnumConnections** out) override;

 private:
  IConnectionPointContainer* owner_;
  std::vector<std::pair<DWORD, win::ComPtr<IDispatch>>> sinks_;
  DWORD next_cookie_ = 1;
};

}  // namespace runvex::standin
