// The simulator's command line: one table of arguments and what they give
// (queued packages, boxes, options), the desktop's splitting of one line,
// and the request written to the single-instance area.
#include "Environments/Windows/CommandLine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Environments/Windows/SimulatorShell.h"
#include "Platform/Host/HostMessageBox.h"
#include "TestSupport/TempDir.h"
#include "TestSupport/OutputCapture.h"

namespace {

// The tests compare these texts whole, so a changed word in a box's message must be changed here
// too.
const std::string kUsage = "Illegal command-line. Usage: OrvikTavel [-install <file>.package] [-no-visible-window]";
const std::string kMissing = "File specified on command-line to be installed does not exist.";
const std::string kNotAPackage = "The file specified on the command-line does not appear to be a package.";

class CommandLineTest : public ::testing::Test {
 protected:
  CommandLineTest() {
    // The queue, the shared area and the list of shown boxes are reached without an object and so
    // outlive a fixture; both ends of a test clear the command line's state.
    ResetCommandLine();
    Host::ClearMessageBoxesShown();
    // The text starts with a zero byte, so each length is given: one zero, seven letters and 13
    // more characters make 21. Without it the string would end before its first byte and the file
    // would be empty.
    testsupport::WriteFile(dir / "a.package", std::string("\0SALTCOD and the rest", 21));
    testsupport::WriteFile(dir / "b c.package", std::string("\0SALTCOD", 8));
    // As long as the signature but different in the last letter, so this file tests the
    // comparison, while the four bytes of the next one test the length.
    testsupport::WriteFile(dir / "list.package", std::string("\0SALTCOO", 8));
    testsupport::WriteFile(dir / "short.package", std::string("\0SAL", 4));
  }
  ~CommandLineTest() override { ResetCommandLine(); }

  // Returns the texts of the boxes shown since the last clearing, oldest first, and checks each
  // caption on the way.
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const auto& box : Host::MessageBoxesShown()) {
      EXPECT_EQ(box.caption, "Error:");
      texts.push_back(box.text);
    }
    return texts;
  }

  testsupport::TempDir dir;
};

TEST_F(CommandLineTest, EachArgumentListGivesItsQueueBoxesAndOptions) {
  // The blank in the second name shows that an argument is taken whole and not split again.
  const std::string a = dir / "a.package", bc = dir / "b c.package";
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> queued;
    std::vector<std::string> boxes;
    bool usage;
    bool hidden;
  };
  // A usage error ends the parsing: "-INSTALL" leaves the good file after it out of the queue,
  // though a file queued before the error stays. A missing file only shows its box, and the next
  // argument is still read. "/no/such/file.package" begins like the slash form of the n option,
  // yet must be taken as a path.
  const Row rows[] = {
      {"install then a plain file", {"-install", a, bc}, {a, bc}, {}, false, false},
      {"capital option letter", {"-Install", a}, {a}, {}, false, false},
      {"slash for the dash", {"/install", a, "/no-visible-window"}, {a}, {}, false, true},
      {"a path is no option", {"/no/such/file.package"}, {}, {kMissing}, false, false},
      {"quoted path", {"\"" + bc + "\""}, {bc}, {}, false, false},
      {"capitals throughout", {"-INSTALL", a}, {}, {kUsage}, true, false},
      {"unknown letter", {"-q"}, {}, {kUsage}, true, false},
      {"o with another rest", {"-opening", "f"}, {}, {kUsage}, true, false},
      {"install as the last argument", {a, "-install"}, {a}, {kUsage}, true, false},
      {"open as the last argument", {"-open"}, {}, {kUsage}, true, false},
      {"n with any rest is ignored", {"-nanything", a}, {a}, {}, false, false},
      {"no visible window", {"-no-visible-window"}, {}, {}, false, true},
      {"missing file, then the rest", {dir / "none.package", a}, {a}, {kMissing}, false, false},
      {"a frozen object list", {dir / "list.package"}, {}, {kNotAPackage}, false, false},
      {"shorter than a signature", {dir / "short.package"}, {}, {kNotAPackage}, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Without this a row would also find the files and boxes of the rows before it.
    ResetCommandLine();
    Host::ClearMessageBoxesShown();
    CommandLineOptions options;
    {
      // The capture ends with this block, so that what the expectations print on a failure falls
      // outside it.
      testsupport::OutputCapture quiet;
      options = ParseCommandLine(row.arguments);
    }
    EXPECT_EQ(PackageFileQueue(), row.queued);
    EXPECT_EQ(Texts(), row.boxes);
    EXPECT_EQ(options.usageError, row.usage);
    EXPECT_EQ(options.noVisibleWindow, row.hidden);
  }
}

