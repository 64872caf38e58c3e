// A whole file as an engine image: its PE headers, the exports a carried
// control is checked by, where a payload would end before a certificate
// table, its resource tree, and the engine with an icon and version
// information put in. Any input must end in a layout or
// none, and in a changed image that reads back or a BuildError, never a
// crash.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "builder/engine_image.h"
#include "builder/pe_resources.h"
#include "builder/projector_build.h"
#include "payload/pe_layout.h"

using namespace runvex;
using namespace runvex::builder;

namespace {

// A 1 x 1 icon: directory, BITMAPINFOHEADER, one pixel, one mask row.
std::vector<IconImage> SmallIcon() {
  IconImage img;
  img.width = img.height = 1;
  img.planes = 1;
  img.bit_count = 32;
  img.data.assign(40 + 4 + 4, 0);
  img.data[0] = 40;
  img.data[4] = 1;
  img.data[8] = 2;
  img.data[12] = 1;
  img.data[14] = 32;
  return {img};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  MemorySource source(file);
  const std::vector<uint64_t> ends = payload::ContainerEnds(source);
  if (ends.empty() || ends.back() != size) std::abort();
  for (uint64_t e : ends)
    if (e > size) std::abort();

  // A carried control's check: an answer for every file, and the export
  // names within their budget.
  (void)payload::ControlModuleProblem(file);

  const auto layout = payload::ParsePeLayout(file);
  if (!layout) return 0;
  const auto names = payload::ExportedNames(file, *layout, 64);
  if (names.size() > 64) std::abort();
  for (const std::string& name : names)
    if (name.size() >= 4096) std::abort();
  try {
    ReadResources(file, *layout);
  } catch (const ResourceError&) {
  }
  EngineChanges changes;
  changes.icon = SmallIcon();
  changes.version = VersionInfo{};
  changes.version->strings = {{"ProductName", u"Fuzz"}};
  try {
    const PreparedEngine p = PrepareEngine(file, changes, "fuzz.exe");
    const auto changed = payload::ParsePeLayout(p.image);
    if (!changed) std::abort();
    const std::vector<Resource> resources = ReadResources(p.image, *changed);
    size_t groups = 0;
    for (const Resource& r : resources) groups += r.type.id == kResourceGroupIcon && r.name == ResourceKey::Text("MAINICON");
    if (groups != 1) std::abort();
  } catch (const BuildError&) {
  }
  return 0;
}
