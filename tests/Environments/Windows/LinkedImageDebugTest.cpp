// The class Debug of the booted image: package code's log lines, messages,
// whispers and modes through the intrinsics' numbers, and the announcement
// of what the simulator lacks.
#include <gtest/gtest.h>

#include <string>

#include "Boot/PlatformSpecification.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Utilities/Diagnostics/Debug.h"
#include "ViewSystem/Announcements/Announcement.h"

namespace {

// Drives the debugging intrinsics by number, as package code does, and checks what they leave in
// the debug log. SetUp turns debugging on, selects logging mode 1 and empties both the log and the
// stack of pending places, so each test starts from a known state. Log, message and whisper calls
// each take the newest pending place, and the tests then read the last log line or the count of
// places left. Logging mode and the debugging switch outlive a test, so TearDown puts back what
// SetUp found.
class LinkedImageDebugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kSimulatorBuild) GTEST_SKIP() << "the device build has none of Debug's intrinsics";
    PowerOnSimulatedDevice();
    ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
    savedMode = GetLoggingMode();
    savedDebugging = DebuggingOn();
    SetDebuggingOn(true);
    SetLoggingMode(1);
    ClearDebugLog();
    while (PendingDebugLocations() > 0) DropDebugMessageLocation();
  }
  void TearDown() override {
    // TearDown runs even after SetUp has skipped, so the device build must leave here before
    // restoring settings it never saved.
    if (!kSimulatorBuild) return;
    SetLoggingMode(savedMode);
    SetDebuggingOn(savedDebugging);
  }
  static ArgumentWord Word(const char* text) { return HostWord(text); }
  // The log's last line.
  static std::string LastLine() { return DebugLogLines().empty() ? "" : DebugLogLines().back(); }

  SimulatorWorld world;
  // If the bring-up assertion ends SetUp early, TearDown still runs and writes these initial
  // values back.
  uint8_t savedMode = 1;
  bool savedDebugging = true;
};

// A package notes its place, then logs: the line is the place padded to 35
// columns, " # " and the text its format makes of the words that follow.
TEST_F(LinkedImageDebugTest, APackagesLogLineIsItsPlaceAndItsFormattedText) {
  struct Case {
    const char* format;
    ArgumentWords words;
    const char* text;
  };
  // Each word is consumed in turn by the format. In "%*d|%.*s" the 4 is the width for 7, giving "
  // 7", and the 2 is the precision for "abcdef", giving "ab". A zero word under %s reads as
  // "(null)", and an unknown conversion stays in the text as written.
  const Case cases[] = {
      {"%s has %d items", {{Word("list"), ArgumentWord(uint32_t(-3))}}, "list has -3 items"},
      {"[%5u|%-4x|%c]", {{42, 0xab, 'Z'}}, "[   42|ab  |Z]"},
      {"$%08lX at %p", {{0xBEEF, 0x1000}}, "$0000BEEF at 1000"},
      {"%*d|%.*s", {{4, 7, 2, Word("abcdef")}}, "   7|ab"},
      {"100%% of %s", {{0}}, "100% of (null)"},
      {"odd %q stays", {{}}, "odd %q stays"},
  };
  for (const Case& c : cases) {
    ClearDebugLog();
    Intrinsic(intrinsic_DoDebugLogSetup, Word("Pkg.c"), Arguments(12u));
    EXPECT_EQ(Intrinsic(intrinsic_DoDebugLog, Word(c.format), c.words), 0u);
    // "Pkg.c(12) :" is 11 characters long, so 24 spaces bring it to column 35.
    EXPECT_EQ(LastLine(), std::string("Pkg.c(12) :") + std::string(35 - 11, ' ') + " # " + c.text) << c.format;
    EXPECT_EQ(PendingDebugLocations(), 0u);
  }
  // A complaint is a note: recorded, no stop.
  const uint32_t stops = DebugStopCount();
  Intrinsic(intrinsic_DoDebugComplain, Word("%s has a bad %s"), Arguments(Word("box"), Word("border")));
  // No place is pending here, so the place column is 35 blanks; the 36th space is the one before
  // the number sign.
  EXPECT_EQ(LastLine(), std::string(36, ' ') + "# box has a bad border");
  EXPECT_EQ(DebugStopCount(), stops);
}

