#include <filesystem>
#include <gtest/gtest.h>
#include <map>

#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunProgram;
using testsupport::RunResult;

const std::string kGreeting = "                   Thank you for using Treeplant.\n";

class TreeplantTest : public ::testing::Test {
 protected:
  RunResult Plant(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    testsupport::RunOptions options;
    options.directory = dir.path().string();
    options.env = {{"TAVEL_SETTINGS_FILE", dir / "no-settings"}, {"TAVEL_DRIVE_D", dir / "d"},
                   {"TAVEL_CURRENTDRIVE", "R"}, {"TAVEL_DRIVE_R", dir / "root"}};
    for (auto& [name, value] : env) options.env[name] = value;
    return RunProgram(testsupport::ProgramPath("Treeplant"), args, options);
  }
  bool IsDir(const std::string& rel) { return fs::is_directory(dir.path() / rel); }
  testsupport::TempDir dir;
};

TEST_F(TreeplantTest, CreatesEachLevelThenFailsWhenAllExist) {
  RunResult first = Plant({"a\\b\\c"});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out, kGreeting);
  EXPECT_TRUE(IsDir("a/b/c"));

  RunResult again = Plant({"a\\b\\c"});
  EXPECT_EQ(again.status, 255) << "the last level exists: the creation's -1";
  EXPECT_EQ(again.out, kGreeting);
}

TEST_F(TreeplantTest, PathForms) {
  fs::create_directory(dir.path() / "d");
  fs::create_directory(dir.path() / "root");
  struct Case {
    const char* path;
    int status;
    const char* made;  // a directory that must exist afterwards, or ""
  } cases[] = {
      {"D:\\x\\y", 0, "d/x/y"},      // nothing is attempted for the drive itself
      {"\\r1\\r2", 0, "root/r1/r2"},  // rooted on the current drive
      {"t\\u\\", 0, "t/u"},           // trailing backslash: done after the last level
      {"s/q", 255, ""},               // one name: its parent s is missing
      {"D:", 0, ""},                  // nothing after the prefix
  };
  for (const auto& c : cases) {
    RunResult r = Plant({c.path});
    EXPECT_EQ(r.status, c.status) << c.path;
    if (*c.made) {
      EXPECT_TRUE(IsDir(c.made)) << c.path;
    }
  }
  EXPECT_FALSE(fs::exists(dir.path() / "s"));
}

TEST_F(TreeplantTest, ExistingIntermediateLevelsAreAccepted) {
  fs::create_directories(dir.path() / "e" / "f");
  EXPECT_EQ(Plant({"e\\f\\g"}).status, 0);
  EXPECT_TRUE(IsDir("e/f/g"));
}

TEST_F(TreeplantTest, IntermediateLevelThatCannotBeMadeGivesOne) {
  testsupport::WriteFile(dir.path() / "file", "x");
  // A file of that name passes as an existing level; the next one cannot be made in it.
  EXPECT_EQ(Plant({"file\\sub\\deeper"}).status, 1);
  // A level below a missing parent cannot be made for another reason than EEXIST.
  EXPECT_EQ(Plant({"missing/parent\\child"}).status, 1);
  EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

TEST_F(TreeplantTest, WrongArguments) {
  RunResult none = Plant({});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, kGreeting + "Usage: Treeplant <path>");

  RunResult two = Plant({"m\\n", "other"});
  EXPECT_EQ(two.out, kGreeting + "Usage: Treeplant <path>");
  EXPECT_EQ(two.status, 0) << "the first path is still created";
  EXPECT_TRUE(IsDir("m/n"));
  EXPECT_FALSE(fs::exists(dir.path() / "other"));
}

TEST_F(TreeplantTest, HelpPrintsTheUsageAndCreatesNothing) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-h"}, std::vector<std::string>{"h1\\h2", "-h"}}) {
    RunResult r = Plant(args);
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_EQ(r.out, kGreeting + "Usage: Treeplant <path>\n") << args[0];
  }
  EXPECT_FALSE(fs::exists(dir.path() / "-h"));
  EXPECT_FALSE(fs::exists(dir.path() / "h1"));
}

// A drive whose setting names a folder that is not there: the setting, as
// it was given, and the folder are named, and nothing is created.
TEST_F(TreeplantTest, ADriveFolderThatDoesNotExistIsNamed) {
  const std::string missing = (dir.path() / "nowhere").string();
  testsupport::WriteFile(dir.path() / "settings", "Drive.E = " + missing + "\n");
  testsupport::WriteFile(dir.path() / "plain", "x");
  struct Case {
    const char* path;
    std::map<std::string, std::string> env;
    std::string message;
  } cases[] = {
      {"C:\\drv\\one", {{"TAVEL_DRIVE_C", missing}}, "the folder " + missing + " of drive C: (TAVEL_DRIVE_C) does not exist"},
      {"c:drv", {{"TAVEL_DRIVE_C", missing}}, "the folder " + missing + " of drive C: (TAVEL_DRIVE_C) does not exist"},
      {"\\drv\\one", {{"TAVEL_DRIVE_R", missing}}, "the folder " + missing + " of drive R: (TAVEL_DRIVE_R) does not exist"},
      {"E:\\drv", {{"TAVEL_SETTINGS_FILE", (dir.path() / "settings").string()}},
       "the folder " + missing + " of drive E: (Drive.E in " + (dir.path() / "settings").string() + ") does not exist"},
      {"C:\\drv", {{"TAVEL_DRIVE_C", (dir.path() / "plain").string()}},
       "the folder " + (dir.path() / "plain").string() + " of drive C: (TAVEL_DRIVE_C) is not a folder"},
  };
  for (const Case& c : cases) {
    RunResult r = Plant({c.path}, c.env);
    EXPECT_EQ(r.status, 1) << c.path;
    EXPECT_EQ(r.out, kGreeting) << c.path;
    EXPECT_EQ(r.err, "Treeplant: " + c.message + "\n") << c.path;
  }
  EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
