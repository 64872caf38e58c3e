/*
 * Builds the record a new project starts from and the byte mask telling which record bytes a
 * project file's field values account for. RepresentedBytes walks the field table once: numbers
 * and arrays mark their whole span, texts go through MarkText, and font arrays repeat that per
 * font and per font member.
 */
#include "builder/record_coverage.h"

#include <algorithm>

namespace runvex::builder {
namespace {

using payload::kConfigRecordSize;

// Marks a text area's characters and the NUL after them (none when the text fills the area).
void MarkText(std::vector<bool>& mask, const payload::ConfigRecord& r, size_t offset, size_t area) {
  const auto bytes = r.Bytes().subspan(offset, area);
  // A 3-character text in a 10-byte area marks 4 bytes; a text with no NUL inside its 10 bytes
  // marks all 10, since min caps the count at the area.
  const size_t used = std::min(payload::TextInArea(bytes).size() + 1, area);
  std::fill_n(mask.begin() + static_cast<std::ptrdiff_t>(offset), used, true);
}

}  // namespace

payload::ConfigRecord PackagedDefaults() {
  payload::ConfigRecord r;
  r.Set<int32_t>(payload::Field::FollowSpeed, 5);
  r.Set<int32_t>(payload::Field::OnTopBounce, 5);
  r.Set<int32_t>(payload::Field::BounceSpeed, 5);
  return r;
}

std::vector<bool> RepresentedBytes(const payload::ConfigRecord& r) {
  std::vector<bool> mask(kConfigRecordSize, false);
  for (const payload::FieldInfo& f : payload::kConfigFields) {
    if (f.type == payload::FieldType::kText) {
      MarkText(mask, r, f.offset, f.count);
    } else if (f.type == payload::FieldType::kFonts) {
      for (uint32_t i = 0; i < f.count; ++i) {
        // Font member offsets are relative to the start of their own font spec, so each member is
        // placed at the spec's base plus its offset.
        const size_t base = f.offset + i * payload::kFontSpecSize;
        for (const payload::FontMemberInfo& m : payload::kFontMembers) {
          if (m.type == payload::FieldType::kText)
            MarkText(mask, r, base + m.offset, m.size);
          else
            std::fill_n(mask.begin() + static_cast<std::ptrdiff_t>(base + m.offset), m.size, true);
        }
      }
    } else {
      std::fill_n(mask.begin() + f.offset, f.Size(), true);
    }
  }
  return mask;
}

}  // namespace runvex::builder
