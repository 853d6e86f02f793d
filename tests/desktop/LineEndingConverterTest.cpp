#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "desktop/LineEndingConverter.h"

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

// The files are read in blocks of 64 KiB: a CR that ends one block still
// takes the LF that begins the next.
TEST_F(ConverterTest, ALineEndAcrossTwoBlocks) {
  const std::string head(65535, 'x');
  WriteFile(dir.path() / "f.txt", head + "\r\n\ny");
  RunResult r = Convert("Crtail", {"f.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ReadFile(dir.path() / "f.txt"), head + "\r\ry");
  EXPECT_EQ(r.err, Counts(65539, 65538));
}

TEST_F(ConverterTest, UsageWithoutNames) {
  for (const char* program : {"Crtail", "Lftail"}) {
    RunResult r = Convert(program, {});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("Usage: \n\t") + program + " [<filename>]*\n");
  }
}

// "-h" asks for the usage, on standard output: no file named so is looked
// for, and no other name is converted.
TEST_F(ConverterTest, HelpPrintsTheUsageAndConvertsNothing) {
  WriteFile(dir.path() / "f", "a\r\n");
  for (const char* program : {"Crtail", "Lftail"}) {
    for (const std::vector<std::string>& names : {std::vector<std::string>{"-h"}, std::vector<std::string>{"f", "-h"}}) {
      RunResult r = Convert(program, names);
      EXPECT_EQ(r.status, 0) << program;
      EXPECT_EQ(r.out, std::string("Usage: \n\t") + program + " [<filename>]*\n") << program;
      EXPECT_EQ(r.err, "") << program;
    }
  }
  EXPECT_EQ(ReadFile(dir.path() / "f"), "a\r\n");
  EXPECT_FALSE(fs::exists(dir.path() / "-h.save"));
}

// A name not converted makes the exit status 1; the others are converted.
TEST_F(ConverterTest, MissingFileAmongSeveral) {
  WriteFile(dir.path() / "one", "1\r\n");
  WriteFile(dir.path() / "two", "22\r\n");
  RunResult r = Convert("Lftail", {"one", "gone", "two"});
  EXPECT_EQ(r.status, 1);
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

// The input keeps its bytes when the converted copy cannot be made, a file
// of the copy's name is never touched, and the next names are still
// converted; the exit status tells that not all were.
TEST_F(ConverterTest, InputSurvivesASaveFileThatCannotBeMade) {
  const std::string text = "keep\r\nme\n";
  WriteFile(dir.path() / "cannot-create", text);
  fs::create_directory(dir.path() / "cannot-create.save");  // blocks the copy's creation
  WriteFile(dir.path() / "taken", text);
  WriteFile(dir.path() / "other", "the user's");
  fs::create_symlink("other", dir.path() / "taken.save");  // a name that is not the converter's
  WriteFile(dir.path() / "fine", "a\r\n");

  RunResult r = Convert("Lftail", {"cannot-create", "taken", "fine"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReadFile(dir.path() / "cannot-create"), text);
  EXPECT_EQ(ReadFile(dir.path() / "taken"), text);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.path() / "taken.save"))) << "left alone";
  EXPECT_EQ(ReadFile(dir.path() / "other"), "the user's");
  EXPECT_EQ(ReadFile(dir.path() / "fine"), "a\n");
  EXPECT_EQ(r.err,
            "Error: cannot create cannot-create.save; cannot-create is left unchanged\n"
            "Error: cannot create taken.save; taken is left unchanged\n" +
                Counts(3, 2));
}

// A file in a folder that takes no new file (/proc/self takes none, not even
// from the superuser) keeps its bytes, and the message names the copy.
TEST_F(ConverterTest, AFileInAFolderThatTakesNoNewFileIsLeftUnchanged) {
  const std::string before = ReadFile("/proc/self/comm");
  for (const char* program : {"Crtail", "Lftail"}) {
    RunResult r = Convert(program, {"/proc/self/comm"});
    EXPECT_EQ(r.status, 1) << program;
    EXPECT_EQ(r.err, "Error: cannot create /proc/self/comm.save; /proc/self/comm is left unchanged\n") << program;
  }
  EXPECT_EQ(ReadFile("/proc/self/comm"), before);
}

// A copy that cannot be written whole (here: the file size limit of the
// process, its signal ignored, so that the write fails) is removed, and the
// input keeps its bytes.
TEST_F(ConverterTest, InputSurvivesACopyThatCannotBeWritten) {
  const std::string text(100000, 'x');
  WriteFile(dir.path() / "big", text);
  struct rlimit before;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit small = before;
  small.rlim_cur = 4096;
  auto* signalBefore = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  RunResult r = Convert("Lftail", {"big"});
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, signalBefore);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error: cannot write big.save; big is left unchanged\n");
  EXPECT_EQ(ReadFile(dir.path() / "big"), text);
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "big.save"))) << "the partial copy is removed";
}

