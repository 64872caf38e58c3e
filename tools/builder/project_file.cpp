/*
 * Loads a TOML project file into a Project: engine, movie and output paths, a configuration
 * record, version and signing settings, and the payload items. Loader::Load screens and parses the
 * text, starts the record from the packaged defaults and checks every top-level key. It then
 * applies the parts in a fixed order: [config] fields, list counts, author defaults unless
 * zero_record is set, the password, the items (which may append plug-in table entries), and [raw]
 * bytes last, each checked against the bytes the named fields cover. Every error throws
 * ProjectError with the file and line; some role mismatches only add warnings.
 */
#include "builder/project_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <set>

// The parser checks some of its own preconditions with assertions that bad
// input can reach (a table header such as "[+x]"); without them it reports
// the same input as a parse error, which is what the loader needs.
#define TOML_ASSERT(expr) static_assert(true)
#include <toml++/toml.h>

#include "payload/password_hash.h"
#include "builder/author_defaults.h"
#include "builder/item_tags.h"
#include "builder/record_coverage.h"
#include "builder/toml_guard.h"
#include "builder/windows1252.h"
#include "payload/payload_router.h"

namespace runvex::builder {

using payload::ConfigRecord;
using payload::Field;
using payload::FieldFormat;
using payload::FieldInfo;
using payload::FieldType;

namespace {

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kUInt32Max = std::numeric_limits<uint32_t>::max();
// The number of plug-ins is counted as line feeds in the plug-in table.
constexpr size_t kMaxPlugIns = 100;

int LineOf(const toml::node& n) { return static_cast<int>(n.source().begin.line); }
int LineOf(const toml::key& k) { return static_cast<int>(k.source().begin.line); }

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string Lower(std::string_view s) { return AnsiLower(s); }

// Takes the extension of the base name only, lower-cased with its dot: "dir.v2/Logo.ICO" gives
// ".ico" and "README" gives "".
std::string ExtensionOf(std::string_view name) {
  const std::string base = BaseName(name);
  const size_t dot = base.rfind('.');
  return dot == std::string::npos ? std::string() : Lower(base.substr(dot));
}

// Gives a type's name for error messages; every other node type is a date or a time.
const char* TypeName(const toml::node& n) {
  switch (n.type()) {
    case toml::node_type::string: return "a text";
    case toml::node_type::integer: return "an integer";
    case toml::node_type::floating_point: return "a floating-point number";
    case toml::node_type::boolean: return "a boolean";
    case toml::node_type::array: return "an array";
    case toml::node_type::table: return "a table";
    default: return "a date or time";
  }
}

// Holds the state of one load: the record being built, which [config] fields were given and on
// which lines, the entries given for array fields, and the destinations items have claimed.
class Loader {
 public:
  Loader(const std::string& where, const ProjectFiles& files, const LoadOptions& options)
      : where_(where), files_(files), options_(options) {}

  Project Load(std::string_view text);

 private:
  [[noreturn]] void Fail(int line, const std::string& message) const { throw ProjectError(where_, line, message); }
  void Warn(int line, const std::string& message) {
    project_.warnings.push_back(ProjectError(where_, line, message).what());
  }

  std::string Text(const toml::node& n, std::string_view what) const;
  std::string Ansi(const toml::node& n, std::string_view what, std::string_view utf8) const;
  std::string ExistingFile(const toml::node& n, std::string_view what) const;

  int64_t Number(const toml::node& n, std::string_view what, FieldType type, FieldFormat format) const;
  void ApplyConfig(const toml::table& config);
  void ApplyField(const FieldInfo& f, const toml::node& n);
  void SetText(uint8_t* area, size_t size, const toml::node& n, std::string_view what);
  void ApplyFonts(const FieldInfo& f, const toml::node& n);
  void ApplyCounts();
  void ApplyPassword(const toml::node& n);
  void ApplyRaw(const toml::table& raw);

  void LoadVersion(const toml::table& t);
  void LoadSigning(const toml::table& t);
  void LoadItems(const toml::node& n);
  void LoadItem(const toml::table& t);
  void Claim(const std::string& destination, const std::string& what, int line);
  void AddPlugIn(const std::string& prefix, const std::string& file_name, const std::string& init, int line);

