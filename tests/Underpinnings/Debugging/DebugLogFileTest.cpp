// The log in the file "Log": the bytes each kind of message adds, the open
// count, the stowing of earlier logs and the communications log. Each test
// runs in a folder of its own.
#include "Underpinnings/Debugging/DebugLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "TestSupport/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

class DebugLogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    fs::current_path(folder_.path());
    UseDebugLogFile(true);
    ClearDebugLog();
    SetLoggingMode(1);
    SetDebuggingOn(true);
    SetDebugMessageBufferAvailable(true);
    SetEchoToDebugger(false);
    SetCommunicationsLogging(false);
  }
  void TearDown() override {
    UseDebugLogFile(false);
    ClearDebugLog();
    SetLoggingMode(1);
    SetDebuggingOn(true);
    SetEchoToDebugger(false);
    SetCommunicationsLogging(false);
    fs::current_path(saved_);
  }
  std::string Log() const { return fs::exists(folder_ / "Log") ? ReadFile(folder_ / "Log") : std::string(); }

  testsupport::TempDir folder_;
  fs::path saved_;
};

enum class Kind { kFailedCheck, kComplaint, kWarning, kNote, kWhisper, kRaw };

void Send(Kind kind) {
  switch (kind) {
    case Kind::kFailedCheck: ReportFailedCheck("Heap.cpp", 12, "size > 0"); break;
    case Kind::kComplaint: ReportComplaint("Heap.cpp", 12, "bad %s", "block"); break;
    case Kind::kWarning:
      NoteDebugMessageLocation("Heap.cpp", 12);
      DebugWarning("trace %d", 7);
      break;
    case Kind::kNote:
      NoteDebugMessageLocation("Heap.cpp", 12);
      DebugNote("validating %s", "Object");
      break;
    case Kind::kWhisper:
      NoteDebugMessageLocation("Heap.cpp", 12);
      DebugWhisper("hush %d", 1);
      break;
    case Kind::kRaw:
      NoteDebugMessageLocation("Heap.cpp", 12);
      DoRawDebugLog("raw %d", 3);
      break;
  }
}

// One row per routing and kind: what reaches "Log", what reaches the host
// debugger output, how many stops are made and how many locations stay
// pending.
TEST_F(DebugLogFileTest, EachKindOfMessageGoesWhereItsRoutingSays) {
  const std::string at = "Heap.cpp(12) :" + std::string(35 - 14, ' ') + " # ";
  struct Row {
    uint8_t mode;
    bool debugging;
    bool echo;
    Kind kind;
    std::string log;
    std::string host;
    uint32_t stops;
    uint32_t pending;
  };
  const Row rows[] = {
      {1, true, false, Kind::kFailedCheck, at + "assertion failed: size > 0\n", "assertion failed: size > 0\n", 1, 0},
      {1, true, false, Kind::kComplaint, at + "bad block\n", "bad block\n", 1, 0},
      {1, true, false, Kind::kWarning, at + "trace 7\n", "", 0, 0},
      {1, true, false, Kind::kNote, at + "validating Object\n", "", 0, 0},
      {1, true, false, Kind::kWhisper, "", "", 0, 0},
      {1, true, false, Kind::kRaw, "raw 3", "", 0, 1},
      // The log line is echoed with two more line ends.
      {1, true, true, Kind::kFailedCheck, at + "assertion failed: size > 0\n",
       "assertion failed: size > 0\n\n\nassertion failed: size > 0\n", 1, 0},
      {1, true, true, Kind::kNote, at + "validating Object\n", "validating Object\n\n\n", 0, 0},
      // Mode 0: the routed message and the check's own print; the location stays.
      {0, true, false, Kind::kFailedCheck, "", "assertion failed: size > 0\nassertion failed: size > 0\n", 1, 1},
      {0, true, false, Kind::kWarning, "", "trace 7\n", 0, 1},
      {0, true, false, Kind::kWhisper, "", "", 0, 0},
      {0, true, false, Kind::kRaw, "raw 3", "", 0, 1},
      // Debugging off: nothing in the log, the run goes on without a stop.
      {1, false, false, Kind::kFailedCheck, "", "assertion failed: size > 0\n", 0, 1},
      {1, false, false, Kind::kComplaint, "", "bad block\n", 0, 1},
      {1, false, false, Kind::kNote, "", "", 0, 1},
      {1, false, true, Kind::kWarning, "", "", 0, 1},
  };
  int row = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(row++);
    ClearDebugLog();
    SetLoggingMode(r.mode);
    SetDebuggingOn(r.debugging);
    SetEchoToDebugger(r.echo);
    const uint32_t stops = DebugStopCount();
    DebuggerOutputCapture host;
    Send(r.kind);
    EXPECT_EQ(Log(), r.log);
    EXPECT_EQ(host.Output(), r.host);
    EXPECT_EQ(DebugStopCount() - stops, r.stops);
    EXPECT_EQ(PendingDebugLocations(), r.pending);
    EXPECT_EQ(LogOpenCount(), 0);
    EXPECT_FALSE(LogFileOpen());
  }
}

