/*
 * Builds a complete SWF file from a movie description. BuildMovie lexes the text and hands the
 * lines to MovieAssembler. Its Run first records the highest character id declared anywhere, then
 * applies the single swf header line, then turns each command into tags appended to body_ in
 * description order. The block commands shape and doaction consume their lines through the
 * matching end. Assemble then prefixes the frame header, compresses with zlib if asked, writes the
 * signature, version and length, and applies any truncation. The sets of defined ids and fonts and
 * the automatic font are state shared between the commands.
 */
#include "swfmake/movie_builder.h"

#include <zlib.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <set>

#include "swfmake/action_assembler.h"
#include "swfmake/description_lexer.h"
#include "swfmake/line_args.h"
#include "swfmake/shape_builder.h"
#include "swfmake/sound_data.h"
#include "swfmake/swf_writer.h"

namespace runvex::swf {
namespace {

// A tag's code shares its 16-bit header word with a 6-bit length, which leaves 10 bits, so 1023 is
// the largest code.
constexpr uint16_t kMaxTagCode = 1023;

std::vector<uint8_t> ReadDiskFile(const std::filesystem::path& path) {
  // Reads the whole file in binary mode; failing to open it and failing to read it both raise
  // SwfError naming the path.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SwfError("cannot open " + path.string());
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw SwfError("cannot read " + path.string());
  return bytes;
}

// The defaults (version 8, 550 by 400 pixels, 12 frames a second) hold when the description has no
// swf line; frame_count and file_length, when set, replace the computed values, and truncate cuts
// the finished file.
struct Header {
  // 0 means no swf line has been seen, since description lines are numbered from 1.
  int line = 0;
  uint8_t version = 8;
  std::string signature;  // empty: FWS or CWS by compression
  double width = 550, height = 400, rate = 12;
  bool compress = false;
  std::optional<uint16_t> frame_count;
  std::optional<uint32_t> file_length;
  std::optional<uint64_t> truncate;
  bool end_tag = true;
};

class MovieAssembler {
 public:
  MovieAssembler(std::vector<DescriptionLine> lines, const BuildOptions& options)
      : lines_(std::move(lines)), options_(options) {}

  std::vector<uint8_t> Run() {
    CollectCharacterIds();
    // The header first: its version decides details of tags written before
    // the line that sets it.
    bool in_block = false;
    for (const DescriptionLine& line : lines_) {
      // tokens[0] always exists because the lexer drops lines without tokens.
      const Token& word = line.tokens[0];
      if (word.quoted || word.has_key) continue;
      // Block bodies are skipped so that a swf word inside a shape or doaction block is not taken
      // as the header; the first end closes the block.
      if (EqualsIgnoreCase(word.text, "shape") || EqualsIgnoreCase(word.text, "doaction")) {
        in_block = true;
      } else if (EqualsIgnoreCase(word.text, "end")) {
        in_block = false;
      } else if (!in_block && EqualsIgnoreCase(word.text, "swf")) {
        LineArgs args(line);
        HeaderCommand(args);
      }
    }
    // Each command returns the index of the next command, which for a block is past its body and
    // its end.
    for (size_t i = 0; i < lines_.size();) i = Command(i);
    if (header_.end_tag) AddTag(tag::kEnd, {});
    return Assemble();
  }

 private:
  // Ids the description defines, so the automatic font can take a free one.
  void CollectCharacterIds() {
    for (const DescriptionLine& line : lines_) {
      const Token& word = line.tokens[0];
      // Only the bare token right after the command word is considered, which is where DefineId
      // reads the id.
      if (line.tokens.size() < 2 || word.quoted || word.has_key) continue;
      for (std::string_view defining : {"shape", "font", "edittext", "sound"}) {
        if (EqualsIgnoreCase(word.text, defining)) {
          const Token& id = line.tokens[1];
          if (!id.quoted && !id.has_key) {
            // Ids that do not parse are reported when their line is built.
            try {
              LineArgs args(line);
              // Taking the maximum over all lines, including those after the first edittext, keeps
              // the automatic font from taking an id that a later line defines.
              max_declared_id_ = std::max<long>(max_declared_id_, static_cast<long>(args.ParseInteger(id, "id", 1, 65535)));
            } catch (const SwfError&) {
            }
          }
        }
      }
    }
  }

