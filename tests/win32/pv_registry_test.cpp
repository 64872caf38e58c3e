// TPvRegistry, TPvRegIniFile and the registry commands against the real
// registry of the Wine prefix. Every test works under its own key below
// HKEY_CURRENT_USER\Software and removes it afterwards.
#include <windows.h>
#include <gtest/gtest.h>

#include "registry/pv_registry_win.h"
#include "commands/registry_commands.h"

using namespace runvex::commands;
using namespace runvex::registry;

namespace {

// The key name joins the process id and the test's name, so each test and each concurrent run has
// its own key; TearDown removes it with all subkeys even after a failed assertion.
class PvRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = "Software\\RunvexRegistryTest" + std::to_string(::GetCurrentProcessId()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, base_.c_str()); }

  // Raw read: type and the bytes as stored.
  bool Raw(const std::string& key, const std::string& name, DWORD* type, std::string* bytes) {
    HKEY k = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    char buffer[256];
    DWORD size = sizeof buffer;
    const LONG r = ::RegQueryValueExA(k, name.c_str(), nullptr, type, reinterpret_cast<BYTE*>(buffer), &size);
    ::RegCloseKey(k);
    if (r != ERROR_SUCCESS) return false;
    bytes->assign(buffer, size);
    return true;
  }
  // The size is passed as given, so a test can store text with or without its NUL, or with NULs
  // inside.
  void RawSet(const std::string& key, const std::string& name, DWORD type, const void* data, DWORD size) {
    HKEY k = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(k, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    ::RegCloseKey(k);
  }

  std::string base_;
};

// Turns a RegistryError into its message and no throw into "no error"; any other exception still
// leaves the test.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RegistryError& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace

TEST_F(PvRegistryTest, StringsAreWrittenWithoutTheirNulAndReadBack) {
  TPvRegistry reg;
  EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
  EXPECT_TRUE(reg.LazyWrite());
  ASSERT_TRUE(reg.OpenKey(base_ + "\\Acme", true));
  EXPECT_EQ(reg.CurrentPath(), base_ + "\\Acme");
  reg.WriteString("Name", "Bob");
  reg.WriteString("Empty", "");
  reg.WriteInteger("Count", -42);
  EXPECT_TRUE(reg.ValueExists("Name"));
  EXPECT_FALSE(reg.ValueExists("Other"));
  EXPECT_EQ(reg.ReadString("Name"), "Bob");
  EXPECT_EQ(reg.ReadString("Empty"), "");
  EXPECT_EQ(reg.ReadInteger("Count"), -42);
  reg.CloseKey();
  // CloseKey leaves no current key, so a read after it must fail.
  EXPECT_EQ(reg.CurrentKey(), nullptr);

  DWORD type = 0;
  std::string bytes;
  ASSERT_TRUE(Raw(base_ + "\\Acme", "Name", &type, &bytes));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // Three bytes were handed over; Wine's conversion to UTF-16 adds a NUL of
  // its own, so only the text is compared.
  EXPECT_EQ(bytes.substr(0, 3), "Bob");
  ASSERT_TRUE(Raw(base_ + "\\Acme", "Count", &type, &bytes));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  // -42 is stored as a REG_DWORD, whose data is always 4 bytes.
  EXPECT_EQ(bytes.size(), 4u);
}

TEST_F(PvRegistryTest, TypeChecksAndErrorTexts) {
  const std::string key = base_ + "\\Types";
  // 8 bytes cover "abc", the inner NUL, "def" and the literal's own NUL; ReadString must stop at
  // the first NUL.
  RawSet(key, "Text", REG_SZ, "abc\0def", 8);
  // 9 is the 8 characters of %TEMP%\x plus the NUL.
  RawSet(key, "Expand", REG_EXPAND_SZ, "%TEMP%\\x", 9);
  const DWORD seven = 7;
  RawSet(key, "Number", REG_DWORD, &seven, 4);
  RawSet(key, "Blob", REG_BINARY, "\1\2\3", 3);
  // NoBytes has Blob's type, yet a zero size must read as empty text, while Blob's 3 bytes fail
  // the type check.
  RawSet(key, "NoBytes", REG_BINARY, "", 0);
  TPvRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(key));
  EXPECT_EQ(reg.ReadString("Text"), "abc");         // ends at the first NUL
  EXPECT_EQ(reg.ReadString("Expand"), "%TEMP%\\x");  // not expanded
  EXPECT_EQ(reg.ReadString("NoBytes"), "");          // a size of 0 is the empty text
  EXPECT_EQ(reg.ReadInteger("Number"), 7);
  EXPECT_EQ(ErrorOf([&] { reg.ReadString("Number"); }), "Invalid data type for 'Number'");
  EXPECT_EQ(ErrorOf([&] { reg.ReadString("Blob"); }), "Invalid data type for 'Blob'");
  EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("Missing"); }), "Failed to get data for 'Missing'");
  EXPECT_EQ(ErrorOf([&] { reg.ReadString("Missing"); }), "Failed to get data for 'Missing'");
  // Opened for reading only: writes fail.
  EXPECT_EQ(ErrorOf([&] { reg.WriteString("New", "x"); }), "Failed to set data for 'New'");
  EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("New", 1); }), "Failed to set data for 'New'");
  reg.CloseKey();
  EXPECT_EQ(ErrorOf([&] { reg.ReadString("Text"); }), "Failed to get data for 'Text'");  // no key open
}

