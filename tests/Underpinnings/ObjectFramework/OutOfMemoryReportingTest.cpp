// The memory reports against the real system object (its flags, and the
// vault's flag of a boot made for the out-of-memory window) and recording
// stand-ins for what lies above the core: the memory containers, the
// windows, prompts, button, text field and announcements, the text mapping
// and the view intrinsics. Restarts run through the board's reset.
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ObjectWorldFixture/ActorRecords.h"
#include "ObjectWorldFixture/SystemRoutineStandIns.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryException.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "SystemFlagsAndTime.h"

namespace {

using namespace memory_reports;
using namespace system_flags_and_time;
using A = const ArgumentWords&;

constexpr ClassNumber kContainerClass{1480};
constexpr ClassNumber kViewClass{1481};
constexpr ClassNumber kCardListClass{1482};
constexpr uint32_t kFirst = 7210;

// A container's memory state, by receiver.
struct ContainerState {
  bool out = false;
  bool low = false;
  bool pending = false;
  bool becomesDue = false;  // answer of CheckPendingLowOnMemoryOften
  bool recovers = false;    // AttemptMemoryRecoveryIn clears out and low
};

std::map<uint32_t, ContainerState> gContainers;
std::map<uint32_t, std::string> gNames;
std::map<uint32_t, bool> gOnScreen;
std::vector<RAMReference> gCards;
std::vector<std::string> gLog;
uint32_t gNextCopy = 0;

// Gives the readable name of an object, or its number in decimal when no name was entered, so an
// unexpected object still shows up in a failed comparison.
std::string Name(ArgumentWord word) {
  auto found = gNames.find(uint32_t(word));
  return found == gNames.end() ? std::to_string(uint32_t(word)) : found->second;
}
ArgumentWord Logged(ArgumentWord self, const char* what, std::optional<ArgumentWord> argument = std::nullopt) {
  std::string line = Name(self) + "." + what;
  if (argument) line += "(" + Name(*argument) + ")";
  gLog.push_back(line);
  return 0;
}
// Looking up a container for the first time enters it with all members false, that is neither low
// nor out. A test therefore sets up only the containers that are in trouble.
ContainerState& State(ArgumentWord self) { return gContainers[uint32_t(self)]; }

class OutOfMemoryReportingTest : public ::testing::Test {
 protected:
  OutOfMemoryReportingTest() {
    Board::PowerOnBoard();
    classes_.emplace();
    classes_->EnterLinkedSystemClasses();
    InstallSystemRoutines();
    world_ = &classes_->World();
    gContainers.clear();
    gNames.clear();
    gOnScreen.clear();
    gCards.clear();
    gLog.clear();
    gNextCopy = 0;
    // The classes must be defined before the objects below are made from them.
    DefineStandIns();
    iSystem = world_->NewObject(kSystemClass, SystemFields::fieldWords * 4);
    iInternalMemory = Named(kContainerClass, "internal");
    iStorageCards = Named(kCardListClass, "cards");
    iLowMemoryWindow = Named(kViewClass, "lowWindow");
    iOutOfMemoryWindow = Named(kViewClass, "outWindow");
    iPurgingScene = Named(kViewClass, "purgingScene");
    iMemoryAnnouncements = Named(kViewClass, "announcements");
    iScreen = Named(kViewClass, "screen");
    iLowMemoryUserPurgePrompt = Named(kViewClass, "lowPrompt");
    iStillLowMemoryUserPurgePrompt = Named(kViewClass, "stillLowPrompt");
    iOutOfMemoryUserPurgePrompt = Named(kViewClass, "outPrompt");
    iStandardTextMapping = Named(kViewClass, "mapping");
    iSuggestionsForDiscardingButton = Named(kViewClass, "button");
    iComOutOfMemoryTextField = Named(kViewClass, "field");
    iCommunicatorAlmostOutOfRoom = Named(kViewClass, "communicatorText");
    iCardAlmostOutOfRoom = Named(kViewClass, "cardText");
    iRebootPackedUpWarning = Named(kViewClass, "packedUpWarning");
    // The system object is not made through Named, so its log name is entered by hand.
    gNames[iSystem.Value()] = "system";
    // At the full stage the reports may use the windows. The test of an early restart lowers the
    // stage again.
    BringupStage::SetSystemStage(SystemBringupStage::kFull);
    user_ = NewActorRecord(*world_, true, 0);
    iUserActor = user_;
    // The new record becomes the user actor, and the current actor's try stacks are switched over
    // to it.
    Actor_SwitchTryStacks(currentActor, user_);
    ClearDebugLog();
  }
  ~OutOfMemoryReportingTest() override {
    // The world is torn down here, ahead of the board's restart. As a plain member it would last
    // until after this body.
    classes_.reset();
    Board::RestartBoard();
  }

