#include "payload/payload_router.h"

#include "base/ascii_case.h"
#include "base/paths.h"

namespace runvex::payload {
namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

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

bool IsSafeTagFolder(const std::string& tag) {
  if (tag.empty() || tag.find(':') != std::string::npos || base::IsPathSeparator(tag.front())) return false;
  // No component may climb out of the run-time folder.
  size_t start = 0;
  while (start <= tag.size()) {
    const size_t end = tag.find_first_of("\\/", start);
    const std::string part = tag.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "..") return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

void PayloadRouter::ClearLists() {
  extracted_files.clear();
  plain_files.clear();
  created_tag_folders.clear();
  companion_folders.clear();
  companion_files.clear();
}

void PayloadRouter::Attach(TLoxExeAppender& reader) {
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
        if (!movie_started_) {
          const uint8_t reserved[8] = {};
          movie_stream.Write(reserved, sizeof reserved);
          movie_started_ = true;
        }
        movie_name = file_name;
        reader.TargetStream = &movie_stream;
      } else {
        ignore = true;
      }
      return;
    case RouterMode::kScanPass:
      ignore = true;
      if (!tag.empty() && !StartsWith(tag, kPrefixFrameScheme) && !StartsWith(tag, kPrefixInMemoryFile) &&
          ButtonSlotOfTag(tag) < 0 && tag != kTagMovie && tag != kTagIni)
        needs_disk_folder = true;
      return;
    case RouterMode::kInstallerPass:
      if (tag == kTagInstaller) {
        directory = temp_folder_;
        installer_path = base::WithTrailingSeparator(directory) + file_name;
      } else {
        ignore = true;
      }
      return;
    case RouterMode::kSecondPass:
      SecondPass(reader, file_name, directory, ignore);
      return;
  }
}

void PayloadRouter::SecondPass(TLoxExeAppender& reader, std::string& file_name, std::string& directory,
                               bool& ignore) {
  std::string tag = reader.CurrentTag();
  if (tag == kTagIni || tag == kTagMovie) {
    ignore = true;
    return;
  }
  const std::string lower_name = base::AsciiLower(file_name);
  if (StartsWith(tag, kPrefixFrameScheme)) {
    frame_scheme = std::make_unique<MemoryStream>();
    frame_scheme_extension = base::AsciiLower(base::ExtensionOf(file_name));
    reader.TargetStream = frame_scheme.get();
    return;
  }
  if (StartsWith(tag, kPrefixInMemoryFile)) {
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
    button_slots[static_cast<size_t>(slot)].name = "UserBMP";
    button_slots[static_cast<size_t>(slot)].stream = std::make_unique<MemoryStream>();
    reader.TargetStream = button_slots[static_cast<size_t>(slot)].stream.get();
    return;
  }

  bool fill_audio = false, fill_cursor = false;
  if (tag == kTagHookLibrary) {
    hook_library_path = base::WithTrailingSeparator(directory) + file_name;
    if (!hook_library_wanted_) {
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

  const std::string& extract_path = reader.ExtractPath;
  if (!tag.empty() && !StartsWith(tag, kPrefixCompanion)) {
    if (tag != ".") {
      // A tag names a folder inside the run-time folder; one that would
      // climb out of it is not written.
      if (!IsSafeTagFolder(tag)) {
        ignore = true;
        return;
      }
      directory = base::WithTrailingSeparator(extract_path + tag);
      bool created = false;
      for (const std::string& t : created_tag_folders) created = created || t == tag;
      if (!created) {
        folders_.CreateFolderTree(directory);
        created_tag_folders.push_back(tag);
      }
    }
    const std::string path = base::WithTrailingSeparator(directory) + file_name;
    extracted_files.push_back(path);
    if (fill_audio) audio_path = path;
    if (fill_cursor) cursor_path = path;
    return;
  }

  static const std::string kIniEnding = ".kestrix.ini";
  if (lower_name.size() > kIniEnding.size() &&
      lower_name.compare(lower_name.size() - kIniEnding.size(), kIniEnding.size(), kIniEnding) == 0) {
    const std::string folder = extract_path + file_name.substr(0, file_name.size() - kIniEnding.size());
    directory = folder;
    file_name = "kestrix.ini";
    companion_folders.push_back(folder + "\\");
    companion_folders.push_back(folder + "\\kestrix.ini");
    folders_.CreateFolder(folder);
    return;
  }
  if (StartsWith(tag, kPrefixCompanion)) companion_files.emplace_back(extract_path + file_name, tag);
  else plain_files.push_back(base::JoinPath(directory, file_name));
}

}  // namespace runvex::payload
