/*
 * Builds the candidate names in a fixed order: 1 plain, 11 numbered, 26 × 11 = 286 lettered and
 * 100 × 11 = 1100 with r and a number, 1398 in all.
 */
#include "flash/flash_module_names.h"

namespace runvex::flash {

std::vector<std::string> FlashModuleNames() {
  std::vector<std::string> names = {"Flash.ocx"};
  for (int n = 8; n <= 18; ++n) names.push_back("Flash" + std::to_string(n) + ".ocx");
  for (char letter = 'z'; letter >= 'a'; --letter)
    for (int n = 8; n <= 18; ++n) names.push_back("Flash" + std::to_string(n) + letter + ".ocx");
  for (int m = 99; m >= 0; --m)
    for (int n = 8; n <= 18; ++n) names.push_back("Flash" + std::to_string(n) + "r" + std::to_string(m) + ".ocx");
  return names;
}

}  // namespace runvex::flash
