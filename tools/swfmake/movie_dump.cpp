/*
 * Turns a parsed movie into a text listing. DumpMovie writes the header and then one line per tag,
 * using TagName for the tag's name and DescribeTag for a summary of its fields. DescribeTag hands
 * the tag's data to Details, which picks a per-code decoder that reads the fields in the order
 * they appear in the data. PlaceObject2 and EditText are the longer decoders; ReadRect, Pixels,
 * Fixed and Color format the values they read. DoAction tags are also run through the action
 * disassembler, and the reader's recorded problems close the listing.
 */
#include "swfmake/movie_dump.h"

#include <cstdio>
#include <sstream>

#include "swfmake/action_disassembler.h"
#include "swfmake/shape_builder.h"
#include "swfmake/sound_data.h"
#include "swfmake/swf_error.h"
#include "swfmake/swf_reader.h"

namespace runvex::swf {
namespace {

// Twips are twentieths of a pixel, so whole pixels print as integers: 40 gives "2", while 30 gives
// "1.50" and -30 gives "-1.50".
std::string Pixels(int32_t twips) {
  char buf[32];
  if (twips % 20 == 0) std::snprintf(buf, sizeof buf, "%d", twips / 20);
  else std::snprintf(buf, sizeof buf, "%.2f", twips / 20.0);
  return buf;
}

std::string Color(uint8_t r, uint8_t g, uint8_t b) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", r, g, b);
  return buf;
}

// A rectangle is bit-packed: a 5-bit field width, then four signed fields of that width. It starts
// on a byte boundary, and the trailing Align lets the next byte-sized read start cleanly.
std::string ReadRect(SwfReader& r) {
  r.Align();
  const int bits = static_cast<int>(r.UB(5));
  const int32_t xmin = r.SB(bits), xmax = r.SB(bits), ymin = r.SB(bits), ymax = r.SB(bits);
  r.Align();
  return "(" + Pixels(xmin) + "," + Pixels(ymin) + ")-(" + Pixels(xmax) + "," + Pixels(ymax) + ")";
}

// The value is 16.16 fixed point, so 65536 prints as "1" and 32768 as "0.5".
std::string Fixed(int32_t value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", value / 65536.0);
  return buf;
}

// Each flag bit says whether an optional field is present, so the checks must follow the field
// order in the data. The depth comes before all of them.
std::string PlaceObject2(SwfReader& r) {
  const uint8_t flags = r.U8();
  std::string out = "depth=" + std::to_string(r.U16());
  if (flags & 0x01) out += " move";
  if (flags & 0x02) out += " id=" + std::to_string(r.U16());
  // Inside the matrix, scale and skew each have their own presence bit, but the translation is
  // always there. The matrix ends on a byte boundary.
  if (flags & 0x04) {
    if (r.UB(1)) {
      const int bits = static_cast<int>(r.UB(5));
      const int32_t sx = r.SB(bits), sy = r.SB(bits);
      out += " scale=" + Fixed(sx) + "," + Fixed(sy);
    }
    if (r.UB(1)) {
      const int bits = static_cast<int>(r.UB(5));
      const int32_t r0 = r.SB(bits), r1 = r.SB(bits);
      out += " skew=" + Fixed(r0) + "," + Fixed(r1);
    }
    const int bits = static_cast<int>(r.UB(5));
    const int32_t tx = r.SB(bits), ty = r.SB(bits);
    out += " x=" + Pixels(tx) + " y=" + Pixels(ty);
    r.Align();
  }
  // Colour transforms are not decoded, so the fields after one are not shown.
  if (flags & 0x08) return out + " (colour transform)";
  if (flags & 0x10) out += " ratio=" + std::to_string(r.U16());
  if (flags & 0x20) out += " name=\"" + r.String() + "\"";
  return out;
}

// The fields are read strictly in their stored order. The two flag bytes read first decide which
// of the later fields exist.
std::string EditText(SwfReader& r) {
  std::string out = "id=" + std::to_string(r.U16());
  out += " bounds=" + ReadRect(r);
  const uint8_t f1 = r.U8(), f2 = r.U8();
  if (f1 & 0x01) {
    out += " font=" + std::to_string(r.U16());
    out += " height=" + Pixels(r.U16());
  }
  if (f2 & 0x80) out += " fontclass=\"" + r.String() + "\"";
  if (f1 & 0x04) {
    const uint8_t cr = r.U8(), cg = r.U8(), cb = r.U8(), ca = r.U8();
    out += " color=" + Color(cr, cg, cb);
    // Alpha is shown only when the colour is not opaque, appended to the colour: red at alpha 0x80
    // prints as "#ff000080".
    if (ca != 255) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%02x", ca);
      out += buf;
    }
  }
  if (f1 & 0x02) out += " maxlength=" + std::to_string(r.U16());
  // Codes 0 to 3 print as names and any other code prints as its number. The 8 bytes of layout
  // fields that follow the alignment byte are skipped so that the variable name is read from the
  // right place.
  if (f2 & 0x20) {
    static constexpr const char* kAlign[] = {"left", "right", "center", "justify"};
    const uint8_t align = r.U8();
    out += std::string(" align=") + (align < 4 ? kAlign[align] : std::to_string(align).c_str());
    r.Bytes(8);
  }
  out += " var=\"" + r.String() + "\"";
  if (f1 & 0x80) out += " text=\"" + r.String() + "\"";
  static constexpr struct {
    int byte;
    uint8_t bit;
    const char* name;
  } kFlags[] = {{1, 0x40, "wordwrap"}, {1, 0x20, "multiline"}, {1, 0x10, "password"}, {1, 0x08, "readonly"},
                {2, 0x40, "autosize"}, {2, 0x10, "noselect"},  {2, 0x08, "border"},   {2, 0x02, "html"},
                {2, 0x01, "useoutlines"}};
  // These flags come from the two flag bytes already read, so they are listed after the fields
  // without reading anything more; byte 1 means f1 and byte 2 means f2.
  for (const auto& f : kFlags) {
    if ((f.byte == 1 ? f1 : f2) & f.bit) out += std::string(" ") + f.name;
  }
  return out;
}

