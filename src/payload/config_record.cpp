/*
 * Each typed accessor here first calls Expect, which looks up the field's table entry and throws
 * std::logic_error when its declared type differs from the one asked for, then slices the fixed
 * record at that entry's offset and size. Views and string_views handed out point into the
 * record's own bytes, so they live only as long as the record and show later writes.
 */
#include "payload/config_record.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace runvex::payload {

// With no NUL in the area, all of it is returned, so a text exactly as long as its field reads
// back whole.
std::string_view TextInArea(std::span<const uint8_t> area) {
  const auto end = std::find(area.begin(), area.end(), uint8_t{0});
  return std::string_view(reinterpret_cast<const char*>(area.data()), static_cast<size_t>(end - area.begin()));
}

FontSpec FontList::operator[](size_t i) const {
  const uint8_t* p = bytes_.data() + i * kFontSpecSize;
  FontSpec font;
  font.color = LoadInt32(p + kFontMembers[0].offset);
  font.height = LoadInt32(p + kFontMembers[1].offset);
  font.face_name = TextInArea(std::span<const uint8_t>(p + kFontMembers[2].offset, kFontFaceNameSize));
  font.pitch = LoadInt32(p + kFontMembers[3].offset);
  font.size = LoadInt32(p + kFontMembers[4].offset);
  font.style = LoadInt32(p + kFontMembers[5].offset);
  return font;
}

ConfigRecord ConfigRecord::FromPayload(std::span<const uint8_t> item) {
  ConfigRecord r;
  // An item of 100 bytes fills bytes 0 to 99 and leaves the rest zero; a longer item is cut at
  // kConfigRecordSize.
  const size_t n = std::min(item.size(), kConfigRecordSize);
  if (n > 0) std::memcpy(r.bytes_.data(), item.data(), n);
  return r;
}

const FieldInfo& ConfigRecord::Expect(Field f, FieldType type) const {
  const FieldInfo& info = InfoOf(f);
  if (info.type != type)
    throw std::logic_error("Configuration field " + std::string(info.name) + " read or written as another type");
  return info;
}

void ConfigRecord::SetText(Field f, std::string_view text) {
  const FieldInfo& info = Expect(f, FieldType::kText);
  if (text.size() > info.count)
    throw ConfigError("Text of " + std::to_string(text.size()) + " bytes is longer than the " +
                      std::to_string(info.count) + " bytes of configuration field " + std::string(info.name));
  uint8_t* p = bytes_.data() + info.offset;
  // The whole area is cleared first, so a shorter new text leaves no tail of the old one behind
  // its NUL.
  std::memset(p, 0, info.count);
  if (!text.empty()) std::memcpy(p, text.data(), text.size());
}

std::span<const uint8_t> ConfigRecord::ByteArray(Field f) const {
  const FieldInfo& info = Expect(f, FieldType::kBytes);
  return std::span<const uint8_t>(bytes_).subspan(info.offset, info.count);
}

Int32List ConfigRecord::Int32Array(Field f) const {
  const FieldInfo& info = Expect(f, FieldType::kInt32s);
  return Int32List(std::span<const uint8_t>(bytes_).subspan(info.offset, info.Size()));
}

void ConfigRecord::SetInt32At(Field f, size_t index, int32_t value) {
  const FieldInfo& info = Expect(f, FieldType::kInt32s);
  if (index >= info.count)
    throw std::out_of_range("Index " + std::to_string(index) + " outside configuration field " +
                            std::string(info.name));
  StoreInt32(bytes_.data() + info.offset + 4 * index, value);
}

FontList ConfigRecord::Fonts(Field f) const {
  const FieldInfo& info = Expect(f, FieldType::kFonts);
  return FontList(std::span<const uint8_t>(bytes_).subspan(info.offset, info.Size()));
}

}  // namespace runvex::payload
