/*
 * Assembles lines of action descriptions into a SWF action byte stream. AssembleActions makes a
 * first pass in which label lines record the current address and every other line goes through
 * AssembleLine, which returns an Item with the encoded bytes. A branch to a label gets a zero
 * offset and keeps the label name. A second pass resolves each such label, writes the offset into
 * the last two bytes of its item and concatenates everything. Argument errors go through
 * LineArgs::Fail with the line's number, and label errors are thrown as SwfError.
 */
#include "swfmake/action_assembler.h"

#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "swfmake/action_codes.h"
#include "swfmake/line_args.h"
#include "swfmake/swf_error.h"
#include "swfmake/swf_writer.h"

namespace runvex::swf {
namespace {

// One assembled instruction; Jump and If to a label get their offset once
// every label's address is known.
struct Item {
  // Source line, used for errors raised while patching.
  int line = 0;
  std::vector<uint8_t> bytes;
  std::string target_label;  // non-empty: bytes end with a 16-bit offset to patch
  // Offset of the item's first byte in the output, used to compute branch offsets.
  size_t address = 0;
};

// A leading letter or underscore, then letters, digits, underscores or dots, so "loop.end"
// qualifies; a branch target that is not an identifier is read as a numeric offset.
bool IsIdentifier(std::string_view text) {
  if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
  for (char c : text) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
  }
  return true;
}

// A long-form action: the code, a 16-bit little-endian length and then the data. The override lets
// a raw "action" line declare a length that differs from the data it supplies.
std::vector<uint8_t> WithHeader(uint8_t code, const std::vector<uint8_t>& data, const LineArgs& args,
                                std::optional<int64_t> length_override = std::nullopt) {
  if (data.size() > 0xFFFF) args.Fail("action data is longer than 65535 bytes");
  SwfWriter w;
  w.U8(code);
  w.U16(static_cast<uint32_t>(length_override ? *length_override : static_cast<int64_t>(data.size())));
  w.Bytes(data);
  return w.Take();
}

// Encodes one Push value as a type byte followed by its payload. A quoted token is always a string
// and may carry only a str: or string: prefix. Unquoted keywords are matched ignoring case before
// any type:value prefix is tried.
void PushValue(SwfWriter& w, const Token& token, LineArgs& args) {
  if (token.quoted) {
    if (!token.prefix.empty() && !EqualsIgnoreCase(token.prefix, "str:") && !EqualsIgnoreCase(token.prefix, "string:"))
      args.Fail("unknown push value type '" + token.prefix + "'");
    if (token.text.find('\0') != std::string::npos) args.Fail("a pushed string cannot contain a NUL character");
    w.U8(push_type::kString);
    w.String(token.text);
    return;
  }
  const std::string& text = token.text;
  if (EqualsIgnoreCase(text, "null")) return w.U8(push_type::kNull);
  if (EqualsIgnoreCase(text, "undefined")) return w.U8(push_type::kUndefined);
  if (EqualsIgnoreCase(text, "true") || EqualsIgnoreCase(text, "false")) {
    w.U8(push_type::kBoolean);
    w.U8(EqualsIgnoreCase(text, "true") ? 1 : 0);
    return;
  }
  const size_t colon = text.find(':');
  if (colon != std::string::npos) {
    const std::string type = text.substr(0, colon);
    Token value;
    value.text = text.substr(colon + 1);
    auto is = [&](std::initializer_list<std::string_view> names) {
      for (auto n : names) {
        if (EqualsIgnoreCase(type, n)) return true;
      }
      return false;
    };
    if (is({"r", "reg", "register"})) {
      w.U8(push_type::kRegister);
      w.U8(static_cast<uint32_t>(args.ParseInteger(value, "register number", 0, 255)));
    } else if (is({"c8", "const8"})) {
      w.U8(push_type::kConstant8);
      w.U8(static_cast<uint32_t>(args.ParseInteger(value, "constant index", 0, 255)));
    } else if (is({"c16", "const16"})) {
      w.U8(push_type::kConstant16);
      w.U16(static_cast<uint32_t>(args.ParseInteger(value, "constant index", 0, 65535)));
    } else if (is({"c", "const"})) {
      // Picks the shorter form: c:5 becomes an 8-bit constant and c:300 a 16-bit one.
      const int64_t index = args.ParseInteger(value, "constant index", 0, 65535);
      w.U8(index < 256 ? push_type::kConstant8 : push_type::kConstant16);
      if (index < 256) w.U8(static_cast<uint32_t>(index));
      else w.U16(static_cast<uint32_t>(index));
    } else if (is({"float", "f"})) {
      const double v = args.ParseNumber(value, "float");
      // Values of larger magnitude cannot be held in a 32-bit float.
      if (std::fabs(v) > 3.4028234663852886e38) args.Fail("float value out of range: " + value.text);
      w.U8(push_type::kFloat);
      w.F32(static_cast<float>(v));
    } else if (is({"double", "d"})) {
      w.U8(push_type::kDouble);
      w.PushDouble(args.ParseNumber(value, "double"));
    } else if (is({"int", "i", "integer"})) {
      w.U8(push_type::kInteger);
      w.U32(static_cast<uint32_t>(args.ParseInteger(value, "integer", INT32_MIN, INT32_MAX)));
    } else if (is({"bool", "b", "boolean"})) {
      w.U8(push_type::kBoolean);
      if (EqualsIgnoreCase(value.text, "true")) w.U8(1);
      else if (EqualsIgnoreCase(value.text, "false")) w.U8(0);
      else w.U8(static_cast<uint32_t>(args.ParseInteger(value, "boolean", 0, 255)));
    } else {
      args.Fail("unknown push value type '" + type + ":'");
    }
    return;
  }
  // A bare number: an integer when it is one and fits, otherwise a double.
  const double number = args.ParseNumber(token, "push value");
  // A token with no '.', 'e' or 'E' counts as integral, and so does a hex literal such as 0x1E,
  // whose E is a digit. So "3" is pushed as Integer, "3.0" as Double, and "3000000000", which is
  // beyond int32, also as Double.
  const bool integral = text.find_first_of(".eE") == std::string::npos ||
                        (text.size() > 2 && (text[1] == 'x' || text[1] == 'X'));
  if (integral && number >= INT32_MIN && number <= INT32_MAX) {
    w.U8(push_type::kInteger);
    w.U32(static_cast<uint32_t>(static_cast<int32_t>(number)));
  } else {
    w.U8(push_type::kDouble);
    w.PushDouble(number);
  }
}

// A single unquoted argument that starts with a digit is taken as the whole flag byte. Otherwise
// the byte is built from named flags, so "POST target" gives 0x42.
uint8_t GetUrl2Flags(LineArgs& args) {
  if (args.Count() == 1) {
    const Token* t = args.Peek(0);
    if (!t->quoted && !t->text.empty() && std::isdigit(static_cast<unsigned char>(t->text[0])))
      return static_cast<uint8_t>(args.IntegerAt(0, "GetURL2 flags", 0, 255));
  }
  uint8_t flags = 0;
  const bool get = args.Flag("GET"), post = args.Flag("POST");
  if (get && post) args.Fail("GetURL2 takes GET or POST, not both");
  // The flag byte as players read it: load variables 0x80, load into a
  // target 0x40, send method GET 1 / POST 2 in the low bits.
  if (get) flags |= 0x01;
  if (post) flags |= 0x02;
  if (args.Flag("target") || args.Flag("loadTarget")) flags |= 0x40;
  if (args.Flag("variables") || args.Flag("loadVariables")) flags |= 0x80;
  return flags;
}

// Reads tokens[0] without a check, so every line needs at least one token, the action name. The
// pseudo-actions "bytes" and "action" emit raw bytes. Any other name is looked up, its arguments
// are encoded as data, and the short or long form is chosen by whether the code is below 0x80.
Item AssembleLine(const DescriptionLine& line) {
  Item item;
  item.line = line.number;
  LineArgs args(line);
  const std::string& word = line.tokens[0].text;
  if (line.tokens[0].quoted || line.tokens[0].has_key) args.Fail("expected an action name");

  if (EqualsIgnoreCase(word, "bytes")) {
    item.bytes = args.HexFrom(0, "bytes");
    args.Finish();
    return item;
  }
  if (EqualsIgnoreCase(word, "action")) {
    const uint8_t code = static_cast<uint8_t>(args.IntegerAt(0, "action code", 0, 255));
    const auto length = args.KeyInteger("length", 0, 65535);
    std::vector<uint8_t> data = args.HexFrom(1, "action data");
    if (code < 0x80) {
      // Single-byte actions have no length field in the format.
      if (!data.empty() || length) args.Fail("actions below 0x80 carry no length or data");
      item.bytes = {code};
    } else {
      item.bytes = WithHeader(code, data, args, length);
    }
    args.Finish();
    return item;
  }
  const bool constants_alias = EqualsIgnoreCase(word, "constants");
  const std::optional<uint8_t> found = constants_alias ? action::kConstantPool : ActionCode(word);
  if (!found) args.Fail("unknown action '" + word + "'");
  const uint8_t code = *found;
  SwfWriter data;
  switch (code) {
    case action::kConstantPool: {
      // The count is stored in 16 bits.
      if (args.Count() > 0xFFFF) args.Fail("a constant pool holds at most 65535 strings");
      data.U16(static_cast<uint32_t>(args.Count()));
      for (size_t i = 0; i < args.Count(); ++i) {
        const Token& t = args.At(i, "constant");
        if (!t.quoted) args.Fail("constants must be quoted strings, not " + t.text);
        data.String(args.StringAt(i, "constant"));
      }
      break;
    }
    case action::kPush:
      if (args.Count() == 0) args.Fail("push needs at least one value");
      for (size_t i = 0; i < args.Count(); ++i) PushValue(data, args.At(i, "push value"), args);
      break;
    case action::kGotoFrame:
      data.U16(static_cast<uint32_t>(args.IntegerAt(0, "frame number", 0, 65535)));
      break;
    case action::kGetUrl:
      data.String(args.StringAt(0, "URL"));
      data.String(args.Has(1) ? args.StringAt(1, "target") : std::string());
      break;
    case action::kGotoLabel:
      data.String(args.StringAt(0, "frame label"));
      break;
    case action::kGetUrl2:
      data.U8(GetUrl2Flags(args));
      break;
    case action::kStoreRegister:
      data.U8(static_cast<uint32_t>(args.IntegerAt(0, "register number", 0, 255)));
      break;
    case action::kJump:
    case action::kIf: {
      // A label target leaves a zero placeholder. The offset is the last thing written to the data
      // and WithHeader puts the data last, so the placeholder ends up in the item's final two
      // bytes, where AssembleActions patches it.
      const Token& target = args.At(0, "branch target");
      if (!target.quoted && IsIdentifier(target.text)) {
        item.target_label = target.text;
        data.S16(0);
      } else {
        data.S16(static_cast<int32_t>(args.ParseInteger(target, "branch offset", INT16_MIN, INT16_MAX)));
      }
      break;
    }
    default:
      // Other long-form actions that have no dedicated encoding take their data as hex arguments.
      if (code >= 0x80) {
        item.bytes = WithHeader(code, args.HexFrom(0, "action data"), args);
        args.Finish();
        return item;
      }
      break;
  }
  args.Finish();
  if (code < 0x80) {
    item.bytes = {code};
  } else {
    item.bytes = WithHeader(code, data.Take(), args);
  }
  return item;
}

}  // namespace

