#include "intercept/path_preparation.h"

#include "base/ascii_case.h"

namespace runvex::intercept {

PreparedPath PreparePath(std::string_view caller_path, commands::PathMacros& macros) {
  PreparedPath prepared;
  std::string text = base::AsciiUpper(caller_path);
  if (macros.Expand(text, 1)) {
    prepared.rewritten = true;
    prepared.real_path = std::move(text);
  } else {
    prepared.real_path.assign(caller_path);
    prepared.lookup_text = std::move(text);
  }
  return prepared;
}

}  // namespace runvex::intercept
