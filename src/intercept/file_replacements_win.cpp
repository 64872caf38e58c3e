// The file functions: stored names are answered from the virtual file store,
// folder macros are rewritten to real paths, and everything else reaches the
// real function with the caller's arguments.
#include <cstring>
#include <optional>

#include "base/ascii_case.h"
#include "base/code_page_win.h"
#include "intercept/guarded_call_win.h"
#include "intercept/intercept_context_win.h"
#include "intercept/memory_regions_win.h"
#include "intercept/path_preparation.h"
#include "intercept/real_entries_win.h"
#include "intercept/replacements_win.h"

namespace runvex::intercept {

namespace {

// Converts a handle to and from the store's handle value by reinterpreting its bits, so a virtual
// handle makes the round trip unchanged.
files::HandleValue ValueOf(HANDLE h) { return reinterpret_cast<files::HandleValue>(h); }
HANDLE HandleOf(files::HandleValue v) { return reinterpret_cast<HANDLE>(v); }

// The store when a handle designates one of its entries.
files::VirtualFileStore* StoreFor(HANDLE h) {
  // Null when there is no context, no store, or the handle is not one of the store's; callers then
  // go straight to the real function.
  InterceptContext* ctx = CurrentContext();
  if (!ctx || !ctx->store || !files::IsVirtualHandle(ValueOf(h))) return nullptr;
  return ctx->store;
}

// A path prepared for the replacements, or nothing without a context.
std::optional<PreparedPath> Prepare(const std::string& path) {
  // Without a context the caller's path is not looked at again: ByName sends the call to the real
  // function with it.
  InterceptContext* ctx = CurrentContext();
  if (!ctx) return std::nullopt;
  // Without folder macros the path is used as given and its lookup text is its ASCII upper case,
  // so store lookups ignore the case of ASCII letters; the other fields keep PreparedPath's
  // defaults.
  if (!ctx->path_macros) {
    PreparedPath plain;
    plain.real_path = path;
    plain.lookup_text = base::AsciiUpper(path);
    return plain;
  }
  return PreparePath(path, *ctx->path_macros);
}

files::VirtualFileStore* Store() {
  InterceptContext* ctx = CurrentContext();
  return ctx ? ctx->store : nullptr;
}

// The common shape of the name-taking functions: a virtual answer when the
// store has the name, the real function with the rewritten path after a
// folder macro, `failure` with ERROR_PATH_NOT_FOUND (what the real function
// answers for a missing folder) when the macro's folder cannot be
// determined, else the real function with the caller's own path.
template <typename Char, typename Result, typename Real, typename Virtual>
Result ByName(const Char* name, Result failure, Real&& real, Virtual&& virtual_answer) {
  // A null name goes to the real function untouched, so the caller gets the system's own answer
  // for it.
  if (!name) return real(name);
  // Any exception in the preparation or lookup sends the call to the real function with the
  // caller's original name.
  return Guarded(
      [&]() -> Result {
        // Wide names are narrowed to the ANSI code page first, so macros and lookups work on one
        // text form for both the A and W functions.
        std::string narrow;
        if constexpr (sizeof(Char) == 1) narrow = name;
        else narrow = win::Narrow(name);
        const auto prepared = Prepare(narrow);
        if (!prepared) return real(name);
        if (prepared->missing_folder) {
          ::SetLastError(ERROR_PATH_NOT_FOUND);
          return failure;
        }
        // A rewritten path goes to the real function before the store is asked, so a name that
        // used a folder macro is never answered from the store.
        if (prepared->rewritten) {
          if constexpr (sizeof(Char) == 1) {
            return real(prepared->real_path.c_str());
          } else {
            // The W function gets the rewritten path widened back from ANSI.
            const std::wstring wide = win::Widen(prepared->real_path);
            return real(wide.c_str());
          }
        }
        // The store is asked only about a plain path; an empty answer falls through to the real
        // function with the caller's own name.
        if (auto answer = virtual_answer(prepared->lookup_text)) return *answer;
        return real(name);
      },
      [&]() -> Result { return real(name); });
}

template <typename Char, typename Fn>
HANDLE CreateFileBy(Api api, const Char* name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                    DWORD disposition, DWORD flags, HANDLE template_file) {
  const auto real_fn = Real().As<Fn>(api);
  return ByName(
      name, INVALID_HANDLE_VALUE,
      [&](const Char* path) { return real_fn(path, access, share, security, disposition, flags, template_file); },
      [&](const std::string& lookup) -> std::optional<HANDLE> {
        files::VirtualFileStore* store = Store();
        // Only read access is answered from the store; a request without GENERIC_READ reaches the
        // real CreateFile with the same name.
        if (!store || !(access & GENERIC_READ)) return std::nullopt;
        if (auto h = store->OpenLookup(lookup)) return HandleOf(*h);
        return std::nullopt;
      });
}

template <typename Char, typename Fn>
DWORD AttributesBy(Api api, const Char* name) {
  const auto real_fn = Real().As<Fn>(api);
  return ByName(
      name, DWORD{INVALID_FILE_ATTRIBUTES}, [&](const Char* path) { return real_fn(path); },
      [&](const std::string& lookup) -> std::optional<DWORD> {
        files::VirtualFileStore* store = Store();
        // Any stored name reports the single attribute FILE_ATTRIBUTE_READONLY; OpenLookup serves
        // only as an existence test here, and the value it returns is not kept.
        if (store && store->OpenLookup(lookup)) return DWORD{FILE_ATTRIBUTE_READONLY};
        return std::nullopt;
      });
}

template <typename Char, typename Data, typename Fn>
HANDLE FindFirstBy(Api api, const Char* name, Data* data) {
  const auto real_fn = Real().As<Fn>(api);
  return ByName(
      name, INVALID_HANDLE_VALUE, [&](const Char* path) { return real_fn(path, data); },
      [&](const std::string& lookup) -> std::optional<HANDLE> {
        files::VirtualFileStore* store = Store();
        // The caller's find data must be writable before it is filled; otherwise the real
        // FindFirstFile gets the call.
        if (!store || !RangeWritable(data, sizeof *data)) return std::nullopt;
        const auto found = store->FindLookup(lookup);
        if (!found) return std::nullopt;
        data->dwFileAttributes = FILE_ATTRIBUTE_READONLY;
        data->nFileSizeHigh = 0;
        // Only the low 32 bits of the stored size are reported, with the high word set to 0.
        data->nFileSizeLow = static_cast<DWORD>(found->size);
        return HandleOf(found->handle);
      });
}

}  // namespace

namespace replacement {

// The A and W replacements only choose the character type and the real function's type; all their
// logic is in the shared templates.
HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE template_file) {
  return CreateFileBy<char, decltype(&::CreateFileA)>(Api::CreateFileA, name, access, share, security, disposition,
                                                      flags, template_file);
}

HANDLE WINAPI CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE template_file) {
  return CreateFileBy<wchar_t, decltype(&::CreateFileW)>(Api::CreateFileW, name, access, share, security,
                                                         disposition, flags, template_file);
}

