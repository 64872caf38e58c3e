// The table of configuration record fields (config_fields.def): names,
// offsets, types and sizes. The typed accessors of ConfigRecord, the
// builder's project-file form and its dump are all driven by this one table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace runvex::payload {

inline constexpr size_t kConfigRecordSize = 50280;

enum class FieldType : uint8_t { kByte, kInt32, kUInt32, kText, kBytes, kInt32s, kFonts };

// How a value is written in a project file; see config_fields.def.
enum class FieldFormat : uint8_t { kNumber, kColour, kColourOrMovie, kBits, kCount };

enum class Field : uint16_t {
#define RUNVEX_CONFIG_FIELD(name, offset, type, count, format) name,
#include "payload/config_fields.def"
#undef RUNVEX_CONFIG_FIELD
};

inline constexpr size_t kFieldCount = 0
#define RUNVEX_CONFIG_FIELD(name, offset, type, count, format) +1
#include "payload/config_fields.def"
#undef RUNVEX_CONFIG_FIELD
    ;

// A font record of the Setup dialog (an element of SetupFonts).
inline constexpr size_t kFontSpecSize = 1044;
inline constexpr size_t kFontFaceNameSize = 1024;

struct FontMemberInfo {
  std::string_view name;
  uint32_t offset;  // inside the font record
  FieldType type;   // kInt32 or kText
  uint32_t size;
  FieldFormat format;
};

inline constexpr std::array<FontMemberInfo, 6> kFontMembers = {{
    {"Color", 0, FieldType::kInt32, 4, FieldFormat::kColour},
    {"Height", 4, FieldType::kInt32, 4, FieldFormat::kNumber},
    {"FaceName", 8, FieldType::kText, kFontFaceNameSize, FieldFormat::kNumber},
    {"Pitch", 1032, FieldType::kInt32, 4, FieldFormat::kNumber},
    {"Size", 1036, FieldType::kInt32, 4, FieldFormat::kNumber},
    {"Style", 1040, FieldType::kInt32, 4, FieldFormat::kNumber},
}};

struct FieldInfo {
  Field id;
  std::string_view name;
  uint32_t offset;
  FieldType type;
  uint32_t count;  // 1 for scalars, bytes for texts, elements for arrays
  FieldFormat format;

  // Bytes the field occupies in the record.
  constexpr uint32_t Size() const {
    switch (type) {
      case FieldType::kByte: return 1;
      case FieldType::kInt32:
      case FieldType::kUInt32: return 4;
      case FieldType::kText:
      case FieldType::kBytes: return count;
      case FieldType::kInt32s: return 4 * count;
      case FieldType::kFonts: return static_cast<uint32_t>(kFontSpecSize) * count;
    }
    return 0;
  }
  constexpr bool IsScalar() const {
    return type == FieldType::kByte || type == FieldType::kInt32 || type == FieldType::kUInt32;
  }
};

inline constexpr std::array<FieldInfo, kFieldCount> kConfigFields = {{
#define RUNVEX_CONFIG_FIELD(name, offset, type, count, format) \
  {Field::name, #name, offset, FieldType::k##type, count, FieldFormat::k##format},
#include "payload/config_fields.def"
#undef RUNVEX_CONFIG_FIELD
}};

constexpr const FieldInfo& InfoOf(Field f) { return kConfigFields[static_cast<size_t>(f)]; }

// The field of that exact name (case-sensitive), or null.
const FieldInfo* FindField(std::string_view name);

// The font member of that exact name, or null.
const FontMemberInfo* FindFontMember(std::string_view name);

// The marker value of TransparentColor: take the movie's background colour.
inline constexpr int32_t kMovieBackgroundColour = 0x1FFFFFFF;

}  // namespace runvex::payload