TEST_F(PvRegistryTest, RelativeAndRootPathsAndRootChanges) {
  TPvRegistry reg;
  ASSERT_TRUE(reg.OpenKey(base_, true));
  ASSERT_TRUE(reg.OpenKey("Child", true));  // relative to the current key
  EXPECT_EQ(reg.CurrentPath(), base_ + "\\Child");
  reg.WriteInteger("Here", 1);
  // A leading '\' makes the path start at the root key again instead of under Child.
  ASSERT_TRUE(reg.OpenKey("\\" + base_, false));  // from the root again
  EXPECT_EQ(reg.CurrentPath(), base_);
  // Here was written under Child, not under the base key now open.
  EXPECT_FALSE(reg.ValueExists("Here"));
  EXPECT_FALSE(reg.OpenKeyReadOnly("Missing"));
  EXPECT_EQ(reg.CurrentPath(), base_);  // a failed open keeps the current key
  reg.SetRootKey(HKEY_CURRENT_USER);     // the same root: nothing closes
  EXPECT_NE(reg.CurrentKey(), nullptr);
  // Changing the root closes the current key, so CurrentKey becomes null.
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_EQ(reg.CurrentKey(), nullptr);
  EXPECT_EQ(reg.RootKey(), HKEY_LOCAL_MACHINE);
}

TEST_F(PvRegistryTest, IniFileReadsSectionsAsSubKeys) {
  // 7 is the 6 letters of "Remove" plus the NUL.
  RawSet(base_ + "\\Texts", "Title", REG_SZ, "Remove", 7);
  RawSet(base_ + "\\Texts", "Bad", REG_DWORD, "\1\0\0\0", 4);
  TPvRegIniFile ini(base_);
  EXPECT_EQ(ini.FileName(), base_);
  EXPECT_EQ(ini.ReadString("Texts", "Title", "dflt"), "Remove");
  EXPECT_EQ(ini.ReadString("Texts", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("NoSection", "Title", "dflt"), "dflt");
  // A value of the wrong type throws instead of giving the default, unlike a missing value or
  // section.
  EXPECT_EQ(ErrorOf([&] { ini.ReadString("Texts", "Bad", "dflt"); }), "Invalid data type for 'Bad'");
  // Reading sections does not move the path the file was opened on.
  EXPECT_EQ(ini.CurrentPath(), base_);
}

TEST_F(PvRegistryTest, ReadAndWriteCommandsThroughTheRealRegistry) {
  {
    TPvRegistry reg;
    WriteRegistryValue(reg, "HKEY_CURRENT_USER\\" + base_ + "\\Acme\\Name=Bob", false);
  }
  {
    TPvRegistry reg;
    // The INT: prefix makes the value be written as an integer.
    WriteRegistryValue(reg, "INT:" + base_ + "\\Acme\\Count=42", true);
  }
  const auto read = [](const std::string& target) {
    TPvRegistry reg;
    return ReadRegistryValue(reg, target);
  };
  EXPECT_EQ(read(base_ + "\\Acme\\Name"), "RegFound=value&RegValue=Bob");
  // Text after '=' in a read is the default. RegFound=value returns the stored value; RegFound=key
  // returns the default when the key exists but the value is missing or is not an integer.
  EXPECT_EQ(read("INT:" + base_ + "\\Acme\\Count=7"), "RegFound=value&RegValue=42");
  EXPECT_EQ(read("INT:" + base_ + "\\Acme\\Other=7"), "RegFound=key&RegValue=7");
  EXPECT_EQ(read("INT:" + base_ + "\\Acme\\Name=7"), "RegFound=key&RegValue=7");  // a string is no integer
  // A missing key gives RegFound=nothing and an empty value, with no default.
  EXPECT_EQ(read(base_ + "\\Nowhere\\X"), "RegFound=nothing&RegValue=");
  // A key path that ends in '\' addresses the key's default value.
  {
    TPvRegistry reg;
    // After the key path's final '\' the value name is empty, and only the first '=' splits name
    // from value, so "a&b=c" is stored whole.
    WriteRegistryValue(reg, base_ + "\\Acme\\=a&b=c", true);
  }
  EXPECT_EQ(read(base_ + "\\Acme\\"), "RegFound=value&RegValue=a&b=c");
}
