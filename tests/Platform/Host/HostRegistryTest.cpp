// The registry stand-in of the host layer (used here by the program's
// settings): keys, classes, values, and a file that is replaced whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

#include "Platform/Host/HostRegistry.h"
#include "TestSupport/TempDir.h"

namespace {

namespace fs = std::filesystem;

class HostRegistryTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  std::string path = (dir.path() / "config" / "registry").string();
  Host::Registry registry{path};
};

TEST_F(HostRegistryTest, KeepsKeysClassesAndValues) {
  const std::string key = "HKEY_LOCAL_MACHINE\\Software\\A Maker\\Program";
  EXPECT_FALSE(registry.KeyExists(key).value());
  EXPECT_FALSE(registry.SetValue(key, "Value", Host::kRegistryNumber, "\1\0\0\0", 4));  // no key yet
  ASSERT_TRUE(registry.CreateKey(key, "Class 100%"));
  EXPECT_TRUE(registry.KeyExists("hkey_local_machine\\software\\a maker\\PROGRAM").value());
  EXPECT_TRUE(registry.KeyExists("HKEY_LOCAL_MACHINE\\Software").value());  // the keys above exist too
  EXPECT_EQ(registry.KeyClass(key).value(), "Class 100%");
  ASSERT_TRUE(registry.CreateKey(key, "Another"));  // exists: its class stays
  EXPECT_EQ(registry.KeyClass(key).value(), "Class 100%");

  const std::string binary("\0\x01\x7F\x80\xFF \n%", 8);
  ASSERT_TRUE(registry.SetValue(key, "Raw bytes", Host::kRegistryBinary, binary.data(), binary.size()));
  ASSERT_TRUE(registry.SetValue(key, "Empty", Host::kRegistryText, "", 0));
  ASSERT_TRUE(registry.SetValue(key, "Number", Host::kRegistryNumber, "\x78\x56\x34\x12", 4));
  ASSERT_TRUE(registry.SetValue(key, "NUMBER", Host::kRegistryNumber, "\x01\x00\x00\x00", 4));  // the same value

  Host::Registry again{path};  // a fresh reader of the same file
  auto raw = again.QueryValue(key, "raw BYTES").value();
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->type, Host::kRegistryBinary);
  EXPECT_EQ(raw->data, binary);
  EXPECT_EQ(again.QueryValue(key, "Empty").value()->data, "");
  auto number = again.QueryValue(key, "number").value();
  ASSERT_TRUE(number);
  EXPECT_EQ(Host::RegistryNumber(number->data), 1u);
  EXPECT_FALSE(again.QueryValue(key, "Missing").value());
  EXPECT_EQ(Host::RegistryNumber(Host::RegistryNumberBytes(0x12345678)), 0x12345678u);
  EXPECT_EQ(Host::RegistryNumberBytes(0x12345678), "\x78\x56\x34\x12");
  EXPECT_EQ(Host::RegistryNumber("abc"), std::nullopt);
}

// Deleting takes the key's subkeys along, and only those: a key whose name
// merely begins with the same letters stays, as do the keys above.
TEST_F(HostRegistryTest, DeletesAKeyWithTheKeysBelowIt) {
  for (const char* key : {"HKEY_CLASSES_ROOT\\A.B.1\\CLSID", "HKEY_CLASSES_ROOT\\A.B.1 Other",
                          "HKEY_CLASSES_ROOT\\A.B.10"})
    ASSERT_TRUE(registry.CreateKey(key, ""));
  ASSERT_TRUE(registry.SetValue("HKEY_CLASSES_ROOT\\A.B.1", "", Host::kRegistryText, "x", 1));

  EXPECT_TRUE(registry.DeleteKey("hkey_classes_root\\a.b.1\\").value());
  EXPECT_FALSE(registry.KeyExists("HKEY_CLASSES_ROOT\\A.B.1").value());
  EXPECT_FALSE(registry.KeyExists("HKEY_CLASSES_ROOT\\A.B.1\\CLSID").value());
  EXPECT_FALSE(registry.QueryValue("HKEY_CLASSES_ROOT\\A.B.1", "").value());
  EXPECT_TRUE(registry.KeyExists("HKEY_CLASSES_ROOT\\A.B.1 Other").value());
  EXPECT_TRUE(registry.KeyExists("HKEY_CLASSES_ROOT\\A.B.10").value());
  EXPECT_TRUE(registry.KeyExists("HKEY_CLASSES_ROOT").value());

  EXPECT_FALSE(registry.DeleteKey("HKEY_CLASSES_ROOT\\A.B.1").value());  // gone already
  EXPECT_FALSE(registry.DeleteKey("\\"));                                // no name
}