  std::string where_;
  const ProjectFiles& files_;
  // A copy, so that zero_record from the file can be added to the caller's options.
  LoadOptions options_;
  Project project_;
  // Indexed by field id; set only for fields named in [config].
  std::array<bool, payload::kFieldCount> given_{};
  std::array<int, payload::kFieldCount> given_line_{};
  // The number of entries given for array fields, read by ApplyCounts.
  std::array<size_t, payload::kFieldCount> array_length_{};
  std::map<std::string, int> destinations_;  // where an item lands -> its line
};

Project Loader::Load(std::string_view text) {
  // Text the lexical screen refuses fails with the line it reports, before the parser sees it.
  if (auto hazard = LexicalProblem(text)) Fail(hazard->first, "bad TOML: " + hazard->second);
  toml::table doc;
  try {
    doc = toml::parse(text, where_);
  } catch (const toml::parse_error& e) {
    Fail(static_cast<int>(e.source().begin.line), "bad TOML: " + std::string(e.description()));
  }
  // The record starts from the packaged defaults; [config], author defaults, the password,
  // plug-ins and [raw] then change it.
  project_.record = PackagedDefaults();

  const toml::node* movie = nullptr;
  for (auto&& [key, node] : doc) {
    const std::string_view k = key.str();
    if (k == "engine") {
      project_.engine = ExistingFile(node, "engine");
    } else if (k == "movie") {
      // The movie is resolved after the loop, and "config", "password", "raw" and "item" are
      // handled after it, so the key order in the file does not matter.
      movie = &node;
    } else if (k == "output") {
      project_.output = files_.Resolve(Text(node, "output"));
    } else if (k == "zero_record") {
      if (!node.is_boolean()) Fail(LineOf(node), "zero_record expects true or false, not " + std::string(TypeName(node)));
      // Either the caller or the file can turn zero_record on, but the file cannot turn off a
      // caller's true.
      options_.zero_record = options_.zero_record || node.as_boolean()->get();
    } else if (k == "icon") {
      project_.icon = ExistingFile(node, "icon");
      // The extension is checked on the resolved path.
      if (ExtensionOf(*project_.icon) != ".ico") Fail(LineOf(node), "icon names a .ico file, not " + Quoted(Text(node, "icon")));
    } else if (k == "version") {
      if (!node.is_table()) Fail(LineOf(node), "version must be a table ([version])");
      LoadVersion(*node.as_table());
    } else if (k == "signing") {
      if (!node.is_table()) Fail(LineOf(node), "signing must be a table ([signing])");
      LoadSigning(*node.as_table());
    } else if (k == "password" || k == "config" || k == "raw" || k == "item") {
      // Handled below, in an order that does not depend on the file's.
    } else {
      Fail(LineOf(key), "unknown key " + Quoted(k) +
                            " (a project holds engine, movie, output, password, zero_record, icon, [version], [signing], [config], [raw] "
                            "and [[item]])");
    }
  }
  if (!movie) Fail(0, "the project names no movie (movie = \"file.swf\")");
  project_.movie = ExistingFile(*movie, "movie");
  // The stored movie name is the Windows-1252 form of the path's base name; a character with no
  // code fails here.
  project_.movie_name = Ansi(*movie, "movie", BaseName(Text(*movie, "movie")));
  if (auto problem = DiskNameProblem(project_.movie_name))
    Fail(LineOf(*movie), "movie file name " + Quoted(Text(*movie, "movie")) + " cannot be stored: " + *problem);

  if (const toml::node* config = doc.get("config")) {
    if (!config->is_table()) Fail(LineOf(*config), "config must be a table ([config])");
    ApplyConfig(*config->as_table());
  }
  // Runs after all of [config], since it reads given_ and array_length_ for every count and list
  // pair.
  ApplyCounts();
  if (!options_.zero_record) ApplyAuthorDefaults(project_.record, given_, project_.movie_name);
  // Comes after [config] so that ApplyPassword can refuse PasswordHash or PasswordEnabled given
  // there.
  if (const toml::node* password = doc.get("password")) ApplyPassword(*password);
  // Items come before [raw], so plug-in entries are already in PlugInTable when raw bytes are
  // checked.
  if (const toml::node* items = doc.get("item")) LoadItems(*items);
  if (const toml::node* raw = doc.get("raw")) {
    if (!raw->is_table()) Fail(LineOf(*raw), "raw must be a table ([raw])");
    ApplyRaw(*raw->as_table());
  }

  const ConfigRecord& r = project_.record;
  for (const ProjectItem& item : project_.items) {
    const TagRole role = RoleOfTag(item.tag);
    // These mismatches are warnings only; the project still loads.
    if (role == TagRole::kHookLibrary && r.BlockSystemKeys() == 0 && r.BlockScreenSaver() == 0)
      Warn(item.line, "the hook library is only extracted when BlockSystemKeys or BlockScreenSaver is set");
    if ((role == TagRole::kFrameScheme || role == TagRole::kButton) && r.UseFrameScheme() != 1)
      Warn(item.line, "frame schemes and button images are only used when UseFrameScheme = 1");
  }
  return std::move(project_);
}

std::string Loader::Text(const toml::node& n, std::string_view what) const {
  if (!n.is_string()) Fail(LineOf(n), std::string(what) + " expects a text, not " + TypeName(n));
  return n.as_string()->get();
}

std::string Loader::Ansi(const toml::node& n, std::string_view what, std::string_view utf8) const {
  std::string bad;
  std::optional<std::string> bytes = Utf8ToWindows1252(utf8, &bad);
  // `bad` names the first character with no Windows-1252 code.
  if (!bytes) Fail(LineOf(n), std::string(what) + ": " + bad + " has no Windows-1252 code");
  return *bytes;
}

std::string Loader::ExistingFile(const toml::node& n, std::string_view what) const {
  const std::string path = Text(n, what);
  if (path.empty()) Fail(LineOf(n), std::string(what) + " names no file");
  const std::string resolved = files_.Resolve(path);
  // `path` is resolved against the project's files, and both forms appear in the error.
  if (!files_.IsFile(resolved))
    Fail(LineOf(n), std::string(what) + " file " + Quoted(path) + " not found (looked for " + Quoted(resolved) + ")");
  return resolved;
}

int64_t Loader::Number(const toml::node& n, std::string_view what, FieldType type, FieldFormat format) const {
  // Only colour formats accept a "#RRGGBB" text; other fields take integers or booleans.
  const bool colour = format == FieldFormat::kColour || format == FieldFormat::kColourOrMovie;
  int64_t v = 0;
  // Booleans become 1 or 0 and then pass the same range check as integers.
  if (n.is_boolean()) {
    v = n.as_boolean()->get() ? 1 : 0;
  } else if (n.is_integer()) {
    v = n.as_integer()->get();
  } else if (n.is_string() && colour) {
    const std::string& s = n.as_string()->get();
    // "movie" returns the sentinel directly, skipping the range check.
    if (format == FieldFormat::kColourOrMovie && s == "movie") return payload::kMovieBackgroundColour;
    const bool hex = s.size() == 7 && s[0] == '#' &&
                     std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!hex)
      Fail(LineOf(n), std::string(what) + ": colour " + Quoted(s) + " is not \"#RRGGBB\"" +
                          (format == FieldFormat::kColourOrMovie ? " or \"movie\"" : ""));
    // Six hex digits give at most 0xFFFFFF, so the conversion cannot overflow.
    const auto rgb = static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    // Windows colour values keep red in the low byte: 0x00BBGGRR.
    return static_cast<int64_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16));
  } else {
    Fail(LineOf(n), std::string(what) + " expects " + (colour ? "a colour (\"#RRGGBB\") or an integer" : "an integer") +
                        ", not " + TypeName(n));
  }
  int64_t lo = 0, hi = 0;
  std::string range;
  if (type == FieldType::kByte) {
    lo = 0, hi = 255, range = "a byte (0 to 255)";
  } else if (type == FieldType::kUInt32) {
    lo = 0, hi = kUInt32Max, range = "a 32-bit unsigned integer (0 to 4294967295)";
  } else if (colour || format == FieldFormat::kBits) {
    lo = kInt32Min, hi = kUInt32Max, range = "a 32-bit value (-2147483648 to 0xFFFFFFFF)";
  } else {
    lo = kInt32Min, hi = kInt32Max, range = "a 32-bit signed integer (-2147483648 to 2147483647)";
  }
  if (v < lo || v > hi) Fail(LineOf(n), std::string(what) + ": " + std::to_string(v) + " is out of range for " + range);
  return v;
}

