/*
 * Turns command argument texts into numbers and writes result variables through the host, stopping
 * at the first one the host refuses.
 */
#include "commands/command_arguments.h"

#include "commands/command_text.h"

namespace runvex::commands {

int32_t ValueArgument(CommandHost& host, std::string_view element) {
  if (const auto v = ParseInt32(element)) return *v;
  const std::string value = host.GetVariable(std::string(element)).value_or("0");
  if (const auto v = ParseInt32(value)) return *v;
  return LeadingDigits(value);
}

std::optional<int32_t> KeyArgument(std::string_view text) {
  // A single character is taken as its code even when it is a digit: "5" gives 53, not 5.
  if (text.size() == 1) return static_cast<unsigned char>(text[0]);
  return ParseDecimal(text);
}

Results& Results::Set(std::string_view name, const std::string& value) {
  // Once one write fails, every later Set on this object is skipped.
  if (!failed_ && !host_.SetVariable(std::string(name), value)) failed_ = true;
  return *this;
}

Results& Results::Set(std::string_view name, int64_t value) { return Set(name, Decimal(value)); }

}  // namespace runvex::commands
