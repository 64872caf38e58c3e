/*
 * Turns a TOML skin description into a border scheme file (.bsc, frame only) or a .bsk (frame plus
 * button pictures), and prints an existing scheme back as text. BuildSkin reads the file and hands
 * it to a one-use SkinLoader, whose Load dispatches each key to LoadFramePicture, LoadButton or
 * Colour, then applies the rules for the output kind, checks the frame set and writes the scheme.
 * Frame pictures share one pixel budget, tracked across calls in pixels_. Every error becomes a
 * ProjectError carrying the TOML line it arose from. DumpSkin reads a scheme through the same
 * skins library and describes its pictures, colours and slots.
 */
#include "builder/skin_build.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

// The same setting as the project loader (see there): bad input reports a
// parse error instead of reaching an assertion.
#define TOML_ASSERT(expr) static_assert(true)
#include <toml++/toml.h>

#include "builder/host_files.h"
#include "builder/project_file.h"
#include "builder/projector_build.h"
#include "builder/toml_guard.h"
#include "builder/windows1252.h"
#include "frame/frame_picture.h"
#include "skins/border_scheme.h"
#include "skins/frame_scheme.h"
#include "skins/image_decode.h"

namespace runvex::builder {
namespace fs = std::filesystem;

using skins::FramePicture;
using skins::Image;
using skins::kFramePictureCount;
using skins::PictureFormat;

namespace {

// Picture files bigger than this are refused unread: a scheme's blocks have
// 32-bit lengths, and no frame part or button comes near it.
constexpr uintmax_t kMaxPictureFileBytes = 256u << 20;

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

int LineOf(const toml::node& n) { return static_cast<int>(n.source().begin.line); }
int LineOf(const toml::key& k) { return static_cast<int>(k.source().begin.line); }

// Only the base name is searched, so a dot in a folder name is ignored; the result is lowercased,
// so "A.JPG" gives ".jpg", and is empty when there is no dot.
std::string ExtensionOf(const std::string& path) {
  const std::string base = BaseName(path);
  const size_t dot = base.rfind('.');
  return dot == std::string::npos ? std::string() : AnsiLower(base.substr(dot));
}

std::string Hex(uint32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, "0x%08X", static_cast<unsigned>(v));
  return s;
}

// "#RRGGBB" of a 0x00BBGGRR value; nothing for a system colour.
std::optional<std::string> HtmlColour(uint32_t bgr) {
  // Above 0xFFFFFF the value is treated as a system colour. Example: 0x0000FF (red in the low
  // byte) gives "#FF0000".
  if (bgr > 0xFFFFFF) return std::nullopt;
  char s[8];
  std::snprintf(s, sizeof s, "#%02X%02X%02X", static_cast<unsigned>(bgr & 0xFF), static_cast<unsigned>(bgr >> 8 & 0xFF),
                static_cast<unsigned>(bgr >> 16));
  return s;
}

// A name from a file as one line of plain text.
std::string Printable(std::string s) {
  // Control characters, including line breaks, become '?', and the Windows-1252 bytes are then
  // converted to UTF-8.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return Windows1252ToUtf8(s);
}

// The picture size an icon file's first entry gives; nothing when the file
// is not an icon.
std::optional<Size> IconSize(std::span<const uint8_t> b) {
  // An icon file starts with two zero bytes, the type 1 and an entry count, followed by 16-byte
  // entries. Each entry's data length (bytes 8–11) and offset (bytes 12–15) must lie inside the
  // file. A width or height byte of 0 stands for 256.
  if (b.size() < 6 + 16 || b[0] != 0 || b[1] != 0 || b[2] != 1 || b[3] != 0) return std::nullopt;
  const size_t count = b[4] | b[5] << 8;
  if (count == 0 || 6 + 16 * count > b.size()) return std::nullopt;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = &b[6 + 16 * i];
    // The top byte is shifted as a 64-bit value so that a byte of 0x80 or more does not overflow
    // int.
    const uint64_t size = e[8] | e[9] << 8 | e[10] << 16 | static_cast<uint64_t>(e[11]) << 24;
    const uint64_t at = e[12] | e[13] << 8 | e[14] << 16 | static_cast<uint64_t>(e[15]) << 24;
    // Comparing size with b.size() - at, after at has been checked, avoids overflowing at + size.
    if (size == 0 || at > b.size() || size > b.size() - at) return std::nullopt;
  }
  return Size{b[6] == 0 ? 256 : b[6], b[7] == 0 ? 256 : b[7]};
}