void Loader::ApplyConfig(const toml::table& config) {
  for (auto&& [key, node] : config) {
    // A field is looked up by its name; a name the table lacks fails on its key's line.
    const FieldInfo* f = payload::FindField(key.str());
    if (!f) Fail(LineOf(key), "unknown configuration field " + Quoted(key.str()));
    const size_t index = static_cast<size_t>(f->id);
    given_[index] = true;
    given_line_[index] = LineOf(key);
    ApplyField(*f, node);
  }
}

void Loader::ApplyField(const FieldInfo& f, const toml::node& n) {
  ConfigRecord& r = project_.record;
  // Points into the record's bytes at the field's offset; each case below writes through it.
  uint8_t* at = r.MutableBytes().data() + f.offset;
  const std::string what(f.name);
  switch (f.type) {
    case FieldType::kByte:
      *at = static_cast<uint8_t>(Number(n, what, f.type, f.format));
      return;
    case FieldType::kInt32:
    case FieldType::kUInt32:
      // The value passes through uint32_t so that unsigned values up to 0xFFFFFFFF keep their
      // bits: 4294967295 is stored as the int32 -1.
      payload::StoreInt32(at, static_cast<int32_t>(static_cast<uint32_t>(Number(n, what, f.type, f.format))));
      return;
    case FieldType::kText:
      SetText(at, f.count, n, what);
      return;
    case FieldType::kBytes:
    case FieldType::kInt32s: {
      if (!n.is_array()) Fail(LineOf(n), what + " expects an array of integers, not " + TypeName(n));
      const toml::array& a = *n.as_array();
      // Shorter arrays are allowed; the fill below leaves the missing entries at 0, not at their
      // defaults.
      if (a.size() > f.count)
        Fail(LineOf(n), what + " holds " + std::to_string(f.count) + " entries, not " + std::to_string(a.size()));
      std::fill_n(at, f.Size(), uint8_t{0});
      for (size_t i = 0; i < a.size(); ++i) {
        const std::string element = what + "[" + std::to_string(i) + "]";
        if (f.type == FieldType::kBytes) {
          at[i] = static_cast<uint8_t>(Number(a[i], element, FieldType::kByte, FieldFormat::kNumber));
        } else {
          payload::StoreInt32(at + 4 * i,
                              static_cast<int32_t>(Number(a[i], element, FieldType::kInt32, FieldFormat::kNumber)));
        }
      }
      // The given length is recorded so that ApplyCounts can set a count left out.
      array_length_[static_cast<size_t>(f.id)] = a.size();
      return;
    }
    case FieldType::kFonts:
      ApplyFonts(f, n);
      return;
  }
}

