/*
 * Implements SettingsKey over an HKEY_CURRENT_USER key whose handle a RegKey owns and closes. The
 * two open functions differ only in whether a missing key is created and in the access they ask
 * for. Both return nullptr rather than throwing.
 */
#include "settings/settings_key_win.h"

#include <windows.h>

#include "base/win_handles.h"

namespace runvex::settings {
namespace {

class RegistrySettingsKey final : public SettingsKey {
 public:
  explicit RegistrySettingsKey(win::RegKey key) : key_(std::move(key)) {}
  std::optional<int32_t> ReadDword(const std::string& name) override {
    // Only an exact 4-byte REG_DWORD counts: a larger value fails the query, and any other type or
    // size returns nothing.
    DWORD type = 0, value = 0, size = sizeof value;
    if (::RegQueryValueExA(key_.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
      return std::nullopt;
    return static_cast<int32_t>(value);
  }
  bool HasValue(const std::string& name) override {
    // Checks presence only, with any type.
    return ::RegQueryValueExA(key_.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  }
  void WriteDword(const std::string& name, int32_t value) override {
    // Negative values are stored in two's complement, so ReadDword returns them unchanged.
    const DWORD v = static_cast<DWORD>(value);
    ::RegSetValueExA(key_.Get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
  }

 private:
  win::RegKey key_;
};

}  // namespace

std::unique_ptr<SettingsKey> OpenSettingsKey(const std::string& path) {
  win::RegKey key;
  // Asks for read and write access and creates the key when missing.
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, key.Put(),
                        nullptr) != ERROR_SUCCESS)
    return nullptr;
  return std::make_unique<RegistrySettingsKey>(std::move(key));
}

std::unique_ptr<SettingsKey> OpenExistingSettingsKey(const std::string& path) {
  win::RegKey key;
  // Asks for KEY_READ only and never creates the key.
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return nullptr;
  return std::make_unique<RegistrySettingsKey>(std::move(key));
}

}  // namespace runvex::settings
