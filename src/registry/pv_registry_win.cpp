/*
 * Wraps the Win32 registry calls in TPvRegistry: one root and at most one open current key, whose
 * handle and path the object owns and closes when another key opens, the root changes or the
 * object dies. Open resolves a path against the root or the current key and swaps keys only on
 * success. The value methods all act on the current handle and raise RegistryError with the shared
 * message texts. TPvRegIniFile's methods are defined here as well.
 */
#include "registry/pv_registry_win.h"

#include <vector>

#include "base/win_handles.h"

namespace runvex::registry {

TPvRegistry::~TPvRegistry() { CloseKey(); }

void TPvRegistry::SetRootKey(HKEY root) {
  // Setting the same root keeps the open key; a different root closes it, since its path belonged
  // to the old root.
  if (root == root_) return;
  CloseKey();
  root_ = root;
}

void TPvRegistry::SetRoot(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::kCurrentUser: SetRootKey(HKEY_CURRENT_USER); break;
    case RegistryRoot::kLocalMachine: SetRootKey(HKEY_LOCAL_MACHINE); break;
    case RegistryRoot::kClassesRoot: SetRootKey(HKEY_CLASSES_ROOT); break;
  }
}

void TPvRegistry::CloseKey() {
  if (!current_) return;
  // Flushes only when lazy write is off.
  if (!lazy_write_) ::RegFlushKey(current_);
  ::RegCloseKey(current_);
  current_ = nullptr;
  current_path_.clear();
}

bool TPvRegistry::Open(const std::string& path_in, bool create, REGSAM access) {
  std::string path = path_in;
  // "\Software\X" opens Software\X under the root even while a key is open.
  const bool from_root = !path.empty() && path[0] == '\\';
  if (from_root) path.erase(0, 1);
  const bool relative = !from_root && current_;
  HKEY parent = relative ? current_ : root_;
  HKEY key = nullptr;
  LONG result;
  // An empty path is always opened, never created; the registry then returns a fresh handle to the
  // parent itself.
  if (create && !path.empty()) {
    result = ::RegCreateKeyExA(parent, path.c_str(), 0, nullptr, 0, access, nullptr, &key, nullptr);
  } else {
    result = ::RegOpenKeyExA(parent, path.c_str(), 0, access, &key);
  }
  // On failure the previous key and its path stay as they were.
  if (result != ERROR_SUCCESS) return false;
  // With "A" open, opening "B" records "A\B"; a path opened from the root, or from a current key
  // whose recorded path is empty, is recorded as given.
  std::string new_path = relative && !current_path_.empty() ? current_path_ + "\\" + path : path;
  // Closed only after the new handle exists, because the parent may be current_ and closing it
  // first would pull the parent away.
  CloseKey();
  current_ = key;
  current_path_ = std::move(new_path);
  return true;
}

bool TPvRegistry::OpenKey(const std::string& path, bool create) { return Open(path, create, KEY_ALL_ACCESS); }

bool TPvRegistry::OpenKeyReadOnly(const std::string& path) { return Open(path, false, KEY_READ); }

bool TPvRegistry::ValueExists(const std::string& name) {
  // False when no key is open.
  return current_ && ::RegQueryValueExA(current_, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

std::string TPvRegistry::ReadStringOf(HKEY key, const std::string& name) {
  DWORD type = 0, size = 0;
  // The first query asks only for type and size.
  if (!key || ::RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    throw RegistryError(FailedToGetDataMessage(name));
  // A zero-byte value returns empty before the type check below.
  if (size == 0) return {};
  std::vector<char> data(size);
  DWORD got = size;
  if (::RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &got) != ERROR_SUCCESS)
    throw RegistryError(FailedToGetDataMessage(name));
  if (type != REG_SZ && type != REG_EXPAND_SZ) throw RegistryError(InvalidDataTypeMessage(name));
  // Never trusts a returned count above the buffer size.
  if (got > size) got = size;
  std::string text(data.data(), got);
  // Cuts at the first NUL, whether stored or not: "ab\0cd" reads as "ab".
  if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return text;
}

std::string TPvRegistry::ReadString(const std::string& name) { return ReadStringOf(current_, name); }

int32_t TPvRegistry::ReadInteger(const std::string& name) {
  // With size 4, a larger value fails the query with ERROR_MORE_DATA and raises the get-data
  // error.
  DWORD type = 0, value = 0, size = sizeof value;
  if (!current_ ||
      ::RegQueryValueExA(current_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
    throw RegistryError(FailedToGetDataMessage(name));
  if (type != REG_DWORD) throw RegistryError(InvalidDataTypeMessage(name));
  // The DWORD is read as signed: 0xFFFFFFFF returns -1.
  return static_cast<int32_t>(value);
}

void TPvRegistry::WriteString(const std::string& name, const std::string& value) {
  // The byte count is the text's length: no terminating NUL is stored.
  if (!current_ || ::RegSetValueExA(current_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.data()),
                                    static_cast<DWORD>(value.size())) != ERROR_SUCCESS)
    throw RegistryError(FailedToSetDataMessage(name));
}

void TPvRegistry::WriteInteger(const std::string& name, int32_t value) {
  // Negative values are stored in two's complement: -1 becomes 0xFFFFFFFF, which ReadInteger
  // returns as -1.
  const DWORD data = static_cast<DWORD>(value);
  if (!current_ || ::RegSetValueExA(current_, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                                    sizeof data) != ERROR_SUCCESS)
    throw RegistryError(FailedToSetDataMessage(name));
}

TPvRegIniFile::TPvRegIniFile(const std::string& key_path) : key_path_(key_path) {
  // Creating needs write access; the read-only open still allows reading when writing is not
  // permitted.
  if (!OpenKey(key_path, true)) OpenKeyReadOnly(key_path);
}

std::string TPvRegIniFile::ReadString(const std::string& section, const std::string& name,
                                      const std::string& default_value) {
  if (!CurrentKey()) return default_value;
  win::RegKey sub;
  if (::RegOpenKeyExA(CurrentKey(), section.c_str(), 0, KEY_ALL_ACCESS, sub.Put()) != ERROR_SUCCESS) return default_value;
  // Checking for the value first gives the default for a missing value instead of an error.
  if (::RegQueryValueExA(sub.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return default_value;
  return ReadStringOf(sub.Get(), name);
}

}  // namespace runvex::registry
