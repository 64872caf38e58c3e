// The real entry table: one process-wide slot per intercepted function,
// holding the system's own entry point, resolved by name. Every replacement
// that passes a call on calls through this table, never through a rewritten
// slot. Slots stay valid for the life of the process.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>

#include "intercept/patch_plan.h"

namespace runvex::intercept {

class RealEntries {
 public:
  void* Get(Api api) const { return slots_[static_cast<size_t>(api)].load(std::memory_order_acquire); }
  void Set(Api api, void* entry) { slots_[static_cast<size_t>(api)].store(entry, std::memory_order_release); }

  // The entry as a function pointer of its Win32 type.
  template <typename Fn>
  Fn As(Api api) const {
    return reinterpret_cast<Fn>(Get(api));
  }

 private:
  std::array<std::atomic<void*>, kApiCount> slots_{};
};

// The process-wide table.
RealEntries& Real();

// Resolves the names of `pass` from its system libraries, each loaded with
// LoadLibraryA and freed right after its names are read, into the
// process-wide table. False when a library cannot be loaded or a required
// name is missing; the pass then patches nothing.
bool ResolveRealEntries(int pass);

// Resolves the drawing functions into the process-wide table from their
// libraries, which every GUI process has loaded (GetModuleHandleA, no load
// of its own). False when one is missing; that one is then never looked for.
bool ResolveDrawingEntries();

}  // namespace runvex::intercept
