/*
 * Exercises raising, catching and recovering from exceptions on a simulated board. Caught failures
 * are followed through nested try frames, where the answer of each Try or catch call shows which
 * frame resumed. Uncaught ones are followed to their end: a warm reset that leaves a record in the
 * vault, or the death of the running actor. Which end is reached depends on the bring-up stage,
 * the running actor and the exception, so tests set these before they fail. The fixture rebuilds
 * the board for each test, since try stacks, log and vault are shared global state.
 */
#include "Underpinnings/ObjectFramework/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/MailFramework/PostOfficeIntrinsics.h"
#include "ObjectWorldFixture/ActorRecords.h"
#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/TryStack.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/Announcements/AnnouncementRoutines.h"

namespace {

// Leaves a try frame open whose opener's stack frame is gone. The volatile buffer costs at least
// 256 bytes a level, so depth 8 puts the opener over 2,000 bytes below the caller. Inlining would
// remove that distance, and touching the buffer after the recursive call keeps each level's frame
// in use until then.
[[gnu::noinline]] void OpenFrameAndReturn(int depth) {
  volatile char room[256];
  room[0] = char(depth);
  if (depth > 0) {
    OpenFrameAndReturn(depth - 1);
  } else {
    ExceptionsDetail::TryCommon(0, 0, __builtin_frame_address(0));
  }
  (void)room[0];
}

constexpr ClassNumber kPlainExceptionClass = kTestExceptionClass;
constexpr ClassNumber kOtherExceptionClass{601};

// A booted world with the boot's try stack and a few exception objects, the
// system's classes entered, and the post office and the announcements
// entered as their own boot steps would, so that recovery reaches them by
// number.
class ExceptionsTest : public ::testing::Test {
 protected:
  // The board is powered on before the class world is built on it. Late routines are bound after
  // the post office and announcement entries exist, and the log is cleared last so that tests see
  // their own messages alone.
  ExceptionsTest() {
    Board::PowerOnBoard();
    classes_.emplace();
    classes_->EnterLinkedSystemClasses();
    EnterPostOfficeIntrinsics(IntrinsicList());
    EnterAnnouncementRoutines();
    classes_->BindLateRoutines();
    world_ = &classes_->World();
    e1 = world_->NewObject(kPlainExceptionClass, 8);
    e2 = world_->NewObject(kOtherExceptionClass, 8);
    ClearDebugLog();
  }
  // The class world is torn down while its board still stands; only then is the board restarted
  // for the next test.
  ~ExceptionsTest() override {
    classes_.reset();
    Board::RestartBoard();
  }

  RAMReference NewActor(bool forUser, int16_t priority) { return NewActorRecord(*world_, forUser, priority); }
  // Switches from whichever actor is current, so calls can be chained, as from a to b and back to
  // a.
  void RunAs(RAMReference actor) { Actor_SwitchTryStacks(currentActor, actor); }
  void FullyUp() { BringupStage::SetSystemStage(SystemBringupStage::kFull); }