void Loader::SetText(uint8_t* area, size_t size, const toml::node& n, std::string_view what) {
  const std::string bytes = Ansi(n, what, Text(n, what));
  if (bytes.find('\0') != std::string::npos) Fail(LineOf(n), std::string(what) + ": a text cannot hold a NUL character");
  // A text may fill its area exactly; the fill then writes zeros only after shorter texts.
  if (bytes.size() > size)
    Fail(LineOf(n), std::string(what) + ": text of " + std::to_string(bytes.size()) + " bytes is too long for its area of " +
                        std::to_string(size) + " bytes");
  std::fill_n(area, size, uint8_t{0});
  std::copy(bytes.begin(), bytes.end(), area);
}

void Loader::ApplyFonts(const FieldInfo& f, const toml::node& n) {
  const std::string what(f.name);
  if (!n.is_array()) Fail(LineOf(n), what + " expects an array of font tables, not " + TypeName(n));
  const toml::array& a = *n.as_array();
  if (a.size() > f.count)
    Fail(LineOf(n), what + " holds " + std::to_string(f.count) + " fonts, not " + std::to_string(a.size()));
  uint8_t* base = project_.record.MutableBytes().data() + f.offset;
  // All fonts are zeroed first, so fonts and members not listed stay 0.
  std::fill_n(base, f.Size(), uint8_t{0});
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string element = what + "[" + std::to_string(i) + "]";
    if (!a[i].is_table()) Fail(LineOf(a[i]), element + " expects a font table, not " + TypeName(a[i]));
    // Font i starts i * kFontSpecSize bytes into the field.
    uint8_t* font = base + i * payload::kFontSpecSize;
    for (auto&& [key, value] : *a[i].as_table()) {
      const payload::FontMemberInfo* m = payload::FindFontMember(key.str());
      if (!m)
        Fail(LineOf(key), element + ": unknown font member " + Quoted(key.str()) +
                              " (a font has Color, Height, FaceName, Pitch, Size and Style)");
      const std::string member = element + "." + std::string(m->name);
      if (m->type == FieldType::kText)
        SetText(font + m->offset, m->size, value, member);
      else
        payload::StoreInt32(font + m->offset,
                            static_cast<int32_t>(static_cast<uint32_t>(Number(value, member, m->type, m->format))));
    }
  }
}

// A count given in the project must fit its list; a count left out is the
// number of entries the list was given.
void Loader::ApplyCounts() {
  ConfigRecord& r = project_.record;
  // A count field is always followed directly by its list in kConfigFields; `i + 1 < kFieldCount`
  // keeps that neighbour in range.
  for (size_t i = 0; i + 1 < payload::kFieldCount; ++i) {
    const FieldInfo& count = payload::kConfigFields[i];
    if (count.format != FieldFormat::kCount) continue;
    const FieldInfo& list = payload::kConfigFields[i + 1];
    if (given_[i]) {
      const int32_t v = r.Get<int32_t>(count.id);
      // A count that was given must fit its list: for a list of 8 entries, 9 fails and 8 passes.
      if (v < 0 || static_cast<uint32_t>(v) > list.count)
        Fail(given_line_[i], std::string(count.name) + ": " + std::to_string(v) + " is outside 0 to " +
                                 std::to_string(list.count) + ", the entries " + std::string(list.name) + " holds");
    } else if (given_[i + 1]) {
      r.Set<int32_t>(count.id, static_cast<int32_t>(array_length_[i + 1]));
    }
  }
}

void Loader::ApplyPassword(const toml::node& n) {
  // The password sets both fields, so giving either one in [config] as well is refused.
  for (Field f : {Field::PasswordHash, Field::PasswordEnabled})
    if (given_[static_cast<size_t>(f)])
      Fail(given_line_[static_cast<size_t>(f)],
           std::string(payload::InfoOf(f).name) + " cannot be given together with password, which sets it");
  const std::string text = Ansi(n, "password", Text(n, "password"));
  // A password of blanks only is refused; the hash is still taken of the text as given.
  if (payload::TrimControl(text).empty()) Fail(LineOf(n), "password is empty (after removing blanks at its ends)");
  project_.record.Set<uint32_t>(Field::PasswordHash, payload::PasswordHash(text));
  project_.record.Set<int32_t>(Field::PasswordEnabled, 1);
}

