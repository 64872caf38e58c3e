// The projector project file (TOML): the engine, the movie, configuration
// fields by their record names, raw record bytes and the payload items. The
// loader turns the text into a Project without touching the disk itself: a
// ProjectFiles object resolves and checks the paths the project names.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "builder/version_info.h"
#include "payload/config_record.h"

namespace runvex::builder {

// A fault in a project file; what() reads "project.toml:12: message" (no line
// part when the fault has no line).
class ProjectError : public std::runtime_error {
 public:
  ProjectError(const std::string& where, int line, const std::string& message);
  int line() const { return line_; }

 private:
  int line_;
};

// How the loader finds the files a project names.
class ProjectFiles {
 public:
  virtual ~ProjectFiles() = default;
  // The path a project path names; relative paths count from the project's folder.
  virtual std::string Resolve(const std::string& path) const = 0;
  // Whether a resolved path is an existing file.
  virtual bool IsFile(const std::string& resolved) const = 0;
};

// What the builder stores for an item's file.
enum class ItemData {
  kFile,         // the file's bytes
  kButtonImage,  // the caption-button slot stream: class name length, class name, the file's bytes
};

struct ProjectItem {
  std::string source;  // resolved path of the file
  std::string name;    // stored file name (Windows-1252)
  std::string tag;     // stored tag (Windows-1252)
  ItemData data = ItemData::kFile;
  std::string image_class;  // for kButtonImage: "TBitmap", "TIcon" or "TJPEGImage"
  int line = 0;             // the item's line in the project file
};

// How the finished projector is signed (Authenticode, through osslsigncode).
struct SigningOptions {
  std::string certificate;  // resolved path of the PKCS#12 file (key and certificate)
  std::string password_env = "RUNVEX_SIGN_PASSWORD";  // the environment variable holding its password
  std::optional<std::string> timestamp_url;           // an RFC 3161 time-stamp server
  std::optional<std::string> chain;  // resolved path of further certificates (PEM) to carry along
};

struct Project {
  std::optional<std::string> engine;  // resolved; absent when the project names none
  std::string movie;                  // resolved
  std::string movie_name;             // stored file name of the movie (Windows-1252)
  std::optional<std::string> output;  // resolved; absent when the project names none
  payload::ConfigRecord record;
  std::vector<ProjectItem> items;     // in project order
  std::optional<std::string> icon;    // resolved path of the .ico for the program icon
  // The version resource's numbers and strings; OriginalFilename is added
  // from the output's name when the projector is built.
  std::optional<VersionInfo> version;
  std::optional<SigningOptions> signing;
  std::vector<std::string> warnings;  // "project.toml:12: ..." notes that do not stop a build
};

struct LoadOptions {
  // Start from the all-zero record (only the movement parameters are 5)
  // instead of the author defaults (author_defaults.h).
  bool zero_record = false;
};

// Loads a project from its text; `where` names it in messages. Throws ProjectError.
Project LoadProject(std::string_view text, const std::string& where, const ProjectFiles& files,
                    const LoadOptions& options = {});

// The last part of a path written with "/" or "\" separators.
std::string BaseName(std::string_view path);

}  // namespace runvex::builder
