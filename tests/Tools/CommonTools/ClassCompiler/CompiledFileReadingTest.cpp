// Kindsmith reading what is not a compiled file or not a source where one
// is expected: one error at the line that asked for it, and the reading of
// that file goes on; a device or a folder is never read as source text.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunResult;
using testsupport::WriteFile;

class CompiledFileReadingTest : public ::testing::Test {
 protected:
  RunResult Kindsmith(std::vector<std::string> args) {
    testsupport::RunOptions options;
    options.directory = dir.path().string();
    options.env = {{"TAVEL_SETTINGS_FILE", dir / "no-settings"}};
    std::vector<std::string> all = {"-package", "Kit"};
    all.insert(all.end(), args.begin(), args.end());
    return testsupport::RunProgram(testsupport::ProgramPath("Kindsmith"), all, options);
  }
  std::string Line(const std::string& file, int line, const std::string& message) {
    return (dir / file) + " (" + std::to_string(line) + ") : Error: " + message + "\n";
  }
  // A source that reads the name on its second line and has a later error
  // of its own on its fourth, which must still name this file.
  void WriteReader(const std::string& readName) {
    WriteFile(dir.path() / "user.cdef",
              "predefined types;\nread \"" + readName + "\";\ndefine class Mine;\n  inherits from Nothing;\n"
              "end class;\n");
  }
  std::string LaterError() {
    return Line("user.cdef", 4, "could not find class Nothing") +
           Line("user.cdef", 5,
                "class Mine must mixin or inherit implementation from Object or one of its derived classes");
  }
  testsupport::TempDir dir;
};

TEST_F(CompiledFileReadingTest, AnEmptyCompiledFileIsToldOnceAtTheReadLine) {
  WriteFile(dir.path() / "e.cdef.x", "");
  WriteReader("e.cdef");
  RunResult r = Kindsmith({"user.cdef"});
  EXPECT_EQ(r.status, 1);
  // GCC 12 at -O3 takes a literal + string here for an overlapping copy
  // inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  EXPECT_EQ(r.err, Line("user.cdef", 2, "\"" + (dir / "e.cdef.x") + "\" is a zero length file") + LaterError());
#pragma GCC diagnostic pop
}

TEST_F(CompiledFileReadingTest, ADamagedCompiledFileIsToldAtTheReadLine) {
  WriteFile(dir.path() / "d.cdef.x", std::string("\0\0\0\x7a\0\x01", 6));
  WriteReader("d.cdef");
  RunResult r = Kindsmith({"user.cdef"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, Line("user.cdef", 2, "Multicode file " + (dir / "d.cdef.x") + " is damaged") + LaterError());
}

TEST_F(CompiledFileReadingTest, AFolderIsNeitherACompiledFileNorASource) {
  fs::create_directory(dir.path() / "z.cdef.x");
  WriteReader("z.cdef");
  RunResult r = Kindsmith({"user.cdef"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, Line("user.cdef", 2, "Can't read \"z.cdef.x\": it is a directory") + LaterError());

  fs::create_directory(dir.path() / "folder.cdef");
  RunResult source = Kindsmith({"folder.cdef"});
  EXPECT_EQ(source.status, 1);
  EXPECT_EQ(source.err, "Error: Can't read \"folder.cdef\": it is a directory\n");

  WriteFile(dir.path() / "includes.cdef", "#include \"folder.cdef\"\npredefined types;\n");
  RunResult included = Kindsmith({"includes.cdef"});
  EXPECT_EQ(included.status, 1);
  EXPECT_EQ(included.err, Line("includes.cdef", 1, "Can't read \"folder.cdef\": it is a directory"));
}

// A device node made here (the zero device: endless zero bytes); without
// the right to make one the test is skipped, and a pipe takes its place.
TEST_F(CompiledFileReadingTest, ADeviceIsNeverReadAsText) {
  bool device = ::mknod((dir / "z.cdef.x").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
  if (!device) {
    ASSERT_EQ(::mkfifo((dir / "z.cdef.x").c_str(), 0600), 0);
  }
  WriteReader("z.cdef");
  RunResult r = Kindsmith({"user.cdef"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, Line("user.cdef", 2, "Can't read \"z.cdef.x\": it is not a regular file") + LaterError());

  RunResult source = Kindsmith({"z.cdef.x"});
  EXPECT_EQ(source.status, 1);
  EXPECT_EQ(source.err, "Error: Can't read \"z.cdef.x\": it is not a regular file\n");
}

}  // namespace
