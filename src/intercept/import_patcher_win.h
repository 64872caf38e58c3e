// Rewrites the stored entry points of the Flash control's module and of its
// URL and shell libraries ("urlmon.dll", "SHLWAPI.dll") so that their calls
// reach the engine's replacements. Runs once, on the GUI thread, right after
// the control has been created; the rewritten slots are never restored.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <span>

#include "intercept/intercept_context_win.h"
#include "intercept/patch_plan.h"

namespace runvex::intercept {

struct PatchOptions {
  // The engine's own image, which no scan enters.
  uint64_t engine_image_base = 0;
  // GetFileAttributesW is looked for, and the shell library's limit is 11,
  // only on the Windows NT platform.
  bool nt_platform = true;
};

// The running process: its executable's base and its platform.
PatchOptions CurrentPatchOptions();

// The replacements' addresses, indexed by Api (0 for functions never replaced).
std::array<uint32_t, kApiCount> ReplacementAddresses();

// One scan of `length` bytes from `start` (clipped below the engine's image)
// for `targets`, rewriting at most `limit` slots, each as a transaction:
// protect, write, restore, count. Returns the number rewritten.
uint32_t PatchRange(uint64_t start, uint32_t length, const ScanTargets& targets, uint32_t limit,
                    const PatchOptions& options);

// The drawing scan: the 4-byte slots of `length` bytes from `start`
// (clipped below the engine's image), each rewrite the same transaction.
CountedScan PatchAlignedRange(uint64_t start, uint32_t length, std::span<const CountedTarget> targets,
                              uint32_t match_limit, const PatchOptions& options);

// One pass over `module`: resolves the real entry table, then scans from the
// module's base. 0 when a library or a required name is missing.
uint32_t RunPass(const PassDefinition& pass, HMODULE module, const PatchOptions& options);

// The engine's start-up step: makes `context` the one the replacements read,
// then runs the three passes in order over the Flash control's module,
// "urlmon.dll" and "SHLWAPI.dll"; a module that is not loaded is skipped.
// Returns the three patch counts.
std::array<uint32_t, 3> InstallReplacements(HMODULE flash_module, InterceptContext& context,
                                             const PatchOptions& options = CurrentPatchOptions());

}  // namespace runvex::intercept