  // Handles the command at lines_[i]; returns the index of the next command.
  size_t Command(size_t i) {
    const DescriptionLine& line = lines_[i];
    const Token& first = line.tokens[0];
    LineArgs args(line);
    // args is built first so that this error still names the line.
    if (first.quoted || first.has_key) args.Fail("expected a command");
    const std::string& word = first.text;
    auto is = [&](std::string_view name) { return EqualsIgnoreCase(word, name); };

    if (is("swf")) {
      // Already handled before the other commands.
    } else if (is("background")) {
      const Rgba c = args.ColorAt(0, "background colour");
      // SetBackgroundColor holds RGB only, so an alpha given with #RRGGBBAA is an error and is not
      // silently dropped.
      if (c.has_alpha) args.Fail("the background colour has no alpha");
      args.Finish();
      AddTag(tag::kSetBackgroundColor, {c.r, c.g, c.b});
    } else if (is("shape")) {
      return ShapeCommand(i, args);
    } else if (is("doaction")) {
      return DoActionCommand(i, args);
    } else if (is("showframe") || is("frame")) {
      // The count defaults to one and writes that many ShowFrame tags: showframe 3 adds three tags
      // and adds 3 to frames_, which becomes the header's frame count.
      const int64_t count = args.Has(0) ? args.IntegerAt(0, "frame count", 1, 65535) : 1;
      args.Finish();
      for (int64_t k = 0; k < count; ++k) AddTag(tag::kShowFrame, {});
      frames_ += static_cast<uint32_t>(count);
    } else if (is("label")) {
      SwfWriter w;
      w.String(args.StringAt(0, "frame label"));
      // anchor adds a byte 1 after the label's string; without it the tag ends at the string.
      if (args.Flag("anchor")) w.U8(1);
      args.Finish();
      AddTag(tag::kFrameLabel, w.Take());
    } else if (is("place") || is("move")) {
      PlaceCommand(args, is("move"));
    } else if (is("remove")) {
      const auto depth = RequiredKey(args, "depth", 0, 65535);
      args.Finish();
      SwfWriter w;
      // RemoveObject2 carries only the depth, so no character id is asked for.
      w.U16(static_cast<uint32_t>(depth));
      AddTag(tag::kRemoveObject2, w.Take());
    } else if (is("font")) {
      FontCommand(args);
    } else if (is("edittext")) {
      EditTextCommand(args);
    } else if (is("sound")) {
      SoundCommand(args);
    } else if (is("startsound")) {
      StartSoundCommand(args);
    } else if (is("tag")) {
      const auto code = static_cast<uint16_t>(args.IntegerAt(0, "tag code", 0, kMaxTagCode));
      // length= lets the header state a length other than the data's size, and the long flag
      // forces the 32-bit length form; both are read before HexFrom so that long is not parsed as
      // hex data.
      const auto length = args.KeyInteger("length", 0, 0xFFFFFFFFLL);
      const bool long_form = args.Flag("long");
      const std::vector<uint8_t> data = args.HexFrom(1, "tag data");
      args.Finish();
      AddTag(code, data, long_form, length ? std::optional<uint32_t>(static_cast<uint32_t>(*length)) : std::nullopt);
    } else if (is("bytes")) {
      const std::vector<uint8_t> data = args.HexFrom(0, "bytes");
      args.Finish();
      // Raw bytes go straight into the tag stream with no tag header.
      body_.Bytes(data);
    } else if (is("noend")) {
      args.Finish();
      header_.end_tag = false;
    } else if (is("end")) {
      // Every matching end is consumed by its block command, so an end that reaches here has no
      // open block.
      args.Fail("'end' without a shape or doaction block");
    } else {
      args.Fail("unknown command '" + word + "'");
    }
    return i + 1;
  }

