/*
 * Parses "dde:" exec texts against the application and topic names read from the hook library's
 * shared block. What follows the names is split into a target, parameters and an optional window
 * number.
 */
#include "commands/dde_request.h"

#include "commands/command_text.h"

namespace runvex::commands {

std::optional<std::string> LengthPrefixedText(std::span<const uint8_t> block, size_t offset) {
  if (offset >= block.size()) return std::nullopt;
  const size_t length = block[offset];
  // The length is checked as a subtraction so that offset + 1 + length cannot overflow; offset <
  // size keeps the subtraction from going negative.
  if (block.size() - offset - 1 < length) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(block.data() + offset + 1), length);
}

std::optional<DdeRequest> RecogniseDdeRequest(std::string_view text, std::span<const uint8_t> shared_block) {
  if (!StartsWithNoCase(text, "dde:")) return std::nullopt;
  if (shared_block.empty()) return std::nullopt;
  std::string_view rest = text.substr(4);
  // The block belongs to another module that may change it at any time: each
  // name is copied once and checked against the block's size.
  for (size_t offset : {kDdeApplicationOffset, kDdeTopicOffset}) {
    const auto name = LengthPrefixedText(shared_block, offset);
    if (!name) return std::nullopt;
    const std::string head = *name + ':';
    // This is an exact byte comparison, so the names are case-sensitive, unlike the "dde:" head.
    if (rest.substr(0, head.size()) != head) return std::nullopt;
    rest.remove_prefix(head.size());
  }
  rest = Trim(rest);
  DdeRequest request;
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    const size_t quote = rest.find('"');
    // Without a closing quote the rest becomes the target and the parameters stay empty, which the
    // check below rejects.
    if (quote == std::string_view::npos) {
      request.target = std::string(rest);
    } else {
      request.target = std::string(rest.substr(0, quote));
      request.parameters = std::string(rest.substr(quote + 1));
    }
  } else {
    request.target = std::string(rest);
    // An unquoted target gets a single blank as its parameters, so it passes the non-empty check
    // below.
    request.parameters.assign(1, ' ');
  }
  const std::string_view params = request.parameters;
  const size_t comma = params.find(',');
  if (comma == std::string_view::npos) {
    if (params.empty()) return std::nullopt;
    return request;
  }
  // A window number is taken only after two adjacent commas: for "x,,7,9" it is "7".
  if (comma + 1 < params.size() && params[comma + 1] == ',') {
    const std::string_view after = params.substr(comma + 2);
    request.window_number = std::string(after.substr(0, after.find(',')));
  }
  return request;
}

}  // namespace runvex::commands
