/*
 * The Windows side of the host functions. UTF-8 text is turned into UTF-16 for the W calls with
 * Wide and turned back with Narrow. The ANSI form is produced only for the core's narrow file
 * functions, and a path that would lose characters is refused. Failed win32 calls are reported
 * with GetLastError's number.
 */
#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "base/local_files.h"
#include "builder/host_files.h"

namespace runvex::builder::host {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  // The first call, with no buffer, returns the count of wide characters needed. The second fills
  // a string of exactly that size, so no terminator is written into it.
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

namespace {

std::string Narrow(const wchar_t* w, size_t len, UINT code_page, bool* lossy = nullptr) {
  if (len == 0) return {};
  BOOL used_default = FALSE;
  // The used-default flag is passed only for code pages other than UTF-8, because
  // WideCharToMultiByte requires a null pointer there for CP_UTF8.
  BOOL* flag = code_page == CP_UTF8 ? nullptr : &used_default;
  const int n = ::WideCharToMultiByte(code_page, 0, w, static_cast<int>(len), nullptr, 0, nullptr, flag);
  std::string s(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(code_page, 0, w, static_cast<int>(len), s.data(), n, nullptr, flag);
  // Set when any character had no form in the code page and was replaced by the default one.
  if (lossy) *lossy = used_default != FALSE;
  return s;
}

std::string Failed(const char* call, const std::string& path) {
  return std::string(call) + " failed for \"" + path + "\": error " + std::to_string(::GetLastError());
}

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int n = 0;
  // The run-time's argv is in the ANSI code page, so the wide command line is split again to keep
  // characters that page cannot hold. LocalFree releases the array when args goes out of scope.
  std::unique_ptr<LPWSTR, decltype(&::LocalFree)> args(::CommandLineToArgvW(::GetCommandLineW(), &n), &::LocalFree);
  // When splitting fails or gives a count other than argc, the narrow argv is used as given.
  if (!args || n != argc) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(Narrow(args.get()[i], wcslen(args.get()[i]), CP_UTF8));
  return out;
}

std::filesystem::path PathOf(const std::string& utf8) { return std::filesystem::path(Wide(utf8)); }

std::string Utf8Of(const std::filesystem::path& path) {
  const std::wstring& w = path.native();
  return Narrow(w.data(), w.size(), CP_UTF8);
}

std::string SystemPath(const std::string& utf8) {
  const std::wstring w = Wide(utf8);
  bool lossy = false;
  std::string ansi = Narrow(w.data(), w.size(), CP_ACP, &lossy);
  // A path that needed the default character would name another file, so it is refused.
  if (lossy) throw FileError("The path \"" + utf8 + "\" cannot be written in the system code page");
  return ansi;
}

uint64_t FileLastWriteTime(const std::string& utf8_path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(Wide(utf8_path).c_str(), GetFileExInfoStandard, &data)) return 0;
  // The high and low DWORDs are joined into one 64-bit count of FILETIME ticks.
  return static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
}

std::string BuilderExecutable() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    // GetModuleFileNameW truncates when the path does not fit, so only n < size proves the whole
    // path was read. Otherwise the buffer doubles (260, 520, ...) and the call is tried again.
    const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return Narrow(buf.data(), n, CP_UTF8);
    buf.resize(buf.size() * 2);
  }
}

std::optional<std::string> Environment(const char* name) {
  const std::wstring wname = Wide(name);
  const DWORD n = ::GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
  // With no buffer the call returns the size including the terminator, so 1 means an empty value
  // and 0 an unset one. Both give nullopt.
  if (n <= 1) return std::nullopt;
  std::wstring value(n, L'\0');
  const DWORD got = ::GetEnvironmentVariableW(wname.c_str(), value.data(), n);
  // The second call returns the length without the terminator, so only the value's characters are
  // converted.
  return Narrow(value.data(), got, CP_UTF8);
}

bool ErrorIsTerminal() {
  DWORD mode = 0;
  // GetConsoleMode succeeds only on a console handle, so a redirected standard error counts as no
  // terminal.
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void MoveOnto(const std::string& from, const std::string& to) {
  // WRITE_THROUGH makes the call return only after the move has been flushed to disk.
  if (!::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    throw FileError(Failed("MoveFileExW", from + "\" to \"" + to));
}

}  // namespace runvex::builder::host