  static int64_t RequiredKey(LineArgs& args, std::string_view key, int64_t min, int64_t max) {
    const auto value = args.KeyInteger(key, min, max);
    // Fail throws, so *value is read only when the key was given.
    if (!value) args.Fail("missing " + std::string(key) + "=");
    return *value;
  }

  void HeaderCommand(LineArgs& args) {
    // header_.line starts at 0 and line numbers start at 1, so a second swf line fails here and
    // the message names the first one.
    if (header_.line) args.Fail("the swf header is already given on line " + std::to_string(header_.line));
    header_.line = args.Line();
    header_.version = static_cast<uint8_t>(args.KeyInteger("version", 1, 255).value_or(8));
    header_.width = args.KeyNumber("width").value_or(550);
    header_.height = args.KeyNumber("height").value_or(400);
    if (header_.width < 0 || header_.width > kMaxPixels || header_.height < 0 || header_.height > kMaxPixels)
      args.Fail("width and height must be from 0 to 100000 pixels");
    header_.rate = args.KeyNumber("rate").value_or(12);
    // The rate is stored as 8.8 fixed point in 16 bits, so rate*256 must fit: 24 gives 6144, while
    // 256 would give 65536 and fails.
    if (header_.rate < 0 || header_.rate * 256 > 65535) args.Fail("rate must be from 0 to 255.99");
    if (const auto c = args.KeyString("compress")) {
      // Only none and zlib are accepted, in any case; none leaves compress false.
      if (EqualsIgnoreCase(*c, "zlib")) header_.compress = true;
      else if (!EqualsIgnoreCase(*c, "none")) args.Fail("compress must be none or zlib");
    }
    if (const auto s = args.KeyString("signature")) {
      // Any three characters are accepted, so the file can carry a signature that disagrees with
      // its compression.
      if (s->size() != 3) args.Fail("signature must be three characters");
      header_.signature = *s;
    }
    if (const auto n = args.KeyInteger("framecount", 0, 65535)) header_.frame_count = static_cast<uint16_t>(*n);
    if (const auto n = args.KeyInteger("filelength", 0, 0xFFFFFFFFLL)) header_.file_length = static_cast<uint32_t>(*n);
    if (const auto n = args.KeyInteger("truncate", 0, INT64_MAX)) header_.truncate = static_cast<uint64_t>(*n);
    args.Finish();
  }

  // The lines of a block up to its `end`; returns the index after `end`.
  size_t BlockEnd(size_t start) const {
    // Scans from the line after the block's opening line and returns the index of the first bare
    // end line itself, not the one after it, so callers add one; the first end closes the block,
    // whatever lines come before it.
    for (size_t k = start + 1; k < lines_.size(); ++k) {
      const Token& t = lines_[k].tokens[0];
      if (!t.quoted && !t.has_key && EqualsIgnoreCase(t.text, "end")) {
        if (lines_[k].tokens.size() > 1) throw SwfError(lines_[k].number, "'end' takes no arguments");
        return k;
      }
    }
    throw SwfError(lines_[start].number,
                   "'" + lines_[start].tokens[0].text + "' block has no 'end'");
  }

  uint16_t DefineId(LineArgs& args) {
    const auto id = static_cast<uint16_t>(args.IntegerAt(0, "character id", 1, 65535));
    // One set covers shapes, fonts, edit texts, sounds and the automatic font, so two definitions
    // with the same id fail whatever their kinds.
    if (!defined_.insert(id).second) args.Fail("character " + std::to_string(id) + " is already defined");
    return id;
  }

