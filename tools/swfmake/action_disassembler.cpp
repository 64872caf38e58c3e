/*
 * Turns AVM1 action bytes back into lines in the assembler's syntax. DecodeActions splits the
 * stream into actions, reading a 16-bit length and data only for codes from 0x80 up. It stops at
 * the first ActionEnd, or records in problem why it could not go on. FormatAction then reads one
 * action's data with a SwfReader and picks a layout by code, using FormatPush and the Quoted,
 * Number, Hex and CodeName helpers for the parts. A SwfError raised while reading one action's
 * data is caught, and that action is printed as a hex dump with a note, so the rest of the listing
 * still comes out.
 */
#include "swfmake/action_disassembler.h"

#include <cstdio>

#include "swfmake/action_codes.h"
#include "swfmake/swf_error.h"
#include "swfmake/swf_reader.h"

namespace runvex::swf {
namespace {

// Escapes exactly the set the description lexer decodes (\", \\, \n, \r, \t and \xHH), so a
// printed string lexes back to the same bytes; bytes from 0x80 up pass through unchanged.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out + "\"";
}

std::string Number(double value) {
  char buf[40];
  // %.17g prints enough significant digits for the text to read back as the same double; 0.1
  // prints as 0.10000000000000001.
  std::snprintf(buf, sizeof buf, "%.17g", value);
  return buf;
}

std::string Hex(std::span<const uint8_t> bytes) {
  std::string out;
  char buf[4];
  for (uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    out += buf;
  }
  return out;
}

std::string CodeName(uint8_t code) {
  // A code without a name prints as "action 0x" and two hex digits, the assembler's generic form,
  // so the line still reassembles.
  const std::string_view name = ActionName(code);
  if (!name.empty()) return std::string(name);
  char buf[16];
  std::snprintf(buf, sizeof buf, "action 0x%02x", code);
  return buf;
}

std::string FormatPush(SwfReader& r) {
  std::string out = "Push";
  bool first = true;
  // Each value is a type byte followed by that type's payload, and the loop runs until the
  // action's data is used up, so an empty Push prints just "Push".
  while (!r.AtEnd()) {
    out += first ? " " : ", ";
    first = false;
    const uint8_t type = r.U8();
    switch (type) {
      case push_type::kString: out += Quoted(r.String()); break;
      case push_type::kFloat: out += "float:" + Number(r.F32()); break;
      case push_type::kNull: out += "null"; break;
      case push_type::kUndefined: out += "undefined"; break;
      case push_type::kRegister: out += "r:" + std::to_string(r.U8()); break;
      case push_type::kBoolean: out += r.U8() ? "true" : "false"; break;
      case push_type::kDouble: out += "double:" + Number(r.PushDouble()); break;
      // The 32-bit value is reinterpreted as signed, so the bytes ff ff ff ff print as int:-1.
      case push_type::kInteger: out += "int:" + std::to_string(static_cast<int32_t>(r.U32())); break;
      case push_type::kConstant8: out += "c8:" + std::to_string(r.U8()); break;
      case push_type::kConstant16: out += "c16:" + std::to_string(r.U16()); break;
      // Caught in FormatAction, which then prints the whole action as hex with this message.
      default: throw SwfError("unknown push type " + std::to_string(type));
    }
  }
  return out;
}

}  // namespace

DecodedActions DecodeActions(std::span<const uint8_t> bytes) {
  DecodedActions out;
  SwfReader r(bytes);
  while (!r.AtEnd()) {
    DecodedAction a;
    a.offset = r.Position();
    a.code = r.U8();
    // Only codes from 0x80 up carry a length and data; lower codes are a single byte and keep an
    // empty data vector.
    if (a.code >= 0x80) {
      // A cut-off or overlong action is not stored: the actions decoded so far are returned with
      // problem set.
      if (r.Remaining() < 2) {
        out.problem = "action at offset " + std::to_string(a.offset) + " has a cut-off length";
        return out;
      }
      const uint16_t length = r.U16();
      if (length > r.Remaining()) {
        out.problem = "action at offset " + std::to_string(a.offset) + " states " + std::to_string(length) +
                      " bytes but only " + std::to_string(r.Remaining()) + " remain";
        return out;
      }
      const auto data = r.Bytes(length);
      a.data.assign(data.begin(), data.end());
    }
    out.actions.push_back(std::move(a));
    // Decoding stops at the first ActionEnd, so bytes after it are neither decoded nor reported.
    if (out.actions.back().code == action::kEnd) return out;
  }
  // Reached only when the bytes run out before any ActionEnd.
  out.problem = "actions have no ActionEnd";
  return out;
}

std::string FormatAction(const DecodedAction& a) {
  if (a.code == action::kEnd) return "End";
  if (a.code < 0x80) return CodeName(a.code);
  SwfReader r(a.data);
  try {
    std::string out;
    switch (a.code) {
      case action::kConstantPool: {
        const uint16_t count = r.U16();
        out = "ConstantPool";
        for (uint16_t i = 0; i < count; ++i) out += (i ? ", " : " ") + Quoted(r.String());
        break;
      }
      case action::kPush: out = FormatPush(r); break;
      case action::kGotoFrame: out = "GotoFrame " + std::to_string(r.U16()); break;
      case action::kGetUrl: {
        const std::string url = r.String();
        out = "GetURL " + Quoted(url) + ", " + Quoted(r.String());
        break;
      }
      case action::kGotoLabel: out = "GotoLabel " + Quoted(r.String()); break;
      case action::kStoreRegister: out = "StoreRegister " + std::to_string(r.U8()); break;
      case action::kGetUrl2: out = "GetURL2 " + std::to_string(r.U8()); break;
      case action::kJump:
      case action::kIf: {
        const int16_t offset = r.S16();
        // Branch offsets count from the end of this five-byte action (code, two length bytes, two
        // data bytes): a Jump at offset 10 with offset -15 targets offset 0. The "; to offset"
        // part is a comment to the lexer, so reading the line back keeps only the relative offset.
        const int64_t target = static_cast<int64_t>(a.offset) + 5 + offset;
        out = std::string(a.code == action::kJump ? "Jump " : "If ") + std::to_string(offset) +
              "  ; to offset " + std::to_string(target);
        break;
      }
      default:
        // Codes with no layout here return at once with their raw data as hex, in the assembler's
        // action form, so the extra-bytes check below does not apply to them.
        return CodeName(a.code) + (a.data.empty() ? "" : " " + Hex(a.data));
    }
    // Data left after the known layout is shown after ';', which the lexer treats as a comment.
    if (!r.AtEnd()) out += "  ; " + std::to_string(r.Remaining()) + " extra bytes: " + Hex(r.Bytes(r.Remaining()));
    return out;
  } catch (const SwfError& e) {
    return CodeName(a.code) + " " + Hex(a.data) + "  ; malformed: " + e.Message();
  }
}

}  // namespace runvex::swf
