/*
 * Turns a name given by the control into file bytes. FetchFile sends a name with a URL scheme to
 * ReadUrl and any other name to ReadPath; both cap the size at kMaxFileBytes and log each step.
 * ReadPath resolves a relative path against the host executable's folder, then checks, opens and
 * reads the file. ReadUrl reads a bound URL stream in chunks.
 */
#include "standin/control/file_loader_win.h"

#include <windows.h>
#include <urlmon.h>

#include "base/win_handles.h"
#include "standin/control/text_win.h"

namespace runvex::standin {
namespace {

// A path is absolute when it starts with a separator or has a drive colon: C:\a.swf and \\srv\a
// are absolute, while movies\a.swf and the empty name are relative.
bool IsRelative(const std::string& path) {
  if (path.empty()) return true;
  if (path[0] == '\\' || path[0] == '/') return false;
  return !(path.size() >= 2 && path[1] == ':');
}

std::string HostFolder() {
  char buf[MAX_PATH + 1] = {};
  const DWORD n = ::GetModuleFileNameA(nullptr, buf, MAX_PATH);
  std::string path(buf, n < MAX_PATH ? n : MAX_PATH);
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string LogName(const std::string& ansi) { return LogText(ansi, CP_ACP); }

std::optional<std::vector<uint8_t>> ReadPath(const std::string& name, EventLog& log) {
  std::string path = name;
  // Slashes become backslashes before the relative test, so data/x.txt resolves to the host folder
  // plus data\x.txt.
  for (char& c : path)
    if (c == '/') c = '\\';
  if (IsRelative(path)) path = HostFolder() + path;

  WIN32_FIND_DATAA found{};
  const HANDLE search = ::FindFirstFileA(path.c_str(), &found);
  const bool exists = search != INVALID_HANDLE_VALUE;
  // Only the low 32 bits of the size are logged here; the real size check comes after the file is
  // opened.
  log.Write("file_find", {{"name", LogName(path)}, {"found", exists}, {"size", exists ? found.nFileSizeLow : 0}});
  if (!exists) return std::nullopt;
  ::FindClose(search);

  const HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  log.Write("file_open", {{"name", LogName(path)}, {"ok", h != INVALID_HANDLE_VALUE}});
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  DWORD high = 0;
  const DWORD size = ::GetFileSize(h, &high);
  // A file of 4 GiB or more (high part set) or over kMaxFileBytes is refused before any buffer is
  // allocated.
  if ((size == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR) || high != 0 || size > kMaxFileBytes) {
    ::CloseHandle(h);
    log.Write("file_read", {{"name", LogName(path)}, {"ok", false}, {"bytes", 0}});
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(size);
  DWORD total = 0;
  bool ok = true;
  while (total < size) {
    DWORD got = 0;
    if (!::ReadFile(h, bytes.data() + total, size - total, &got, nullptr)) {
      ok = false;
      break;
    }
    // A zero-byte read ends the loop early; the buffer is then shrunk to what arrived and still
    // returned as a success.
    if (got == 0) break;
    total += got;
  }
  ::CloseHandle(h);
  bytes.resize(total);
  log.Write("file_read", {{"name", LogName(path)}, {"ok", ok}, {"bytes", total}});
  if (!ok) return std::nullopt;
  return bytes;
}

std::optional<std::vector<uint8_t>> ReadUrl(const std::string& url, EventLog& log) {
  const std::wstring wide = Widen(url, CP_ACP);
  win::ComPtr<IMoniker> moniker;
  HRESULT hr = ::CreateURLMoniker(nullptr, wide.c_str(), moniker.Put());
  std::optional<std::vector<uint8_t>> result;
  if (SUCCEEDED(hr) && moniker) {
    win::ComPtr<IBindCtx> ctx;
    hr = ::CreateBindCtx(0, ctx.Put());
    win::ComPtr<IStream> stream;
    if (SUCCEEDED(hr)) hr = moniker->BindToStorage(ctx.Get(), nullptr, IID_IStream, stream.PutVoid());
    if (SUCCEEDED(hr) && stream) {
      std::vector<uint8_t> bytes;
      uint8_t chunk[16384];
      for (;;) {
        ULONG got = 0;
        const HRESULT rr = stream->Read(chunk, sizeof chunk, &got);
        if (FAILED(rr)) {
          hr = rr;
          break;
        }
        if (got == 0) break;
        // Crossing the cap abandons the whole download rather than returning a truncated prefix.
        if (bytes.size() + got > kMaxFileBytes) {
          hr = E_OUTOFMEMORY;
          break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
      }
      if (SUCCEEDED(hr)) result = std::move(bytes);
    } else if (SUCCEEDED(hr)) {
      hr = E_FAIL;
    }
  }
  char code[16];
  wsprintfA(code, "0x%08lX", static_cast<unsigned long>(hr));
  log.Write("url_bind",
            {{"url", LogName(url)}, {"ok", result.has_value()}, {"bytes", result ? result->size() : 0}, {"hr", code}});
  return result;
}

}  // namespace

bool HasUrlScheme(const std::string& name) {
  const size_t colon = name.find(':');
  // The scheme needs at least two characters before the colon, starting with a letter, so a drive
  // letter such as C: stays a path while http: and file: count as URLs.
  if (colon == std::string::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i) {
    const char c = name[i];
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && ((c >= '0' && c <= '9') ||
                                                                                    c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return true;
}

std::optional<std::vector<uint8_t>> FetchFile(const std::string& name, EventLog& log) {
  // An empty name fails at once and writes nothing to the log.
  if (name.empty()) return std::nullopt;
  return HasUrlScheme(name) ? ReadUrl(name, log) : ReadPath(name, log);
}

}  // namespace runvex::standin