void Loader::ApplyRaw(const toml::table& raw) {
  // Computed once, from the record after [config], defaults, the password and items, marking the
  // bytes that named fields cover.
  const std::vector<bool> represented = RepresentedBytes(project_.record);
  uint8_t* bytes = project_.record.MutableBytes().data();
  for (auto&& [key, node] : raw) {
    const std::string_view k = key.str();
    const int line = LineOf(key);
    // The key must be 1 to 5 decimal digits ("00012" means 12). Any other key gets the record
    // size, so it fails the same range check.
    const bool digits = !k.empty() && k.size() <= 5 && std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; });
    const size_t offset = digits ? std::stoul(std::string(k)) : payload::kConfigRecordSize;
    if (offset >= payload::kConfigRecordSize)
      Fail(line, "raw: " + Quoted(k) + " is not a record offset (0 to " + std::to_string(payload::kConfigRecordSize - 1) + ")");
    const std::string hex = Text(node, "raw " + std::string(k));
    std::vector<uint8_t> run;
    std::string digit_pair;
    for (char c : hex) {
      // Spaces are skipped anywhere, so "0A 0B" and even "0 A0B" both give two bytes.
      if (c == ' ') continue;
      if (!std::isxdigit(static_cast<unsigned char>(c)))
        Fail(LineOf(node), "raw " + std::string(k) + ": " + Quoted(hex) + " is not hexadecimal bytes");
      digit_pair += c;
      if (digit_pair.size() == 2) {
        run.push_back(static_cast<uint8_t>(std::stoul(digit_pair, nullptr, 16)));
        digit_pair.clear();
      }
    }
    // An odd number of digits, or no digits at all, is refused.
    if (!digit_pair.empty() || run.empty())
      Fail(LineOf(node), "raw " + std::string(k) + ": " + Quoted(hex) + " is not whole hexadecimal bytes");
    if (offset + run.size() > payload::kConfigRecordSize)
      Fail(LineOf(node), "raw " + std::string(k) + ": " + std::to_string(run.size()) + " bytes run past the end of the record");
    for (size_t i = 0; i < run.size(); ++i) {
      if (represented[offset + i]) {
        std::string field = "a field";
        // The search only names the field for the message; when fields overlap, the last match is
        // named.
        for (const FieldInfo& f : payload::kConfigFields)
          if (offset + i >= f.offset && offset + i < f.offset + f.Size()) field = std::string(f.name);
        Fail(LineOf(node), "raw " + std::string(k) + ": byte " + std::to_string(offset + i) + " belongs to " + field +
                               "; set it through [config]");
      }
      bytes[offset + i] = run[i];
    }
  }
}

// [version]: the numbers of the fixed version and the strings of the
// version resource, each at most kMaxVersionText UTF-16 units.
void Loader::LoadVersion(const toml::table& t) {
  // Maps each [version] key to the version resource string it sets.
  static constexpr std::pair<std::string_view, std::string_view> kStrings[] = {
      {"company", "CompanyName"},     {"file_description", "FileDescription"}, {"file_version", "FileVersion"},
      {"copyright", "LegalCopyright"}, {"product_name", "ProductName"},         {"product_version", "ProductVersion"},
  };
  VersionInfo v;
  std::map<std::string_view, std::u16string> given;
  std::string file_version_text = "1.0.0.0", product_version_text;
  for (auto&& [key, node] : t) {
    const std::string_view k = key.str();
    const auto known = std::find_if(std::begin(kStrings), std::end(kStrings), [&](const auto& s) { return s.first == k; });
    if (known == std::end(kStrings))
      Fail(LineOf(key), "unknown key " + Quoted(k) +
                            " in [version] (it holds product_name, file_description, company, copyright, file_version, "
                            "product_version)");
    const std::string what = "version." + std::string(k);
    const std::string text = Text(node, what);
    if (text.find('\0') != std::string::npos) Fail(LineOf(node), what + ": a text cannot hold a NUL character");
    // The length limit counts UTF-16 units, not bytes or characters.
    std::u16string value = Utf16Of(text);
    if (value.size() > kMaxVersionText)
      Fail(LineOf(node), what + ": text of " + std::to_string(value.size()) + " characters is too long (at most " +
                             std::to_string(kMaxVersionText) + ")");
    // Version keys also set the fixed numbers, and the text as given becomes the string.
    if (k == "file_version" || k == "product_version") {
      const auto number = ParseVersionNumber(text);
      if (!number)
        Fail(LineOf(node), what + ": " + Quoted(text) + " is not a version of one to four numbers 0 to 65535 (1.2.0.0)");
      (k == "file_version" ? v.file_version : v.product_version) = *number;
      (k == "file_version" ? file_version_text : product_version_text) = text;
    }
    given[known->second] = std::move(value);
  }
  if (!given.count("FileVersion")) given["FileVersion"] = Utf16Of(file_version_text);
  // Without product_version, both the number and the string copy the file version.
  if (!given.count("ProductVersion")) {
    v.product_version = v.file_version;
    given["ProductVersion"] = given["FileVersion"];
  }
  // Strings are emitted in the map's order, sorted by resource string name.
  for (const auto& [key, value] : given) v.strings.emplace_back(std::string(key), value);
  project_.version = std::move(v);
}

