/*
 * Name lookups over kConfigFields and kFontMembers: a linear scan compares whole names exactly, so
 * the first match wins and no match gives null.
 */
#include "payload/config_fields.h"

namespace runvex::payload {

const FieldInfo* FindField(std::string_view name) {
  for (const FieldInfo& f : kConfigFields)
    if (f.name == name) return &f;
  return nullptr;
}

const FontMemberInfo* FindFontMember(std::string_view name) {
  for (const FontMemberInfo& m : kFontMembers)
    if (m.name == name) return &m;
  return nullptr;
}

}  // namespace runvex::payload