  size_t ShapeCommand(size_t i, LineArgs& args) {
    const uint16_t id = DefineId(args);
    uint16_t code = tag::kDefineShape;
    // The tag type is an optional second positional argument in any case; without it the shape is
    // a DefineShape.
    if (args.Has(1)) {
      const std::string type = args.StringAt(1, "shape tag");
      if (EqualsIgnoreCase(type, "DefineShape")) code = tag::kDefineShape;
      else if (EqualsIgnoreCase(type, "DefineShape2")) code = tag::kDefineShape2;
      else if (EqualsIgnoreCase(type, "DefineShape3")) code = tag::kDefineShape3;
      else args.Fail("shape tag must be DefineShape, DefineShape2 or DefineShape3");
    }
    args.Finish();
    const size_t end = BlockEnd(i);
    // The body is the lines strictly between the opening line and its end; an empty block gives an
    // empty span.
    const std::span<const DescriptionLine> body(lines_.data() + i + 1, end - i - 1);
    AddTag(code, BuildShape(id, code, body, lines_[i].number));
    return end + 1;
  }

  size_t DoActionCommand(size_t i, LineArgs& args) {
    const bool no_end = args.Flag("noend");
    args.Finish();
    const size_t end = BlockEnd(i);
    const std::span<const DescriptionLine> body(lines_.data() + i + 1, end - i - 1);
    std::vector<uint8_t> actions = AssembleActions(body);
    // The assembler leaves off ActionEnd, so a 0x00 is added here unless the noend flag asks for
    // an unterminated list.
    if (!no_end) actions.push_back(0x00);
    AddTag(tag::kDoAction, actions);
    return end + 1;
  }

  static int32_t Twips(LineArgs& args, double pixels) {
    // The range check comes before the multiplication; at 20 twips per pixel, 10.25 pixels gives
    // 205 twips.
    if (std::fabs(pixels) > kMaxPixels) args.Fail("coordinate out of range (at most 100000 pixels)");
    return static_cast<int32_t>(std::lround(pixels * 20));
  }

  static int32_t Fixed(LineArgs& args, double value) {
    if (std::fabs(value) > 10000) args.Fail("scale out of range (at most 10000)");
    // 16.16 fixed point: 1.5 gives 98304 and 0.5 gives 32768.
    return static_cast<int32_t>(std::lround(value * 65536));
  }

  void PlaceCommand(LineArgs& args, bool move_only) {
    std::optional<uint16_t> character;
    if (!move_only) {
      // place needs an id that is already defined; move writes no character id at all.
      character = static_cast<uint16_t>(args.IntegerAt(0, "character id", 1, 65535));
      if (!defined_.count(*character)) args.Fail("character " + std::to_string(*character) + " is not defined");
    }
    // On place, the move flag sets the PlaceObject2 move bit alongside the character id.
    const bool move = move_only || args.Flag("move");
    const auto depth = RequiredKey(args, "depth", 0, 65535);
    const auto x = args.KeyNumber("x"), y = args.KeyNumber("y");
    const auto scale = args.KeyNumber("scale");
    auto sx = args.KeyNumber("scalex"), sy = args.KeyNumber("scaley");
    // scale= sets both axes; giving it together with scalex= or scaley= is rejected, so neither
    // silently overrides the other.
    if (scale && (sx || sy)) args.Fail("give scale= or scalex=/scaley=, not both");
    if (scale) sx = sy = scale;
    const auto rotate = args.KeyNumber("rotate");
    const auto name = args.KeyString("name");
    args.Finish();

    // place always writes a matrix, even an identity one, while move writes one only when a
    // position, scale or rotation key is given.
    const bool has_matrix = !move_only || x || y || sx || sy || rotate;
    SwfWriter w;
    uint8_t flags = 0;
    // PlaceObject2 flag bits: 0x20 name, 0x04 matrix, 0x02 character, 0x01 move; the fields follow
    // in the order depth, character, matrix, name, each written only when its bit is set.
    if (name) flags |= 0x20;
    if (has_matrix) flags |= 0x04;
    if (character) flags |= 0x02;
    if (move) flags |= 0x01;
    w.U8(flags);
    w.U16(static_cast<uint32_t>(depth));
    if (character) w.U16(*character);
    if (has_matrix) {
      // The matrix is scale times rotation: a = sx cos, d = sy cos, b = sx sin, cc = -sy sin. At
      // rotate=90 with no scale, cos is about 6e-17, so a and d round to 0 and has_scale is true,
      // while b is 65536 and cc is -65536.
      const double radians = rotate.value_or(0) * std::numbers::pi / 180;
      const double scale_x = sx.value_or(1), scale_y = sy.value_or(1);
      const double c = std::cos(radians), s = std::sin(radians);
      const int32_t a = Fixed(args, scale_x * c), d = Fixed(args, scale_y * c);
      const int32_t b = Fixed(args, scale_x * s), cc = Fixed(args, -scale_y * s);
      // An identity scale (a = d = 65536) and a zero rotation are each left out of the record and
      // written as a single 0 bit.
      const bool has_scale = a != 65536 || d != 65536;
      const bool has_rotate = b != 0 || cc != 0;
      w.UB(1, has_scale);
      if (has_scale) {
        const int bits = std::max(SignedBits(a), SignedBits(d));
        w.UB(5, static_cast<uint32_t>(bits));
        w.SB(bits, a);
        w.SB(bits, d);
      }
      w.UB(1, has_rotate);
      if (has_rotate) {
        const int bits = std::max(SignedBits(b), SignedBits(cc));
        w.UB(5, static_cast<uint32_t>(bits));
        w.SB(bits, b);
        w.SB(bits, cc);
      }
      const int32_t tx = Twips(args, x.value_or(0)), ty = Twips(args, y.value_or(0));
      // A zero translation is written with a bit count of 0 and no coordinate bits.
      const int bits = (tx == 0 && ty == 0) ? 0 : std::max(SignedBits(tx), SignedBits(ty));
      w.UB(5, static_cast<uint32_t>(bits));
      w.SB(bits, tx);
      w.SB(bits, ty);
    }
    if (name) w.String(*name);
    AddTag(tag::kPlaceObject2, w.Take());
  }

