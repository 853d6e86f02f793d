#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::RunResult;
using testsupport::WriteFile;

class ConverterTest : public ::testing::Test {
 protected:
  RunResult Convert(const std::string& program, std::vector<std::string> names) {
    testsupport::RunOptions options;
    options.directory = dir.path().string();
    options.env = {{"TAVEL_SETTINGS_FILE", dir / "no-settings"}};
    return RunProgram(testsupport::ProgramPath(program), names, options);
  }
  std::string Counts(int in, int out) {
    return "Bytes in: " + std::to_string(in) + "; Bytes out: " + std::to_string(out) + "\n";
  }
  testsupport::TempDir dir;
};

struct ByteCase {
  const char* program;
  std::string before;
  std::string after;
};

TEST_F(ConverterTest, ByteRules) {
  const ByteCase cases[] = {
      {"Crtail", "a\r\nb\nc", "a\rb\rc"},
      {"Crtail", "\n\r\n", "\r\r"},
      {"Crtail", "\n\n", "\r\r"},
      {"Crtail", "x\ry\r", "x\ry\r"},
      {"Crtail", "\r\r\n\n", "\r\r\r"},
      {"Crtail", std::string("\0\xff\r", 3), std::string("\0\xff\r", 3)},
      {"Crtail", "", ""},
      {"Lftail", "a\r\nb\rc", "a\nbc"},  // the lone CR vanishes
      {"Lftail", "\n\n\r", "\n\n"},
      {"Lftail", "\r\r\r", ""},
      {"Lftail", "", ""},
  };
  for (const auto& c : cases) {
    const std::string& after = c.after;
    WriteFile(dir.path() / "f.txt", c.before);
    RunResult r = Convert(c.program, {"f.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, Counts(c.before.size(), after.size())) << c.program << " " << c.before;
    EXPECT_EQ(ReadFile(dir.path() / "f.txt"), after) << c.program;
    EXPECT_FALSE(fs::exists(dir.path() / "f.txt.save")) << "no backup is left";
  }
}

TEST_F(ConverterTest, UsageWithoutNames) {
  for (const char* program : {"Crtail", "Lftail"}) {
    RunResult r = Convert(program, {});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("Usage: \n\t") + program + " [<filename>]*\n");
  }
}

TEST_F(ConverterTest, MissingFileAmongSeveral) {
  WriteFile(dir.path() / "one", "1\r\n");
  WriteFile(dir.path() / "two", "22\r\n");
  RunResult r = Convert("Lftail", {"one", "gone", "two"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, Counts(3, 2) + "Error: file gone not found\n" + Counts(4, 3));
  EXPECT_EQ(ReadFile(dir.path() / "two"), "22\n");
}

TEST_F(ConverterTest, NameGivenTwiceIsConvertedTwice) {
  WriteFile(dir.path() / "f", "\r\n\r\n");
  RunResult r = Convert("Crtail", {"f", "f"});
  EXPECT_EQ(r.err, Counts(4, 2) + Counts(2, 2));
  EXPECT_EQ(ReadFile(dir.path() / "f"), "\r\r");
}

TEST_F(ConverterTest, FilesInSubfoldersByEitherSeparator) {
  fs::create_directory(dir.path() / "sub");
  WriteFile(dir.path() / "sub" / "a", "x\n");
  WriteFile(dir.path() / "sub" / "b", "y\n");
  RunResult r = Convert("Crtail", {"sub/a", "sub\\b"});
  EXPECT_EQ(r.err, Counts(2, 2) + Counts(2, 2));
  EXPECT_EQ(ReadFile(dir.path() / "sub" / "a"), "x\r");
  EXPECT_EQ(ReadFile(dir.path() / "sub" / "b"), "y\r");
}

// The input keeps its bytes when the converted copy cannot be made or
// written, and the next names are still converted.
TEST_F(ConverterTest, InputSurvivesAnUnwritableSaveFile) {
  const std::string text = "keep\r\nme\n";
  WriteFile(dir.path() / "cannot-create", text);
  fs::create_directory(dir.path() / "cannot-create.save");  // blocks the copy's creation
  WriteFile(dir.path() / "cannot-write", text);
  fs::create_symlink("/dev/full", dir.path() / "cannot-write.save");  // every write fails
  WriteFile(dir.path() / "fine", "a\r\n");

  RunResult r = Convert("Lftail", {"cannot-create", "cannot-write", "fine"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ReadFile(dir.path() / "cannot-create"), text);
  EXPECT_EQ(ReadFile(dir.path() / "cannot-write"), text);
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "cannot-write.save")))
      << "the partial copy is removed";
  EXPECT_EQ(ReadFile(dir.path() / "fine"), "a\n");
  EXPECT_EQ(r.err,
            "Error: cannot create cannot-create.save; cannot-create is left unchanged\n"
            "Error: cannot write cannot-write.save; cannot-write is left unchanged\n" +
                Counts(3, 2));
}

}  // namespace