// The location left pending in mode 0 leads the next line written to the log.
TEST_F(DebugLogFileTest, APendingLocationLeadsTheNextLoggedLine) {
  DebuggerOutputCapture host;
  SetLoggingMode(0);
  ReportFailedCheck("Heap.cpp", 12, "size > 0");
  SetLoggingMode(1);
  NoteDebugMessageLocation("Later.cpp", 3);
  DebugNote("one");
  DebugNote("two");
  EXPECT_EQ(Log(), "Later.cpp(3) :                      # one\n"
                   "Heap.cpp(12) :                      # two\n");
  EXPECT_EQ(DebugLogLines().size(), 2u);
}

TEST_F(DebugLogFileTest, AWhisperDropsOneLocationAndWritesNothing) {
  NoteDebugMessageLocation("a", 1);
  NoteDebugMessageLocation("b", 2);
  EXPECT_EQ(DebugQuickWhisper("x"), 0);
  EXPECT_EQ(PendingDebugLocations(), 1u);
  EXPECT_EQ(FormatSuppressedDebugMessage("not yet implemented"), 0);
  EXPECT_EQ(PendingDebugLocations(), 0u);
  EXPECT_EQ(DebugWhisper("y"), 0);
  EXPECT_EQ(Log(), "");
}

TEST_F(DebugLogFileTest, AnOuterOpenLogKeepsTheFileOpenAcrossLines) {
  OpenLog();
  LogPrintF("first %d\n", 1);
  EXPECT_TRUE(LogFileOpen());
  EXPECT_EQ(LogOpenCount(), 1);
  DebugWarning("second");
  // Each line is flushed: it is on the disk while the file is still open.
  EXPECT_EQ(Log(), "first 1\n" + std::string(35, ' ') + " # second\n");
  CloseLog();
  EXPECT_EQ(LogOpenCount(), 0);
  EXPECT_FALSE(LogFileOpen());
}

TEST_F(DebugLogFileTest, ALogThatCannotBeOpenedLosesTheLineAndStaysBalanced) {
  fs::create_directory(folder_.path() / "Log");
  OpenLog();
  DebugWarning("lost");
  LogPrintF("lost too");
  CloseLog();
  EXPECT_EQ(LogOpenCount(), 0);
  EXPECT_FALSE(LogFileOpen());
  EXPECT_EQ(SizeLog(), 0u);
  EXPECT_TRUE(DebugLogLines().empty());
}

