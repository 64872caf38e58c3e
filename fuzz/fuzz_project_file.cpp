// The project-file loader on arbitrary text: it returns a project or throws
// ProjectError, never anything else, and never touches the disk (every path
// resolves to a file that "exists").
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "builder/config_dump.h"
#include "builder/project_file.h"

namespace {

class EveryFileExists final : public runvex::builder::ProjectFiles {
 public:
  std::string Resolve(const std::string& path) const override { return path; }
  bool IsFile(const std::string&) const override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const runvex::builder::Project p = runvex::builder::LoadProject(text, "fuzz.toml", EveryFileExists());
    // Whatever loads must dump and load again to the same record.
    const std::string again = "movie = \"m.swf\"\n" + runvex::builder::DumpConfig(p.record);
    const runvex::builder::Project q = runvex::builder::LoadProject(again, "dump.toml", EveryFileExists());
    if (!(q.record == p.record)) __builtin_trap();
  } catch (const runvex::builder::ProjectError&) {
  }
  return 0;
}