// One loader per skin file; Load moves build_ out, so it is called once.
class SkinLoader {
 public:
  SkinLoader(std::string where, fs::path folder, SkinKind kind)
      : where_(std::move(where)), folder_(std::move(folder)), kind_(kind) {}
  SkinBuild Load(std::string_view text);

 private:
  [[noreturn]] void Fail(int line, const std::string& message) const { throw ProjectError(where_, line, message); }

  std::string Resolve(const toml::node& n, std::string_view key) const;
  std::vector<uint8_t> ReadPicture(const toml::node& n, std::string_view key, const std::string& path) const;
  void LoadFramePicture(int index, const toml::node& n);
  void LoadButton(int slot, const toml::node& n);
  uint32_t Colour(const toml::node& n, std::string_view key) const;
  void CheckFrame();

  std::string where_;
  fs::path folder_;
  SkinKind kind_;
  skins::BorderSchemeFiles files_;
  std::array<Image, kFramePictureCount> pictures_;
  // The TOML line of each frame picture given; 0 means not given, since lines start at 1. It
  // serves as the presence flag and as the line for frame errors.
  std::array<int, kFramePictureCount> picture_line_{};
  // Pixels decoded so far for all frame pictures, measured against skins::kMaxSchemePixels.
  uint64_t pixels_ = 0;
  // Button pictures indexed in the order of kSkinButtonKeys.
  std::array<std::optional<skins::SlotImage>, 12> slots_;
  int first_button_line_ = 0;
  SkinBuild build_;
};

// A relative name is taken from the skin file's folder. Outside Windows, backslashes become
// slashes so that a skin written with Windows separators still resolves.
std::string SkinLoader::Resolve(const toml::node& n, std::string_view key) const {
  if (!n.is_string()) Fail(LineOf(n), std::string(key) + " expects a file name (a text)");
  std::string p = n.as_string()->get();
  if (p.empty()) Fail(LineOf(n), std::string(key) + " names no file");
#ifndef _WIN32
  std::replace(p.begin(), p.end(), '\\', '/');
#endif
  const fs::path given = host::PathOf(p);
  return host::Utf8Of(given.is_absolute() ? given : folder_ / given);
}

std::vector<uint8_t> SkinLoader::ReadPicture(const toml::node& n, std::string_view key, const std::string& path) const {
  std::error_code ec;
  // The size is checked before reading, so an oversized file is refused without being loaded.
  const uintmax_t size = fs::file_size(host::PathOf(path), ec);
  if (ec) Fail(LineOf(n), std::string(key) + ": picture file " + Quoted(path) + " not found");
  if (size > kMaxPictureFileBytes)
    Fail(LineOf(n), std::string(key) + ": picture file " + Quoted(path) + " is larger than any frame or button picture");
  try {
    return ReadWholeFile(path, "picture file");
  } catch (const BuildError& e) {
    Fail(LineOf(n), std::string(key) + ": " + e.what());
  }
}

