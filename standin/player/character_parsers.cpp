// DefineEditText and DefineSound (the character id is read by the caller).
#include "standin/player/tag_parsers.h"

namespace runvex::standin {

// The two flag bytes decide which optional fields follow, and the fields are read in the order
// they are stored, so the reads below must keep their order.
EditTextCharacter ReadEditText(BitReader& r) {
  EditTextCharacter t;
  t.bounds = ReadRect(r);
  const uint8_t f1 = r.U8();
  const uint8_t f2 = r.U8();
  const bool has_text = f1 & 0x80;
  t.word_wrap = f1 & 0x40;
  t.multiline = f1 & 0x20;
  t.password = f1 & 0x10;
  t.read_only = f1 & 0x08;
  const bool has_color = f1 & 0x04;
  const bool has_max_length = f1 & 0x02;
  const bool has_font = f1 & 0x01;
  const bool has_font_class = f2 & 0x80;
  t.auto_size = f2 & 0x40;
  const bool has_layout = f2 & 0x20;
  t.no_select = f2 & 0x10;
  t.border = f2 & 0x08;
  t.html = f2 & 0x02;
  if (has_font) t.font_id = r.U16();
  // The string is read only to move past it, and its value is dropped.
  if (has_font_class) r.String();
  if (has_font) t.font_height = r.U16();
  if (has_color) t.color = ReadRgba(r);
  if (has_max_length) t.max_length = r.U16();
  if (has_layout) {
    t.align = r.U8();
    r.U16();  // left margin
    r.U16();  // right margin
    r.U16();  // indent
    r.U16();  // leading
  }
  // The variable name is always present, while the initial text follows only when has_text is set.
  t.variable = r.String();
  if (has_text) t.initial_text = r.String();
  return t;
}

SoundCharacter ReadSound(BitReader& r) {
  static constexpr uint32_t kRates[4] = {5512, 11025, 22050, 44100};
  SoundCharacter s;
  s.format = static_cast<uint8_t>(r.UB(4));
  // Two bits index the four rates, so the index is at most 3 and stays in range. Example: 3 gives
  // 44100.
  s.rate = kRates[r.UB(2)];
  s.sixteen_bit = r.UB(1) != 0;
  s.stereo = r.UB(1) != 0;
  s.sample_count = r.U32();
  // Everything left in the record becomes the sample data.
  const auto data = r.Bytes(r.Remaining());
  s.data.assign(data.begin(), data.end());
  return s;
}

}  // namespace runvex::standin