// An empty result means the tag has no decoder here, and DumpMovie then prints only the tag's
// header line.
std::string Details(uint16_t code, SwfReader& r) {
  switch (code) {
    case tag::kSetBackgroundColor: {
      const uint8_t cr = r.U8(), cg = r.U8(), cb = r.U8();
      return Color(cr, cg, cb);
    }
    case tag::kDefineShape:
    case tag::kDefineShape2:
    case tag::kDefineShape3: {
      std::string out = "id=" + std::to_string(r.U16());
      return out + " bounds=" + ReadRect(r);
    }
    case tag::kPlaceObject2: return PlaceObject2(r);
    case tag::kRemoveObject2: return "depth=" + std::to_string(r.U16());
    case tag::kFrameLabel: {
      std::string out = "\"" + r.String() + "\"";
      // The anchor byte is optional, so the end of the data is checked before it is read.
      if (!r.AtEnd() && r.U8() == 1) out += " anchor";
      return out;
    }
    case tag::kDefineEditText: return EditText(r);
    case tag::kDefineFont2: {
      std::string out = "id=" + std::to_string(r.U16());
      const uint8_t flags = r.U8();
      // The byte after the flags is skipped; the name length follows it.
      r.U8();
      const uint8_t name_length = r.U8();
      const auto name = r.Bytes(name_length);
      out += " name=\"" + std::string(name.begin(), name.end()) + "\"";
      out += " glyphs=" + std::to_string(r.U16());
      if (flags & 0x01) out += " bold";
      if (flags & 0x02) out += " italic";
      return out;
    }
    case tag::kDefineSound: {
      std::string out = "id=" + std::to_string(r.U16());
      // All four fields share one byte, 4+2+1+1 bits. The 2-bit rate code is turned into hertz by
      // SoundRateHz.
      const uint32_t format = r.UB(4), rate = r.UB(2), size = r.UB(1), type = r.UB(1);
      out += " format=" + std::to_string(format) + " rate=" + std::to_string(SoundRateHz(static_cast<uint8_t>(rate))) +
             " bits=" + (size ? "16" : "8") + " channels=" + (type ? "2" : "1");
      out += " samples=" + std::to_string(r.U32());
      // Whatever follows the sample count is reported only as a byte count.
      return out + " data=" + std::to_string(r.Remaining()) + " bytes";
    }
    case tag::kStartSound: {
      std::string out = "id=" + std::to_string(r.U16());
      const uint8_t flags = r.U8();
      if (flags & 0x20) out += " stop";
      if (flags & 0x10) out += " nomultiple";
      // The two 32-bit values are skipped so that the loop count, which follows them, is read at
      // the right offset.
      if (flags & 0x01) r.U32();
      if (flags & 0x02) r.U32();
      if (flags & 0x04) out += " loops=" + std::to_string(r.U16());
      return out;
    }
    default: return "";
  }
}

}  // namespace

