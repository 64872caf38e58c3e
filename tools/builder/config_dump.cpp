/*
 * Turns a configuration record back into project-file text. DumpConfig walks the field table in
 * record order and compares each field with PackagedDefaults(). It writes a field when its value
 * differs or when it has an author default, formatting it through ValueText (numbers through
 * NumberText, texts through TomlString). It then checks every record byte against RepresentedBytes
 * and writes the non-zero bytes that no field covers as hex runs under [raw].
 */
#include "builder/config_dump.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "builder/author_defaults.h"
#include "builder/record_coverage.h"
#include "builder/windows1252.h"

namespace runvex::builder {

using payload::ConfigRecord;
using payload::FieldFormat;
using payload::FieldInfo;
using payload::FieldType;

namespace {

std::string Hex32(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

std::string NumberText(int64_t v, FieldType type, FieldFormat format) {
  const auto bits = static_cast<uint32_t>(v);
  switch (format) {
    // The movie sentinel prints as "movie"; any other value falls through to the colour rules.
    case FieldFormat::kColourOrMovie:
      if (static_cast<int32_t>(bits) == payload::kMovieBackgroundColour) return "\"movie\"";
      [[fallthrough]];
    case FieldFormat::kColour:
      // Only values whose top byte is zero read as colours. For example, 0x00332211 becomes
      // "#112233", and 0x01332211 becomes "0x01332211".
      if ((bits & 0xFF000000u) == 0) {
        char buf[16];
        // 0x00BBGGRR as "#RRGGBB".
        std::snprintf(buf, sizeof buf, "\"#%02X%02X%02X\"", bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
        return buf;
      }
      return Hex32(bits);
    case FieldFormat::kBits:
      // Values with the top bit set print in hex, where decimal would be a ten-digit number. For
      // example, 0x80000001 prints as "0x80000001" and 5 prints as "5".
      return (bits & 0x80000000u) ? Hex32(bits) : std::to_string(bits);
    default:
      // For kUInt32 only the low 32 bits are printed, unsigned. Other types print v signed, which
      // for kByte is always 0..255.
      return type == FieldType::kUInt32 ? std::to_string(bits) : std::to_string(v);
  }
}

int64_t ScalarAt(const uint8_t* p, FieldType type) {
  if (type == FieldType::kByte) return *p;
  // Reading kUInt32 through uint32_t keeps 0xFFFFFFFF as 4294967295 rather than -1.
  if (type == FieldType::kUInt32) return static_cast<uint32_t>(payload::LoadInt32(p));
  return payload::LoadInt32(p);
}

std::string ValueText(const ConfigRecord& r, const FieldInfo& f) {
  const uint8_t* p = r.Bytes().data() + f.offset;
  switch (f.type) {
    case FieldType::kByte:
    case FieldType::kInt32:
    case FieldType::kUInt32:
      return NumberText(ScalarAt(p, f.type), f.type, f.format);
    case FieldType::kText:
      // f.count is the byte length of the text area.
      return TomlString(payload::TextInArea(std::span<const uint8_t>(p, f.count)));
    case FieldType::kBytes: {
      std::string s = "[";
      for (uint32_t i = 0; i < f.count; ++i) s += (i ? ", " : "") + std::to_string(p[i]);
      return s + "]";
    }
    case FieldType::kInt32s: {
      uint32_t used = f.count;
      while (used > 0 && payload::LoadInt32(p + 4 * (used - 1)) == 0) --used;
      std::string s = "[";
      for (uint32_t i = 0; i < used; ++i) s += (i ? ", " : "") + std::to_string(payload::LoadInt32(p + 4 * i));
      return s + "]";
    }
    case FieldType::kFonts: {
      auto zero = [](const uint8_t* b, size_t n) {
        for (size_t i = 0; i < n; ++i)
          if (b[i]) return false;
        return true;
      };
      uint32_t used = f.count;
      while (used > 0 && zero(p + (used - 1) * payload::kFontSpecSize, payload::kFontSpecSize)) --used;
      std::string s = "[\n";
      for (uint32_t i = 0; i < used; ++i) {
        const uint8_t* font = p + i * payload::kFontSpecSize;
        std::string members;
        for (const payload::FontMemberInfo& m : payload::kFontMembers) {
          const uint8_t* at = font + m.offset;
          std::string value;
          if (m.type == FieldType::kText) {
            const std::string_view text = payload::TextInArea(std::span<const uint8_t>(at, m.size));
            if (!text.empty()) value = TomlString(text);
          } else if (payload::LoadInt32(at) != 0) {
            value = NumberText(payload::LoadInt32(at), m.type, m.format);
          }
          if (!value.empty()) members += (members.empty() ? "" : ", ") + std::string(m.name) + " = " + value;
        }
        // A font with no non-zero member still prints "{}", so the fonts after it keep their
        // positions.
        s += "  { " + members + (members.empty() ? "}," : " },") + "\n";
      }
      return s + "]";
    }
  }
  return {};
}

bool SameBytes(const ConfigRecord& a, const ConfigRecord& b, const FieldInfo& f) {
  const auto x = a.Bytes().subspan(f.offset, f.Size());
  const auto y = b.Bytes().subspan(f.offset, f.Size());
  return std::equal(x.begin(), x.end(), y.begin());
}

// Whether the field's value (not the bytes after a text's NUL) differs.
bool Differs(const ConfigRecord& r, const ConfigRecord& defaults, const FieldInfo& f) {
  // Texts are compared as read through Get, so bytes after the NUL do not count here; they are
  // left for [raw].
  if (f.type == FieldType::kText) return r.Get<std::string_view>(f.id) != defaults.Get<std::string_view>(f.id);
  // Fonts are compared by their printed form, so only the bytes ValueText shows can make them
  // differ.
  if (f.type == FieldType::kFonts) return ValueText(r, f) != ValueText(defaults, f);
  return !SameBytes(r, defaults, f);
}

}  // namespace

std::string TomlString(std::string_view ansi) {
  // The escaping below works on the UTF-8 bytes, after the conversion.
  const std::string utf8 = Windows1252ToUtf8(ansi);
  std::string out = "\"";
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
    }
    char buf[8];
    if (c < 0x20 || c == 0x7F) {
      std::snprintf(buf, sizeof buf, "\\u%04X", c);
      out += buf;
    } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
      // U+0080 to U+009F: the code page's undefined bytes, shown as escapes.
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned char>(utf8[i + 1]));
      out += buf;
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string DumpConfig(const ConfigRecord& r) {
  const ConfigRecord defaults = PackagedDefaults();
  // Fields that projects get a default for are always written: the text then
  // rebuilds this record whether or not the build starts from the defaults.
  std::string out = "[config]\n";
  for (size_t i = 0; i < payload::kFieldCount; ++i) {
    const FieldInfo& f = payload::kConfigFields[i];
    // Fields with an author default are written even when they match PackagedDefaults.
    bool write = Differs(r, defaults, f) || HasAuthorDefault(f.id);
    // A count left out would be taken from its list, so it goes with the list.
    if (f.format == FieldFormat::kCount && i + 1 < payload::kFieldCount)
      write = write || Differs(r, defaults, payload::kConfigFields[i + 1]);
    if (write) out += std::string(f.name) + " = " + ValueText(r, f) + "\n";
  }

  // RepresentedBytes marks the bytes some field value accounts for.
  const std::vector<bool> represented = RepresentedBytes(r);
  const auto bytes = r.Bytes();
  std::string raw;
  size_t i = 0;
  while (i < bytes.size()) {
    // Represented bytes and zero bytes never start a run.
    if (represented[i] || bytes[i] == 0) {
      ++i;
      continue;
    }
    // One line per run of unaccounted bytes; short zero gaps stay inside a run.
    size_t end = i;
    size_t last = i;
    // A run grows until a represented byte, the record's end, or nine zeros after its last
    // non-zero byte. For example, AA at 100, zeros at 101..105 and BB at 106, followed by zeros,
    // give "100 = \"AA 00 00 00 00 00 BB\"".
    while (end < bytes.size() && !represented[end] && end - last <= 8) {
      if (bytes[end] != 0) last = end;
      ++end;
    }
    // The key is the run's decimal byte offset in the record.
    raw += std::to_string(i) + " = \"";
    for (size_t k = i; k <= last; ++k) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%s%02X", k == i ? "" : " ", bytes[k]);
      raw += buf;
    }
    raw += "\"\n";
    // Resumes after the last non-zero byte, so the run's trailing zeros are not printed.
    i = last + 1;
  }
  if (!raw.empty())
    out += "\n# Bytes no field above accounts for (reserved areas, bytes after the end of a text).\n[raw]\n" + raw;
  return out;
}

}  // namespace runvex::builder