  void WriteDeviceFont(uint16_t id, const std::string& name, bool bold, bool italic) {
    // The name's length goes into one byte, so 255 bytes is the limit.
    if (name.size() > 255) throw SwfError("font name is longer than 255 bytes");
    SwfWriter w;
    w.U16(id);
    // Flags, low bits: bold, italic, wide codes (always set from SWF 6 on).
    w.U8((bold ? 0x01 : 0) | (italic ? 0x02 : 0) | (header_.version >= 6 ? 0x04 : 0));
    w.U8(0);  // language code: none
    w.U8(static_cast<uint32_t>(name.size()));
    w.Bytes(std::span(reinterpret_cast<const uint8_t*>(name.data()), name.size()));
    w.U16(0);  // no glyphs: a device font, drawn with the system's font of that name
    AddTag(tag::kDefineFont2, w.Take());
  }

  void FontCommand(LineArgs& args) {
    const uint16_t id = DefineId(args);
    // Without name= the font is _sans; bold and italic are bare flags.
    const std::string name = args.KeyString("name").value_or("_sans");
    if (name.empty() || name.size() > 255) args.Fail("font name must be 1 to 255 bytes");
    const bool bold = args.Flag("bold"), italic = args.Flag("italic");
    args.Finish();
    // edittext's font= is checked against fonts_, so a shape or sound id fails there even though
    // it is defined.
    fonts_.insert(id);
    WriteDeviceFont(id, name, bold, italic);
  }

  uint16_t AutomaticFont(LineArgs& args) {
    // The automatic font is created once, on the first edittext without font=, so its DefineFont2
    // lands in the tag stream just before that DefineEditText; later edit texts reuse it.
    if (!auto_font_) {
      // max_declared_id_ already covers every line, so max+1 cannot collide with a later
      // definition; when it is 65535 there is no id left.
      if (max_declared_id_ >= 65535) args.Fail("no free character id for the automatic font; give font=");
      auto_font_ = static_cast<uint16_t>(max_declared_id_ + 1);
      defined_.insert(*auto_font_);
      fonts_.insert(*auto_font_);
      WriteDeviceFont(*auto_font_, "_sans", false, false);
    }
    return *auto_font_;
  }