// [signing]: the certificate, the variable holding its password, an
// optional time-stamp server and further certificates.
void Loader::LoadSigning(const toml::table& t) {
  SigningOptions o;
  bool certificate = false;
  for (auto&& [key, node] : t) {
    const std::string_view k = key.str();
    if (k == "certificate") {
      o.certificate = ExistingFile(node, "signing.certificate");
      certificate = true;
    } else if (k == "password_env") {
      o.password_env = Text(node, "signing.password_env");
      if (o.password_env.empty() || o.password_env.find_first_of("=\0") != std::string::npos)
        Fail(LineOf(node), "signing.password_env: " + Quoted(o.password_env) + " is not an environment variable's name");
    } else if (k == "timestamp_url") {
      o.timestamp_url = Text(node, "signing.timestamp_url");
      // Only the scheme is checked.
      if (!o.timestamp_url->starts_with("http://") && !o.timestamp_url->starts_with("https://"))
        Fail(LineOf(node), "signing.timestamp_url: " + Quoted(*o.timestamp_url) + " is not an http:// or https:// address");
    } else if (k == "chain") {
      o.chain = ExistingFile(node, "signing.chain");
    } else {
      Fail(LineOf(key), "unknown key " + Quoted(k) + " in [signing] (it holds certificate, password_env, timestamp_url, chain)");
    }
  }
  // The error is reported at the [signing] table's line.
  if (!certificate) Fail(LineOf(t), "[signing] names no certificate (certificate = \"author.p12\")");
  project_.signing = std::move(o);
}

void Loader::LoadItems(const toml::node& n) {
  if (!n.is_array() || !n.as_array()->is_array_of_tables())
    Fail(LineOf(n), "item must be an array of tables ([[item]])");
  for (const toml::node& t : *n.as_array()) LoadItem(*t.as_table());
}

void Loader::Claim(const std::string& destination, const std::string& what, int line) {
  // The first item at a destination keeps it; a later one fails, naming the first item's line.
  auto [it, fresh] = destinations_.emplace(destination, line);
  if (!fresh) Fail(line, what + " would take the place of the item on line " + std::to_string(it->second));
}

