/*
 * Drives the stack of open input files: openInputFile puts a file on top, currentInputFileName
 * names the top one, and closeInputFile or a read that is done with its file takes it off. The
 * fixture builds a small tree of directories, works in one of them and starts with the stack set
 * up afresh. The stack and the working directory belong to the whole process, so these tests can't
 * run side by side in it. Messages are checked through a capture that must be made before the call
 * that prints them.
 */
#include "Tools/CommonTools/Shared/InputFiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "TestSupport/OutputCapture.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

namespace fs = std::filesystem;
using testsupport::WriteFile;

// The files of one test in a fresh directory, which is also the working
// directory while the test runs.
class InputFilesTest : public ::testing::Test {
 protected:
  InputFilesTest() : previous(fs::current_path()) {
    fs::create_directories(dir.path() / "src");
    fs::create_directories(dir.path() / "inc1");
    fs::create_directories(dir.path() / "inc2");
    fs::create_directories(dir.path() / "work");
    fs::current_path(dir.path() / "work");
    initInputFiles(false);
  }
  // The working directory is left here, before the destructor of dir runs, so that the process
  // doesn't stay in a directory that belongs to the TempDir.
  ~InputFilesTest() override {
    initInputFiles(false);
    fs::current_path(previous);
  }
  std::string Path(const std::string& rel) { return (dir.path() / rel).string(); }
  // The spelling that FilePath gives a name, which is what currentInputFileName answers. Messages
  // show the host's form instead, as Path gives it.
  std::string Typed(const std::string& rel) { return FilePath(Path(rel).c_str()).getName(); }

  fs::path previous;
  testsupport::TempDir dir;
};

TEST_F(InputFilesTest, SearchOrder) {
  WriteFile(Path("src/a.h"), "a");
  WriteFile(Path("src/sub.h"), "beside");
  WriteFile(Path("inc1/only.h"), "1");
  WriteFile(Path("inc2/only.h"), "2");
  WriteFile(Path("inc2/both.h"), "inc");
  WriteFile(Path("work/both.h"), "work");
  addIncludeDirectory(Path("inc1").c_str());
  addIncludeDirectory(Path("inc2").c_str());

  // The flags after the name are, in order: try the working directory, try beside the current
  // file, try the include directories, binary file, quiet. a.h stays open at the bottom of the
  // stack through the searches below, so that "beside the current file" means src.
  ASSERT_TRUE(openInputFile(Path("src/a.h").c_str(), true, false, false, false, false));
  EXPECT_EQ(currentInputFileName(), Typed("src/a.h"));
  // Beside the current file when the working directory has none.
  ASSERT_TRUE(openInputFile("sub.h", true, true, true, false, false));
  EXPECT_EQ(currentInputFileName(), Typed("src/sub.h"));
  ASSERT_TRUE(closeInputFile());
  // The first include directory that has it wins.
  ASSERT_TRUE(openInputFile("only.h", false, true, true, false, false));
  EXPECT_EQ(currentInputFileName(), Typed("inc1/only.h"));
  ASSERT_TRUE(closeInputFile());
  // The working directory comes before the include directories.
  ASSERT_TRUE(openInputFile("both.h", true, false, true, false, false));
  EXPECT_EQ(currentInputFileName(), Typed("work/both.h"));
  ASSERT_TRUE(closeInputFile());
  // An absolute name is only tried as given.
  ASSERT_TRUE(openInputFile(Typed("inc2/both.h").c_str(), false, false, true, false, false));
  EXPECT_EQ(currentInputFileName(), Typed("inc2/both.h"));
  ASSERT_TRUE(closeInputFile());
  // inc2 has a both.h, but the absolute name points into inc1, so the include directories are not
  // searched for its last part. The failed open puts nothing on the stack, and the close below
  // takes off a.h.
  EXPECT_FALSE(openInputFile((Typed("inc1") + "\\both.h").c_str(), false, false, true, false, true));
  ASSERT_TRUE(closeInputFile());
  EXPECT_EQ(currentInputFileName(), nullptr);
  EXPECT_FALSE(closeInputFile()) << "the stack is empty";
}

TEST_F(InputFilesTest, MissingFiles) {
  testsupport::OutputCapture capture;
  EXPECT_FALSE(openInputFile("nothing.h", true, true, true, false, true));
  EXPECT_FALSE(toolRun().errorReported) << "a quiet miss says nothing";
  EXPECT_FALSE(openInputFile("dir\\nothing.h", true, true, true, false, false));
  EXPECT_EQ(capture.text(), "Error: Can't find file \"dir\\nothing.h\"\n");
}

TEST_F(InputFilesTest, TooManyNestedFiles) {
  WriteFile(Path("work/n.h"), "n");
  // The same file may be open many times over, and exactly kInputFileStackSize of them fit.
  for (int i = 0; i < kInputFileStackSize; ++i) ASSERT_TRUE(openInputFile("n.h", true, true, false, false, true));
  EXPECT_FALSE(toolRun().errorReported);
  testsupport::OutputCapture capture;
  // The quiet flag silences a missing file, not a full stack.
  EXPECT_FALSE(openInputFile("n.h", true, true, false, false, true));
  std::string err = capture.text();
  EXPECT_NE(err.find("Error: Too many nested files\n"), std::string::npos) << err;
}

