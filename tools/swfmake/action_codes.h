// AVM1 action codes and their names, as the assembler accepts them and the
// disassembler prints them. Codes from 0x80 up carry a 16-bit length and data.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace runvex::swf {

namespace action {
inline constexpr uint8_t kEnd = 0x00;
inline constexpr uint8_t kGotoFrame = 0x81;
inline constexpr uint8_t kGetUrl = 0x83;
inline constexpr uint8_t kStoreRegister = 0x87;
inline constexpr uint8_t kConstantPool = 0x88;
inline constexpr uint8_t kGotoLabel = 0x8C;
inline constexpr uint8_t kPush = 0x96;
inline constexpr uint8_t kJump = 0x99;
inline constexpr uint8_t kGetUrl2 = 0x9A;
inline constexpr uint8_t kIf = 0x9D;
}  // namespace action

// Push value types.
namespace push_type {
inline constexpr uint8_t kString = 0, kFloat = 1, kNull = 2, kUndefined = 3, kRegister = 4, kBoolean = 5,
                         kDouble = 6, kInteger = 7, kConstant8 = 8, kConstant16 = 9;
}

// The name of a known action code, or an empty view.
std::string_view ActionName(uint8_t code);
// The code of a known action name (any case).
std::optional<uint8_t> ActionCode(std::string_view name);

}  // namespace runvex::swf
