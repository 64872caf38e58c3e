// Where a payload item may be written: one place that joins the run-time
// folder, an item's relative sub-folder and its file name, and refuses every
// name Windows would read as something other than a plain file below that
// folder ("..", drives and ':' streams, device names, trailing dots or
// spaces, reserved characters). Every disk write the router makes takes its
// path from here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace runvex::payload {

// Why one name part (a file name or one folder level) cannot be used, or
// nullopt when it is a plain name. "." and ".." are refused here; folder
// texts drop their "." levels before their parts are checked.
std::optional<std::string> NamePartProblem(std::string_view part);

// Why a relative sub-folder ("data", "data\\img", "a/b\\", ".") cannot be
// used, or nullopt. Empty and "." name the base folder itself.
std::optional<std::string> SubFolderProblem(std::string_view sub_folder);

struct SafeTarget {
  std::string folder;  // the base folder plus the normalised sub-folder, ending in "\"
  std::string path;    // folder + file name
};

struct SafeJoin {
  std::optional<SafeTarget> target;
  std::string refusal;  // why there is no target
  explicit operator bool() const { return target.has_value(); }
};

// `file_name` in `sub_folder` below `base_folder`. "/" becomes "\", "."
// levels and a trailing separator of the sub-folder are dropped. The base
// folder is the engine's own (the run-time or temporary folder) and is taken
// as it is, but it must not be empty.
SafeJoin JoinBelow(std::string_view base_folder, std::string_view sub_folder, std::string_view file_name);

}  // namespace runvex::payload