  void EditTextCommand(LineArgs& args) {
    const uint16_t id = DefineId(args);
    // The positional arguments after the id are x, y, width and height in pixels, turned into
    // twips.
    const int32_t x = Twips(args, args.NumberAt(1, "x")), y = Twips(args, args.NumberAt(2, "y"));
    const double w_px = args.NumberAt(3, "width"), h_px = args.NumberAt(4, "height");
    if (w_px < 0 || h_px < 0) args.Fail("width and height cannot be negative");
    const int32_t w = Twips(args, w_px), h = Twips(args, h_px);
    const auto variable = args.KeyString("var");
    const auto text = args.KeyString("text");
    const auto font = args.KeyInteger("font", 1, 65535);
    const double height = args.KeyNumber("height").value_or(12);
    // The font height is written in twips in 16 bits: the default 12 gives 240, and anything above
    // 3276.75 pixels would not fit.
    if (height <= 0 || height * 20 > 65535) args.Fail("height must be above 0 and at most 3276 pixels");
    const auto color = args.KeyColor("color");
    const auto max_length = args.KeyInteger("maxlength", 0, 65535);
    std::optional<uint8_t> align;
    if (const auto a = args.KeyString("align")) {
      // The alignment written is the index in this list, 0 for left up to 3 for justify.
      static constexpr std::string_view kAligns[] = {"left", "right", "center", "justify"};
      for (uint8_t k = 0; k < 4; ++k) {
        if (EqualsIgnoreCase(*a, kAligns[k])) align = k;
      }
      if (!align) args.Fail("align must be left, right, center or justify");
    }
    // The has-font bit is always set because a font id, given or automatic, is always written.
    uint8_t flags1 = 0x01;  // has font
    if (text) flags1 |= 0x80;
    if (args.Flag("wordwrap")) flags1 |= 0x40;
    if (args.Flag("multiline")) flags1 |= 0x20;
    if (args.Flag("password")) flags1 |= 0x10;
    if (args.Flag("readonly")) flags1 |= 0x08;
    if (color) flags1 |= 0x04;
    if (max_length) flags1 |= 0x02;
    uint8_t flags2 = 0;
    if (args.Flag("autosize")) flags2 |= 0x40;
    if (align) flags2 |= 0x20;
    if (args.Flag("noselect")) flags2 |= 0x10;
    if (args.Flag("border")) flags2 |= 0x08;
    if (args.Flag("html")) flags2 |= 0x02;
    if (args.Flag("useoutlines")) flags2 |= 0x01;
    args.Finish();
    // This check runs after Finish, so unknown arguments are reported first; only ids from font
    // lines pass it.
    if (font && !fonts_.count(static_cast<uint16_t>(*font)))
      args.Fail("font " + std::to_string(*font) + " is not defined");
    const uint16_t font_id = font ? static_cast<uint16_t>(*font) : AutomaticFont(args);

    SwfWriter t;
    t.U16(id);
    // The bounds run from the position to the position plus the size: x 10 and width 100 give 200
    // to 2200 twips.
    t.Rect(x, x + w, y, y + h);
    t.U8(flags1);
    t.U8(flags2);
    t.U16(font_id);
    t.U16(static_cast<uint32_t>(std::lround(height * 20)));
    // The optional fields follow in DefineEditText's order, each written only when its flag bit
    // above is set.
    if (color) {
      t.U8(color->r);
      t.U8(color->g);
      t.U8(color->b);
      t.U8(color->a);
    }
    if (max_length) t.U16(static_cast<uint32_t>(*max_length));
    if (align) {
      t.U8(*align);
      t.U16(0);  // left margin
      t.U16(0);  // right margin
      t.U16(0);  // indent
      t.S16(0);  // leading
    }
    // The variable name is always written, as an empty string when var= is absent; the initial
    // text is written only with its 0x80 flag.
    t.String(variable.value_or(""));
    if (text) t.String(*text);
    AddTag(tag::kDefineEditText, t.Take());
  }