TEST_F(CommandLineTest, AUsageErrorEndsTheProgramWithOneBeforeAnythingStarts) {
  for (const char* bad : {"-INSTALL", "-q"}) {
    SCOPED_TRACE(bad);
    Host::ClearMessageBoxesShown();
    testsupport::OutputCapture capture;
    TavelsimStart start;
    // A good package follows the bad argument, so the status 1 can come from the argument alone.
    start.arguments = {bad, dir / "a.package"};
    start.programPath = dir / "Tavelsim";  // no image there: the usage error comes first
    start.headless = true;
    EXPECT_EQ(RunTavelsim(start), 1);
    EXPECT_NE(capture.text().find("Error: " + kUsage), std::string::npos);
    // Comparing the whole list also shows that the error brought up one box and no second.
    EXPECT_EQ(Texts(), std::vector<std::string>{kUsage});
  }
}

TEST_F(CommandLineTest, TheInstalledFilesGoInQueueOrderAndTheQueueEmpties) {
  // Static, because the installer below is a lambda without captures; the clearing makes the test
  // repeatable in one process.
  static std::vector<std::string> installed;
  installed.clear();
  SetPackageFileInstaller([](const std::string& path) { installed.push_back(path); });
  ParseCommandLine({"-install", dir / "a.package", dir / "b c.package"});
  InstallQueuedPackageFiles();
  // The installer outlasts the test unless it is taken out here.
  SetPackageFileInstaller(nullptr);
  EXPECT_EQ(installed, (std::vector<std::string>{dir / "a.package", dir / "b c.package"}));
  EXPECT_TRUE(PackageFileQueue().empty());
}

TEST_F(CommandLineTest, OpenWritesTheRequestAtTheStartOfTheNamedAreaCutToFit) {
  ParseCommandLine({"-open", "f"});
  ASSERT_NE(SingleInstanceArea(), nullptr);
  // Opens the area a second time by its name, as another process would, so the text is not read
  // through the parser's own mapping.
  auto reader = Host::OpenSharedMemory(kSingleInstanceAreaName, kSingleInstanceAreaSize);
  ASSERT_TRUE(reader);
  Host::SharedMemory area = reader.value();
  EXPECT_STREQ(reinterpret_cast<const char*>(area.data), "##CMD=OPEN f");
  Host::CloseSharedMemory(area);
  ResetCommandLine();

  // With the 11 characters of the command the request is 5011 long, which must exceed the area for
  // the cut to be tested.
  const std::string longName(5000, 'n');
  ParseCommandLine({"-open", longName});
  ASSERT_NE(SingleInstanceArea(), nullptr);
  const char* text = reinterpret_cast<const char*>(SingleInstanceArea()->data);
  // The last byte of the area is kept for the ending zero, without which this strlen would run
  // past the area.
  EXPECT_EQ(std::strlen(text), kSingleInstanceAreaSize - 1);
  EXPECT_EQ(std::string(text, 11), "##CMD=OPEN ");
}

TEST(SplitCommandLineTest, BlanksQuotesAndEmptyArguments) {
  // A leading blank gives no words at all, even with text after it, while several blanks between
  // words count as one. Backslashes inside quotes are plain characters, and a quote left open runs
  // to the end of the line.
  struct Row {
    std::string line;
    std::vector<std::string> words;
  } rows[] = {
      {"", {}},
      {" -install a", {}},
      {"-install a.package", {"-install", "a.package"}},
      {"a  b", {"a", "b"}},
      {"\"C:\\My Files\\x.package\" -n", {"C:\\My Files\\x.package", "-n"}},
      {"\"unterminated quote", {"unterminated quote"}},
  };
  for (const Row& row : rows) EXPECT_EQ(SplitCommandLine(row.line), row.words) << row.line;
}

}  // namespace
