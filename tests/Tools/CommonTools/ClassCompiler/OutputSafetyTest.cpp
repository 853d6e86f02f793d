// What Kindsmith's outputs do to what is at their paths: a run that fails
// leaves everything as it was, a run never writes over its input, and what
// is not a regular file (a link, a device) is never removed or replaced.
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::RunResult;
using testsupport::WriteFile;

const fs::path kFixtures = fs::path(TAVEL_FIXTURES_DIR) / "ClassCompiler";

class OutputSafetyTest : public ::testing::Test {
 protected:
  OutputSafetyTest() { fs::copy_file(kFixtures / "min.cdef", dir.path() / "min.cdef"); }
  RunResult Kindsmith(std::vector<std::string> args) {
    testsupport::RunOptions options;
    options.directory = dir.path().string();
    options.env = {{"TAVEL_SETTINGS_FILE", dir / "no-settings"}};
    std::vector<std::string> all = {"-package", "System", "-builtin"};
    all.insert(all.end(), args.begin(), args.end());
    return testsupport::RunProgram(testsupport::ProgramPath("Kindsmith"), all, options);
  }
  // The names in the test's folder, hidden ones included: no temporary
  // file may stay behind.
  std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
    return names;
  }
  std::string Path(const std::string& name) { return (dir.path() / name).string(); }
  testsupport::TempDir dir;
};

TEST_F(OutputSafetyTest, AMissingHeaderFolderLeavesNoOutputOfTheRun) {
  RunResult r = Kindsmith({"-oh", "nohdr", "min.cdef"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Error: Cannot write to file nohdr/min.xh: No such file or directory\n"
            "Error: Cannot write to file nohdr/min.xph: No such file or directory\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"min.cdef"})) << "no min.cdef.x that a build would take as up to date";

  // An earlier output stays as it was.
  WriteFile(dir.path() / "min.cdef.x", "earlier");
  EXPECT_EQ(Kindsmith({"-oh", "nohdr", "min.cdef"}).status, 1);
  EXPECT_EQ(ReadFile(dir.path() / "min.cdef.x"), "earlier");
  EXPECT_EQ(Names(), (std::set<std::string>{"min.cdef", "min.cdef.x"}));

  // And a run that succeeds puts every output in place.
  fs::create_directory(dir.path() / "hdr");
  RunResult ok = Kindsmith({"-oh", "hdr", "min.cdef"});
  ASSERT_EQ(ok.status, 0) << ok.err;
  EXPECT_NE(ReadFile(dir.path() / "min.cdef.x"), "earlier");
  EXPECT_TRUE(fs::exists(dir.path() / "hdr" / "min.xh"));
  EXPECT_TRUE(fs::exists(dir.path() / "hdr" / "min.xph"));
  EXPECT_EQ(Names(), (std::set<std::string>{"min.cdef", "min.cdef.x", "hdr"}));
}

TEST_F(OutputSafetyTest, AnOutputThatIsTheInputIsRefused) {
  const std::string source = ReadFile(dir.path() / "min.cdef");
  fs::create_symlink("min.cdef", dir.path() / "alias.cdef");
  for (const char* output : {"min.cdef", "./min.cdef", "alias.cdef"}) {
    RunResult r = Kindsmith({"-o", output, "min.cdef"});
    EXPECT_EQ(r.status, 1) << output;
    EXPECT_EQ(r.err, std::string("Error: Cannot write to file ") + output + ": it is the input file " +
                         Path("min.cdef") + "\n");
    EXPECT_EQ(ReadFile(dir.path() / "min.cdef"), source) << output;
  }
  EXPECT_EQ(Names(), (std::set<std::string>{"min.cdef", "alias.cdef"}));
}

TEST_F(OutputSafetyTest, ALinkGivenAsOutputIsFollowedAndStays) {
  fs::create_directory(dir.path() / "built");
  fs::create_symlink("built/min.x", dir.path() / "link");
  ASSERT_EQ(Kindsmith({"-o", "link", "min.cdef"}).status, 0);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.path() / "link")));
  std::string compiled = ReadFile(dir.path() / "built" / "min.x");
  EXPECT_EQ(compiled.substr(0, 4), std::string("\0\0\0\x7a", 4)) << "the compiled file, where the link leads";

  // A failing run leaves the link and the file it leads to as they were.
  WriteFile(dir.path() / "broken.cdef", "define class Object;\n");
  EXPECT_EQ(Kindsmith({"-o", "link", "broken.cdef"}).status, 1);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.path() / "link")));
  EXPECT_EQ(ReadFile(dir.path() / "built" / "min.x"), compiled);
}

// A device node made here for the test (the full device, on which every
// write fails); without the right to make one the test is skipped.
TEST_F(OutputSafetyTest, ADeviceGivenAsOutputIsNeverRemoved) {
  if (::mknod(Path("myfull").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "device nodes cannot be made here";
  RunResult r = Kindsmith({"-o", "myfull", "min.cdef"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error: Error writing output file myfull: No space left on device\n");
  struct stat st;
  ASSERT_EQ(::lstat(Path("myfull").c_str(), &st), 0) << "the device node is still there";
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(Names(), (std::set<std::string>{"min.cdef", "myfull"}));
}

}  // namespace