void Loader::LoadItem(const toml::table& t) {
  const int line = LineOf(t);
  std::map<std::string, const toml::node*> keys;
  // Keys are removed as they are taken, so anything left at the end is unknown for this kind.
  for (auto&& [key, node] : t) keys[std::string(key.str())] = &node;
  auto take = [&](const std::string& k) -> const toml::node* {
    auto it = keys.find(k);
    if (it == keys.end()) return nullptr;
    const toml::node* v = it->second;
    keys.erase(it);
    return v;
  };

  const toml::node* kind_node = take("kind");
  // A missing kind leaves an empty text, which selects the tagged-item path.
  const std::string kind = kind_node ? Text(*kind_node, "item kind") : std::string();
  const toml::node* file = take("file");
  if (!file) Fail(line, "item names no file (file = \"...\")");
  ProjectItem item;
  item.line = line;
  item.source = ExistingFile(*file, "item");
  const toml::node* name_node = take("name");
  // The stored name defaults to the file's base name. Ansi reports against the node that supplied
  // the name.
  const std::string utf8_name = name_node ? Text(*name_node, "item name") : BaseName(Text(*file, "item"));
  item.name = Ansi(name_node ? *name_node : *file, "item name", utf8_name);
  // The limit is in Windows-1252 bytes, one per character.
  if (item.name.empty() || item.name.size() > payload::kMaxShortString)
    Fail(line, "item name " + Quoted(utf8_name) + " must have 1 to 255 characters");
  const std::string what = "item " + Quoted(utf8_name);

  // Per kind: the tag, and the extra keys it takes.
  std::string plugin_prefix, plugin_init;
  bool plugin = false;
  if (kind.empty()) {
    const toml::node* tag = take("tag");
    // With no kind, the tag is taken as given; its role is decided later by RoleOfTag.
    item.tag = tag ? Ansi(*tag, "item tag", Text(*tag, "item tag")) : std::string();
    if (item.tag.size() > payload::kMaxShortString) Fail(line, what + ": tag longer than 255 characters");
  } else if (kind == "memory") {
    item.tag = payload::kPrefixInMemoryFile;
  } else if (kind == "audio") {
    item.tag = payload::kTagAudio;
  } else if (kind == "cursor") {
    item.tag = payload::kTagCursor;
  } else if (kind == "hook-library") {
    item.tag = payload::kTagHookLibrary;
  } else if (kind == "flash-installer") {
    item.tag = payload::kTagInstaller;
  } else if (kind == "plain") {
    item.tag.clear();
  } else if (kind == "frame-scheme") {
    item.tag = payload::kPrefixFrameScheme;
  } else if (kind == "folder") {
    const toml::node* folder = take("folder");
    if (!folder) Fail(line, what + ": a folder item names its folder (folder = \"sub\\\\dir\")");
    std::string tag = Ansi(*folder, "folder", Text(*folder, "folder"));
    // Slashes become backslashes and trailing ones are trimmed down to one character: "sub/dir/"
    // becomes "sub\dir".
    std::replace(tag.begin(), tag.end(), '/', '\\');
    while (tag.size() > 1 && tag.back() == '\\') tag.pop_back();
    if (auto problem = FolderTagProblem(tag)) Fail(LineOf(*folder), "folder " + Quoted(Text(*folder, "folder")) + " refused: " + *problem);
    // After trimming, the tag must still have the folder role and must not be ".".
    if (RoleOfTag(tag) != TagRole::kFolder || tag == ".")
      Fail(LineOf(*folder), "folder " + Quoted(Text(*folder, "folder")) + " is not a folder name the engine reads as one");
    item.tag = tag;
  } else if (kind == "button") {
    const toml::node* slot = take("slot");
    if (!slot) Fail(line, what + ": a button item names its slot (slot = 0 to 11)");
    if (!slot->is_integer()) Fail(LineOf(*slot), "slot expects an integer, not " + std::string(TypeName(*slot)));
    const int64_t s = slot->as_integer()->get();
    if (s < 0 || s >= static_cast<int64_t>(payload::kButtonSlotCount))
      Fail(LineOf(*slot), "bad slot number " + std::to_string(s) + ": caption-button slots are 0 to 11");
    item.tag = ButtonTag(static_cast<int>(s));
    const std::string ext = ExtensionOf(item.source);
    // The image class follows the source file's extension, not the stored name's.
    if (ext == ".bmp") item.image_class = "TBitmap";
    else if (ext == ".ico") item.image_class = "TIcon";
    else if (ext == ".jpg" || ext == ".jpeg") item.image_class = "TJPEGImage";
    else Fail(LineOf(*file), what + ": a button image is a .bmp, .ico or .jpg file");
    item.data = ItemData::kButtonImage;
  } else if (kind == "plugin") {
    const toml::node* prefix = take("prefix");
    const toml::node* init = take("init");
    plugin_prefix = prefix ? Ansi(*prefix, "plug-in prefix", Text(*prefix, "plug-in prefix")) : std::string();
    plugin_init = init ? Ansi(*init, "plug-in init", Text(*init, "plug-in init")) : std::string();
    // The prefix must already be lower-case, since commands are lower-cased before they are
    // compared with it.
    if (plugin_prefix != AnsiLower(plugin_prefix))
      Fail(LineOf(*prefix), "plug-in prefix " + Quoted(Text(*prefix, "")) +
                                " has capital letters; commands are lower-cased before they are compared, so it would never match");
    plugin = true;
  } else if (kind == "control") {
    // A Flash control carried along: used where no registered control of the
    // movie's version is, or always before a registered one.
    const toml::node* use = take("use");
    // A control without `use` is taken only when missing.
    const std::string when = use ? Text(*use, "use") : std::string("when-missing");
    if (when == "when-missing") item.tag = payload::kTagFlashControl;
    else if (when == "always") item.tag = payload::kTagFlashControlAlways;
    else Fail(LineOf(*use), what + ": use is \"when-missing\" or \"always\", not " + Quoted(when));
  } else if (kind == "companion") {
    const toml::node* satellite = take("satellite_of");
    // A companion named like a tool's kestrix.ini gets an empty tag, a satellite gets
    // "KESTRIX.SATELLITE:" plus the upper-cased program name, and any other companion gets the
    // companion prefix.
    if (IsKestrixIniName(AnsiLower(item.name))) {
      if (satellite) Fail(LineOf(*satellite), what + ": a tool's kestrix.ini is no satellite file");
      item.tag.clear();
    } else if (satellite) {
      const std::string exe = Ansi(*satellite, "satellite_of", Text(*satellite, "satellite_of"));
      // Only a bare file name is accepted, with no separator or drive colon.
      if (exe.empty() || exe.find_first_of("\\/:") != std::string::npos)
        Fail(LineOf(*satellite), "satellite_of names a tool program by its file name (KTool.exe)");
      item.tag = "KESTRIX.SATELLITE:" + AnsiUpper(exe);
    } else {
      item.tag = payload::kPrefixCompanion;
    }
  } else {
    Fail(kind_node ? LineOf(*kind_node) : line,
         "unknown item kind " + Quoted(kind) +
             " (kinds: memory, audio, cursor, folder, frame-scheme, button, plugin, hook-library, companion, "
             "flash-installer, control, plain; or leave kind out and give tag)");
  }
  // Leftover keys are reported in sorted order, so the first one alphabetically is named.
  if (!keys.empty())
    Fail(LineOf(*keys.begin()->second),
         what + ": unknown key " + Quoted(keys.begin()->first) + " for " + (kind.empty() ? "a tagged item" : "kind " + Quoted(kind)));
  // The tag is checked again, because the kind-specific tags above bypassed the first check.
  if (item.tag.size() > payload::kMaxShortString) Fail(line, what + ": tag longer than 255 characters");

  // Where the engine puts the item; no two items may land in one place.
  const std::string lower_name = AnsiLower(item.name);
  const TagRole role = RoleOfTag(item.tag);
  auto disk_name = [&] {
    if (auto problem = DiskNameProblem(item.name)) Fail(line, what + ": the name cannot be written to disk: " + *problem);
  };
  // Each role claims a destination in destinations_. The "memory:", "button:", "role:" and "disk:"
  // prefixes keep the claim kinds apart, so an in-memory file and a disk file of the same name do
  // not clash.
  switch (role) {
    case TagRole::kIni:
    case TagRole::kMovie:
      // Fail does not return, so this case never falls into the next.
      Fail(line, what + ": the builder writes the " + Quoted(item.tag) + " item itself");
    case TagRole::kInMemory:
      for (unsigned char c : item.name)
        if (c < 32) Fail(line, what + ": the name holds a control character");
      Claim("memory:" + lower_name, what, line);
      break;
    case TagRole::kButton: {
      const int slot = payload::ButtonSlotOfTag(item.tag);
      if (slot < 0) Fail(line, what + ": bad slot number in tag " + Quoted(Windows1252ToUtf8(item.tag)) + " (000 to 011)");
      Claim("button:" + std::to_string(slot), what + " (button slot " + std::to_string(slot) + ")", line);
      break;
    }
    case TagRole::kFrameScheme: {
      const std::string ext = ExtensionOf(item.name);
      if (ext != ".bsc" && ext != ".bsk") Fail(line, what + ": a frame scheme is a .bsc or .bsk file");
      Claim("frame-scheme", what + " (a second frame scheme)", line);
      break;
    }
    case TagRole::kInstaller:
      disk_name();
      Claim("installer", what + " (a second Flash installer)", line);
      break;
    case TagRole::kControl:
      disk_name();
      Claim("control", what + " (a second Flash control)", line);
      // A control claims both the single control place and its file name in the run-time folder.
      Claim("disk:" + lower_name, what, line);
      break;
    case TagRole::kAudio:
    case TagRole::kCursor:
    case TagRole::kHookLibrary:
      disk_name();
      // A second audio, cursor or hook-library item fails, as does reusing a file name.
      Claim("role:" + item.tag, what + " (a second " + Quoted(item.tag) + " item)", line);
      Claim("disk:" + lower_name, what, line);
      break;
    case TagRole::kFolder:
      if (auto problem = FolderTagProblem(item.tag))
        Fail(line, what + ": tag " + Quoted(Windows1252ToUtf8(item.tag)) + " refused as a folder: " + *problem);
      disk_name();
      // The folder and the name are both lower-cased, so "Sub\a.txt" and "sub\A.TXT" claim the
      // same place.
      Claim("disk:" + AnsiLower(item.tag) + "\\" + lower_name, what, line);
      break;
    case TagRole::kPlain:
    case TagRole::kCompanion:
      disk_name();
      if (IsKestrixIniName(lower_name))
        Claim("disk:" + lower_name.substr(0, lower_name.size() - kKestrixIniSuffix.size()) + "\\kestrix.ini", what, line);
      else
        Claim("disk:" + lower_name, what, line);
      break;
  }
  // The plug-in entry uses the stored (Windows-1252) name.
  if (plugin) AddPlugIn(plugin_prefix, item.name, plugin_init, line);
  project_.items.push_back(std::move(item));
}