// With the drive settings of the host, an absolute name and a drive name
// both lead to one path that every step uses.
TEST_F(ConverterTest, DriveNamesAndAbsoluteNamesUseOnePath) {
  fs::create_directory(dir.path() / "c");
  WriteFile(dir.path() / "abs.txt", "a\n");
  WriteFile(dir.path() / "c" / "drive.txt", "d\n");
  WriteFile(dir.path() / "c" / "rooted.txt", "r\n");
  testsupport::RunOptions options;
  options.directory = dir.path().string();
  options.env = {{"TAVEL_SETTINGS_FILE", dir / "no-settings"}, {"TAVEL_DRIVE_C", dir / "c"}};
  RunResult r = RunProgram(testsupport::ProgramPath("Crtail"),
                           {(dir.path() / "abs.txt").string(), "C:\\drive.txt", "\\rooted.txt"}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, Counts(2, 2) + Counts(2, 2) + Counts(2, 2));
  EXPECT_EQ(ReadFile(dir.path() / "abs.txt"), "a\r");
  EXPECT_EQ(ReadFile(dir.path() / "c" / "drive.txt"), "d\r");
  EXPECT_EQ(ReadFile(dir.path() / "c" / "rooted.txt"), "r\r");
  EXPECT_FALSE(fs::exists(dir.path() / "abs.txt.save"));
  EXPECT_FALSE(fs::exists(dir.path() / "c" / "drive.txt.save"));
}

// What the name leads to is converted as it is: through a link, with its
// mode, and under every name it has.
TEST_F(ConverterTest, TheFileKeepsWhatItIs) {
  fs::create_directory(dir.path() / "real");
  WriteFile(dir.path() / "real" / "target", "t\r\n");
  fs::create_symlink("real/target", dir.path() / "link");
  WriteFile(dir.path() / "script", "#!/bin/sh\r\n");
  fs::permissions(dir.path() / "script", fs::perms(0755));
  WriteFile(dir.path() / "first", "h\r\n");
  fs::create_hard_link(dir.path() / "first", dir.path() / "second");

  RunResult r = Convert("Lftail", {"link", "script", "first"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.path() / "link"))) << "the link stays a link";
  EXPECT_EQ(ReadFile(dir.path() / "real" / "target"), "t\n") << "and the file it names is converted";
  EXPECT_EQ(fs::status(dir.path() / "script").permissions(), fs::perms(0755));
  EXPECT_EQ(ReadFile(dir.path() / "script"), "#!/bin/sh\n");
  EXPECT_EQ(ReadFile(dir.path() / "second"), "h\n") << "every name sees the new bytes";
  EXPECT_TRUE(fs::equivalent(dir.path() / "first", dir.path() / "second"));
  EXPECT_EQ(fs::hard_link_count(dir.path() / "first"), 2u);
  for (const char* name : {"real/target.save", "link.save", "script.save", "first.save"})
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / name))) << name;
}

// A folder or a device is refused by name, and nothing is made for it. The
// device is a node made here (the zero device); without the right to make
// one a pipe stands in.
TEST_F(ConverterTest, WhatIsNoFileIsRefused) {
  fs::create_directory(dir.path() / "folder");
  bool device = ::mknod((dir / "device").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
  if (!device) {
    ASSERT_EQ(::mkfifo((dir / "device").c_str(), 0600), 0);
  }
  for (const char* program : {"Crtail", "Lftail"}) {
    RunResult r = Convert(program, {"folder", "device"});
    EXPECT_EQ(r.status, 1) << program;
    EXPECT_EQ(r.err,
              "Error: folder is a folder, not a file; it is left alone\n"
              "Error: device is not a regular file; it is left alone\n")
        << program;
    EXPECT_FALSE(fs::exists(dir.path() / "folder.save"));
    EXPECT_FALSE(fs::exists(dir.path() / "device.save"));
  }
}

// Past 2 GiB the counts are still the numbers of bytes.
TEST(ConverterStream, CountsPastTwoGibibytes) {
  class Keep : public desktop::LineEndingRule {
   public:
    size_t Convert(const unsigned char* in, size_t count, unsigned char* out) override {
      std::memcpy(out, in, count);
      return count;
    }
  } rule;
  constexpr int64_t kBytes = (int64_t{1} << 31) + 12345;
  int source[2], sink[2];
  ASSERT_EQ(pipe(source), 0);
  ASSERT_EQ(pipe(sink), 0);
  std::thread feed([&] {
    std::vector<unsigned char> block(1 << 20, 'a');
    for (int64_t left = kBytes; left > 0;) {
      ssize_t written = write(source[1], block.data(), static_cast<size_t>(std::min<int64_t>(left, block.size())));
      if (written <= 0) break;
      left -= written;
    }
    close(source[1]);
  });
  int64_t drained = 0;
  std::thread drain([&] {
    std::vector<unsigned char> block(1 << 20);
    for (ssize_t got; (got = read(sink[0], block.data(), block.size())) > 0;) drained += got;
  });
  desktop::ByteCounts counts;
  EXPECT_TRUE(desktop::ConvertStream(source[0], sink[1], rule, counts));
  close(sink[1]);
  feed.join();
  drain.join();
  close(source[0]);
  close(sink[0]);
  EXPECT_EQ(counts.in, kBytes);
  EXPECT_EQ(counts.out, kBytes);
  EXPECT_EQ(drained, kBytes);
  EXPECT_EQ(desktop::CountsLine(counts), "Bytes in: 2147495993; Bytes out: 2147495993\n");
}

}  // namespace