  void SoundCommand(LineArgs& args) {
    const uint16_t id = DefineId(args);
    SoundData sound;
    if (const auto wav = args.KeyString("wav")) {
      // Finish comes first, so a wav line with extra arguments fails before any file is read.
      args.Finish();
      std::filesystem::path path = std::filesystem::u8path(*wav);
      // A relative path resolves against options_.base_dir when that is set; options_.read_file,
      // when set, replaces reading from disk.
      if (path.is_relative() && !options_.base_dir.empty()) path = options_.base_dir / path;
      try {
        sound = ReadWave(options_.read_file ? options_.read_file(path) : ReadDiskFile(path));
      } catch (const SwfError& e) {
        args.Fail(path.string() + ": " + e.Message());
      } catch (const std::exception& e) {
        args.Fail(path.string() + ": " + e.what());
      }
    } else {
      if (!args.Flag("tone")) args.Fail("sound needs 'tone' or wav=\"FILE\"");
      // The defaults give a 440 Hz tone of 500 ms at 22050 Hz, 16-bit, mono, at half volume.
      const double frequency = args.KeyNumber("freq").value_or(440);
      const double ms = args.KeyNumber("ms").value_or(500);
      const auto rate = args.KeyInteger("rate", 0, 100000).value_or(22050);
      const auto bits = args.KeyInteger("bits", 8, 16).value_or(16);
      const auto channels = args.KeyInteger("channels", 1, 2).value_or(1);
      const double volume = args.KeyNumber("volume").value_or(0.5);
      args.Finish();
      if (frequency <= 0 || frequency > 100000) args.Fail("freq must be above 0 and at most 100000 Hz");
      if (ms < 0 || ms > 600000) args.Fail("ms must be from 0 to 600000");
      // The key's 0 to 100000 range is only a first check; SoundRateCode decides which rates are
      // accepted.
      if (!SoundRateCode(static_cast<uint32_t>(rate))) args.Fail("rate must be 5512, 11025, 22050 or 44100");
      if (bits != 8 && bits != 16) args.Fail("bits must be 8 or 16");
      if (volume < 0 || volume > 1) args.Fail("volume must be from 0 to 1");
      sound = MakeTone(frequency, ms, static_cast<uint32_t>(rate), static_cast<int>(bits), static_cast<int>(channels),
                       volume);
    }
    SwfWriter w;
    w.U16(id);
    w.UB(4, 3);  // uncompressed, little-endian
    // The 2-bit rate code and the 16-bit and stereo bits complete, with the 4-bit format, one
    // byte.
    w.UB(2, sound.rate_code);
    w.UB(1, sound.sixteen_bit);
    w.UB(1, sound.stereo);
    w.U32(sound.sample_count);
    w.Bytes(sound.samples);
    AddTag(tag::kDefineSound, w.Take());
  }

  void StartSoundCommand(LineArgs& args) {
    const auto id = static_cast<uint16_t>(args.IntegerAt(0, "sound id", 1, 65535));
    if (!defined_.count(id)) args.Fail("sound " + std::to_string(id) + " is not defined");
    const bool stop = args.Flag("stop"), no_multiple = args.Flag("nomultiple");
    const auto loops = args.KeyInteger("loops", 0, 65535);
    args.Finish();
    SwfWriter w;
    w.U16(id);
    // StartSound flag bits: 0x20 stop, 0x10 no multiple, 0x04 has a loop count; the count follows
    // only when its bit is set.
    w.U8((stop ? 0x20 : 0) | (no_multiple ? 0x10 : 0) | (loops ? 0x04 : 0));
    if (loops) w.U16(static_cast<uint32_t>(*loops));
    AddTag(tag::kStartSound, w.Take());
  }

