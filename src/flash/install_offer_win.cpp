#include "flash/install_offer_win.h"

#include <shellapi.h>

#include "base/message_pump_win.h"
#include "base/file_owner_win.h"
#include "base/paths.h"
#include "base/sized_text_win.h"
#include "base/win_handles.h"
#include "flash/install_page.h"

namespace runvex::flash {
namespace {

// The content of the file at `path`, or nothing when there is no file.
// A file that exists but cannot be read counts as foreign content, so the
// numbering passes over it.
std::optional<std::string> ReadWhole(const std::string& path) {
  win::FileHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    return std::string("\0unreadable", 11);
  }
  // Another user's file in a shared temporary folder is not this run's to
  // reuse, whatever it holds.
  if (!win::OwnedByCurrentUser(file.Get())) return std::string("\0foreign", 8);
  DWORD high = 0;
  const DWORD size = ::GetFileSize(file.Get(), &high);
  if (size == INVALID_FILE_SIZE || high != 0 || size > (16u << 20)) return std::string("\0too large", 10);
  std::string content(size, '\0');
  DWORD got = 0;
  if (size && (!::ReadFile(file.Get(), content.data(), size, &got, nullptr) || got != size))
    return std::string("\0unreadable", 11);
  return content;
}

// Creates the file only when the name is still free, so a file another
// engine wrote meanwhile is never overwritten; a half-written file is removed.
bool WriteNew(const std::string& path, const std::string& content) {
  win::FileHandle file(
      ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD put = 0;
  const bool ok = content.empty() ||
                  (::WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &put, nullptr) &&
                   put == content.size());
  file.Reset();
  if (!ok) ::DeleteFileA(path.c_str());
  return ok;
}

// Nothing when the system names no temporary folder: the page is then not
// written anywhere else.
std::optional<std::string> SystemTempFolder() {
  const auto folder = win::TempPath();
  if (!folder || folder->empty()) return std::nullopt;
  return base::WithTrailingSeparator(*folder);
}

}  // namespace

std::string ProbeMovieResource(HINSTANCE instance) {
  HRSRC found = ::FindResourceA(instance, "SUCCESSSWF", MAKEINTRESOURCEA(10));  // RT_RCDATA
  if (!found) return {};
  HGLOBAL loaded = ::LoadResource(instance, found);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  const DWORD size = ::SizeofResource(instance, found);
  return data ? std::string(static_cast<const char*>(data), size) : std::string();
}

std::optional<std::string> WriteInstallPage(const std::string& temp_folder, const std::string& probe_movie) {
  const TempFileProbe probe{ReadWhole, WriteNew};
  const auto movie = PlaceNumberedTempFile(temp_folder, kProbeMovieFormat, probe_movie, probe);
  if (!movie) return std::nullopt;
  const std::string movie_name(base::FileNameOf(*movie));
  return PlaceNumberedTempFile(temp_folder, kInstallPageFormat, InstallPageText(movie_name), probe);
}

bool RunInstallPage(HINSTANCE instance, const std::function<bool()>& try_create) {
  const auto temp = SystemTempFolder();
  if (!temp) return false;
  const auto page = WriteInstallPage(*temp, ProbeMovieResource(instance));
  if (!page) return false;
  const std::string parameters = QuoteIfBlank(*page);
  SHELLEXECUTEINFOA run{};
  run.cbSize = sizeof run;
  run.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  run.lpFile = "iexplore.exe";
  run.lpParameters = parameters.c_str();
  run.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteExA(&run)) return try_create();
  win::KernelHandle browser(run.hProcess);
  for (;;) {
    ::Sleep(2000);
    win::ProcessPendingMessages();
    if (try_create()) return true;
    if (!browser || ::WaitForSingleObject(browser.Get(), 0) != WAIT_TIMEOUT) return false;
  }
}

}  // namespace runvex::flash