  RAMReference Named(ClassNumber classNumber, const char* name) {
    RAMReference object = world_->NewObject(classNumber, 4);
    gNames[object.Value()] = name;
    return object;
  }
  // The order of calls is the order in the list: the first card added is element 1.
  RAMReference AddCard(const char* name) {
    RAMReference card = Named(kContainerClass, name);
    gCards.push_back(card);
    return card;
  }
  // With this flag set, recovery is put off and the window is shown without another restart.
  // Without it, a first out-of-memory report ends in a warm reset.
  static void BootForTheWindow() { SetSystemFlag(kSetBootingForOutOfMemoryWindowOperation, true); }
  // Matches a whole line and says nothing about its position. Tests that care about order compare
  // gLog itself or its last line.
  static bool LogHas(const std::string& line) {
    for (const std::string& entry : gLog)
      if (entry == line) return true;
    return false;
  }

  static void Enter(uint32_t slot, NativeRoutine routine) { StandInSystemRoutine(SystemCode(kFirst + slot), routine); }
  // Ties an operation to the routine that Enter registered under the same slot, so the two calls
  // must agree on the number.
  static MethodEntry Entry(OperationNumber operation, uint32_t slot) {
    return NativeEntry(operation.Value(), SystemCode(kFirst + slot));
  }
  static void EnterIntrinsic(IntrinsicNumber number, uint32_t slot, NativeRoutine routine) {
    Enter(slot, routine);
    IntrinsicList().SetEntry(number.Value(), TransitionVector{SystemCode(kFirst + slot), 0});
  }

