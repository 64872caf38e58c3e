// The builder's list, verify, dump-config and extract commands on any bytes
// as a foreign projector. Nothing may crash; extract may write only below
// its target folder, and no more than the reader's budget (64 times the
// file). Bit 1 of the first byte re-signs entry headers and the final
// trailer, so that mutations reach the entries instead of stopping at a
// checksum.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "builder/cli_commands.h"
#include "container_resign.h"
#include "payload/container_format.h"
#include "payload/exe_appender.h"

using namespace runvex;
using namespace runvex::payload;
namespace fs = std::filesystem;

namespace {

fs::path RootPath() { return fs::temp_directory_path() / ("runvex-fuzz-builder-" + std::to_string(::getpid())); }

void RemoveRoot() {
  std::error_code ec;
  fs::remove_all(RootPath(), ec);
}

// A folder of this process's own, removed when it ends.
const fs::path& Root() {
  static const fs::path root = [] {
    fs::path p = RootPath();
    fs::remove_all(p);
    fs::create_directories(p);
    std::atexit(RemoveRoot);
    return p;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  if (size > 0 && (data[0] & 2)) fuzz::Resign(bytes);
  const fs::path exe = Root() / "p.exe";
  const fs::path out = Root() / "out";
  std::ofstream(exe, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::ostringstream o, e;
  builder::RunList(exe.string(), o, e);
  builder::RunVerify(exe.string(), o, e);
  builder::RunDumpConfig(exe.string(), o, e);
  builder::RunExtract(exe.string(), out.string(), o, e);

  // Everything extract wrote lies in its folder and stays within the budget.
  uint64_t written = 0;
  for (const auto& entry : fs::recursive_directory_iterator(Root())) {
    if (entry.is_directory() || entry.path() == exe) continue;
    const fs::path rel = entry.path().lexically_relative(out);
    if (rel.empty() || *rel.begin() == ".." || !entry.is_regular_file()) std::abort();
    written += entry.file_size();
  }
  if (written > ExtractBudget(UINT32_MAX, bytes.size())) std::abort();
  fs::remove_all(out);
  return 0;
}
