// The tools' output files: written beside their targets, put in place only
// by a run that succeeded, never replacing what the tool did not create.
#include "Tools/CommonTools/Shared/OutputFiles.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "TestSupport/OutputCapture.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

// A fresh working directory for each test.
class OutputFilesTest : public ::testing::Test {
 protected:
  OutputFilesTest() : previous(fs::current_path()) { fs::current_path(dir.path()); }
  ~OutputFilesTest() override {
    discardOutputFiles();
    fs::current_path(previous);
  }
  // Writes the text as the output of that name, then closes it.
  bool Write(const char* name, const std::string& text) {
    std::FILE* stream = nullptr;
    if (!openOutputFile(name, "wb", &stream)) return false;
    std::fputs(text.c_str(), stream);
    return closeOutputFile(name, stream);
  }
  // The names in the working directory, hidden ones included.
  std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path previous;
  testsupport::TempDir dir;
};

TEST_F(OutputFilesTest, AnOutputTakesItsPlaceWhenTheRunSucceeded) {
  WriteFile(dir.path() / "old.x", "old");
  ASSERT_TRUE(Write("out.x", "data"));
  ASSERT_TRUE(Write("old.x", "new"));
  EXPECT_FALSE(fs::exists("out.x")) << "nothing is in place before the run ends";
  EXPECT_EQ(ReadFile("old.x"), "old");
  EXPECT_TRUE(closeOutputFile("out.x", nullptr));
  EXPECT_TRUE(commitOutputFiles());
  EXPECT_EQ(ReadFile("out.x"), "data");
  EXPECT_EQ(ReadFile("old.x"), "new");
  EXPECT_EQ(Names(), (std::set<std::string>{"out.x", "old.x"})) << "no temporary file is left";
}

TEST_F(OutputFilesTest, AfterAnyErrorNothingIsWrittenAndNothingRemoved) {
  WriteFile(dir.path() / "old.x", "old");
  testsupport::OutputCapture capture;
  std::FILE* stream = nullptr;
  ASSERT_TRUE(openOutputFile("out.x", "wb", &stream));
  std::fputs("data", stream);
  ASSERT_TRUE(Write("old.x", "new"));
  reportError("something else went wrong");
  EXPECT_TRUE(closeOutputFile("out.x", stream)) << "the file itself was written without fault";
  EXPECT_FALSE(commitOutputFiles());
  EXPECT_FALSE(fs::exists("out.x"));
  EXPECT_EQ(ReadFile("old.x"), "old") << "what was there stays";
  EXPECT_FALSE(openOutputFile("no-such-dir\\out.x", "wb", &stream));
  EXPECT_EQ(Names(), (std::set<std::string>{"old.x"}));
  std::string err = capture.text();
  EXPECT_NE(err.find("Error: Cannot write to file no-such-dir/out.x: No such file or directory\n"), std::string::npos)
      << err;
}

TEST_F(OutputFilesTest, DiscardingRemovesOnlyTheRunsOwnFiles) {
  WriteFile(dir.path() / "kept.x", "kept");
  ASSERT_TRUE(Write("kept.x", "new"));
  std::FILE* open = nullptr;
  ASSERT_TRUE(openOutputFile("open.x", "wb", &open));
  discardOutputFiles();
  EXPECT_EQ(Names(), (std::set<std::string>{"kept.x"}));
  EXPECT_EQ(ReadFile("kept.x"), "kept");
  EXPECT_TRUE(commitOutputFiles()) << "nothing is left to put in place";
  EXPECT_EQ(ReadFile("kept.x"), "kept");
}

TEST_F(OutputFilesTest, AReplacedFileKeepsItsPermissions) {
  WriteFile(dir.path() / "script.x", "old");
  fs::permissions("script.x", fs::perms(0750));
  ASSERT_TRUE(Write("script.x", "new"));
  ASSERT_TRUE(commitOutputFiles());
  EXPECT_EQ(fs::status("script.x").permissions(), fs::perms(0750));
}

