// The virtual file store driven by arbitrary bytes: WM_COPYDATA blocks from
// other processes, adds, renames, deletes, lookups, reads and seeks with any
// handle value (stale and foreign ones included), and path-macro expansion
// of any path. Nothing may crash, read outside a buffer or break the store's
// invariants (unique names, at most the capacity, the bytes held within the
// byte capacity and equal to the contents' sum).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "base/ascii_case.h"
#include "commands/path_macros.h"
#include "files/copy_data_file.h"
#include "files/virtual_file_store.h"

using namespace runvex;

namespace {

class FixedFolders final : public commands::MacroFolders {
 public:
  std::string ProgramPath() override { return "C:\\Game\\game.exe"; }
  std::string SpecialFolder(int csidl) override { return csidl == commands::kCsidlPersonal ? "C:\\Docs" : ""; }
  std::string RuntimeFolder() override { return "C:\\Temp\\Krx_Rt\\"; }
  unsigned DriveType(const std::string& root) override { return root == "q:\\" ? commands::kDriveCdrom : 1; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  files::VirtualFileStore store(16, 256);
  FixedFolders folders;
  commands::PathMacros macros(folders);
  macros.SetFlashVersion6OrLater(in.ConsumeBool());
  while (in.remaining_bytes() > 0) {
    const auto handle = static_cast<files::HandleValue>(-2 - in.ConsumeIntegralInRange<int>(-3, 20));
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
      case 0: {
        // Exactly the bytes sent, so that any read past them shows.
        std::vector<uint8_t> block = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 64));
        files::HandleCopyData(files::kCopyDataAddFile, block.empty() ? nullptr : block.data(), block.size(),
                                  store);
        break;
      }
      case 1: {
        std::string name = in.ConsumeRandomLengthString(30);
        store.AddOrReplace(name, in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 40)));
        break;
      }
      case 2: {
        std::string existing = in.ConsumeRandomLengthString(30);
        store.RenameOrDelete(existing, in.ConsumeRandomLengthString(30));
        break;
      }
      case 3:
        store.OpenLookup(in.ConsumeRandomLengthString(40));
        break;
      case 4: {
        std::vector<uint8_t> buffer(in.ConsumeIntegralInRange<uint32_t>(0, 64));
        std::optional<uint32_t> got = store.Read(handle, buffer.data(), static_cast<uint32_t>(buffer.size()));
        if (got && *got > buffer.size()) std::abort();
        break;
      }
      case 5:
        store.Seek(handle, in.ConsumeIntegral<int32_t>(), in.ConsumeIntegralInRange<uint32_t>(0, 3));
        break;
      case 6:
        store.Size(handle);
        store.FindLookup(in.ConsumeRandomLengthString(40));
        break;
      default: {
        std::string path = in.ConsumeRandomLengthString(60);
        macros.Expand(path, in.ConsumeIntegralInRange<size_t>(0, 70));
      }
    }
  }
  if (store.Count() > store.Capacity()) std::abort();
  std::set<std::string> names;
  uint64_t bytes = 0;
  for (size_t i = 0; i < store.Count(); ++i) {
    if (!names.insert(base::AsciiUpper(*store.Name(files::VirtualHandleOf(i)))).second) std::abort();
    bytes += *store.Size(files::VirtualHandleOf(i));
  }
  if (bytes != store.BytesHeld() || bytes > store.ByteCapacity()) std::abort();
  return 0;
}