  void DefineStandIns() {
    // The containers.
    Enter(0, [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return State(self).out; });
    Enter(1, [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return State(self).low; });
    Enter(2, [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return State(self).pending; });
    Enter(3, [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return State(self).becomesDue; });
    Enter(4, [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
      ContainerState& state = State(self);
      // Without recovers, the attempt is logged but the container stays as the test set it.
      if (state.recovers) state.out = state.low = false;
      return Logged(self, "AttemptMemoryRecoveryIn");
    });
    Enter(5, [](ArgumentWord self, A, uint32_t) { return Logged(self, "AnnounceOutOfMemory"); });
    Enter(6, [](ArgumentWord self, A, uint32_t) { return Logged(self, "HandlePendingOutOfMemory"); });
    classes_->DefineClass(kContainerClass, {.precedence = {1},
                                            .operations = {Entry(kOutOfMemoryOperation, 0), Entry(kLowOnMemoryOperation, 1),
                                                           Entry(kPendingLowOnMemoryOperation, 2),
                                                           Entry(kCheckPendingLowOnMemoryOftenOperation, 3),
                                                           Entry(kAttemptMemoryRecoveryInOperation, 4),
                                                           Entry(kAnnounceOutOfMemoryOperation, 5),
                                                           Entry(kHandlePendingOutOfMemoryOperation, 6)}});
    // The storage-card list.
    Enter(10, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gCards.size(); });
    // List positions count from 1 and the vector from 0. Position 0 would wrap to a huge index,
    // which at() answers with an exception.
    Enter(11, [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return gCards.at(uint32_t(a.words[0]) - 1).Value(); });
    classes_->DefineClass(kCardListClass,
                          {.precedence = {1}, .operations = {Entry(kCountOperation, 10), Entry(kAtOperation, 11)}});
    // Views, prompts, the mapping, the button, the field, announcements.
    Enter(20, [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return gOnScreen[uint32_t(self)]; });
    Enter(21, [](ArgumentWord self, A a, uint32_t) { return Logged(self, "SetName", a.words[0]); });
    Enter(22, [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
      Logged(self, "Show");
      // Showing a view leaves it on the screen for later reports. A test that wants a second full
      // report has to clear gOnScreen first, as if the user had closed the window.
      gOnScreen[uint32_t(self)] = true;
      return 0;
    });
    Enter(23, [](ArgumentWord self, A a, uint32_t) { return Logged(self, "SwitchContainer", a.words[0]); });
    // The caller passes the address of its own box in the first word, and the answer is written
    // there.
    Enter(24, [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Box*>(a.words[0]) = Box{1, 2, 3, 4};
      return Logged(self, "BorderBox");
    });
    Enter(25, [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
      const Box& box = *reinterpret_cast<const Box*>(a.words[0]);
      // The odd values make sure that the box being dirtied is the one filled in by BorderBox and
      // not an empty or default one.
      EXPECT_EQ(box, (Box{1, 2, 3, 4}));  // the border box BorderBox gave
      return Logged(self, "DirtyBox");
    });
    Enter(26, [](ArgumentWord self, A a, uint32_t) { return Logged(self, "SetPurgingTarget", a.words[0]); });
    Enter(27, [](ArgumentWord self, A, uint32_t) { return Logged(self, "BuildRecommendedPurgingList"); });
    Enter(28, [](ArgumentWord self, A, uint32_t) { return Logged(self, "DirtyBounds"); });
    // CopyText answers a new name, "copy N of <prompt>".
    Enter(29, [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
      gLog.push_back(Name(self) + ".CopyText");
      // The reference is a made-up number, not an object from the world: the first copy is
      // 0x00100004 and the second 0x0010000C. It serves as a key into gNames, so later lines can
      // show which prompt was copied.
      RAMReference copy = RAMReference(0x00100004u + 8 * gNextCopy++);
      gNames[copy.Value()] = "copy of " + Name(self);
      return copy.Value();
    });
    Enter(30, [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
      // Written out by hand because Logged takes a single argument and this call has two: the text
      // and the object put into it.
      gLog.push_back(Name(self) + ".MapText(" + Name(a.words[0]) + ", " + Name(a.words[1]) + ")");
      return 1;
    });
    Enter(31, [](ArgumentWord self, A a, uint32_t) { return Logged(self, "SetTarget", a.words[0]); });
    Enter(32, [](ArgumentWord self, A a, uint32_t) { return Logged(self, "ReplaceText", a.words[0]); });
    Enter(33, [](ArgumentWord self, A, uint32_t) { return Logged(self, "Announce"); });
    classes_->DefineClass(
        kViewClass,
        {.precedence = {1},
         .operations = {Entry(system_services::kOnScreenOperation, 20), Entry(kSetNameOperation, 21),
                        Entry(kShowOperation, 22), Entry(kSwitchContainerOperation, 23), Entry(kBorderBoxOperation, 24),
                        Entry(fill_box_services::kDirtyBoxOperation, 25),
                        Entry(system_services::kSetPurgingTargetOperation, 26),
                        Entry(kBuildRecommendedPurgingListOperation, 27), Entry(kDirtyBoundsOperation, 28),
                        Entry(kCopyTextOperation, 29), Entry(system_services::kMapTextOperation, 30),
                        Entry(kSetTargetOperation, 31), Entry(system_services::kReplaceTextOperation, 32),
                        Entry(kAnnounceOperation, 33)}});
    // The view and busy-indicator intrinsics.
    EnterIntrinsic(system_services::kRetractListIntrinsic, 40,
                   [](ArgumentWord list, A, uint32_t) { return Logged(list, "RetractList"); });
    // This and the following intrinsics ignore their self word, so they log a bare name without a
    // receiver.
    EnterIntrinsic(system_services::kRedrawNowIntrinsic, 41, [](ArgumentWord, A, uint32_t) {
      gLog.push_back("RedrawNow");
      // The cast makes the lambda return ArgumentWord, where a bare 0 would make it return int.
      return ArgumentWord(0);
    });
    EnterIntrinsic(kHideFingerprintNowIntrinsic, 42, [](ArgumentWord, A, uint32_t) {
      gLog.push_back("HideFingerprintNow");
      return ArgumentWord(0);
    });
    EnterIntrinsic(kHideFingerprintIntrinsic, 43, [](ArgumentWord, A, uint32_t) {
      gLog.push_back("HideFingerprint");
      return ArgumentWord(0);
    });
    EnterIntrinsic(kShowFingerprintIntrinsic, 44, [](ArgumentWord, A, uint32_t) {
      gLog.push_back("ShowFingerprint");
      return ArgumentWord(0);
    });
    EnterIntrinsic(kKillSoundsIntrinsic, 45, [](ArgumentWord, A, uint32_t) {
      gLog.push_back("KillSounds");
      return ArgumentWord(0);
    });
    EnterIntrinsic(kEmergencyAbortAllIntrinsic, 46, [](ArgumentWord, A, uint32_t) {
      gLog.push_back("EmergencyAbortAll");
      return ArgumentWord(0);
    });
  }