// What is at the output path when the tool runs, and what becomes of it.
struct TargetCase {
  const char* name;
  bool error;  // an error is reported before the output is closed
};

TEST_F(OutputFilesTest, ALinkIsFollowedAndNeverReplaced) {
  for (const TargetCase& c : {TargetCase{"succeeds", false}, TargetCase{"fails", true}}) {
    ToolRun run;
    fs::remove_all("real");
    fs::remove("link");
    fs::create_directory("real");
    WriteFile(dir.path() / "real" / "file.x", "old");
    fs::create_symlink("real/file.x", "link");
    testsupport::OutputCapture capture;
    ASSERT_TRUE(Write("link", "new")) << c.name;
    if (c.error) reportError("failed");
    commitOutputFiles();
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status("link"))) << c.name;
    EXPECT_EQ(ReadFile("real/file.x"), c.error ? "old" : "new") << c.name;
    EXPECT_EQ(fs::directory_iterator("real")->path().filename(), "file.x") << c.name;
  }
}

TEST_F(OutputFilesTest, AFifoIsWrittenDirectlyAndNeverRemoved) {
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  int reader = ::open("pipe", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  testsupport::OutputCapture capture;
  ASSERT_TRUE(Write("pipe", "through"));
  char buffer[16] = {};
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "through");
  reportError("failed afterwards");
  EXPECT_FALSE(commitOutputFiles());
  ::close(reader);
  struct stat st;
  ASSERT_EQ(::lstat("pipe", &st), 0) << "the pipe is still there";
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A device node made here: writes to the null device succeed, those to the
// full device fail. Making one needs the right to; without it the test is
// skipped (the pipe above takes the same path through the code).
TEST_F(OutputFilesTest, ADeviceIsWrittenDirectlyAndNeverRemoved) {
  if (::mknod("null", S_IFCHR | 0666, makedev(1, 3)) != 0 || ::mknod("full", S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "device nodes cannot be made here";
  testsupport::OutputCapture capture;
  EXPECT_TRUE(Write("null", "data"));
  EXPECT_FALSE(Write("full", "data"));
  EXPECT_FALSE(commitOutputFiles());
  EXPECT_EQ(capture.text(), "Error: Error writing output file full: No space left on device\n");
  for (const char* name : {"null", "full"}) {
    struct stat st;
    ASSERT_EQ(::lstat(name, &st), 0) << name;
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << name;
  }
  EXPECT_EQ(Names(), (std::set<std::string>{"null", "full"}));
}

TEST_F(OutputFilesTest, ADirectoryIsNoOutput) {
  fs::create_directory("folder");
  testsupport::OutputCapture capture;
  std::FILE* stream = nullptr;
  EXPECT_FALSE(openOutputFile("folder", "wb", &stream));
  EXPECT_EQ(capture.text(), "Error: Cannot write to file folder: Is a directory\n");
  EXPECT_TRUE(fs::is_directory("folder"));
}

// Whatever the name it is given by, a file that the run reads is no output.
TEST_F(OutputFilesTest, AnInputIsNeverAnOutput) {
  WriteFile(dir.path() / "same.cdef", "source");
  fs::create_symlink("same.cdef", "alias");
  fs::create_hard_link("same.cdef", "hard");
  initInputFiles(false);
  ASSERT_TRUE(openInputFile("same.cdef", true, false, false, false, false));
  ASSERT_TRUE(closeInputFile()) << "read and done with: still an input of the run";
  std::string input = (dir.path() / "same.cdef").string();
  for (const char* name : {"same.cdef", "alias", "hard"}) {
    testsupport::OutputCapture capture;
    std::FILE* stream = nullptr;
    EXPECT_FALSE(openOutputFile(name, "wb", &stream)) << name;
    EXPECT_EQ(capture.text(), std::string("Error: Cannot write to file ") + name + ": it is the input file " + input +
                                  "\n");
  }
  EXPECT_FALSE(commitOutputFiles());
  EXPECT_EQ(ReadFile("same.cdef"), "source");
}

}  // namespace
