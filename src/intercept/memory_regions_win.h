// Readability and writability of process memory, asked of VirtualQuery once
// per region rather than probed byte by byte. A page counts as readable when
// it is committed and neither guarded nor without access.
#pragma once

#include <cstddef>
#include <cstdint>

#include "intercept/patch_plan.h"

namespace runvex::intercept {

// The region holding `address`, with its readability.
MemoryRegion QueryRegion(uint64_t address);

// Whether all `size` bytes at `address` can be read (or written). An empty
// range is accessible; a null address is not.
bool RangeReadable(const void* address, size_t size);
bool RangeWritable(const void* address, size_t size);

}  // namespace runvex::intercept