void SkinLoader::LoadFramePicture(int index, const toml::node& n) {
  const std::string key = kSkinPictureKeys[index];
  const std::string path = Resolve(n, key);
  const std::string ext = ExtensionOf(path);
  // The extension alone selects the decoder; a mismatched file is reported as unreadable.
  const bool jpeg = ext == ".jpg" || ext == ".jpeg";
  if (!jpeg && ext != ".bmp") Fail(LineOf(n), key + ": " + Quoted(path) + " is neither a .bmp nor a .jpg/.jpeg file");
  std::vector<uint8_t> bytes = ReadPicture(n, key, path);
  const std::string unreadable = key + ": " + Quoted(path) + " is not a readable " + (jpeg ? "JPEG picture" : "bitmap");
  // The size the picture claims is checked against what the scheme has left
  // before anything is decoded.
  const auto claim = jpeg ? skins::JpegHeaderSize(bytes) : skins::BmpHeaderSize(bytes);
  if (!claim || claim->width <= 0 || claim->height <= 0) Fail(LineOf(n), unreadable);
  // Both factors widen to 64 bits, so the product cannot overflow. A picture whose header claims
  // more than the budget left after earlier pictures fails here, before any decoding.
  if (uint64_t(uint32_t(claim->width)) * uint32_t(claim->height) > skins::kMaxSchemePixels - pixels_) {
    Fail(LineOf(n), key + ": " + Quoted(path) + " (" + std::to_string(claim->width) + " x " +
                        std::to_string(claim->height) + ") takes the frame pictures beyond the " +
                        std::to_string(skins::kMaxSchemePixels) + " pixels a scheme may hold");
  }
  // The decoder is given the same remaining budget as its limit.
  auto image = jpeg ? skins::DecodeJpeg(bytes, skins::kMaxSchemePixels - pixels_)
                    : skins::DecodeBmp(bytes, skins::kMaxSchemePixels - pixels_);
  if (!image) Fail(LineOf(n), unreadable);
  // The decoded pixel count, not the header's claim, is what shrinks the budget for the next
  // picture.
  pixels_ += image->pixels.size();
  pictures_[index] = std::move(*image);
  picture_line_[index] = LineOf(n);
  // The original file bytes and their format go into the scheme; the decoded image in pictures_ is
  // kept only for CheckFrame.
  files_.pictures[index] = {std::move(bytes), jpeg};
}

void SkinLoader::LoadButton(int slot, const toml::node& n) {
  const std::string key = std::string("buttons.") + kSkinButtonKeys[slot];
  const std::string path = Resolve(n, key);
  const std::string ext = ExtensionOf(path);
  std::vector<uint8_t> bytes;
  std::string class_name;
  bool readable = false;
  // The class name is stored in the slot with the bytes. Bitmaps and JPEGs are test-decoded within
  // the button budget, while icons are only checked for a sound header.
  if (ext == ".bmp") {
    class_name = "TBitmap";
    bytes = ReadPicture(n, key, path);
    readable = skins::DecodeBmp(bytes, skins::kMaxButtonPicturePixels).has_value();
  } else if (ext == ".jpg" || ext == ".jpeg") {
    class_name = "TJPEGImage";
    bytes = ReadPicture(n, key, path);
    readable = skins::DecodeJpeg(bytes, skins::kMaxButtonPicturePixels).has_value();
  } else if (ext == ".ico") {
    class_name = "TIcon";
    bytes = ReadPicture(n, key, path);
    readable = IconSize(bytes).has_value();
  } else {
    Fail(LineOf(n), key + ": " + Quoted(path) + " is not a .bmp, .jpg/.jpeg or .ico file");
  }
  // When a bitmap or JPEG fails to decode, its header claim shows whether it was only over the
  // button budget, which gets its own message.
  if (!readable && class_name != "TIcon") {
    // The engine shows no button picture beyond its budget: say so rather than "not readable".
    const auto claim = class_name == "TBitmap" ? skins::BmpHeaderSize(bytes) : skins::JpegHeaderSize(bytes);
    if (claim && claim->width > 0 && claim->height > 0 &&
        uint64_t(uint32_t(claim->width)) * uint32_t(claim->height) > skins::kMaxButtonPicturePixels) {
      Fail(LineOf(n), key + ": " + Quoted(path) + " (" + std::to_string(claim->width) + " x " +
                          std::to_string(claim->height) + ") is larger than the " +
                          std::to_string(skins::kMaxButtonPicturePixels) + " pixels a button picture may hold");
    }
  }
  // substr(1) drops the leading 'T': "TJPEGImage" yields "JPEGImage picture".
  if (!readable) Fail(LineOf(n), key + ": " + Quoted(path) + " is not a readable " + class_name.substr(1) + " picture");
  slots_[slot] = skins::SlotImage{class_name, std::move(bytes)};
}

