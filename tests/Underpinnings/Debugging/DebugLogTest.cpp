#include "Underpinnings/Debugging/DebugLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DebugLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearDebugLog();
    SetLoggingMode(1);
    SetDebuggingOn(true);
    SetDebugMessageBufferAvailable(true);
    SetEchoToDebugger(false);
  }
  void TearDown() override { SetUp(); }
};

TEST_F(DebugLogTest, AMessageWithoutALocationIsIndentedTo36Columns) {
  EXPECT_EQ(DebugWarning("heap %s is at %08X", "main", 0x1000u), 0);
  ASSERT_EQ(DebugLogLines().size(), 1u);
  EXPECT_EQ(DebugLogLines()[0], std::string(35, ' ') + " # heap main is at 00001000");
}

TEST_F(DebugLogTest, ThePendingLocationLeadsTheLine) {
  NoteDebugMessageLocation("Locator.cpp", 42);
  EXPECT_EQ(DebugNote("validating %s", "Object"), 0);
  ASSERT_EQ(DebugLogLines().size(), 1u);
  EXPECT_EQ(DebugLogLines()[0], "Locator.cpp(42) :                   # validating Object");
  // The location was taken by the line.
  DebugNote("next");
  EXPECT_EQ(DebugLogLines()[1], std::string(35, ' ') + " # next");
  // A location longer than the column is not cut.
  std::string longName(40, 'f');
  NoteDebugMessageLocation(longName.c_str(), 1);
  DebugWarning("x");
  EXPECT_EQ(DebugLogLines()[2], longName + "(1) : # x");
}

TEST_F(DebugLogTest, LocationsStackFourDeepAndAFifthOverwritesTheFourth) {
  for (uint32_t line = 1; line <= 5; ++line) NoteDebugMessageLocation("f", line);
  for (int i = 0; i < 5; ++i) DebugWarning("m");
  ASSERT_EQ(DebugLogLines().size(), 5u);
  EXPECT_EQ(DebugLogLines()[0].substr(0, 6), "f(5) :");
  EXPECT_EQ(DebugLogLines()[1].substr(0, 6), "f(3) :");
  EXPECT_EQ(DebugLogLines()[3].substr(0, 6), "f(1) :");
  EXPECT_EQ(DebugLogLines()[4].substr(0, 35), std::string(35, ' '));
}

TEST_F(DebugLogTest, WithoutTheMessageBufferTheTextIsUnavailable) {
  SetDebugMessageBufferAvailable(false);
  DebugWarning("lost %d", 1);
  EXPECT_TRUE(DebugLogContains("<debug message unavailable>"));
}

TEST_F(DebugLogTest, NothingIsLoggedWhileDebuggingIsOffOrInDebuggerMode) {
  SetDebuggingOn(false);
  DebugWarning("off");
  SetDebuggingOn(true);
  SetLoggingMode(0);
  DebuggerOutputCapture debugger;
  DebugWarning("to the debugger");
  EXPECT_EQ(debugger.Output(), "to the debugger\n");
  EXPECT_TRUE(DebugLogLines().empty());
}

TEST_F(DebugLogTest, EchoedLinesAlsoGoToTheDebugger) {
  SetEchoToDebugger(true);
  DebuggerOutputCapture debugger;
  DebugWarning("seen twice");
  EXPECT_EQ(debugger.Output(), "seen twice\n\n\n");
  EXPECT_TRUE(DebugLogContains("seen twice"));
}

TEST_F(DebugLogTest, AFailedCheckRecordsTheConditionText) {
  DebuggerOutputCapture debugger;
  const char* text = ReportFailedCheck("BringupStage.cpp", 7, "stage < 3");
  EXPECT_EQ(debugger.Output(), "assertion failed: stage < 3\n");
  EXPECT_STREQ(text, "assertion failed: stage < 3");
  ASSERT_EQ(DebugLogLines().size(), 1u);
  EXPECT_EQ(DebugLogLines()[0].substr(0, 23), "BringupStage.cpp(7) :  ");
  EXPECT_TRUE(DebugLogContains("assertion failed: stage < 3"));
  EXPECT_TRUE(DebugChecksEnabled());

  ClearDebugLog();
  int evaluated = 0;
  TAVEL_CHECK(++evaluated == 2);
  EXPECT_EQ(evaluated, kSimulatorBuild ? 1 : 0);
  EXPECT_EQ(DebugLogContains("assertion failed: ++evaluated == 2"), kSimulatorBuild);
}

// The failed checks are kept past a cleared log and whatever the routing,
// so that a test can see every check that failed after a point it marked.
TEST_F(DebugLogTest, FailedChecksAreKeptWhenTheLogIsClearedOrNotWritten) {
  DebuggerOutputCapture debugger;
  const size_t before = FailedChecksReported().size();
  ReportFailedCheck("Heap.cpp", 12, "size > 0");
  ClearDebugLog();
  SetDebuggingOn(false);
  ReportFailedCheck("Heap.cpp", 13, "block != nil");
  DebugWarning("not a check");
  EXPECT_TRUE(DebugLogLines().empty());
  ASSERT_EQ(FailedChecksReported().size(), before + 2);
  EXPECT_EQ(FailedChecksReported()[before], "Heap.cpp(12) : assertion failed: size > 0");
  EXPECT_EQ(FailedChecksReported()[before + 1], "Heap.cpp(13) : assertion failed: block != nil");
}

// A capture inside another takes the output until it ends; then the outer
// one takes it again.
TEST_F(DebugLogTest, DebuggerOutputCapturesNest) {
  SetLoggingMode(0);
  DebuggerOutputCapture outer;
  DebugWarning("first");
  {
    DebuggerOutputCapture inner;
    DebugWarning("second");
    EXPECT_EQ(inner.Output(), "second\n");
  }
  PrintDebugMessage("third");
  PrintDebugMessage(nullptr);
  EXPECT_EQ(outer.Output(), "first\nthird\n");
}

}  // namespace
