#include "Platform/Host/HostPath.h"

#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostSettings.h"
#include "TestSupport/TempDir.h"

namespace {

// Settings come from the environment in these tests; the settings file is
// pointed at a file that does not exist.
class HostPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TAVEL_SETTINGS_FILE", (dir / "no-settings").c_str(), 1);
    unsetenv("TAVEL_DRIVE_D");
    unsetenv("TAVEL_DRIVE_C");
    unsetenv("TAVEL_CURRENTDRIVE");
    unsetenv("TAVEL_DRIVE_Z");
  }
  void TearDown() override { unsetenv("TAVEL_SETTINGS_FILE"); }
  testsupport::TempDir dir;
};

TEST_F(HostPathTest, MapsTypedPaths) {
  setenv("TAVEL_DRIVE_D", "/data/d/", 1);
  struct Case {
    const char* typed;
    const char* host;
  } cases[] = {
      {"a\\b\\c", "a/b/c"},        {"a/b", "a/b"},
      {"D:\\x\\y", "/data/d/x/y"}, {"D:x", "/data/d/x"},
      {"D:", "/data/d"},           {"E:\\x", "/x"},
      {"E:x", "x"},                {"\\top", "/top"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Host::HostPath(c.typed), c.host) << c.typed;
}

TEST_F(HostPathTest, RootedPathLiesOnTheCurrentDrive) {
  setenv("TAVEL_DRIVE_C", "/c-root", 1);
  EXPECT_EQ(Host::HostPath("\\a\\b"), "/c-root/a/b");
  setenv("TAVEL_CURRENTDRIVE", "D", 1);
  setenv("TAVEL_DRIVE_D", "/d-root", 1);
  EXPECT_EQ(Host::HostPath("\\a"), "/d-root/a");
}

TEST_F(HostPathTest, TypedPathTurnsSlashesBack) {
  EXPECT_EQ(Host::TypedPath("/usr/bin/tool"), "\\usr\\bin\\tool");
  EXPECT_EQ(Host::TypedPath("rel/x"), "rel\\x");
}

TEST_F(HostPathTest, TypedPathOfAnAbsolutePathMapsBackUnderAnyCurrentDrive) {
  setenv("TAVEL_DRIVE_C", "/c-root", 1);
  setenv("TAVEL_DRIVE_Z", "/z-root", 1);
  for (const char* host : {"/c-root/a/b", "/c-root", "/elsewhere/x", "/c-rootless/y"}) {
    std::string typed = Host::TypedPath(host);
    EXPECT_EQ(Host::HostPath(typed), host) << typed;
  }
  EXPECT_EQ(Host::TypedPath("/c-root/a"), "\\a");
  EXPECT_EQ(Host::TypedPath("/elsewhere/x"), "Y:\\elsewhere\\x");
}

TEST_F(HostPathTest, SettingsFileIsReadWhenTheEnvironmentIsSilent) {
  testsupport::WriteFile(dir.path() / "settings",
                         "# drives\n drive.d = /from/file  # remark\nCOM1=/dev/ttyS0\n");
  setenv("TAVEL_SETTINGS_FILE", (dir / "settings").c_str(), 1);
  EXPECT_EQ(Host::Setting("Drive.D").value().value_or("?"), "/from/file");
  EXPECT_EQ(Host::Setting("com1").value().value_or("?"), "/dev/ttyS0");
  EXPECT_FALSE(Host::Setting("Drive.E").value().has_value());
  setenv("TAVEL_DRIVE_D", "/from/env", 1);
  EXPECT_EQ(Host::Setting("Drive.D").value().value_or("?"), "/from/env");
}

// A missing settings file sets nothing; one that cannot be read is an error.
TEST_F(HostPathTest, AnUnreadableSettingsFileIsAnError) {
  setenv("TAVEL_SETTINGS_FILE", (dir / "missing").c_str(), 1);
  auto missing = Host::Setting("Drive.E");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing.value().has_value());
  setenv("TAVEL_SETTINGS_FILE", dir.path().c_str(), 1);  // a folder opens, yet cannot be read
  auto unreadable = Host::Setting("Drive.E");
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().number, EISDIR);
  EXPECT_STREQ(unreadable.error().operation, "read");
}

TEST_F(HostPathTest, FileCallsUseTheMappedPaths) {
  setenv("TAVEL_DRIVE_D", dir.path().c_str(), 1);
  ASSERT_TRUE(Host::MakeDirectory("D:\\sub"));
  Host::Result<> again = Host::MakeDirectory("D:\\sub");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().number, EEXIST);
  EXPECT_STREQ(again.error().operation, "mkdir");

  Host::Result<std::FILE*> missing = Host::OpenFile("D:\\sub\\none", "rb");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.value(), nullptr);
  EXPECT_EQ(missing.error().number, ENOENT);
  EXPECT_STREQ(missing.error().operation, "open");

  std::FILE* f = Host::OpenFile("D:\\sub\\one", "wb").value();
  ASSERT_NE(f, nullptr);
  std::fputs("1", f);
  std::fclose(f);
  testsupport::WriteFile(dir.path() / "sub" / "two", "2");

  Host::Result<> kept = Host::MoveFile("D:\\sub\\one", "D:\\sub\\two");
  EXPECT_FALSE(kept) << "an existing target is kept";
  EXPECT_EQ(kept.error().number, EEXIST);
  EXPECT_EQ(testsupport::ReadFile(dir.path() / "sub" / "two"), "2");
  EXPECT_TRUE(Host::ReplaceFile("D:\\sub\\one", "D:\\sub\\two"));
  EXPECT_EQ(testsupport::ReadFile(dir.path() / "sub" / "two"), "1");
  EXPECT_TRUE(Host::MoveFile("D:\\sub\\two", "D:\\sub\\three"));
  EXPECT_TRUE(Host::DeleteFile("D:\\sub\\three"));
  Host::Result<> gone = Host::DeleteFile("D:\\sub\\three");
  EXPECT_FALSE(gone);
  EXPECT_EQ(gone.error().number, ENOENT);
  EXPECT_STREQ(gone.error().operation, "unlink");
}

}  // namespace