DWORD WINAPI GetFileAttributesA(LPCSTR name) {
  return AttributesBy<char, decltype(&::GetFileAttributesA)>(Api::GetFileAttributesA, name);
}

DWORD WINAPI GetFileAttributesW(LPCWSTR name) {
  return AttributesBy<wchar_t, decltype(&::GetFileAttributesW)>(Api::GetFileAttributesW, name);
}

HANDLE WINAPI FindFirstFileA(LPCSTR name, LPWIN32_FIND_DATAA data) {
  return FindFirstBy<char, WIN32_FIND_DATAA, decltype(&::FindFirstFileA)>(Api::FindFirstFileA, name, data);
}

HANDLE WINAPI FindFirstFileW(LPCWSTR name, LPWIN32_FIND_DATAW data) {
  return FindFirstBy<wchar_t, WIN32_FIND_DATAW, decltype(&::FindFirstFileW)>(Api::FindFirstFileW, name, data);
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped) {
  // A zero-byte read of a virtual handle succeeds without touching the store or writing `read`.
  if (files::VirtualFileStore* store = StoreFor(file)) {
    if (count == 0) return TRUE;
    // Any unwritable buffer or count pointer, or a failed store read, sends the call on to the
    // real ReadFile with the same handle.
    if (RangeWritable(buffer, count) && (!read || RangeWritable(read, sizeof *read))) {
      if (const auto got = store->Read(ValueOf(file), buffer, count)) {
        // The store reports how many bytes it copied, which may be fewer than `count`.
        if (read) *read = *got;
        return TRUE;
      }
    }
  }
  return Real().As<decltype(&::ReadFile)>(Api::ReadFile)(file, buffer, count, read, overlapped);
}

DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distance_high, DWORD method) {
  if (files::VirtualFileStore* store = StoreFor(file)) {
    if (!distance_high || RangeWritable(distance_high, sizeof *distance_high)) {
      // Only the low 32-bit distance is passed to the store; `distance_high` is not read, and it
      // is set to 0 on success.
      if (const auto position = store->Seek(ValueOf(file), distance, method)) {
        if (distance_high) *distance_high = 0;
        return static_cast<DWORD>(*position);
      }
    }
  }
  return Real().As<decltype(&::SetFilePointer)>(Api::SetFilePointer)(file, distance, distance_high, method);
}

DWORD WINAPI GetFileSize(HANDLE file, LPDWORD size_high) {
  if (files::VirtualFileStore* store = StoreFor(file)) {
    if (!size_high || RangeWritable(size_high, sizeof *size_high)) {
      if (const auto size = store->Size(ValueOf(file))) {
        if (size_high) *size_high = 0;
        // The size is returned as a DWORD, with the high part written as 0.
        return static_cast<DWORD>(*size);
      }
    }
  }
  return Real().As<decltype(&::GetFileSize)>(Api::GetFileSize)(file, size_high);
}

BOOL WINAPI CloseHandle(HANDLE handle) {
  // A virtual handle holds nothing to release; the entry and its position stay.
  if (StoreFor(handle)) return TRUE;
  return Real().As<decltype(&::CloseHandle)>(Api::CloseHandle)(handle);
}

}  // namespace replacement
}  // namespace runvex::intercept
