// "exec" texts that ask for a DDE conversation instead of a program. They
// name the application and topic that the hook library keeps in its shared
// block; a recognised request is never launched.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace runvex::commands {

// Where the hook library's shared block holds the two names: one length byte,
// then up to 255 characters.
inline constexpr size_t kDdeApplicationOffset = 640;
inline constexpr size_t kDdeTopicOffset = 896;

struct DdeRequest {
  std::string target;
  std::string parameters;
  std::optional<std::string> window_number;
};

// The length-prefixed text at `offset` of `block`; nothing when the block is
// too short for the length byte or for the text it announces.
std::optional<std::string> LengthPrefixedText(std::span<const uint8_t> block, size_t offset);

// Recognises `text` as "dde:" (any case), the application name + ':', the
// topic name + ':' (both case-sensitive), then a target and a parameter part.
// An empty `shared_block` means the block does not exist: then no text is a
// request.
std::optional<DdeRequest> RecogniseDdeRequest(std::string_view text, std::span<const uint8_t> shared_block);

}  // namespace runvex::commands