TEST_F(DebugLogFileTest, OverlongMessagesAndLocationsAreCutAndTerminated) {
  const std::string longText(3000, 'm');
  NoteDebugMessageLocation(std::string(2000, 'f').c_str(), 9);
  DebugWarning("%s", longText.c_str());
  const std::string log = Log();
  // 1023 bytes of the location, " # ", 1023 of the text and the line end.
  EXPECT_EQ(log, std::string(1023, 'f') + " # " + std::string(1023, 'm') + "\n");
  ClearDebugLog();
  DebuggerOutputCapture host;
  AsmDebugComplain("%s", longText.c_str());
  EXPECT_EQ(host.Output(), std::string(255, 'm') + "\n");
  ASSERT_EQ(DebugLogLines().size(), 1u);
  const std::string& line = DebugLogLines()[0];
  EXPECT_EQ(line.substr(line.find(" # ") + 3), std::string(255, 'm'));
}

// The earlier log goes to the end of "Log.old", long lines unchanged, and
// "Log" starts empty; without "Log" nothing happens.
TEST_F(DebugLogFileTest, StowingMovesTheLogToTheEndOfTheOldLog) {
  EXPECT_EQ(SizeLog(), 0u);
  StowPreviousLogFile();
  EXPECT_FALSE(fs::exists(folder_.path() / "Log.old"));
  const std::string longLine(300, 'q');
  WriteFile(folder_.path() / "Log.old", "earlier\n");
  LogPrintF("%s\nlast", longLine.c_str());
  EXPECT_EQ(SizeLog(), 305u);
  char middle[4] = {};
  EXPECT_EQ(ReadLog(299, 4, middle), 4u);
  EXPECT_EQ(std::string(middle, 4), "q\nla");
  EXPECT_EQ(ReadLog(400, 4, middle), 0u);
  StowPreviousLogFile();
  EXPECT_EQ(ReadFile(folder_.path() / "Log.old"), "earlier\n" + longLine + "\nlast");
  EXPECT_TRUE(fs::exists(folder_.path() / "Log"));
  EXPECT_EQ(SizeLog(), 0u);
  EXPECT_FALSE(ReadLogToClipboard());
}

TEST_F(DebugLogFileTest, ANewLogBeginsWithTheStartLineAndTheLocalTime) {
  LogPrintF("first run\n");
  StartNewDebugLog();
  EXPECT_EQ(ReadFile(folder_.path() / "Log.old"), "first run\n");
  const std::regex start("\n# starting Orvik Tavel at (Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
                         "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 1-3][0-9] "
                         "[0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\n\n\n");
  EXPECT_TRUE(std::regex_match(Log(), start)) << Log();
}

TEST_F(DebugLogFileTest, TheCommunicationsLogNestsItsArrows) {
  CommLog("unseen", true);
  EXPECT_EQ(Log(), "");
  SetCommunicationsLogging(true);
  for (const char* text : {"a", "b", "c"}) CommLog(text, true);
  for (const char* text : {"C", "B", "A"}) CommLog(text, false);
  // Answers past the outermost request stay at one dash.
  CommLog("extra", false);
  std::vector<std::string> texts;
  for (const std::string& line : DebugLogLines()) texts.push_back(line.substr(line.find(" # ") + 3));
  EXPECT_EQ(texts, (std::vector<std::string>{"COMM->a", "COMM-->b", "COMM--->c", "COMM<---C", "COMM<--B",
                                             "COMM<-A", "COMM<-extra"}));
  EXPECT_NE(DebugLogLines()[0].find("DebugLog.cpp("), std::string::npos);
}

// The lines are read from the file, so what another writer put there is
// part of the log too.
TEST_F(DebugLogFileTest, TheLogLinesAreReadFromTheFile) {
  DebugNote("mine");
  LogPrintF("written around the notes\n");
  EXPECT_TRUE(DebugLogContains("mine"));
  EXPECT_EQ(DebugLogLines().size(), 2u);
  EXPECT_EQ(DebugLogLines()[1], "written around the notes");
  ClearDebugLog();
  EXPECT_TRUE(DebugLogLines().empty());
  EXPECT_EQ(Log(), "");
}

}  // namespace
