#include "intercept/real_entries_win.h"

#include <string>

#include "base/dynamic_api_win.h"
#include "base/win_handles.h"

namespace runvex::intercept {

RealEntries& Real() {
  static RealEntries table;
  return table;
}

bool ResolveRealEntries(int pass) {
  RealEntries& real = Real();
  for (const LibraryImports& lib : LibrariesOfPass(pass)) {
    const bool loaded_before = ::GetModuleHandleA(lib.library) != nullptr;
    win::Module module(win::LoadSystemLibrary(lib.library));
    if (reinterpret_cast<uintptr_t>(module.Get()) <= 32) {
      module.Release();  // a failure code, not a module
      return false;
    }
    for (const Api api : lib.names) {
      const std::string name(ApiName(api));
      real.Set(api, reinterpret_cast<void*>(::GetProcAddress(module.Get(), name.c_str())));
    }
    // A library that only this lookup loaded keeps its reference: the table
    // must stay valid for the life of the process, and freeing it would
    // unload the very code its entries point to.
    if (!loaded_before) module.Release();
  }
  for (const Api api : RequiredOfPass(pass))
    if (!real.Get(api)) return false;
  return true;
}

bool ResolveDrawingEntries() {
  RealEntries& real = Real();
  bool complete = true;
  for (const LibraryImports& lib : DrawingLibraries()) {
    HMODULE module = ::GetModuleHandleA(lib.library);
    for (const Api api : lib.names) {
      const std::string name(ApiName(api));
      void* entry = module ? reinterpret_cast<void*>(::GetProcAddress(module, name.c_str())) : nullptr;
      real.Set(api, entry);
      complete = complete && entry;
    }
  }
  return complete;
}

}  // namespace runvex::intercept
