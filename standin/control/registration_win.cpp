/*
 * Writes and removes the HKEY_CLASSES_ROOT entries through which COM finds the control by class id
 * and ProgID. RegisterControl reads the DLL's path, then writes a fixed list of string values in
 * order through SetText. On the first failure it calls UnregisterControl, so no partial
 * registration remains. UnregisterControl deletes both trees.
 */
#include "standin/control/registration_win.h"

#include <olectl.h>

#include <string>

#include "base/win_handles.h"

namespace runvex::standin {
namespace {

constexpr wchar_t kClsidKey[] = L"CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}";
constexpr wchar_t kClsidText[] = L"{D27CDB6E-AE6D-11cf-96B8-444553540000}";
constexpr wchar_t kProgId[] = L"ShockwaveFlash.ShockwaveFlash";
constexpr wchar_t kDescription[] = L"Shockwave Flash Object";
// Written in decimal under MiscStatus\1, the subkey for the DVASPECT_CONTENT aspect, whose value
// is 1.
constexpr DWORD kMiscStatus = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
                              OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;

// Sets the default value (name null) or a named value of a key under HKCR.
LONG SetText(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  win::RegKey k;
  // RegCreateKeyExW also creates any missing keys along the path.
  LONG rc = ::RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, k.Put(), nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  // The size is in bytes and includes the terminating null: "abc" gives (3 + 1) * 2 = 8 bytes.
  return ::RegSetValueExW(k.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

HRESULT RegisterControl(HMODULE module) {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD n = ::GetModuleFileNameW(module, path, MAX_PATH);
  // A count equal to MAX_PATH means the path may have been cut short, so registration is refused
  // instead of writing a truncated path.
  if (n == 0 || n >= MAX_PATH) return SELFREG_E_CLASS;
  const std::wstring clsid = kClsidKey;
  const std::wstring progid = kProgId;
  const std::pair<std::wstring, std::pair<const wchar_t*, std::wstring>> values[] = {
      {clsid, {nullptr, kDescription}},
      {clsid + L"\\InprocServer32", {nullptr, path}},
      {clsid + L"\\InprocServer32", {L"ThreadingModel", L"Apartment"}},
      {clsid + L"\\ProgID", {nullptr, progid}},
      {clsid + L"\\VersionIndependentProgID", {nullptr, progid}},
      {clsid + L"\\Control", {nullptr, L""}},
      {clsid + L"\\MiscStatus", {nullptr, L"0"}},
      {clsid + L"\\MiscStatus\\1", {nullptr, std::to_wstring(kMiscStatus)}},
      {progid, {nullptr, kDescription}},
      {progid + L"\\CLSID", {nullptr, kClsidText}},
  };
  for (const auto& [key, value] : values)
    if (SetText(key, value.first, value.second) != ERROR_SUCCESS) {
      UnregisterControl();
      return SELFREG_E_CLASS;
    }
  return S_OK;
}

HRESULT UnregisterControl() {
  const LONG a = ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kClsidKey);
  const LONG b = ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgId);
  // A missing tree counts as removed, so unregistering twice, or after a partial registration,
  // still succeeds.
  auto ok = [](LONG rc) { return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND; };
  return ok(a) && ok(b) ? S_OK : SELFREG_E_CLASS;
}

}  // namespace runvex::standin
