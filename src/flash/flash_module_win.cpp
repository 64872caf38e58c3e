/*
 * Returns the first candidate name already loaded, using GetModuleHandleA, which neither loads a
 * module nor adds a reference.
 */
#include "flash/flash_module_win.h"

#include "flash/flash_setup.h"

namespace runvex::flash {

HMODULE FindFlashModule() {
  for (const std::string& name : FlashModuleNames())
    if (HMODULE module = ::GetModuleHandleA(name.c_str())) return module;
  return nullptr;
}

}  // namespace runvex::flash
