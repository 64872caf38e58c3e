// The replacements outside the file functions: plain pass-throughs, the host
// program's file name, key state from the held-key set, the custom cursor,
// path macros in URLs of local files and silenced wave output.
#include <algorithm>
#include <cstring>

#include "base/code_page_win.h"
#include "base/sized_text_win.h"
#include "intercept/guarded_call_win.h"
#include "intercept/intercept_context_win.h"
#include "intercept/memory_regions_win.h"
#include "intercept/path_preparation.h"
#include "intercept/real_entries_win.h"
#include "intercept/replacements_win.h"

namespace runvex::intercept {
namespace {

// When no current folder is known, this gives an empty string, and the host name then starts at
// the separator.
std::string CurrentFolder() { return win::CurrentFolder().value_or(std::string()); }

}  // namespace

namespace replacement {

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
  return Real().As<decltype(&::GetProcAddress)>(Api::GetProcAddress)(module, name);
}

HANDLE WINAPI CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect, DWORD size_high,
                                 DWORD size_low, LPCSTR name) {
  return Real().As<decltype(&::CreateFileMappingA)>(Api::CreateFileMappingA)(file, security, protect, size_high,
                                                                           size_low, name);
}

HRESULT WINAPI HlinkSimpleNavigateToMoniker(IMoniker* target, LPCWSTR location, LPCWSTR frame, IUnknown* hlink,
                                            IBindCtx* context, IBindStatusCallback* callback, DWORD hlnf,
                                            DWORD reserved) {
  return Real().As<decltype(&::HlinkSimpleNavigateToMoniker)>(Api::HlinkSimpleNavigateToMoniker)(
      target, location, frame, hlink, context, callback, hlnf, reserved);
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  const auto real = Real().As<decltype(&::GetModuleFileNameA)>(Api::GetModuleFileNameA);
  // Only a null module, which names the host program, gets the invented name; any other module
  // gets the real answer.
  if (module) return real(module, buffer, size);
  // The control sees the host program as a movie in the current folder.
  return Guarded(
      [&]() -> DWORD {
        // A zero size returns 0 before the buffer is touched.
        if (size == 0) return 0;
        const std::string name = HostModuleName(CurrentFolder());
        // Only the bytes that will be written are checked. For size 300 and a 20-character name,
        // that is 21 bytes.
        if (!RangeWritable(buffer, std::min<size_t>(size, name.size() + 1))) {
          ::SetLastError(ERROR_NOACCESS);
          return 0;
        }
        return CopyTruncated(name, buffer, size);
      },
      [&]() -> DWORD { return real(module, buffer, size); });
}

SHORT WINAPI GetKeyState(int key) {
  const InterceptContext* ctx = CurrentContext();
  // A key counts as held only while a held-key set and a main window exist and the code lies in 0
  // to 255; everything else asks the system.
  if (ctx && ctx->held_keys && ctx->main_window.load() && key >= 0 && key <= 255 &&
      ctx->held_keys->Held(static_cast<uint32_t>(key)))
    return static_cast<SHORT>(0x8000);  // down, toggle bit clear
  return Real().As<decltype(&::GetKeyState)>(Api::GetKeyState)(key);
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  const InterceptContext* ctx = CurrentContext();
  // While the custom cursor is active the system cursor is left alone, and callers get null as the
  // previous cursor.
  if (ctx && ctx->custom_cursor.load()) return nullptr;
  return Real().As<decltype(&::SetCursor)>(Api::SetCursor)(cursor);
}

HRESULT WINAPI CreateURLMoniker(IMoniker* context, LPCWSTR url, IMoniker** moniker) {
  const auto real = Real().As<decltype(&::CreateURLMoniker)>(Api::CreateURLMoniker);
  // The output is cleared before anything else, so a return that never reaches the real function
  // still leaves it null.
  if (moniker && RangeWritable(moniker, sizeof *moniker)) *moniker = nullptr;
  InterceptContext* ctx = CurrentContext();
  // Without a URL, a context or path macros there is nothing to expand, and the call goes through
  // unchanged.
  if (!url || !ctx || !ctx->path_macros) return real(context, url, moniker);
  return Guarded(
      [&]() -> HRESULT {
        // The URL is narrowed to the system code page for the expansion; a rewritten URL is
        // widened back before the real call.
        const PreparedUrl prepared = PrepareUrl(win::Narrow(url), *ctx->path_macros);
        switch (prepared.action) {
          case PreparedUrl::Action::kUnchanged:
            return real(context, url, moniker);
          case PreparedUrl::Action::kMissingFolder:
            // What binding a moniker to a file that is not there reports.
            return INET_E_RESOURCE_NOT_FOUND;
          case PreparedUrl::Action::kRewritten:
            break;
        }
        const std::wstring rewritten = win::Widen(prepared.url);
        return real(context, rewritten.c_str(), moniker);
      },
      [&]() -> HRESULT { return real(context, url, moniker); });
}

MMRESULT WINAPI waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT header_size) {
  const InterceptContext* ctx = CurrentContext();
  // When sound is muted, the samples are zeroed in place, but the buffer is still handed to the
  // device. Both the header and the sample range must be accessible first.
  if (ctx && ctx->sound_muted.load() && header && header_size >= sizeof(WAVEHDR) &&
      RangeReadable(header, sizeof(WAVEHDR)) && header->lpData &&
      RangeWritable(header->lpData, header->dwBufferLength))
    std::memset(header->lpData, 0, header->dwBufferLength);
  return Real().As<decltype(&::waveOutWrite)>(Api::waveOutWrite)(device, header, header_size);
}

}  // namespace replacement
}  // namespace runvex::intercept
