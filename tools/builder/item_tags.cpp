/*
 * Sorts payload item tags by role and checks folder tags and on-disk names before they go into a
 * payload. RoleOfTag tries the exact tags first and then the prefixes; the empty tag means a plain
 * item and any other tag a folder. Both problem checks return a sentence for the user or nullopt.
 * They apply the builder's own rules first and then the payload library's SubFolderProblem or
 * NamePartProblem.
 */
#include "builder/item_tags.h"

#include <cstdio>

#include "payload/container_format.h"
#include "payload/payload_router.h"
#include "payload/safe_path.h"

namespace runvex::builder {
namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

TagRole RoleOfTag(std::string_view tag) {
  using namespace payload;
  // Exact tags are tested before prefixes, so an exact match wins even when it also begins with
  // one of the prefixes.
  if (tag == kTagIni) return TagRole::kIni;
  if (tag == kTagMovie) return TagRole::kMovie;
  if (tag == kTagInstaller) return TagRole::kInstaller;
  if (tag == kTagHookLibrary) return TagRole::kHookLibrary;
  if (tag == kTagAudio) return TagRole::kAudio;
  if (tag == kTagCursor) return TagRole::kCursor;
  if (tag == kTagFlashControl || tag == kTagFlashControlAlways) return TagRole::kControl;
  if (StartsWith(tag, kPrefixFrameScheme)) return TagRole::kFrameScheme;
  if (StartsWith(tag, kPrefixInMemoryFile)) return TagRole::kInMemory;
  if (StartsWith(tag, kPrefixButtonStream)) return TagRole::kButton;
  if (StartsWith(tag, kPrefixCompanion)) return TagRole::kCompanion;
  // Any tag that is not recognised and not empty is taken as a folder path for the item.
  if (tag.empty()) return TagRole::kPlain;
  return TagRole::kFolder;
}

std::string ButtonTag(int slot) {
  char digits[8];
  // The slot is padded to three digits, so slot 7 gives the prefix followed by "007". The 8-byte
  // buffer holds up to seven characters.
  std::snprintf(digits, sizeof digits, "%03d", slot);
  return std::string(payload::kPrefixButtonStream) + digits;
}

std::optional<std::string> FolderTagProblem(std::string_view tag) {
  if (tag.empty()) return "it is empty";
  if (tag.front() == '\\' || tag.front() == '/') return "it is an absolute path";
  if (tag.find(':') != std::string_view::npos) return "it holds a drive or a colon";
  // Any ".." substring is refused, including one inside a name such as "a..b".
  if (tag.find("..") != std::string_view::npos) return "it holds \"..\", which would leave the run-time folder";
  for (unsigned char c : tag) {
    if (c < 32) return "it holds a control character";
    if (std::string_view("<>\"|?*").find(static_cast<char>(c)) != std::string_view::npos)
      return std::string("it holds the character '") + static_cast<char>(c) + "', which Windows refuses in names";
  }
  // No empty parts ("a\\b"); one separator at the end is allowed.
  for (size_t i = 1; i < tag.size(); ++i) {
    const bool sep = tag[i] == '\\' || tag[i] == '/';
    const bool prev_sep = tag[i - 1] == '\\' || tag[i - 1] == '/';
    if (sep && prev_sep) return "it holds an empty folder name";
  }
  // Passing the builder's checks is not enough: the payload library's own test must also accept
  // the tag.
  if (auto problem = payload::SubFolderProblem(tag)) return "the projector would not write it (" + *problem + ")";
  return std::nullopt;
}

std::optional<std::string> DiskNameProblem(std::string_view name) {
  if (name.empty()) return "it is empty";
  for (unsigned char c : name)
    if (std::string_view("<>\"|?*").find(static_cast<char>(c)) != std::string_view::npos)
      return std::string("it holds the character '") + static_cast<char>(c) + "', which Windows refuses in names";
  // Only the characters Windows refuses are tested here before NamePartProblem. Separators, colons
  // and control characters are not tested in this function.
  if (auto problem = payload::NamePartProblem(name)) return "the projector would not write it (" + *problem + ")";
  return std::nullopt;
}

bool IsKestrixIniName(std::string_view lower_name) {
  // The suffix is matched on a name that is already lowercased. The name must be longer than the
  // suffix, so the bare suffix alone does not count.
  return lower_name.size() > kKestrixIniSuffix.size() &&
         lower_name.substr(lower_name.size() - kKestrixIniSuffix.size()) == kKestrixIniSuffix;
}

}  // namespace runvex::builder