  std::optional<ClassWorldFixture> classes_;
  // Points into classes_, so it must not be used once classes_ has been reset.
  ObjectWorldFixture* world_ = nullptr;
  RAMReference user_;
};

// Who the low-memory window names, by the containers low on memory.
TEST_F(OutOfMemoryReportingTest, TheLowMemoryWindowNamesTheOneContainerLowOrElseTheSystem) {
  struct Case {
    const char* name;
    bool internalLow;
    bool cardLow;
    const char* named;
    const char* roomText;
  };
  // A container is named only when it is the only one low. With two or none, the system stands in.
  // The card's text goes with a named card, and the communicator's text with the other rows.
  const Case cases[] = {
      {"both low", true, true, "system", "communicatorText"},
      {"none low", false, false, "system", "communicatorText"},
      {"internal only", true, false, "internal", "communicatorText"},
      {"card only", false, true, "card", "cardText"},
  };
  RAMReference card = AddCard("card");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gLog.clear();
    // The row before has shown the window. Left on screen, it would turn this report into one that
    // only takes the time.
    gOnScreen.clear();
    State(iInternalMemory.Value()).low = c.internalLow;
    State(card.Value()).low = c.cardLow;
    SetNow(5000);
    ReportLowOnMemory(false);
    const std::string named = c.named;
    // The full log fixes the order: the announcements are retracted first, the prompt is copied
    // and mapped before it becomes the window's name, and the window is shown last, when its
    // button and text field are ready.
    EXPECT_EQ(gLog, (std::vector<std::string>{"announcements.RetractList", "lowPrompt.CopyText",
                                              "mapping.MapText(copy of lowPrompt, " + named + ")",
                                              "lowWindow.SetName(copy of lowPrompt)", "button.SetTarget(" + named + ")",
                                              "field.ReplaceText(" + std::string(c.roomText) + ")", "lowWindow.Show"}));
    EXPECT_EQ(Name(lastReportedContainer.Value()), named);
    EXPECT_EQ(lowMemoryAnnounceTime, 5000u);
  }
}

TEST_F(OutOfMemoryReportingTest, AReportWhileTheWindowOrThePurgingSceneIsUpOnlyTakesTheTime) {
  for (RAMReference shown : {iLowMemoryWindow, iPurgingScene}) {
    SCOPED_TRACE(Name(shown.Value()));
    gLog.clear();
    gOnScreen.clear();
    gOnScreen[shown.Value()] = true;
    SetNow(7777);
    ReportLowOnMemory(true);
    // The message is built only if the check fails, which means the log has an entry and front()
    // is valid.
    EXPECT_TRUE(gLog.empty()) << gLog.front();
    EXPECT_EQ(lowMemoryAnnounceTime, 7777u);
  }
}