// Codes not in this table print as "Unknown"; DumpMovie still shows the number beside the name.
std::string TagName(uint16_t code) {
  switch (code) {
    case 0: return "End";
    case 1: return "ShowFrame";
    case 2: return "DefineShape";
    case 4: return "PlaceObject";
    case 5: return "RemoveObject";
    case 6: return "DefineBits";
    case 7: return "DefineButton";
    case 8: return "JPEGTables";
    case 9: return "SetBackgroundColor";
    case 10: return "DefineFont";
    case 11: return "DefineText";
    case 12: return "DoAction";
    case 13: return "DefineFontInfo";
    case 14: return "DefineSound";
    case 15: return "StartSound";
    case 18: return "SoundStreamHead";
    case 19: return "SoundStreamBlock";
    case 20: return "DefineBitsLossless";
    case 21: return "DefineBitsJPEG2";
    case 22: return "DefineShape2";
    case 24: return "Protect";
    case 26: return "PlaceObject2";
    case 28: return "RemoveObject2";
    case 32: return "DefineShape3";
    case 33: return "DefineText2";
    case 34: return "DefineButton2";
    case 37: return "DefineEditText";
    case 39: return "DefineSprite";
    case 43: return "FrameLabel";
    case 45: return "SoundStreamHead2";
    case 48: return "DefineFont2";
    case 59: return "DoInitAction";
    case 69: return "FileAttributes";
    case 77: return "Metadata";
    default: return "Unknown";
  }
}

std::string DescribeTag(const ParsedMovie& movie, const TagInfo& tag) {
  SwfReader r(movie.TagData(tag));
  // A SwfError thrown while decoding becomes the summary itself. One bad tag therefore cannot stop
  // DumpMovie from listing the tags after it.
  try {
    return Details(tag.code, r);
  } catch (const SwfError& e) {
    return "malformed: " + e.Message();
  }
}

std::string DumpMovie(const ParsedMovie& movie) {
  std::ostringstream out;
  const MovieHeader& h = movie.header;
  char rate[32];
  // The frame rate is 8.8 fixed point: 0x1800 (6144) / 256 gives "24".
  std::snprintf(rate, sizeof rate, "%g", h.frame_rate / 256.0);
  // The frame size is the rectangle's width and height: twips 0 to 11000 print as 550.
  out << "signature " << h.signature << "\n"
      << "version " << int{h.version} << "\n"
      << "file length " << h.file_length << "\n"
      << "frame size " << Pixels(h.xmax - h.xmin) << "x" << Pixels(h.ymax - h.ymin) << " px (twips " << h.xmin << ","
      << h.xmax << "," << h.ymin << "," << h.ymax << "; " << h.rect_bits << "-bit fields)\n"
      << "frame rate " << rate << "\n"
      << "frame count " << h.frame_count << "\n"
      << "tags " << movie.tags.size() << "\n";
  for (const TagInfo& tag : movie.tags) {
    char head[96];
    std::snprintf(head, sizeof head, "%8zu  %-18s code=%-3u length=%u%s", tag.offset, TagName(tag.code).c_str(),
                  tag.code, tag.length, tag.long_form ? " (long)" : "");
    out << head;
    const std::string details = DescribeTag(movie, tag);
    if (!details.empty()) out << "  " << details;
    out << "\n";
    // Action offsets come from the disassembler and are printed indented under the tag. A decoding
    // problem is shown after the actions that decoded.
    if (tag.code == tag::kDoAction) {
      const DecodedActions actions = DecodeActions(movie.TagData(tag));
      for (const DecodedAction& a : actions.actions) {
        char offset[16];
        std::snprintf(offset, sizeof offset, "%6zu", a.offset);
        out << "          " << offset << "  " << FormatAction(a) << "\n";
      }
      if (actions.problem) out << "          problem: " << *actions.problem << "\n";
    }
  }
  // Reader problems go last, so a malformed movie still lists every tag found before the fault.
  for (const std::string& p : movie.problems) out << "problem: " << p << "\n";
  return out.str();
}

}  // namespace runvex::swf
