/*
 * Checks how typed drive paths turn into host paths and back, where settings are looked up, and
 * how the file calls create, move and replace files. A test sets environment variables that map a
 * drive letter to a folder, passes typed paths to the calls, and then looks at the host's files
 * directly to see what really happened. Those variables belong to the whole process, so the
 * fixture resets them before a test begins. Failures are checked by both the errno value and the
 * name of the operation that failed, which shows how far a call got.
 */
#include "Platform/Host/HostPath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostSettings.h"
#include "TestSupport/TempDir.h"
#include "TestSupport/OutputCapture.h"

namespace {

namespace fs = std::filesystem;

// Settings come from the environment in these tests; the settings file is
// pointed at a file that does not exist.
class HostPathTest : public ::testing::Test {
 protected:
  // Tests set drive variables and leave them set, so the clearing is done here, ahead of the next
  // test. A test that uses another drive letter needs its variable added to this list, or the
  // mapping leaks into later tests.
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
  // The trailing slash is deliberate: the results must not double it, so "D:\x\y" gives
  // "/data/d/x/y" and a bare "D:" gives "/data/d". Drive E has no mapping, so its prefix just
  // drops away: "E:\x" becomes the absolute "/x", while "E:x" stays relative as "x".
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
  // With no current drive set, a rooted path falls to drive C. Once D is named, C's mapping is
  // still present but no longer used.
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
  // "/c-rootless/y" begins with the same characters as "/c-root" but lies outside it. A match on
  // characters instead of whole path components would wrongly place it on drive C.
  for (const char* host : {"/c-root/a/b", "/c-root", "/elsewhere/x", "/c-rootless/y"}) {
    std::string typed = Host::TypedPath(host);
    EXPECT_EQ(Host::HostPath(typed), host) << typed;
  }
  EXPECT_EQ(Host::TypedPath("/c-root/a"), "\\a");
  // A bare "\elsewhere\x" would map back to "/c-root/elsewhere/x", so the path needs a drive
  // letter that has no mapping. Z is mapped here, which leaves Y.
  EXPECT_EQ(Host::TypedPath("/elsewhere/x"), "Y:\\elsewhere\\x");
}

TEST_F(HostPathTest, SettingsFileIsReadWhenTheEnvironmentIsSilent) {
  testsupport::WriteFile(dir.path() / "settings",
                         "# drives\n drive.d = /from/file  # remark\nCOM1=/dev/ttyS0\n");
  setenv("TAVEL_SETTINGS_FILE", (dir / "settings").c_str(), 1);
  // The file's " drive.d " is found as "Drive.D": case and surrounding blanks do not count, and
  // the remark after the value is cut off.
  EXPECT_EQ(Host::Setting("Drive.D").value().value_or("?"), "/from/file");
  EXPECT_EQ(Host::Setting("com1").value().value_or("?"), "/dev/ttyS0");
  EXPECT_FALSE(Host::Setting("Drive.E").value().has_value());
  // The environment wins over the file, and the change is seen by the very next lookup.
  setenv("TAVEL_DRIVE_D", "/from/env", 1);
  EXPECT_EQ(Host::Setting("Drive.D").value().value_or("?"), "/from/env");
}

// A missing settings file sets nothing; one that cannot be read is an error.
TEST_F(HostPathTest, AnUnreadableSettingsFileIsAnError) {
  setenv("TAVEL_SETTINGS_FILE", (dir / "missing").c_str(), 1);
  auto missing = Host::Setting("Drive.E");
  ASSERT_TRUE(missing);
  // Two levels are checked: the lookup itself succeeded, and the optional inside it is empty.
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
  {
    testsupport::OutputCapture quiet;
    EXPECT_THROW((void)missing.value(), Host::UncheckedResult) << "a failed result has no value";
  }
  EXPECT_EQ(missing.error().number, ENOENT);
  EXPECT_STREQ(missing.error().operation, "open");

  // The value is taken without a check, so a failed open would throw here as it did above.
  std::FILE* f = Host::OpenFile("D:\\sub\\one", "wb").value();
  ASSERT_NE(f, nullptr);
  std::fputs("1", f);
  std::fclose(f);
  testsupport::WriteFile(dir.path() / "sub" / "two", "2");

  // The two files hold different text, so the contents show which one survived. The refused move
  // must also leave "one" in place, because the replace below uses it as its source.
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

// The file made beside a target lies in the target's folder under a hidden
// fresh name, with the target's permissions or, for a new target, those of
// any new file; it takes the target's place only when renamed over it.
TEST_F(HostPathTest, FileBesideTakesTheTargetsPermissions) {
  setenv("TAVEL_DRIVE_D", dir.path().c_str(), 1);
  // Restores the mask even when an ASSERT leaves the test early. With 022 in force, a new file's
  // 0666 becomes the 0644 expected below.
  struct UmaskKept {
    mode_t mask;
    ~UmaskKept() { ::umask(mask); }
  } kept{::umask(022)};
  testsupport::WriteFile(dir.path() / "kept", "old");
  ::chmod((dir.path() / "kept").c_str(), 0640);
  struct Case {
    const char* target;
    mode_t permissions;
  };
  // A name as long as a directory entry allows still has a file beside it.
  const std::string longest = "D:\\" + std::string(NAME_MAX, 'n');
  const Case cases[] = {{"D:\\kept", 0640}, {"D:\\new", 0644}, {longest.c_str(), 0644}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Host::Result<Host::FileBeside> beside = Host::CreateFileBeside(c.target, "wb");
    ASSERT_TRUE(beside) << beside.error().operation;
    const std::string host = Host::HostPath(beside.value().path);
    EXPECT_EQ(fs::path(host).parent_path(), fs::path(Host::HostPath(c.target)).parent_path());
    const std::string leaf = fs::path(Host::HostPath(c.target)).filename().string();
    // A dot and a unique ending do not fit around a name of NAME_MAX characters, so only the first
    // 20 characters of the leaf are compared; "kept" is shorter and is compared whole.
    EXPECT_EQ(fs::path(host).filename().string().rfind("." + leaf.substr(0, 20), 0), 0u) << host;
    std::fputs("new", beside.value().file);
    // Closing writes out the buffered text; it has to come before the rename and the read of the
    // target.
    std::fclose(beside.value().file);
    struct stat st;
    ASSERT_EQ(::stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.permissions);
    ASSERT_TRUE(Host::ReplaceFile(beside.value().path, c.target));
    EXPECT_EQ(testsupport::ReadFile(Host::HostPath(c.target)), "new");
  }

  Host::Result<Host::FileBeside> nowhere = Host::CreateFileBeside("D:\\none\\file", "wb");
  ASSERT_FALSE(nowhere);
  EXPECT_EQ(nowhere.error().number, ENOENT);
  EXPECT_STREQ(nowhere.error().operation, "mkstemp");
}

// A whole file written anew: the new bytes in place, kept permissions, and
// nothing else left in the folder.
TEST_F(HostPathTest, WholeFileTakesItsPlaceInOneStep) {
  setenv("TAVEL_DRIVE_D", dir.path().c_str(), 1);
  const fs::path target = dir.path() / "data";
  testsupport::WriteFile(target, "old contents");
  ::chmod(target.c_str(), 0604);
  // The length is given because the bytes include a zero: 3 + 1 + 5 = 9. Taken as a C string, the
  // data would end after "new".
  ASSERT_TRUE(Host::WriteWholeFile("D:\\data", std::string_view("new\0bytes", 9)));
  EXPECT_EQ(testsupport::ReadFile(target), std::string("new\0bytes", 9));
  // mkstemp creates files with mode 0600, so 0604 can only come from the old target.
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0604));
  size_t entries = 0;
  // The iterator lists dot files too, so a leftover hidden file would raise the count to 2.
  for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1u);

  Host::Result<> refused = Host::WriteWholeFile("D:\\none\\data", "x");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().number, ENOENT);
  EXPECT_STREQ(refused.error().operation, "mkstemp");
}