// The file is written whole beside itself and renamed into place: nothing
// is left beside it, and a file that cannot be replaced stays as it was.
TEST_F(HostRegistryTest, ReplacesTheFileWhole) {
  ASSERT_TRUE(registry.CreateKey("HKEY_CURRENT_USER\\K", "c"));
  ASSERT_TRUE(registry.SetValue("HKEY_CURRENT_USER\\K", "v", Host::kRegistryNumber, "\2\0\0\0", 4));
  const fs::path folder = fs::path(path).parent_path();
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  const std::string before = testsupport::ReadFile(path);

  ::chmod(folder.c_str(), 0500);
  const bool written = !!registry.SetValue("HKEY_CURRENT_USER\\K", "v", Host::kRegistryNumber, "\3\0\0\0", 4);
  ::chmod(folder.c_str(), 0700);
  if (::geteuid() != 0) {
    EXPECT_FALSE(written);
    EXPECT_EQ(testsupport::ReadFile(path), before);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(HostRegistryTest, SkipsLinesItDoesNotUnderstand) {
  fs::create_directories(fs::path(path).parent_path());
  testsupport::WriteFile(path,
                         "# a comment\nvalue Orphan 4 01000000\nkey HKEY_CURRENT_USER\\K cls\nvalue Good 4 02000000\n"
                         "value Bad 4 0g\nvalue Odd 4 123\nnonsense\nkey %zz x\nvalue Last 3 -\n");
  EXPECT_EQ(registry.KeyClass("HKEY_CURRENT_USER\\K").value(), "cls");
  EXPECT_EQ(Host::RegistryNumber(registry.QueryValue("HKEY_CURRENT_USER\\K", "Good").value()->data), 2u);
  EXPECT_FALSE(registry.QueryValue("HKEY_CURRENT_USER\\K", "Bad").value());
  EXPECT_FALSE(registry.QueryValue("HKEY_CURRENT_USER\\K", "Odd").value());
  EXPECT_EQ(registry.QueryValue("HKEY_CURRENT_USER\\K", "Last").value()->data, "");  // the bad key line is skipped
}

// What stops a call comes back as the errno and the call that set it; a
// missing file is an empty registry, not an error.
TEST_F(HostRegistryTest, AnswersTheSystemErrorOfEachCall) {
  const std::string key = "HKEY_CURRENT_USER\\K";
  const fs::path folder = dir.path() / "folder";
  fs::create_directories(folder);
  Host::Registry unreadable{folder.string()};  // opens, yet cannot be read
  Host::Registry none{""};                     // a host without a configuration folder
  struct Case {
    const char* what;
    Host::SystemError error;
    Host::SystemError expected;
  };
  auto errorOf = [](const auto& result) { return result ? Host::SystemError{} : result.error(); };
  const Case cases[] = {
      {"exists, unreadable", errorOf(unreadable.KeyExists(key)), {EISDIR, "read"}},
      {"class, unreadable", errorOf(unreadable.KeyClass(key)), {EISDIR, "read"}},
      {"query, unreadable", errorOf(unreadable.QueryValue(key, "v")), {EISDIR, "read"}},
      {"create, unreadable", errorOf(unreadable.CreateKey(key, "")), {EISDIR, "read"}},
      {"create, empty name", errorOf(registry.CreateKey("\\", "")), {EINVAL, "create key"}},
      {"set, missing key", errorOf(registry.SetValue(key, "v", Host::kRegistryNumber, "\1\0\0\0", 4)),
       {ENOENT, "set value"}},
      {"create, no file", errorOf(none.CreateKey(key, "")), {ENOENT, "open"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.error.number, c.expected.number);
    EXPECT_STREQ(c.error.operation, c.expected.operation);
  }
  EXPECT_FALSE(registry.KeyExists(key).value());  // no file yet: no keys, no error
  EXPECT_FALSE(none.QueryValue(key, "v").value());

  ASSERT_TRUE(registry.CreateKey(key, ""));
  const fs::path parent = fs::path(path).parent_path();
  ::chmod(parent.c_str(), 0500);
  auto refused = registry.CreateKey(key + "\\Below", "");
  ::chmod(parent.c_str(), 0700);
  if (::geteuid() != 0) {
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().number, EACCES);
    EXPECT_STREQ(refused.error().operation, "mkstemp");
  }
}

// The registry lies beside the settings file, wherever that is, unless the
// setting Registry names its file.
TEST(HostRegistryPathTest, FollowsTheSettings) {
  struct Case {
    const char* registry;
    const char* settingsFile;
    const char* configHome;
    std::string expected;
  };
  const Case cases[] = {
      {"/somewhere/registry", nullptr, nullptr, "/somewhere/registry"},
      {"/somewhere/registry", "/nonexistent/settings", "/config", "/somewhere/registry"},
      {nullptr, "/nonexistent/settings", "/config", "/nonexistent/registry"},
      {nullptr, "/elsewhere/my.conf", nullptr, "/elsewhere/registry"},
      {nullptr, nullptr, "/config", "/config/tavel/registry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    auto set = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
    set("TAVEL_REGISTRY", c.registry);
    set("TAVEL_SETTINGS_FILE", c.settingsFile);
    set("XDG_CONFIG_HOME", c.configHome);
    EXPECT_EQ(fs::path(Host::RegistryFilePath()).lexically_normal(), fs::path(c.expected).lexically_normal());
  }
  unsetenv("TAVEL_REGISTRY");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("TAVEL_SETTINGS_FILE");
}

}  // namespace
