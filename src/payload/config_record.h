// The projector configuration record: 50,280 bytes of fixed-layout fields
// (config_fields.def) that travel as the payload item "Ini information".
// The engine reads every field through the accessors here; the all-zero
// record is what a payload without the item gives.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <type_traits>

#include "payload/config_fields.h"

namespace runvex::payload {

// A value that does not fit its field (a text longer than its area).
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One Setup dialog font. The face name points into the record.
struct FontSpec {
  int32_t color = 0;
  int32_t height = 0;
  std::string_view face_name;
  int32_t pitch = 0;
  int32_t size = 0;
  int32_t style = 0;  // bold, italic, underline, strike-out as bits 0 to 3
};

// Little-endian access to record bytes.
inline int32_t LoadInt32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
inline void StoreInt32(uint8_t* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
}

// A text area read to its first NUL, or to its end when it holds none.
std::string_view TextInArea(std::span<const uint8_t> area);

// A read-only view of an Int32s field.
class Int32List {
 public:
  explicit Int32List(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t size() const { return bytes_.size() / 4; }
  int32_t operator[](size_t i) const { return LoadInt32(bytes_.data() + 4 * i); }

 private:
  std::span<const uint8_t> bytes_;
};

// A read-only view of a Fonts field.
class FontList {
 public:
  explicit FontList(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t size() const { return bytes_.size() / kFontSpecSize; }
  FontSpec operator[](size_t i) const;

 private:
  std::span<const uint8_t> bytes_;
};

// The value type each field type reads as.
template <FieldType T> struct FieldValue;
template <> struct FieldValue<FieldType::kByte> { using Type = uint8_t; };
template <> struct FieldValue<FieldType::kInt32> { using Type = int32_t; };
template <> struct FieldValue<FieldType::kUInt32> { using Type = uint32_t; };
template <> struct FieldValue<FieldType::kText> { using Type = std::string_view; };
template <> struct FieldValue<FieldType::kBytes> { using Type = std::span<const uint8_t>; };
template <> struct FieldValue<FieldType::kInt32s> { using Type = Int32List; };
template <> struct FieldValue<FieldType::kFonts> { using Type = FontList; };

class ConfigRecord {
 public:
  ConfigRecord() : bytes_{} {}

  // The record from the payload item: a shorter item leaves the remaining
  // bytes zero; bytes beyond the record's size are not part of it.
  static ConfigRecord FromPayload(std::span<const uint8_t> item);

  std::span<const uint8_t, kConfigRecordSize> Bytes() const { return bytes_; }
  std::span<uint8_t, kConfigRecordSize> MutableBytes() { return bytes_; }
  std::span<const uint8_t> Area(Field f) const {
    return std::span<const uint8_t>(bytes_).subspan(InfoOf(f).offset, InfoOf(f).Size());
  }

  // Scalars: uint8_t for Byte, int32_t for Int32, uint32_t for UInt32 fields;
  // std::string_view for Text fields. A type that does not match the field's
  // is a programming error (std::logic_error).
  template <typename T>
  T Get(Field f) const;
  template <typename T>
  void Set(Field f, T value);

  // Text fields hold ANSI bytes; throws ConfigError when `bytes` is longer
  // than the area. The rest of the area is cleared.
  void SetText(Field f, std::string_view bytes);

  std::span<const uint8_t> ByteArray(Field f) const;
  Int32List Int32Array(Field f) const;
  void SetInt32At(Field f, size_t index, int32_t value);
  FontList Fonts(Field f) const;

  // One accessor per field, named after it.
#define RUNVEX_CONFIG_FIELD(name, offset, type, count, format) \
  FieldValue<FieldType::k##type>::Type name() const { return Read<FieldType::k##type>(Field::name); }
#include "payload/config_fields.def"
#undef RUNVEX_CONFIG_FIELD

  // TransparentColor holds the marker, not a colour.
  bool TransparentColorIsMovieBackground() const { return TransparentColor() == kMovieBackgroundColour; }

  bool operator==(const ConfigRecord&) const = default;

 private:
  template <FieldType T>
  typename FieldValue<T>::Type Read(Field f) const {
    if constexpr (T == FieldType::kByte) return Get<uint8_t>(f);
    else if constexpr (T == FieldType::kInt32) return Get<int32_t>(f);
    else if constexpr (T == FieldType::kUInt32) return Get<uint32_t>(f);
    else if constexpr (T == FieldType::kText) return Get<std::string_view>(f);
    else if constexpr (T == FieldType::kBytes) return ByteArray(f);
    else if constexpr (T == FieldType::kInt32s) return Int32Array(f);
    else return Fonts(f);
  }
  const FieldInfo& Expect(Field f, FieldType type) const;

  std::array<uint8_t, kConfigRecordSize> bytes_;
};

template <typename T>
T ConfigRecord::Get(Field f) const {
  if constexpr (std::is_same_v<T, uint8_t>) {
    return bytes_[Expect(f, FieldType::kByte).offset];
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return LoadInt32(bytes_.data() + Expect(f, FieldType::kInt32).offset);
  } else if constexpr (std::is_same_v<T, uint32_t>) {
    return static_cast<uint32_t>(LoadInt32(bytes_.data() + Expect(f, FieldType::kUInt32).offset));
  } else {
    static_assert(std::is_same_v<T, std::string_view>, "Get takes uint8_t, int32_t, uint32_t or std::string_view");
    const FieldInfo& info = Expect(f, FieldType::kText);
    return TextInArea(std::span<const uint8_t>(bytes_).subspan(info.offset, info.count));
  }
}

template <typename T>
void ConfigRecord::Set(Field f, T value) {
  if constexpr (std::is_same_v<T, uint8_t>) {
    bytes_[Expect(f, FieldType::kByte).offset] = value;
  } else if constexpr (std::is_same_v<T, int32_t>) {
    StoreInt32(bytes_.data() + Expect(f, FieldType::kInt32).offset, value);
  } else {
    static_assert(std::is_same_v<T, uint32_t>, "Set takes uint8_t, int32_t or uint32_t");
    StoreInt32(bytes_.data() + Expect(f, FieldType::kUInt32).offset, static_cast<int32_t>(value));
  }
}

}  // namespace runvex::payload