// The two-minute rule, and the "still low" prompt for the same container.
TEST_F(OutOfMemoryReportingTest, LowMemoryIsReportedAgainOnlyAfterTwoMinutesWithTheStillLowPrompt) {
  State(iInternalMemory.Value()).low = true;
  // Both settings are needed. The container's state decides who is named, while the system's flag
  // lets the periodic report run at all.
  SetSystemFlag(kSetLowOnMemoryOperation, true);
  SetNow(1000);
  ReportLowOnMemory(false);
  ASSERT_EQ(Name(lastReportedContainer.Value()), "internal");
  gOnScreen.clear();  // the user closed the window
  gLog.clear();
  // The last report was at 1000, so 119999 have passed, one short of the 120000 that make two
  // minutes.
  SetNow(1000 + 119999);
  ReportLowOnMemoryOften();
  EXPECT_TRUE(gLog.empty());
  // Now 120001 have passed. The container is still the one reported last, which selects the second
  // prompt.
  SetNow(1000 + 120001);
  ReportLowOnMemoryOften();
  EXPECT_TRUE(LogHas("stillLowPrompt.CopyText"));
  EXPECT_TRUE(LogHas("lowWindow.SetName(copy of stillLowPrompt)"));
  // The new report restarts the wait from its own time, 1000 + 120001.
  EXPECT_EQ(lowMemoryAnnounceTime, 121001u);
  // Out of memory, or no longer low: no report at all.
  gOnScreen.clear();
  gLog.clear();
  // At 301000 the last report is 179999 old, so time alone would allow another. Only the system's
  // flags hold it back.
  SetNow(1000 + 300000);
  SetSystemFlag(kSetOutOfMemoryOperation, true);
  ReportLowOnMemoryOften();
  SetSystemFlag(kSetOutOfMemoryOperation, false);
  SetSystemFlag(kSetLowOnMemoryOperation, false);
  ReportLowOnMemoryOften();
  EXPECT_TRUE(gLog.empty());
}

TEST_F(OutOfMemoryReportingTest, AnotherContainerThanLastTimeGetsTheFirstPromptAgain) {
  RAMReference card = AddCard("card");
  State(card.Value()).low = true;
  SetNow(10);
  ReportLowOnMemory(false);
  // Now only the internal memory is low, so the next report names a different container than
  // lastReportedContainer.
  State(card.Value()).low = false;
  State(iInternalMemory.Value()).low = true;
  gOnScreen.clear();
  gLog.clear();
  // Even with true passed, the second prompt is not used for a container that was not the one
  // reported last.
  ReportLowOnMemory(true);
  EXPECT_TRUE(LogHas("lowPrompt.CopyText"));
  EXPECT_FALSE(LogHas("stillLowPrompt.CopyText"));
}

// Recovery clears the system's flags as far as the containers allow.
TEST_F(OutOfMemoryReportingTest, AttemptRecoveryClearsTheSystemFlagsAsFarAsTheContainersRecovered) {
  struct Case {
    const char* name;
    bool cardOut;
    bool cardLow;
    bool answer;
    bool systemOut;
    bool systemLow;
  };
  // The rows give the state the card is left in, since recovers stays false. A card that is out
  // keeps both system flags set, a card that is only low clears the out-of-memory flag, and the
  // answer is true only when neither flag is left.
  const Case cases[] = {
      {"a card still out", true, true, false, true, true},
      {"a card still low", false, true, false, false, true},
      {"all recovered", false, false, true, false, false},
  };
  RAMReference card = AddCard("card");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gLog.clear();
    // Set again for each row, because the recovery in the row before may have cleared them.
    SetSystemFlag(kSetOutOfMemoryOperation, true);
    SetSystemFlag(kSetLowOnMemoryOperation, true);
    State(card.Value()) = ContainerState{.out = c.cardOut, .low = c.cardLow};
    EXPECT_EQ(AttemptRecovery(), c.answer);
    // Recovery is tried on the internal memory first and then on the cards, whether or not they
    // are in trouble.
    EXPECT_EQ(gLog, (std::vector<std::string>{"internal.AttemptMemoryRecoveryIn", "card.AttemptMemoryRecoveryIn"}));
    EXPECT_EQ(SystemFlag(kOutOfMemoryOperation), c.systemOut);
    EXPECT_EQ(SystemFlag(kLowOnMemoryOperation), c.systemLow);
  }
}