// A new file is made only under a free name: whatever holds the name (a
// file, a folder, a link leading nowhere) stays as it was, and a folder that
// takes no new file answers the system's error. /proc/self takes none, not
// even from the superuser.
TEST_F(HostPathTest, ANewFileIsMadeOnlyUnderAFreeName) {
  setenv("TAVEL_DRIVE_D", dir.path().c_str(), 1);
  struct UmaskKept {
    mode_t mask;
    ~UmaskKept() { ::umask(mask); }
  } kept{::umask(022)};
  // The mask applies to the requested mode: 0660 without 022 leaves the 0640 checked below.
  Host::Result<int> made = Host::CreateNewFile("D:\\new", 0660);
  ASSERT_TRUE(made) << made.error().operation;
  ASSERT_EQ(::write(made.value(), "abc", 3), 3);
  EXPECT_EQ(::fcntl(made.value(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  // The result is a plain descriptor, which the caller has to close.
  ASSERT_EQ(::close(made.value()), 0);
  EXPECT_EQ(testsupport::ReadFile(dir.path() / "new"), "abc");
  EXPECT_EQ(fs::status(dir.path() / "new").permissions(), fs::perms(0640));

  fs::create_directory(dir.path() / "folder");
  fs::create_symlink("nowhere", dir.path() / "dangling");
  struct Case {
    std::string typed;
    int number;
  };
  const Case cases[] = {
      {"D:\\new", EEXIST},
      {"D:\\folder", EEXIST},
      {"D:\\dangling", EEXIST},
      {"D:\\none\\file", ENOENT},
      {Host::TypedPath("/proc/self/made-here"), 0},  // the number is the system's own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Host::Result<int> refused = Host::CreateNewFile(c.typed, 0600);
    ASSERT_FALSE(refused);
    if (c.number != 0) {
      EXPECT_EQ(refused.error().number, c.number);
    }
    EXPECT_NE(refused.error().number, 0);
    EXPECT_STREQ(refused.error().operation, "open");
  }
  // The refused call must not have truncated the existing file either.
  EXPECT_EQ(testsupport::ReadFile(dir.path() / "new"), "abc");
  EXPECT_TRUE(fs::is_directory(dir.path() / "folder"));
  EXPECT_FALSE(fs::exists(dir.path() / "nowhere")) << "the link is not followed";
}

}  // namespace