std::vector<uint8_t> AssembleActions(std::span<const DescriptionLine> lines) {
  std::vector<Item> items;
  std::map<std::string, size_t> labels;
  std::map<std::string, int> label_lines;
  size_t address = 0;
  for (const DescriptionLine& line : lines) {
    const Token& first = line.tokens[0];
    // A label is a lone unquoted, keyless token of more than one character that ends in a colon.
    // It takes the address of the next instruction and emits no bytes.
    if (line.tokens.size() == 1 && !first.quoted && !first.has_key && first.text.size() > 1 &&
        first.text.back() == ':') {
      const std::string name = first.text.substr(0, first.text.size() - 1);
      if (!IsIdentifier(name)) throw SwfError(line.number, "bad label name '" + name + "'");
      // A duplicate label is refused, and the message names the line of the first definition.
      if (labels.count(name))
        throw SwfError(line.number, "label '" + name + "' is already defined on line " +
                                        std::to_string(label_lines[name]));
      labels[name] = address;
      label_lines[name] = line.number;
      continue;
    }
    Item item = AssembleLine(line);
    item.address = address;
    address += item.bytes.size();
    items.push_back(std::move(item));
  }
  std::vector<uint8_t> out;
  out.reserve(address);
  // Patching runs after every line has been read, so a branch may target a label that is defined
  // later.
  for (Item& item : items) {
    if (!item.target_label.empty()) {
      const auto it = labels.find(item.target_label);
      if (it == labels.end()) throw SwfError(item.line, "unknown label '" + item.target_label + "'");
      // Offsets count from the end of the branch instruction. A Jump at address 10 is 5 bytes long
      // and ends at 15, so a label at 30 gives 15 and a label at 0 gives -15.
      const int64_t offset =
          static_cast<int64_t>(it->second) - static_cast<int64_t>(item.address + item.bytes.size());
      if (offset < INT16_MIN || offset > INT16_MAX)
        throw SwfError(item.line, "label '" + item.target_label + "' is too far away for a branch");
      const uint16_t value = static_cast<uint16_t>(static_cast<int16_t>(offset));
      // Stored little-endian, low byte first.
      item.bytes[item.bytes.size() - 2] = static_cast<uint8_t>(value & 0xFF);
      item.bytes[item.bytes.size() - 1] = static_cast<uint8_t>(value >> 8);
    }
    out.insert(out.end(), item.bytes.begin(), item.bytes.end());
  }
  return out;
}

}  // namespace runvex::swf