TEST_F(OutOfMemoryReportingTest, BootRecoveryWarnsThatPackagesWerePackedUpWhenOnlyLowIsLeft) {
  RAMReference card = AddCard("card");
  State(card.Value()) = ContainerState{.out = true, .low = true, .recovers = false};
  SetSystemFlag(kSetOutOfMemoryOperation, true);
  SetSystemFlag(kSetLowOnMemoryOperation, true);
  // The system's flag still says out of memory while the card is merely low. That difference is
  // what calls for the warning.
  State(card.Value()).out = false;  // the restart freed enough to leave only a low state
  // The answer is false because the card is still low, even though the out-of-memory condition has
  // ended.
  EXPECT_FALSE(BootAttemptRecovery());
  EXPECT_TRUE(LogHas("packedUpWarning.Announce"));
  // Nothing out of memory to begin with: no warning.
  gLog.clear();
  // The first call has cleared the system's out-of-memory flag, so this one starts from low only.
  EXPECT_FALSE(BootAttemptRecovery());
  EXPECT_FALSE(LogHas("packedUpWarning.Announce"));
  State(card.Value()).low = false;
  EXPECT_TRUE(BootAttemptRecovery());
}

TEST_F(OutOfMemoryReportingTest, APendingConditionThatBecameDueIsReportedAndMarksTheSystemLow) {
  RAMReference card = AddCard("card");
  // The container is low and will answer that its pending condition is due. The system's own flag
  // is not set yet.
  State(card.Value()) = ContainerState{.low = true, .becomesDue = true};
  SetNow(50);
  CheckLowMemoryOften();
  EXPECT_TRUE(LogHas("card.AttemptMemoryRecoveryIn"));
  EXPECT_TRUE(LogHas("lowWindow.Show"));
  EXPECT_TRUE(LogHas("button.SetTarget(card)"));
  EXPECT_TRUE(SystemFlag(kLowOnMemoryOperation));
  // From then on only the two-minute rule reports.
  gOnScreen.clear();
  gLog.clear();
  // Only 10 have passed since the report at 50, far from 120000. The card still answers that it is
  // due, but with the system marked low that leads to no second window.
  SetNow(60);
  CheckLowMemoryOften();
  EXPECT_FALSE(LogHas("lowWindow.Show"));
  EXPECT_TRUE(CheckLowOnMemory());
  EXPECT_FALSE(CheckOutOfMemory());
  // Nothing set the card's pending member, and becomesDue does not count here.
  EXPECT_FALSE(CheckPendingLowOnMemory());
}

TEST_F(OutOfMemoryReportingTest, InABootForTheWindowRecoveryWaitsAndTheWindowIsShownWithoutARestart) {
  RAMReference card = AddCard("card");
  State(card.Value()) = ContainerState{.out = true, .low = true};
  BootForTheWindow();
  // The answer is false without the containers being asked: the log shows no attempt on the card.
  EXPECT_FALSE(AttemptRecovery());
  EXPECT_FALSE(BootAttemptRecovery());
  EXPECT_FALSE(LogHas("card.AttemptMemoryRecoveryIn"));
  // The call runs under the board's harness, so a reset would show as a different stop instead of
  // ending the test. kReturned means that the code came back by itself.
  EXPECT_EQ(Board::RunUntilStopped([] { CheckRecovery(); }), Board::BoardStop::kReturned);
  // The test never set the system's flags. Checking recovery derived both from the state of the
  // card.
  EXPECT_TRUE(SystemFlag(kOutOfMemoryOperation));
  EXPECT_TRUE(SystemFlag(kLowOnMemoryOperation));
  EXPECT_TRUE(LogHas("outWindow.SwitchContainer(screen)"));
  EXPECT_TRUE(LogHas("outWindow.SetName(copy of outPrompt)"));  // the one card out of memory is named
  EXPECT_TRUE(LogHas("outWindow.DirtyBox"));
  EXPECT_TRUE(LogHas("outWindow.SetPurgingTarget(card)"));
  // The recommended list is built last, after the window has been given its purging target.
  EXPECT_EQ(gLog.back(), "outWindow.BuildRecommendedPurgingList");
  EXPECT_FALSE(LogHas("card.AnnounceOutOfMemory"));
}

