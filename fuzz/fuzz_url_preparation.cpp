// URLs and paths as the Flash control hands them to the replacements, with
// arbitrary bytes: macros are expanded only for local files, every other URL
// comes back unchanged, and an expanded text is never longer than the
// longest folder, a separator and the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/code_page.h"
#include "commands/escape_decoding.h"
#include "commands/path_macros.h"
#include "intercept/path_preparation.h"

using namespace runvex;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Folders of known length; the first input byte takes some of them away.
class Folders final : public commands::MacroFolders {
 public:
  explicit Folders(uint8_t flags) : flags_(flags) {}
  std::string ProgramPath() override { return flags_ & 1 ? "engine.exe" : "C:\\Program Files\\Game\\engine.exe"; }
  std::string SpecialFolder(int csidl) override {
    if (flags_ & 2) return {};
    return csidl == commands::kCsidlPersonal ? "C:\\Users\\u\\Documents" : "C:\\Users\\u\\AppData\\Roaming";
  }
  std::string RuntimeFolder() override { return flags_ & 4 ? "" : "C:\\Temp\\Krx_Rt\\"; }
  unsigned DriveType(const std::string& root) override {
    return !(flags_ & 8) && root == "e:\\" ? commands::kDriveCdrom : 3u;
  }

 private:
  uint8_t flags_;
};

// The longest folder a macro stands for here: the shared-object folder.
constexpr size_t kLongestFolder =
    std::string_view("C:\\Users\\u\\AppData\\Roaming").size() + commands::kLocalSharedObjectsSuffix.size();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view url(reinterpret_cast<const char*>(data + 1), size - 1);
  static const base::Latin1CodePage code_page;
  Folders folders(data[0]);
  commands::PathMacros macros(folders, [](std::string_view text, size_t start) {
    return commands::EscapeDecode(text, start, code_page);
  });
  macros.SetFlashVersion6OrLater((data[0] & 16) != 0);

  const intercept::PreparedUrl prepared = intercept::PrepareUrl(url, macros);
  const std::string scheme = intercept::UrlScheme(url);
  if (!scheme.empty() && scheme != "file") Check(prepared.action == intercept::PreparedUrl::Action::kUnchanged);
  if (prepared.action == intercept::PreparedUrl::Action::kRewritten) {
    Check(prepared.url.size() <= url.size() + kLongestFolder + 1);
    // The rest after the macro has only backslashes, and so have the folders.
    Check(prepared.url.find('/') == std::string::npos);
  } else {
    Check(prepared.url.empty());
  }

  const intercept::PreparedPath path = intercept::PreparePath(url, macros);
  Check(!(path.rewritten && path.missing_folder));
  if (path.rewritten) Check(path.lookup_text.empty() && path.real_path.size() <= url.size() + kLongestFolder + 1);
  if (path.missing_folder) Check(path.real_path.empty() && path.lookup_text.empty());
  if (!path.rewritten && !path.missing_folder) Check(path.real_path == url && path.lookup_text.size() <= url.size());
  return 0;
}