TEST_F(LinkedImageDebugTest, AMessageAnswersItsTextAndAWhisperDropsItsPlace) {
  Intrinsic(intrinsic_DoDebugLogSetup, Word("Pkg.c"), Arguments(7u));
  const char* text = HostPointer<const char*>(Intrinsic(intrinsic_DoDebugMessage, Word("bad %u"), Arguments(9u)));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), "bad 9");
  EXPECT_EQ(LastLine(), std::string("Pkg.c(7) :") + std::string(35 - 10, ' ') + " # bad 9");

  ClearDebugLog();
  Intrinsic(intrinsic_DoDebugLogSetup, Word("A.c"), Arguments(1u));
  Intrinsic(intrinsic_DoDebugLogSetup, Word("B.c"), Arguments(2u));
  EXPECT_EQ(Intrinsic(intrinsic_DoDebugWhisper, Word("quiet %d"), Arguments(1u)), 0u);
  // Two places were pending and the whisper used one without writing a line. The loud line below
  // then carries A's place, which shows that the newest place is taken first.
  EXPECT_EQ(PendingDebugLocations(), 1u);
  EXPECT_TRUE(DebugLogLines().empty());
  Intrinsic(intrinsic_DoDebugLog, Word("loud"));
  EXPECT_EQ(LastLine().substr(0, 9), "A.c(1) : ") << "the whisper took B's place";
}

TEST_F(LinkedImageDebugTest, TheLoggingModeIsReadAndSetByIntrinsics) {
  Intrinsic(intrinsic_SetLoggingMode, 0);
  EXPECT_EQ(Intrinsic(intrinsic_GetLoggingMode), 0u);
  {
    DebuggerOutputCapture capture;
    Intrinsic(intrinsic_DoDebugLog, Word("to the debugger"));
    EXPECT_NE(capture.Output().find("to the debugger"), std::string::npos);
  }
  EXPECT_TRUE(DebugLogLines().empty()) << "mode 0 writes nothing to the log";
  Intrinsic(intrinsic_SetLoggingMode, 1);
  EXPECT_EQ(Intrinsic(intrinsic_GetLoggingMode), 1u);
}

TEST_F(LinkedImageDebugTest, WhatTheSimulatorLacksIsAnnouncedByACopyGoneWhenRetracted) {
  ASSERT_FALSE(iNotYetImplemented.IsNil());
  const RAMReference own(uint32_t(ObjectMethod(iNotYetImplemented.Value(), operation_Info)));
  EXPECT_EQ(TextCharacters(own), u"This feature is not yet implemented.");
  for (const bool withText : {false, true}) {
    const RAMReference text = withText ? NewTextOfCharacters(u"No backups here.") : nilObject;
    // Announcements are numbered from zero, so the count before the call is the index of the one
    // it makes.
    const uint32_t before = AnnouncementsMade();
    Intrinsic(intrinsic_PostNotImplementedAnnouncement, text.Value());
    ASSERT_EQ(AnnouncementsMade(), before + 1);
    const RAMReference shown = AnnouncementMade(before);
    EXPECT_NE(shown, iNotYetImplemented) << "a copy is announced";
    EXPECT_TRUE(Announcement_Flag(shown, AnnouncementFlag::kDestroyOnRetract));
    EXPECT_FALSE(Announcement_Flag(iNotYetImplemented, AnnouncementFlag::kDestroyOnRetract));
    const RAMReference info(uint32_t(ObjectMethod(shown.Value(), operation_Info)));
    EXPECT_EQ(TextCharacters(info), withText ? u"No backups here." : u"This feature is not yet implemented.");
  }
}

}  // namespace