  void AddTag(uint16_t code, const std::vector<uint8_t>& data, bool long_form = false,
              std::optional<uint32_t> length = std::nullopt) {
    const uint32_t stated = length.value_or(static_cast<uint32_t>(data.size()));
    // The short form packs code and length into one word when the length is below 63 and no long
    // form is asked for; 63 marks the long form, so a tag of 63 or more bytes always takes it.
    // ShowFrame, code 1 and empty, becomes 0x0040.
    if (stated < 0x3F && !long_form) {
      body_.U16(static_cast<uint32_t>(code) << 6 | stated);
    } else {
      body_.U16(static_cast<uint32_t>(code) << 6 | 0x3F);
      body_.U32(stated);
    }
    // The data is written whatever length was stated, so length= can make the header disagree with
    // the bytes.
    body_.Bytes(data);
  }

  std::vector<uint8_t> Assemble() {
    SwfWriter head;
    // The frame size is in twips from 0: the default 550 by 400 gives 11000 by 8000, and rate 12
    // is written as 3072.
    head.Rect(0, static_cast<int32_t>(std::lround(header_.width * 20)), 0,
              static_cast<int32_t>(std::lround(header_.height * 20)));
    head.U16(static_cast<uint32_t>(std::lround(header_.rate * 256)));
    // frames_ counts only showframe lines; ShowFrame tags written through the tag command are not
    // included.
    if (!header_.frame_count && frames_ > 0xFFFF)
      throw SwfError(header_.line, "more than 65535 frames; give framecount=");
    head.U16(header_.frame_count.value_or(static_cast<uint16_t>(frames_)));
    std::vector<uint8_t> body = head.Take();
    const std::vector<uint8_t> tags = body_.Take();
    body.insert(body.end(), tags.begin(), tags.end());

    // The eight bytes are the signature, version and length fields; the length counts the
    // uncompressed body even when compression is on.
    const uint64_t length = 8 + uint64_t{body.size()};
    if (length > 0xFFFFFFFFu) throw SwfError("the movie is larger than 4 GiB");
    SwfWriter file;
    // Without signature= the compression picks CWS or FWS.
    const std::string signature = header_.signature.empty() ? (header_.compress ? "CWS" : "FWS") : header_.signature;
    for (char c : signature) file.U8(static_cast<uint8_t>(c));
    file.U8(header_.version);
    file.U32(header_.file_length.value_or(static_cast<uint32_t>(length)));
    if (header_.compress) {
      // compressBound sizes the buffer for the worst case, compress2 reports the real size, and
      // the buffer is cut to it.
      uLongf size = compressBound(static_cast<uLong>(body.size()));
      std::vector<uint8_t> packed(size);
      if (compress2(packed.data(), &size, body.data(), static_cast<uLong>(body.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw SwfError("zlib compress2 failed");
      packed.resize(size);
      file.Bytes(packed);
    } else {
      file.Bytes(body);
    }
    std::vector<uint8_t> out = file.Take();
    // Truncation cuts the finished, possibly compressed bytes and leaves the stated length
    // unchanged; asking for more bytes than the movie has is an error, not padding.
    if (header_.truncate) {
      if (*header_.truncate > out.size())
        throw SwfError(header_.line, "truncate=" + std::to_string(*header_.truncate) + " is past the end of the " +
                                         std::to_string(out.size()) + "-byte movie");
      out.resize(*header_.truncate);
    }
    return out;
  }

  std::vector<DescriptionLine> lines_;
  // A reference, so the BuildOptions must outlive the assembler; BuildMovie holds it for the whole
  // call.
  const BuildOptions& options_;
  Header header_;
  SwfWriter body_;
  // The count of ShowFrame tags from showframe lines, used for the header's frame count unless
  // framecount= is given.
  uint32_t frames_ = 0;
  std::set<uint16_t> defined_;
  std::set<uint16_t> fonts_;
  long max_declared_id_ = 0;
  // Set once the automatic font's DefineFont2 has been written.
  std::optional<uint16_t> auto_font_;
};

}  // namespace

std::vector<uint8_t> BuildMovie(std::string_view description, const BuildOptions& options) {
  // Lexing errors are thrown before any tag is built, and the assembler lives only for this call.
  return MovieAssembler(LexDescription(description), options).Run();
}

}  // namespace runvex::swf