uint32_t SkinLoader::Colour(const toml::node& n, std::string_view key) const {
  // Integers from INT32_MIN to UINT32_MAX are accepted, so a negative signed form and an unsigned
  // form of the same 32 bits both work: -1 and 4294967295 both give 0xFFFFFFFF.
  if (n.is_integer()) {
    const int64_t v = n.as_integer()->get();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<uint32_t>::max())
      Fail(LineOf(n), std::string(key) + ": " + std::to_string(v) + " is not a 32-bit value");
    return static_cast<uint32_t>(v);
  }
  if (n.is_string()) {
    const std::string& s = n.as_string()->get();
    const bool hex = s.size() == 7 && s[0] == '#' &&
                     std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!hex) Fail(LineOf(n), std::string(key) + ": " + Quoted(s) + " is not \"#RRGGBB\"");
    const auto rgb = static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    // Stored the Windows way, red in the low byte: 0x00BBGGRR.
    return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | rgb >> 16;
  }
  Fail(LineOf(n), std::string(key) + " expects \"#RRGGBB\" or an integer");
}

// The engine draws the skinned frame only from a complete set; a partial one
// would be dropped without a word, so it is an error here.
void SkinLoader::CheckFrame() {
  const auto given = [this](FramePicture p) { return picture_line_[static_cast<int>(p)] > 0; };
  const auto image = [this](FramePicture p) -> const Image& { return pictures_[static_cast<int>(p)]; };
  const auto name = [](FramePicture p) { return std::string(kSkinPictureKeys[static_cast<int>(p)]); };
  const auto line = [this](FramePicture p) { return picture_line_[static_cast<int>(p)]; };
  std::string missing;
  // background is not in this list; the frame needs only these five.
  for (FramePicture p : {FramePicture::kCornerTop, FramePicture::kCornerBottom, FramePicture::kEdgeTop,
                         FramePicture::kEdgeBottom, FramePicture::kEdgeSide}) {
    if (!given(p)) missing += (missing.empty() ? "" : ", ") + name(p);
  }
  if (!missing.empty()) {
    // The error points at the last frame picture line given. CheckFrame is called only when at
    // least one picture was given, so this line is above 0.
    const int last = *std::max_element(picture_line_.begin(), picture_line_.end());
    Fail(last, "the frame needs corner_top, corner_bottom, edge_top, edge_bottom and edge_side; missing: " + missing);
  }
  // Example: an edge_top 20 pixels high with a corner_top 24 high fails at edge_top's line.
  for (auto [edge, corner] : {std::pair{FramePicture::kEdgeTop, FramePicture::kCornerTop},
                              std::pair{FramePicture::kEdgeBottom, FramePicture::kCornerBottom}}) {
    if (image(edge).height != image(corner).height) {
      Fail(line(edge), name(edge) + " is " + std::to_string(image(edge).height) + " pixels high but " + name(corner) +
                           " " + std::to_string(image(corner).height) + ": an edge and its corners must be as high");
    }
  }
  skins::BorderScheme scheme;
  scheme.pictures = pictures_;
  if (!frame::IsFrameSet(scheme)) Fail(0, "the frame pictures do not make a frame");  // not reached after the above
}

