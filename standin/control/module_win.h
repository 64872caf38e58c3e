// The DLL's module handle and the counts that decide DllCanUnloadNow.
#pragma once

#include <windows.h>

namespace runvex::standin {

HMODULE ModuleHandle();
void ObjectCreated();
void ObjectDestroyed();
void LockModule(bool lock);
bool ModuleInUse();

}  // namespace runvex::standin
