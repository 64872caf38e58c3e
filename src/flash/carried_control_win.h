// A Flash control carried in the payload: the control's module loaded from
// the run-time folder and its class factory asked directly, so that the
// control is made without registration (no registry writes, no
// administrator rights).
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <memory>
#include <string>

#include "base/win_handles.h"

namespace runvex::flash {

class CarriedControl {
 public:
  // Loads the module at `path` and takes its class factory for the
  // control's class. Nothing when the file is no loadable module, exports
  // no DllGetClassObject, or that refuses the class; `error` then names the
  // file and the failing call.
  static std::unique_ptr<CarriedControl> Load(const std::string& path, std::string* error = nullptr);
  ~CarriedControl();
  CarriedControl(const CarriedControl&) = delete;
  CarriedControl& operator=(const CarriedControl&) = delete;

  HMODULE module() const { return module_; }
  IClassFactory* factory() const { return factory_.Get(); }
  const std::string& path() const { return path_; }

  // Lets the module go once the control made from it is gone, so that the
  // run-time folder can remove its file. A module that still answers
  // DllCanUnloadNow with "in use" stays loaded: code of a live object must
  // not vanish under it.
  void Unload();

 private:
  CarriedControl() = default;

  std::string path_;
  HMODULE module_ = nullptr;
  win::ComPtr<IClassFactory> factory_;
};

}  // namespace runvex::flash