  std::optional<ClassWorldFixture> classes_;
  ObjectWorldFixture* world_ = nullptr;
  RAMReference e1, e2;
};

TEST_F(ExceptionsTest, TryAnswersNilAndAFailureResumesItWithTheException) {
  bool ranAfterFail = false;
  EXPECT_EQ(Try([] {}), nilObject);
  EXPECT_EQ(OpenTryFrameCount(), 0u);
  RAMReference caught = Try([&] {
    EXPECT_EQ(OpenTryFrameCount(), 1u);
    // Control leaves the body here and comes back as the answer of Try, so the next statement must
    // not run.
    Fail(e1);
    ranAfterFail = true;
  });
  EXPECT_EQ(caught, e1);
  EXPECT_FALSE(ranAfterFail);
  EXPECT_EQ(OpenTryFrameCount(), 0u);
}

TEST_F(ExceptionsTest, NestedFramesResumeInnerFirstAndOuterOnceInnerIsCommitted) {
  std::vector<int> order;
  RAMReference outer = Try([&] {
    RAMReference inner = Try([&] { Fail(e1); });
    EXPECT_EQ(inner, e1);
    order.push_back(1);
    inner = Try([&] {
      Commit();  // the body closes its own frame, then fails
      Fail(e2);
    });
    order.push_back(2);  // never reached: the outer frame took e2
  });
  EXPECT_EQ(outer, e2);
  EXPECT_EQ(order, std::vector<int>{1});
  EXPECT_EQ(OpenTryFrameCount(), 0u);
}

TEST_F(ExceptionsTest, CatchExceptionTakesItsOwnFailureOrWarningOnly) {
  // Fail (e2) passes the inner frame by and resumes the outer Try.
  RAMReference inner = nilObject;
  // Fail (e2) leaves through the inner call before its answer is assigned, so inner keeps the
  // nilObject it started with.
  RAMReference outer = Try([&] { inner = CatchException(e1, [&] { Fail(e2); }); });
  EXPECT_EQ(outer, e2);
  EXPECT_EQ(inner, nilObject);
  // Warn (e1) resumes the inner frame; the outer stays open.
  outer = Try([&] {
    inner = CatchException(e1, [&] { Warn(e1); });
    EXPECT_EQ(OpenTryFrameCount(), 1u);
  });
  EXPECT_EQ(outer, nilObject);
  EXPECT_EQ(inner, e1);
  // Warn (e2) is caught by nobody and returns to its caller.
  bool returned = false;
  outer = Try([&] {
    // A body that runs to its end makes CatchException answer nilObject, which replaces the e1
    // left in inner by the step before.
    inner = CatchException(e1, [&] {
      Warn(e2);
      returned = true;
    });
  });
  EXPECT_TRUE(returned);
  EXPECT_EQ(inner, nilObject);
  EXPECT_EQ(outer, nilObject);
}

TEST_F(ExceptionsTest, CatchByClassTakesFailuresOfTheClassButNotWarnings) {
  RAMReference outer = nilObject;
  RAMReference inner = nilObject;
  outer = Try([&] { inner = CatchByClass(kPlainExceptionClass, [&] { Fail(e1); }); });
  EXPECT_EQ(inner, e1);
  EXPECT_EQ(outer, nilObject);
  // A failure of another class goes past it.
  inner = nilObject;
  // The inner call never returns here, so inner must have been reset beforehand or it would still
  // show e1 from the first case.
  outer = Try([&] { inner = CatchByClass(kPlainExceptionClass, [&] { Fail(e2); }); });
  EXPECT_EQ(inner, nilObject);
  EXPECT_EQ(outer, e2);
  // A warning of the class is not caught and returns.
  bool returned = false;
  inner = CatchByClass(kPlainExceptionClass, [&] {
    Warn(e1);
    returned = true;
  });
  EXPECT_TRUE(returned);
  EXPECT_EQ(inner, nilObject);
  // Class 0 catches every failure.
  EXPECT_EQ(CatchByClass(ClassNumber(0), [&] { Fail(e2); }), e2);
}

TEST_F(ExceptionsTest, TheTwentyFirstFrameOverflowsIntoTheTwentieth) {
  std::vector<RAMReference> answers;
  // Each level adds its answer after its Try has returned, so answers run from the innermost frame
  // outwards. At depth 20 the body tries to open one more; that fails into frame 20, which answers
  // the overflow, and the 19 frames around it finish normally with nilObject.
  std::function<void(uint32_t)> nest = [&](uint32_t depth) {
    answers.push_back(Try([&] {
      if (depth < kTryStackFrames) nest(depth + 1);
      else Try([] { ADD_FAILURE() << "a 21st frame was opened"; });
    }));
  };
  nest(1);
  ASSERT_EQ(answers.size(), kTryStackFrames);
  EXPECT_EQ(answers.front(), iExceptionStackOverflow);  // the innermost, the 20th, answers first
  for (size_t i = 1; i < answers.size(); ++i) EXPECT_EQ(answers[i], nilObject);
  // The log text is demanded in simulator builds only; elsewhere the first operand is true and the
  // search is skipped.
  EXPECT_TRUE(!kSimulatorBuild || DebugLogContains("Try stack overflow - too many Try()-s or Catch()-s"));
  EXPECT_EQ(OpenTryFrameCount(), 0u);
}

TEST_F(ExceptionsTest, AnExtraCommitIsReportedAndChangesNothing) {
  Commit();
  EXPECT_TRUE(!kSimulatorBuild || DebugLogContains("Try stack underflow - over Commit()-ed"));
  // With no frame open the two pointers are equal, so this shows that the extra Commit did not
  // move the stack below its base.
  EXPECT_EQ(currentCheckpoint, currentExceptionStackPtr);
}

TEST_F(ExceptionsTest, AResumedFrameRestoresRunSoonAndTheHighLevelState) {
  // Each global gets a value that differs from the one set in the body, so a field the frame
  // failed to restore shows up in the comparison.
  runSoonDisabled = 1;
  gCurrentCluster = RAMReference(0x01000104);
  firstDestroySet = RAMReference(0x0100010C);
  firstCollectionIndex = 7;
  gCurrentCanvas = RAMReference(0x01000114);
  gCurrentClip = RAMReference(0x0100011C);
  dontDrawLevel = 3;
  RAMReference caught = Try([&] {
    runSoonDisabled = 0;
    gCurrentCluster = RAMReference(0x01000204);
    firstDestroySet = nilObject;
    firstCollectionIndex = 99;
    gCurrentCanvas = nilObject;
    gCurrentClip = nilObject;
    dontDrawLevel = 0;
    Fail(e1);
  });
  EXPECT_EQ(caught, e1);
  EXPECT_EQ(runSoonDisabled, 1);
  EXPECT_EQ(gCurrentCluster, RAMReference(0x01000104));
  EXPECT_EQ(firstDestroySet, RAMReference(0x0100010C));
  EXPECT_EQ(firstCollectionIndex, 7u);
  EXPECT_EQ(gCurrentCanvas, RAMReference(0x01000114));
  EXPECT_EQ(gCurrentClip, RAMReference(0x0100011C));
  EXPECT_EQ(dontDrawLevel, 3u);
  // And run-soon work that was enabled is enabled again.
  runSoonDisabled = 0;
  // The same check in the other direction: the body goes from 0 to 1 and the failure must bring
  // back 0.
  EXPECT_EQ(Try([&] {
              runSoonDisabled = 1;
              Fail(e1);
            }),
            e1);
  EXPECT_EQ(runSoonDisabled, 0);
}

// Two guards live in different functions, one in the body and one in the function it calls. A
// count of 2 shows that Fail unwinds the C++ stack rather than jumping over it.
TEST_F(ExceptionsTest, DestructorsRunForEveryFrameAFailureLeaves) {
  int destroyed = 0;
  struct Guard {
    int& count;
    ~Guard() { ++count; }
  };
  auto deeper = [&] {
    Guard inner{destroyed};
    Fail(e1);
  };
  RAMReference caught = Try([&] {
    Guard outer{destroyed};
    deeper();
  });
  EXPECT_EQ(caught, e1);
  EXPECT_EQ(destroyed, 2);
}

TEST_F(ExceptionsTest, FailWithNilRaisesTheUnknownException) {
  bool returned = false;
  EXPECT_EQ(Try([&] {
              Fail(nilObject);
              returned = true;
            }),
            iSystemUnknownException);
  EXPECT_FALSE(returned);
  EXPECT_TRUE(!kSimulatorBuild || DebugLogContains("Fail called on nilObject"));
}

TEST_F(ExceptionsTest, AFrameWhoseOpenerReturnedOpenIsReported) {
  // An opener that returns without closing its frame: a frame opened well
  // below the test's own stack position and left open.
  OpenFrameAndReturn(8);
  // The first Try after the stale frame is what notices it, because the report is made when a new
  // frame is opened.
  Try([] {});
  EXPECT_TRUE(!kSimulatorBuild || DebugLogContains("Missing Commit() between Try()-s or Catch()-s"));
}

TEST_F(ExceptionsTest, SetCanFailWithoutRevertAnswersThePreviousFlag) {
  RAMReference user = NewActor(true, 0);
  RunAs(user);
  EXPECT_EQ(SetCanFailWithoutRevert(1), 0u);
  EXPECT_EQ(SetCanFailWithoutRevert(1), 1u);
  EXPECT_EQ(SetCanFailWithoutRevert(0), 1u);
  EXPECT_EQ(canFailWithoutRevert, 0);
  // An actor that does not work for the user changes nothing and is told
  // the flag is on.
  RunAs(NewActor(false, 0));
  // The answer 1 is not the stored flag, which is still 0 from the last call and stays so.
  EXPECT_EQ(SetCanFailWithoutRevert(1), 1u);
  EXPECT_EQ(canFailWithoutRevert, 0);
}

// Uncaught failures end the world or the actor.
TEST_F(ExceptionsTest, AnUncaughtFailureInTheUserActorRestartsWithItRecorded) {
  RAMReference user = NewActor(true, 0);
  iUserActor = user;
  RunAs(user);
  // The reason is stored on the actor that runs when the failure comes, and has to turn up in the
  // vault beside the exception.
  Actor(user).SetExceptionReason(0x1234);
  FullyUp();
  // No frame is open, so nothing can resume. RunUntilStopped turns the end of the world into an
  // answer the test can compare.
  Board::BoardStop stop = Board::RunUntilStopped([&] { Fail(e1); });
  EXPECT_EQ(stop, Board::BoardStop::kWarmReset);
  EXPECT_EQ(TheVault().ShutdownReason(), FourCharacterCode("EXPT"));
  EXPECT_EQ(TheVault().Exception(), e1.Value());
  EXPECT_EQ(TheVault().ExceptionReason(), 0x1234u);
  EXPECT_TRUE(VaultIsValid());
  EXPECT_EQ(mostRecentUncaughtException, e1);
  EXPECT_TRUE(!kSimulatorBuild || DebugLogContains("uncaught exception on the user actor -- should only happen in early boot"));
}

TEST_F(ExceptionsTest, AnUncaughtFailureBeforeFullBootRestartsEvenForAnotherActor) {
  // FullyUp is not called here. That alone makes this failure restart the board, where the same
  // kind of actor would merely be destroyed after full boot.
  RunAs(NewActor(false, 0));
  EXPECT_EQ(Board::RunUntilStopped([&] { Fail(e2); }), Board::BoardStop::kWarmReset);
  EXPECT_EQ(TheVault().Exception(), e2.Value());
}

TEST_F(ExceptionsTest, AfterFullBootAnUncaughtFailureDestroysAnActorNotWorkingForTheUser) {
  iUserActor = NewActor(true, 0);
  RAMReference worker = NewActor(false, 5);
  RunAs(worker);
  FullyUp();
  // Both are raised so that the checks below can see them cleared. An actor that died holding them
  // would otherwise leave notices and run-soon work off for the others.
  noticeDisabled = 1;
  runSoonDisabled = 1;
  std::optional<RAMReference> ended;
  // The end of an actor reaches the host as a C++ exception that carries the actor, which lets the
  // test go on afterwards.
  try {
    Fail(e1);
  } catch (const ActorEnded& end) {
    ended = end.actor;
  }
  EXPECT_EQ(ended, worker);
  EXPECT_EQ(Actor(worker).Status(), kDead);
  EXPECT_EQ(noticeDisabled, 0);
  EXPECT_EQ(runSoonDisabled, 0);
  // Nothing is written to the vault, since only the actor ended and the board did not restart.
  EXPECT_EQ(TheVault().Exception(), 0u);
}

TEST_F(ExceptionsTest, AnUncaughtOutOfMemoryFailureIsHandedToTheUserActor) {
  // The priorities differ on purpose: the worker starts at 3 and must end with the user actor's
  // 12.
  RAMReference user = NewActor(true, 12);
  iUserActor = user;
  RAMReference worker = NewActor(false, 3);
  RunAs(worker);
  FullyUp();
  EXPECT_THROW(Fail(iCannotAllocateMemory), ActorEnded);
  EXPECT_EQ(Actor(user).Exception(), iCannotAllocateMemory);
  EXPECT_EQ(Actor(worker).Priority(), 12);
  EXPECT_TRUE(Actor(worker).Suspended());
  EXPECT_EQ(Actor(worker).Status(), kDead);
}

// Recovery reports running out of memory by restarting into the
// out-of-memory window: the restart records a silent exception.
TEST_F(ExceptionsTest, AnUncaughtOutOfMemoryFailureAtTheBootRestartsIntoTheWindow) {
  // A nonzero reason is set to show that it is dropped: the vault must hold 0 with the silent
  // exception, while mostRecentUncaughtException still names the real cause.
  bootExceptionReason = 0x55;
  EXPECT_EQ(Board::RunUntilStopped([&] { Fail(iCannotAllocateMemory); }), Board::BoardStop::kWarmReset);
  EXPECT_EQ(TheVault().Exception(), iSilentException.Value());
  EXPECT_EQ(TheVault().ExceptionReason(), 0u);
  EXPECT_EQ(PostOffice_EmergencyAbortCount(), 1u);
  EXPECT_EQ(mostRecentUncaughtException, iCannotAllocateMemory);
}

TEST_F(ExceptionsTest, RecoveryAnnouncesAnUnknownExceptionAndKeepsSilentOnesQuiet) {
  // An exception that recovery does not know is announced as iSystemUnknownException, though e1
  // itself is what gets recorded as most recent.
  EXPECT_EQ(RecoverAfter(e1, 7), 0u);
  ASSERT_EQ(AnnouncementsMade(), 1u);
  EXPECT_EQ(AnnouncementMade(0), iSystemUnknownException);
  EXPECT_EQ(mostRecentUncaughtException, e1);
  EXPECT_EQ(RecoverAfter(iSilentException, 7), 0u);
  EXPECT_EQ(AnnouncementsMade(), 1u);
  EXPECT_EQ(OpenTryFrameCount(), 0u);
}

TEST_F(ExceptionsTest, FailSoonOnTheRunningActorRaisesAtOnce) {
  RAMReference user = NewActor(true, 0);
  RunAs(user);
  EXPECT_EQ(Try([&] { Actor_FailSoon(user, e2); }), e2);
  // Another actor keeps it for when it runs next.
  RAMReference other = NewActor(false, 0);
  Actor_FailSoon(other, e1);
  EXPECT_EQ(Actor(other).Exception(), e1);
}

TEST_F(ExceptionsTest, EachActorHasItsOwnTryStack) {
  RAMReference a = NewActor(false, 0);
  RAMReference b = NewActor(false, 0);
  RunAs(a);
  // The frame opened on a stays open while b runs. b therefore starts with a count of 0 and
  // catches its own e2, and switching back finds a's single frame still able to take e1.
  RAMReference caughtInA = Try([&] {
    RunAs(b);
    EXPECT_EQ(OpenTryFrameCount(), 0u);
    EXPECT_EQ(Try([&] { Fail(e2); }), e2);
    RunAs(a);
    EXPECT_EQ(OpenTryFrameCount(), 1u);
    Fail(e1);
  });
  EXPECT_EQ(caughtInA, e1);
  EXPECT_EQ(Actor(b).ExceptionStackPointer(), 0u);
}

// End to end through the reboot harness: the failure ends the world, the
// next boot finds it in the vault and starts with every global afresh.
TEST_F(ExceptionsTest, TheBootAfterAnUncaughtFailureFindsItInTheVault) {
  std::vector<uint32_t> exceptionsSeenAtBoot;
  // This body runs at every boot. The globals are checked before InitExceptions, which would give
  // them values again, and the vault fields are finished before they are read.
  Board::RebootHarness harness([&] {
    FinishWriteVaultFields();
    exceptionsSeenAtBoot.push_back(TheVault().Exception());
    EXPECT_EQ(mostRecentUncaughtException, nilObject);
    EXPECT_EQ(iSystemUnknownException, nilObject);
    InitExceptions(Board::kBootTryStackAddress, Board::kBootTryStackSize);
  });
  harness.Reboot();
  int destroyed = 0;
  struct Guard {
    int& count;
    ~Guard() { ++count; }
  };
  RAMReference failure = e1;
  EXPECT_EQ(harness.Run([&] {
              Guard guard{destroyed};
              // Caught by nothing: a CatchException frame for another exception only.
              CatchException(e2, [&] { Fail(failure); });
            }),
            Board::BoardStop::kWarmReset);
  EXPECT_EQ(destroyed, 1);
  // The explicit Reboot adds 0, as nothing has failed yet. The restart inside Run adds the second
  // entry, which is e1.
  EXPECT_EQ(exceptionsSeenAtBoot, (std::vector<uint32_t>{0, e1.Value()}));
  EXPECT_EQ(OpenTryFrameCount(), 0u);
}

TEST_F(ExceptionsTest, AFailureOnlyAPlainTryTakesIsReportedAsUncaught) {
  std::string expected = "uncaught exception: 0x" + [&] {
    // A 32-bit value prints as at most eight hexadecimal digits, so 16 characters also hold the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%X", e1.Value());
    return std::string(text);
  }();
  EXPECT_EQ(Try([&] { Fail(e1); }), e1);
  EXPECT_TRUE(!kSimulatorBuild || DebugLogContains(expected));
  // The log must be empty from here on, because the last check asserts that no such report
  // appears.
  ClearDebugLog();
  // An outer frame that names the exception (or class 0) makes it expected.
  EXPECT_EQ(CatchException(e1, [&] { EXPECT_EQ(Try([&] { Fail(e1); }), e1); }), nilObject);
  EXPECT_EQ(CatchByClass(ClassNumber(0), [&] { EXPECT_EQ(Try([&] { Fail(e1); }), e1); }), nilObject);
  // And an out-of-memory failure is never reported so.
  EXPECT_EQ(Try([&] { Fail(iCannotAllocateMemory); }), iCannotAllocateMemory);
  EXPECT_FALSE(DebugLogContains("uncaught exception"));
}

TEST_F(ExceptionsTest, WarnWithNilIsReportedAndReturns) {
  // Unlike Fail with nilObject, the warning comes back to the body, so Try ends normally and
  // answers nilObject. The log message is the same for both.
  EXPECT_EQ(Try([&] { Warn(nilObject); }), nilObject);
  EXPECT_TRUE(!kSimulatorBuild || DebugLogContains("Fail called on nilObject"));
}

TEST_F(ExceptionsTest, TheAnnouncementRecordKeepsTheLastSixteen) {
  // With 16 slots, i runs from 1 to 19 and the first three entries are pushed out. Index 0 then
  // holds i = 4, which is 36, index 15 holds i = 19, which is 156, and an index past the end
  // answers nilObject.
  for (uint32_t i = 1; i <= kAnnouncementRecordSize + 3; ++i) Announcement_Announce(RAMReference(8 * i + 4));
  ASSERT_EQ(AnnouncementsMade(), kAnnouncementRecordSize);
  EXPECT_EQ(AnnouncementMade(0), RAMReference(8 * 4 + 4));
  EXPECT_EQ(AnnouncementMade(kAnnouncementRecordSize - 1), RAMReference(8 * 19 + 4));
  EXPECT_EQ(AnnouncementMade(kAnnouncementRecordSize), nilObject);
}

// Here the failing actor is the user actor itself, so the hand-over made for a worker does not
// take place and the board restarts instead. The reason 0x99 is dropped, as it is for the same
// failure during boot.
TEST_F(ExceptionsTest, AnUncaughtOutOfMemoryFailureInTheUserActorIsReportedThenRestarts) {
  RAMReference user = NewActor(true, 0);
  iUserActor = user;
  RunAs(user);
  Actor(user).SetExceptionReason(0x99);
  FullyUp();
  EXPECT_EQ(Board::RunUntilStopped([&] { Fail(iCannotAllocateMemory); }), Board::BoardStop::kWarmReset);
  EXPECT_EQ(PostOffice_EmergencyAbortCount(), 1u);  // recovered first
  EXPECT_EQ(TheVault().Exception(), iSilentException.Value());
  EXPECT_EQ(TheVault().ExceptionReason(), 0u);
  EXPECT_EQ(Actor(user).Exception(), nilObject);  // not handed to itself
}

}  // namespace
