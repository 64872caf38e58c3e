/*
 * Routes each entry the reader is about to extract, by its tag and the current pass mode, to a
 * memory stream, a checked file path, or nowhere. The first pass captures the settings and movie
 * items into streams and notes control items. The scan pass writes nothing and only flags whether
 * some tag needs a disk folder. The installer and control passes each write one kind of item. The
 * second pass handles everything else. Attach must run before extraction so the reader's
 * OnExtractFile calls in. The lists filled across passes persist until ClearLists.
 */
#include "payload/payload_router.h"

#include <optional>
#include <string_view>

#include "base/ascii_case.h"
#include "base/paths.h"
#include "payload/safe_path.h"

namespace runvex::payload {
namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// Needs the prefix followed by three decimal digits; characters after them are not checked. For
// example, the prefix then "011" gives 11, while "01x" or a value of kButtonSlotCount or more
// gives -1.
int ButtonSlotOfTag(const std::string& tag) {
  const size_t n = std::char_traits<char>::length(kPrefixButtonStream);
  if (!StartsWith(tag, kPrefixButtonStream) || tag.size() < n + 3) return -1;
  int slot = 0;
  for (size_t i = n; i < n + 3; ++i) {
    if (tag[i] < '0' || tag[i] > '9') return -1;
    slot = slot * 10 + (tag[i] - '0');
  }
  return slot < static_cast<int>(kButtonSlotCount) ? slot : -1;
}

bool IsSafeTagFolder(const std::string& tag) { return !tag.empty() && !SubFolderProblem(tag); }

bool IsFlashControlTag(const std::string& tag) { return tag == kTagFlashControl || tag == kTagFlashControlAlways; }

// created_tags_ is cleared too, so the tag-folder cap counts from zero again.
void PayloadRouter::ClearLists() {
  extracted_files.clear();
  plain_files.clear();
  created_tag_folders.clear();
  created_tags_.clear();
  companion_folders.clear();
  companion_files.clear();
}

void PayloadRouter::Attach(TLoxExeAppender& reader) {
  // The handler captures this, so the router must outlive the reader's use of it.
  reader.OnExtractFile = [this](TLoxExeAppender& r, std::string& name, std::string& dir, bool& ignore) {
    OnExtractFile(r, name, dir, ignore);
  };
}

void PayloadRouter::OnExtractFile(TLoxExeAppender& reader, std::string& file_name, std::string& directory,
                                  bool& ignore) {
  const std::string& tag = reader.CurrentTag();
  switch (mode_) {
    case RouterMode::kFirstPass:
      if (tag == kTagIni) {
        reader.TargetStream = &config_stream;
      } else if (tag == kTagMovie) {
        // The eight zero bytes go in once, ahead of the first movie item. Later movie items are
        // appended to the same stream, and movie_name keeps the last name.
        if (!movie_started_) {
          const uint8_t reserved[8] = {};
          movie_stream.Write(reserved, sizeof reserved);
          movie_started_ = true;
        }
        movie_name = file_name;
        reader.TargetStream = &movie_stream;
      } else {
        // control_always stays true once any always-variant control tag has been seen.
        if (IsFlashControlTag(tag)) {
          carries_control = true;
          control_always = control_always || tag == kTagFlashControlAlways;
        }
        ignore = true;
      }
      return;
    case RouterMode::kScanPass:
      ignore = true;
      // Any other non-empty tag, including companion, hook, audio and cursor tags, means the
      // second pass will write to disk.
      if (!tag.empty() && !StartsWith(tag, kPrefixFrameScheme) && !StartsWith(tag, kPrefixInMemoryFile) &&
          ButtonSlotOfTag(tag) < 0 && tag != kTagMovie && tag != kTagIni && !IsFlashControlTag(tag))
        needs_disk_folder = true;
      return;
    case RouterMode::kInstallerPass:
      if (tag == kTagInstaller) {
        // A name that is no plain file in the temporary folder is not written.
        const SafeJoin target = JoinBelow(temp_folder_, "", file_name);
        if (!target) {
          ignore = true;
          return;
        }
        directory = target.target->folder;
        installer_path = target.target->path;
      } else {
        ignore = true;
      }
      return;
    case RouterMode::kControlPass: {
      // Only the first control item is written, as a plain file of the
      // run-time folder.
      const SafeJoin target = IsFlashControlTag(tag) && control_path.empty()
                                  ? JoinBelow(reader.ExtractPath, "", file_name)
                                  : SafeJoin{};
      if (!target) {
        ignore = true;
        return;
      }
      directory = target.target->folder;
      control_path = target.target->path;
      return;
    }
    case RouterMode::kSecondPass:
      SecondPass(reader, file_name, directory, ignore);
      return;
  }
}

void PayloadRouter::SecondPass(TLoxExeAppender& reader, std::string& file_name, std::string& directory,
                               bool& ignore) {
  std::string tag = reader.CurrentTag();
  // These items were already taken by the first pass or the control pass.
  if (tag == kTagIni || tag == kTagMovie || IsFlashControlTag(tag)) {
    ignore = true;
    return;
  }
  const std::string lower_name = base::AsciiLower(file_name);
  if (StartsWith(tag, kPrefixFrameScheme)) {
    // A later frame scheme item replaces the earlier stream, so only the last one survives.
    frame_scheme = std::make_unique<MemoryStream>();
    frame_scheme_extension = base::AsciiLower(base::ExtensionOf(file_name));
    reader.TargetStream = frame_scheme.get();
    return;
  }
  if (StartsWith(tag, kPrefixInMemoryFile)) {
    // Keyed by the lowercased name; duplicate names each get their own stream.
    in_memory_files.emplace_back(lower_name, std::make_unique<MemoryStream>());
    reader.TargetStream = in_memory_files.back().second.get();
    return;
  }
  if (StartsWith(tag, kPrefixButtonStream)) {
    // The slot list has exactly twelve entries: anything else is skipped.
    const int slot = ButtonSlotOfTag(tag);
    if (slot < 0) {
      ignore = true;
      return;
    }
    // A second item for the same slot replaces the earlier stream.
    button_slots[static_cast<size_t>(slot)].name = "UserBMP";
    button_slots[static_cast<size_t>(slot)].stream = std::make_unique<MemoryStream>();
    reader.TargetStream = button_slots[static_cast<size_t>(slot)].stream.get();
    return;
  }

  // From here on every item goes to disk below the run-time folder; its
  // folder and name come only from a checked join, and an item whose tag or
  // name would leave that folder (or name a device) is not written.
  const std::string& extract_path = reader.ExtractPath;
  // On a failed join the entry is ignored. Otherwise the directory is set, and the entry is
  // renamed when the wanted name differs from the stored one.
  auto write_to = [&](std::string_view sub_folder, const std::string& name) -> std::optional<SafeTarget> {
    SafeJoin join = JoinBelow(extract_path, sub_folder, name);
    if (!join) {
      ignore = true;
      return std::nullopt;
    }
    directory = join.target->folder;
    if (&name != &file_name) file_name = name;
    return std::move(join.target);
  };

  bool fill_audio = false, fill_cursor = false;
  if (tag == kTagHookLibrary) {
    // The hook's path is recorded even when the hook is not wanted. A wanted hook then goes to the
    // run-time folder itself.
    const SafeJoin hook = JoinBelow(extract_path, "", file_name);
    if (hook) hook_library_path = hook.target->path;
    if (!hook || !hook_library_wanted_) {
      ignore = true;
      return;
    }
    tag = ".";
  } else if (tag == kTagAudio) {
    tag = ".";
    fill_audio = true;
  } else if (tag == kTagCursor) {
    tag = ".";
    fill_cursor = true;
  }

  // "." stands for the run-time folder itself and never counts as a new folder. Distinct other
  // tags beyond kMaxTagFolders are skipped.
  if (!tag.empty() && !StartsWith(tag, kPrefixCompanion)) {
    const bool new_folder = tag != "." && !created_tags_.contains(tag);
    if (new_folder && created_tags_.size() >= kMaxTagFolders) {
      ignore = true;
      return;
    }
    const auto target = write_to(tag == "." ? std::string() : tag, file_name);
    if (!target) return;
    // The folder tree is created only the first time a tag is seen in this router's lists.
    if (new_folder) {
      folders_.CreateFolderTree(target->folder);
      created_tags_.insert(tag);
      created_tag_folders.push_back(tag);
    }
    extracted_files.push_back(target->path);
    if (fill_audio) audio_path = target->path;
    if (fill_cursor) cursor_path = target->path;
    return;
  }

  static const std::string kIniEnding = ".kestrix.ini";
  // Requiring a strictly longer name keeps the stem non-empty. For example, "Tool.kestrix.ini"
  // gives the stem "Tool" and is written as Tool/kestrix.ini, with the stem's case kept.
  if (lower_name.size() > kIniEnding.size() &&
      lower_name.compare(lower_name.size() - kIniEnding.size(), kIniEnding.size(), kIniEnding) == 0) {
    // The companion's settings go into a folder named after it, one level
    // below the run-time folder: the stem must be one plain name.
    const std::string stem = file_name.substr(0, file_name.size() - kIniEnding.size());
    if (NamePartProblem(stem)) {
      ignore = true;
      return;
    }
    const auto target = write_to(stem, std::string("kestrix.ini"));
    if (!target) return;
    // Each companion settings item adds two entries: its folder, then its file path.
    companion_folders.push_back(target->folder);
    companion_folders.push_back(target->path);
    // One level suffices because the stem was checked to be a single name part.
    folders_.CreateFolder(std::string(base::WithoutTrailingSeparators(target->folder)));
    return;
  }
  // Untagged and companion-prefixed items land directly in the run-time folder; companion ones
  // keep their tag alongside the path.
  const auto target = write_to("", file_name);
  if (!target) return;
  if (StartsWith(tag, kPrefixCompanion)) companion_files.emplace_back(target->path, tag);
  else plain_files.push_back(target->path);
}

}  // namespace runvex::payload
