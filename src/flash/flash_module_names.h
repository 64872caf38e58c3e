// The module names under which the Flash control's code may be loaded, in the
// order the engine looks for them.
#pragma once

#include <string>
#include <vector>

namespace runvex::flash {

// "Flash.ocx"; "Flash8.ocx".."Flash18.ocx"; for each letter z..a,
// "Flash<N><L>.ocx"; then for M = 99..0, "Flash<N>r<M>.ocx" (N = 8..18).
std::vector<std::string> FlashModuleNames();

}  // namespace runvex::flash