SkinBuild SkinLoader::Load(std::string_view text) {
  // LexicalProblem screens the text before toml::parse sees it, and its findings are reported as
  // TOML errors.
  if (auto hazard = LexicalProblem(text)) Fail(hazard->first, "bad TOML: " + hazard->second);
  toml::table doc;
  try {
    doc = toml::parse(text, where_);
  } catch (const toml::parse_error& e) {
    Fail(static_cast<int>(e.source().begin.line), "bad TOML: " + std::string(e.description()));
  }

  bool transparent_given = false, colour_given = false;
  int transparent_line = 0;
  for (auto&& [key, node] : doc) {
    const std::string_view k = key.str();
    const auto picture = std::find(kSkinPictureKeys.begin(), kSkinPictureKeys.end(), k);
    if (picture != kSkinPictureKeys.end()) {
      LoadFramePicture(static_cast<int>(picture - kSkinPictureKeys.begin()), node);
    } else if (k == "transparent") {
      if (!node.is_boolean()) Fail(LineOf(node), "transparent expects true or false");
      files_.transparent = node.as_boolean()->get();
      // Set only when transparent is true, so the warning below fires only when transparency is
      // on.
      transparent_given = files_.transparent;
      transparent_line = LineOf(node);
    } else if (k == "transparent_color") {
      // Colour's 32 bits are stored as signed: 0xFFFFFFFF becomes -1.
      files_.transparent_colour = static_cast<int32_t>(Colour(node, k));
      colour_given = true;
    } else if (k == "tolerance") {
      files_.tolerance = static_cast<int32_t>(Colour(node, k));
    } else if (k == "buttons") {
      if (!node.is_table()) Fail(LineOf(node), "buttons must be a table ([buttons])");
      for (auto&& [slot_key, slot_node] : *node.as_table()) {
        const auto slot = std::find(kSkinButtonKeys.begin(), kSkinButtonKeys.end(), slot_key.str());
        if (slot == kSkinButtonKeys.end()) {
          Fail(LineOf(slot_key), "unknown button " + Quoted(slot_key.str()) +
                                     " (min, max, restore and close, each also _pressed and _hover)");
        }
        LoadButton(static_cast<int>(slot - kSkinButtonKeys.begin()), slot_node);
        // Keeps the first button's line for the .bsc error below.
        if (first_button_line_ == 0) first_button_line_ = LineOf(slot_node);
      }
    } else {
      Fail(LineOf(key), "unknown key " + Quoted(k) +
                            " (a skin holds background, corner_top, corner_bottom, edge_top, edge_bottom, "
                            "edge_side, transparent, transparent_color, tolerance and [buttons])");
    }
  }

  const bool any_picture = std::any_of(picture_line_.begin(), picture_line_.end(), [](int l) { return l > 0; });
  const bool any_button = first_button_line_ > 0;
  // A .bsc may not name buttons. Either kind needs pictures, except a .bsk that names only
  // buttons.
  if (kind_ == SkinKind::kBsc && any_button)
    Fail(first_button_line_, "a .bsc scheme holds the frame alone; write a .bsk to keep the buttons");
  if (!any_picture && !(kind_ == SkinKind::kBsk && any_button))
    Fail(0, kind_ == SkinKind::kBsc ? "the skin names no frame pictures" : "the skin names no pictures");
  // The frame is checked only when some frame picture is named, so a buttons-only .bsk writes a
  // scheme with no pictures.
  if (any_picture) CheckFrame();
  if (transparent_given && !colour_given)
    build_.warnings.push_back(
        ProjectError(where_, transparent_line, "transparent is on without transparent_color: black is cut out").what());

  // The written bytes are parsed again with ReadBorderScheme, and any problem fails the build
  // instead of producing a file.
  std::vector<uint8_t> frame = skins::WriteBorderScheme(files_);
  // What is written must read back as the engine reads it.
  skins::BorderScheme check;
  if (auto problem = skins::ReadBorderScheme(frame, check)) Fail(0, "the scheme does not read back: " + *problem);
  // A .bsk wraps the frame section together with the 12 slots; a .bsc is the frame section alone.
  build_.bytes = kind_ == SkinKind::kBsc ? std::move(frame) : skins::WriteBsk(frame, slots_);
  return std::move(build_);
}

}  // namespace

// The extension is compared lowercased, so ".BSK" is accepted too.
SkinKind SkinKindOf(const std::string& output) {
  const std::string ext = ExtensionOf(output);
  if (ext == ".bsk") return SkinKind::kBsk;
  if (ext == ".bsc") return SkinKind::kBsc;
  throw BuildError("Output " + Quoted(output) + " must end in .bsk (frame and buttons) or .bsc (frame alone)");
}

