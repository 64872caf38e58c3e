// TPvRegistry: the engine's registry class. One root, one current key opened
// with full access (or read-only), single values read and written by name.
// Strings are written without their terminating NUL byte and read back to
// their first NUL. Failing reads and writes raise RegistryError.
#pragma once

#include <windows.h>

#include <string>

#include "registry/registry_access.h"

namespace runvex::registry {

class TPvRegistry : public RegistryAccess {
 public:
  TPvRegistry() = default;  // HKEY_CURRENT_USER, lazy write on, no key open
  ~TPvRegistry() override;
  TPvRegistry(const TPvRegistry&) = delete;
  TPvRegistry& operator=(const TPvRegistry&) = delete;

  HKEY RootKey() const { return root_; }
  void SetRootKey(HKEY root);
  HKEY CurrentKey() const { return current_; }
  const std::string& CurrentPath() const { return current_path_; }
  bool LazyWrite() const { return lazy_write_; }

  // RegistryAccess
  void SetRoot(RegistryRoot root) override;
  void SetLazyWrite(bool lazy) override { lazy_write_ = lazy; }
  // A path that begins with '\' is taken from the root key; any other from
  // the current key when one is open, else from the root key.
  bool OpenKey(const std::string& path, bool create) override;
  bool OpenKeyReadOnly(const std::string& path) override;
  bool ValueExists(const std::string& name) override;
  std::string ReadString(const std::string& name) override;
  int32_t ReadInteger(const std::string& name) override;
  void WriteString(const std::string& name, const std::string& value) override;
  void WriteInteger(const std::string& name, int32_t value) override;

  // With lazy write off the key is flushed before it is closed.
  void CloseKey();

  // A string value of any open key, read the same way as ReadString.
  static std::string ReadStringOf(HKEY key, const std::string& name);

 private:
  bool Open(const std::string& path, bool create, REGSAM access);

  HKEY root_ = HKEY_CURRENT_USER;
  HKEY current_ = nullptr;
  std::string current_path_;
  bool lazy_write_ = true;
};

// TPvRegIniFile: a registry key read like an ini file, sections being its
// sub-keys. The uninstall code reads its localised texts through it.
class TPvRegIniFile : public TPvRegistry {
 public:
  // Opens the key under HKEY_CURRENT_USER, creating it; when that fails,
  // opens it read-only.
  explicit TPvRegIniFile(const std::string& key_path);

  const std::string& FileName() const { return key_path_; }

  // The value `name` of the sub-key `section`, or `default_value` when the
  // sub-key does not open or has no such value. A value that is not a string
  // raises RegistryError. The current key stays as it was.
  std::string ReadString(const std::string& section, const std::string& name, const std::string& default_value);
  using TPvRegistry::ReadString;

 private:
  std::string key_path_;
};

}  // namespace runvex::registry