TEST_F(OutOfMemoryReportingTest, OutsideABootForTheWindowAFullCardAnnouncesItself) {
  RAMReference full = AddCard("full");
  // This card keeps the default state, with room left, and so must not appear in the log.
  AddCard("roomy");
  State(full.Value()).out = true;
  CheckRecovery();
  EXPECT_EQ(gLog, (std::vector<std::string>{"full.AnnounceOutOfMemory"}));
}

// The first report restarts the device into the window, recording a silent
// exception; the flag survives in the vault.
TEST_F(OutOfMemoryReportingTest, TheFirstOutOfMemoryReportRestartsIntoTheWindow) {
  RAMReference card = AddCard("card");
  State(card.Value()) = ContainerState{.out = true, .low = true};
  SetSystemFlag(kSetOutOfMemoryOperation, true);
  // The report does not return to its caller here, since the warm reset ends it. The harness turns
  // that reset into a value the test can compare.
  EXPECT_EQ(Board::RunUntilStopped([] { ReportOutOfMemoryAndRebootIfNeeded(); }), Board::BoardStop::kWarmReset);
  // The flag has to be in the vault, because that is where the boot after the reset finds out why
  // it happened.
  EXPECT_TRUE(TheVault().Flag1(VaultRecord::rebootedForOutOfMemory));
  EXPECT_EQ(TheVault().Exception(), iSilentException.Value());
  EXPECT_EQ(TheVault().ExceptionReason(), 0u);
  // Once the packages run the window is put up before the restart.
  EXPECT_TRUE(LogHas("announcements.RetractList"));
  EXPECT_TRUE(LogHas("outWindow.SetPurgingTarget(card)"));
  // Before the restart the window carries the low-memory prompt. The out-of-memory prompt is used
  // in the boot made for the window.
  EXPECT_TRUE(LogHas("outWindow.SetName(copy of lowPrompt)"));
  EXPECT_TRUE(LogHas("outWindow.Show"));
  EXPECT_TRUE(LogHas("RedrawNow"));
  EXPECT_EQ(gLog.back(), "HideFingerprintNow");
}

TEST_F(OutOfMemoryReportingTest, ARestartForTheWindowBeforeThePackagesRunShowsNothing) {
  // The constructor left the stage at full, so it is taken back to the initial one before the
  // stage for this test is set.
  BringupStage::SetSystemStage(SystemBringupStage::kInitial);
  BringupStage::SetSystemStage(SystemBringupStage(12));
  SetSystemFlag(kSetOutOfMemoryOperation, true);
  EXPECT_EQ(Board::RunUntilStopped([] { RebootForOutOfMemoryWindow(); }), Board::BoardStop::kWarmReset);
  // The restart and its flag in the vault do not depend on the window: nothing is drawn or hidden,
  // yet the reason is still recorded.
  EXPECT_TRUE(gLog.empty());
  EXPECT_TRUE(TheVault().Flag1(VaultRecord::rebootedForOutOfMemory));
}

TEST_F(OutOfMemoryReportingTest, AWindowAlreadyUpIsOnlyRedrawnBeforeTheRestart) {
  SetSystemFlag(kSetOutOfMemoryOperation, true);
  gOnScreen[iOutOfMemoryWindow.Value()] = true;
  EXPECT_EQ(Board::RunUntilStopped([] { RebootForOutOfMemoryWindow(); }), Board::BoardStop::kWarmReset);
  // The window's name, target and button are left as they are, and Show is not called again.
  EXPECT_EQ(gLog, (std::vector<std::string>{"outWindow.DirtyBounds", "RedrawNow", "HideFingerprintNow"}));
}