TEST_F(InputFilesTest, ReadContents) {
  WriteFile(Path("work/data.bin"), std::string("ab\r\ncd", 6));
  WriteFile(Path("work/text.h"), std::string("ab\r\ncd", 6));
  ASSERT_TRUE(openInputFile("text.h", true, false, false, false, false));
  // Opened last, so it is on top and read first.
  ASSERT_TRUE(openInputFile("data.bin", true, false, false, true, false));
  char* data = nullptr;
  uint32_t length = 0;
  ASSERT_TRUE(readInputFileContents(&data, &length, true, 0, 0x7fffffff));
  EXPECT_EQ(std::string(data, length), std::string("ab\r\ncd", 6)) << "binary: as stored";
  delete[] data;
  EXPECT_EQ(currentInputFileName(), Typed("work/text.h")) << "the binary file was popped";
  // The six stored bytes come back as five, and length counts what was returned.
  ASSERT_TRUE(readInputFileContents(&data, &length, true, 0, 0x7fffffff));
  EXPECT_EQ(std::string(data, length), "ab\ncd") << "text: carriage returns dropped";
  delete[] data;
  EXPECT_EQ(currentInputFileName(), Typed("work/text.h")) << "a text file stays until read past";
  EXPECT_FALSE(readInputFileContents(&data, &length, true, 0, 0x7fffffff)) << "at its end: closed, nothing left";
  EXPECT_EQ(currentInputFileName(), nullptr);
}

TEST_F(InputFilesTest, ZeroLengthFile) {
  WriteFile(Path("work/empty.x"), "");
  std::string full = Path("work/empty.x");
  ASSERT_TRUE(openInputFile("empty.x", true, false, false, true, false));
  testsupport::OutputCapture capture;
  char* data = nullptr;
  uint32_t length = 0;
  // With false for the third argument the file stays on the stack, so the message is located in
  // the empty file itself.
  EXPECT_FALSE(readInputFileContents(&data, &length, false, 0, 0x7fffffff));
  EXPECT_EQ(capture.text(), full + " : Error: \"" + full + "\" is a zero length file\n");
  EXPECT_EQ(currentInputFileName(), Typed("work/empty.x")) << "kept when its reader keeps it";
}

// A compiled file that its reader is done with leaves the stack even when
// it cannot be read, and the message is located where it was asked for.
TEST_F(InputFilesTest, AFileThatFailsToReadIsPoppedAndToldAtItsReader) {
  WriteFile(Path("work/reads.cdef"), "read\n");
  WriteFile(Path("work/empty.x"), "");
  std::string full = Path("work/empty.x");
  ASSERT_TRUE(openInputFile("reads.cdef", true, false, false, false, false));
  setCurrentLineNumber(3);
  ASSERT_TRUE(openInputFile("empty.x", true, false, false, true, false));
  testsupport::OutputCapture capture;
  char* data = nullptr;
  uint32_t length = 0;
  EXPECT_FALSE(readInputFileContents(&data, &length, true, 0, 0x7fffffff));
  EXPECT_EQ(capture.text(), Path("work/reads.cdef") + " (3) : Error: \"" + full + "\" is a zero length file\n");
  EXPECT_EQ(currentInputFileName(), Typed("work/reads.cdef"));
  // A failed read hands out no buffer, so there is nothing to delete.
  EXPECT_EQ(data, nullptr);
}

// Only regular files are read: a directory, a pipe or a device is refused
// with what it is, and a search goes on past it.
TEST_F(InputFilesTest, OnlyRegularFilesAreRead) {
  fs::create_directories(Path("work/folder"));
  // Nobody writes to this pipe, and a plain open for reading would wait for a writer, so its kind
  // has to be found out before it is opened.
  ASSERT_EQ(mkfifo(Path("work/pipe").c_str(), 0600), 0);
  WriteFile(Path("inc1/folder"), "found");
  addIncludeDirectory(Path("inc1").c_str());
  testsupport::OutputCapture capture;
  EXPECT_FALSE(openInputFile("folder", true, false, false, false, false));
  EXPECT_FALSE(openInputFile("pipe", true, false, false, true, false));
  EXPECT_FALSE(openInputFile("pipe", true, false, false, true, true)) << "quiet";
  EXPECT_EQ(capture.text(),
            "Error: Can't read \"folder\": it is a directory\n"
            "Error: Can't read \"pipe\": it is not a regular file\n");
  ASSERT_TRUE(openInputFile("folder", true, false, true, false, false));
  EXPECT_EQ(currentInputFileName(), Typed("inc1/folder")) << "the file in the include directory";
}

TEST_F(InputFilesTest, StandardInputIsNeverPopped) {
  initInputFiles(true);
  EXPECT_EQ(currentInputFileName(), nullptr);
  ASSERT_NE(currentInputFile(), nullptr);
  EXPECT_TRUE(closeInputFile());
  EXPECT_NE(currentInputFile(), nullptr);
  char* data = nullptr;
  // Starts at 7 so that the 0 checked below must have been stored by the call.
  uint32_t length = 7;
  EXPECT_TRUE(readInputFileContents(&data, &length, true, 0, 0x7fffffff));
  EXPECT_EQ(length, 0u);
  EXPECT_FALSE(readInputFileContents(&data, &length, true, 0, 0x7fffffff));
}

TEST_F(InputFilesTest, ProgressLines) {
  WriteFile(Path("work/p.h"), "p");
  toolRun().progressEnabled = 1;
  testsupport::OutputCapture capture;
  ASSERT_TRUE(openInputFile("p.h", true, false, false, false, false));
  ASSERT_TRUE(closeInputFile());
  std::string full = Path("work/p.h");
  // The file was opened as "p.h", but both lines show its full path; the second comes from closing
  // it.
  EXPECT_EQ(capture.text(), "Reading \"" + full + "\".\nFinished \"" + full + "\".\n");
}

}  // namespace
