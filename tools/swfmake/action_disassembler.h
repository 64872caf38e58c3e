// Splits action bytes into actions and prints them in the assembler's own
// syntax, so a dump can be read back as a description.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace runvex::swf {

struct DecodedAction {
  size_t offset = 0;  // from the start of the action bytes
  uint8_t code = 0;
  std::vector<uint8_t> data;  // empty for codes below 0x80
};

struct DecodedActions {
  std::vector<DecodedAction> actions;  // up to and including ActionEnd
  std::optional<std::string> problem;  // the stream is cut off or has no ActionEnd
};

DecodedActions DecodeActions(std::span<const uint8_t> bytes);

// One action as an assembler line ("push \"a\", 1"); branch targets are
// shown as offsets with the absolute target in a comment.
std::string FormatAction(const DecodedAction& action);

}  // namespace runvex::swf