// Recovery from an out-of-memory failure in the boot made for the window:
// the container handles what was pending, the system is out of memory and
// the window goes up, all without another restart. Mail transfers stop at
// once, unless the device was still booting: then booting ends instead.
TEST_F(OutOfMemoryReportingTest, RecoveringFromAnOutOfMemoryFailureShowsTheWindow) {
  // Both rounds run in one fixture, so each starts by clearing the log and the screen and setting
  // the flags it depends on.
  for (bool booting : {false, true}) {
    SCOPED_TRACE(booting ? "booting" : "running");
    gLog.clear();
    gOnScreen.clear();
    BootForTheWindow();
    SetSystemFlag(kSetBootingOperation, booting);
    // The exception carries the container that failed, and recovery turns to that container for
    // its pending condition.
    ObjectMethod(iCannotAllocateMemory.Value(), kSetFailingContainerOperation, Arguments(iInternalMemory.Value()));
    EXPECT_EQ(Board::RunUntilStopped([] { RecoverAfter(iCannotAllocateMemory, 3); }), Board::BoardStop::kReturned);
    EXPECT_TRUE(SystemFlag(kOutOfMemoryOperation));
    // In the booting round the flag was set just before, so this shows that recovery has ended the
    // boot. In the other round it was clear from the start.
    EXPECT_FALSE(SystemFlag(kBootingOperation));
    EXPECT_EQ(runSoonDisabled, 1);
    std::vector<std::string> start = {"internal.HandlePendingOutOfMemory", "ShowFingerprint", "KillSounds"};
    // Only a running device has transfers to abort, so the booting round expects one line less.
    if (!booting) start.push_back("EmergencyAbortAll");
    start.push_back("HideFingerprint");
    // Stops the test when the log is too short, since the next line would otherwise step past its
    // end.
    ASSERT_GE(gLog.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(gLog.begin(), gLog.begin() + long(start.size())), start);
    EXPECT_TRUE(LogHas("outWindow.SwitchContainer(screen)"));
    EXPECT_EQ(gLog.back(), "outWindow.BuildRecommendedPurgingList");
    // This is a global that recovery leaves at 1. It is put back so that the second round and
    // later tests start from 0.
    runSoonDisabled = 0;
  }
}

TEST_F(OutOfMemoryReportingTest, TheReportsAreIntrinsicsOfExceptions) {
  State(iInternalMemory.Value()).low = true;
  // The system's flags were never set, so the answer 1 comes from the state of the container.
  EXPECT_EQ(Intrinsic(kCheckLowOnMemoryIntrinsic), 1u);
  EXPECT_EQ(Intrinsic(kCheckOutOfMemoryIntrinsic), 0u);
  EXPECT_EQ(Intrinsic(kAttemptRecoveryIntrinsic), 0u);
  // The remaining intrinsics are only checked for being entered, not called.
  EXPECT_TRUE(IntrinsicEntered(kCheckLowMemoryOftenIntrinsic));
  EXPECT_TRUE(IntrinsicEntered(kCheckRecoveryIntrinsic));
  EXPECT_TRUE(IntrinsicEntered(kBootAttemptRecoveryIntrinsic));
  EXPECT_TRUE(IntrinsicEntered(kReportOutOfMemoryAndRebootIfNeededIntrinsic));
}

}  // namespace

namespace {

// Allowing a failure without revert is a moment to look at memory; while
// booting the flag is left alone.
TEST_F(OutOfMemoryReportingTest, SettingCanFailWithoutRevertRunsTheLowMemoryCheck) {
  canFailWithoutRevert = 0;
  // The answer is the setting from before the call: 0 the first time, then 1 for the two calls
  // that follow.
  EXPECT_EQ(SetCanFailWithoutRevert(1), 0u);
  // The container was neither low nor out, so the attempt comes from the switch to 1 alone.
  EXPECT_TRUE(LogHas("internal.AttemptMemoryRecoveryIn"));
  gLog.clear();
  EXPECT_EQ(SetCanFailWithoutRevert(1), 1u);  // already on: nothing runs
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(SetCanFailWithoutRevert(0), 1u);
  EXPECT_EQ(canFailWithoutRevert, 0);
  SetSystemFlag(kSetBootingOperation, true);
  gLog.clear();
  // While booting, the answer is 1 although the setting is 0 and stays 0, so here it is not the
  // earlier value.
  EXPECT_EQ(SetCanFailWithoutRevert(1), 1u);
  EXPECT_EQ(canFailWithoutRevert, 0);
  EXPECT_TRUE(gLog.empty());
  SetSystemFlag(kSetBootingOperation, false);
}

}  // namespace