// One entry of the plug-in table: prefix, 0x0B, file name, blank, init text, 0x0A.
void Loader::AddPlugIn(const std::string& prefix, const std::string& file_name, const std::string& init, int line) {
  const std::string what = "plug-in " + Quoted(Windows1252ToUtf8(file_name));
  // 0x0B separates the prefix from the name, and 0x0A ends an entry, so neither may occur inside
  // one.
  if (prefix.find_first_of("\x0A\x0B") != std::string::npos) Fail(line, what + ": the prefix holds a line feed or 0x0B");
  if (init.find_first_of("\x0A\x0B") != std::string::npos) Fail(line, what + ": init holds a line feed or 0x0B");
  if (file_name.find(' ') != std::string::npos)
    Fail(line, what + ": the file name holds a blank; the plug-in table separates the name from init at the first blank");
  ConfigRecord& r = project_.record;
  std::string table(r.PlugInTable());
  // Text already in PlugInTable, from [config] or earlier plug-ins, must end with a line feed
  // before an entry can be appended.
  if (!table.empty() && table.back() != '\x0A')
    Fail(line, what + ": the PlugInTable text does not end with a line feed, so no entry can follow it");
  // Example: prefix "ext", name "x.dll" and init "go" append "ext", 0x0B, "x.dll go", 0x0A.
  table += prefix + '\x0B' + file_name + ' ' + init + '\x0A';
  // The limit is the PlugInTable field's capacity from the field table.
  if (table.size() > payload::InfoOf(Field::PlugInTable).count)
    Fail(line, what + ": the plug-in table grows to " + std::to_string(table.size()) + " bytes, more than the 16384 of PlugInTable");
  // Line feeds are counted over the whole table, including entries given in [config].
  if (static_cast<size_t>(std::count(table.begin(), table.end(), '\x0A')) > kMaxPlugIns)
    Fail(line, what + ": more than 100 plug-ins");
  r.SetText(Field::PlugInTable, table);
}

}  // namespace

ProjectError::ProjectError(const std::string& where, int line, const std::string& message)
    : std::runtime_error(where + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + message), line_(line) {}

std::string BaseName(std::string_view path) {
  // Both '\' and '/' count as separators.
  const size_t cut = path.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

Project LoadProject(std::string_view text, const std::string& where, const ProjectFiles& files,
                    const LoadOptions& options) {
  // Each call uses a fresh Loader, so no state carries over between loads.
  return Loader(where, files, options).Load(text);
}

}  // namespace runvex::builder