SkinBuild BuildSkin(const std::string& toml_path, SkinKind kind) {
  std::ifstream in(host::PathOf(toml_path), std::ios::binary);
  if (!in) throw BuildError("Cannot open skin file " + Quoted(toml_path));
  std::ostringstream text;
  text << in.rdbuf();
  // The TOML file's parent folder is passed in, so relative picture names resolve beside the skin
  // file.
  SkinLoader loader(toml_path, host::PathOf(toml_path).parent_path(), kind);
  return loader.Load(text.str());
}

std::string DumpSkin(std::span<const uint8_t> bytes) {
  std::ostringstream out;
  std::span<const uint8_t> frame = bytes;
  std::optional<skins::BskScheme> bsk;
  // The first four bytes, read little-endian, are compared with the .bsk signature; anything else
  // is read as a bare .bsc.
  if (bytes.size() >= 4 && (bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24) ==
                               skins::kBskSignature) {
    try {
      bsk = skins::ParseBsk(bytes);
    } catch (const skins::FrameSchemeError& e) {
      throw BuildError(e.what());
    }
    frame = bsk->frame_section;
    const uint32_t version = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<uint32_t>(bytes[7]) << 24;
    out << ".bsk scheme, version " << version << ", frame section of " << frame.size() << " bytes\n";
  } else {
    out << ".bsc scheme, " << bytes.size() << " bytes\n";
  }
  skins::BorderScheme scheme;
  std::array<PictureFormat, kFramePictureCount> formats{};
  // formats records, per picture, whether it is empty, a bitmap or a JPEG, which selects the label
  // printed below.
  if (auto problem = skins::ReadBorderScheme(frame, scheme, &formats)) throw BuildError(*problem);

  for (int i = 0; i < kFramePictureCount; ++i) {
    const Image& p = scheme.pictures[i];
    out << skins::kFramePictureNames[i] << ": ";
    if (formats[i] == PictureFormat::kEmpty) {
      out << "empty\n";
    } else {
      out << (formats[i] == PictureFormat::kJpeg ? "JPEG " : "bitmap ") << p.width << " x " << p.height << "\n";
    }
  }
  // Shows a colour as "#RRGGBB" with its hex value, or as a system colour when it is above
  // 0xFFFFFF.
  const auto colour = [](int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    const auto html = HtmlColour(u);
    return html ? *html + " (" + Hex(u) + ")" : Hex(u) + " (a system colour)";
  };
  out << "TransparentColor: " << colour(scheme.transparent_colour) << "\n";
  out << "TransparentColorTolerance: " << colour(scheme.tolerance) << "\n";
  out << "Transparent: " << (scheme.transparent ? "yes" : "no") << "\n";
  // Uses the same IsFrameSet test as the build's frame check.
  out << "frame set: " << (frame::IsFrameSet(scheme) ? "yes" : "no (the window keeps its standard frame)") << "\n";
  if (bsk) {
    for (size_t i = 0; i < bsk->slots.size(); ++i) {
      out << "slot " << i << " (" << kSkinButtonKeys[i] << "): ";
      const auto& slot = bsk->slots[i];
      if (!slot) {
        out << "empty\n";
        continue;
      }
      std::optional<Size> size;
      // The size comes from a header reader chosen by class name; an unknown class leaves it
      // empty, as does a header that does not parse.
      if (slot->class_name == "TBitmap") size = skins::BmpHeaderSize(slot->data);
      else if (slot->class_name == "TJPEGImage") size = skins::JpegHeaderSize(slot->data);
      else if (slot->class_name == "TIcon") size = IconSize(slot->data);
      // The class name comes from the file, so Printable keeps it to one line of text.
      out << Printable(slot->class_name) << " ";
      if (size) out << size->width << " x " << size->height << ", ";
      else out << "(not a picture of that class), ";
      out << slot->data.size() << " bytes\n";
    }
  }
  return out.str();
}

}  // namespace runvex::builder
