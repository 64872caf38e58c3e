#include "intercept/real_entries_win.h"

#include <string>

namespace runvex::intercept {

RealEntries& Real() {
  static RealEntries table;
  return table;
}

bool ResolveRealEntries(int pass) {
  RealEntries& real = Real();
  for (const LibraryImports& lib : LibrariesOfPass(pass)) {
    const bool loaded_before = ::GetModuleHandleA(lib.library) != nullptr;
    HMODULE module = ::LoadLibraryA(lib.library);
    if (reinterpret_cast<uintptr_t>(module) <= 32) return false;
    for (const Api api : lib.names) {
      const std::string name(ApiName(api));
      real.Set(api, reinterpret_cast<void*>(::GetProcAddress(module, name.c_str())));
    }
    // A library that only this lookup loaded keeps its reference: the table
    // must stay valid for the life of the process, and freeing it would
    // unload the very code its entries point to.
    if (loaded_before) ::FreeLibrary(module);
  }
  for (const Api api : RequiredOfPass(pass))
    if (!real.Get(api)) return false;
  return true;
}

}  // namespace runvex::intercept
