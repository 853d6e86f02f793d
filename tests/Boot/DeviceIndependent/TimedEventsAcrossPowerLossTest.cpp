// The system's list of timed events on the image the build links: every
// boot binds the image's list, gives it a timer of its own and, once the
// boot powers the device up, fires what fell due while it was off. Posting
// an event and committing it, cut off at every store and followed by a
// real boot, leaves the list in order with or without the event, never
// anything else.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Image.h"
#include "IndicatorGraphicsFixture/IndicatorGraphicsRecorder.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/TextAndTimeLayer.h"
#include "BuildingBlocks/Time/Time.h"
#include "BuildingBlocks/Time/TimedEvents.h"
#include "Communications/MailFramework/PostOfficeIntrinsics.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Hardware/PowerManagement/Power.h"
#include "Input/Fingerprint.h"
#include "Input/TouchCalibration.h"
#include "Input/TouchInput.h"
#include "ObjectWorldFixture/KeptAcrossBoots.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Runtime/System/CommitChanges.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "ViewSystem/Announcements/AnnouncementRoutines.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ToolRecordFixture/RecordingTool.h"
#include "HighBootWorld.h"

namespace {

constexpr ClassNumber kRecipientClass{1551};  // records its TimedAction
constexpr ClassNumber kClassWithInstancesClass{1300};
constexpr CodeWord kRecordTimedActionCode = SystemCode(9195);
constexpr uint32_t kHour = 3600000;
constexpr uint32_t kMinute = 60000;
constexpr int32_t kToday = 49336;

// The recipients whose TimedAction ran, in order.
std::vector<RAMReference> gFired;

ArgumentWord RecordTimedAction(ArgumentWord self, const ArgumentWords&, uint32_t) {
  gFired.push_back(RAMReference(uint32_t(self)));
  return 0;
}

// The recipients' class, entered in the booted system's class list as a
// package's class is: it answers TimedAction and has no fields. Every boot
// makes the class list anew from the image and drops the objects of a
// class it does not have, so each boot enters it again, and the events get
// their recipients, before the user actor finishes the boot.
void EnterRecipientClass() {
  NativeCodeTable::RegisterSystemRoutine(kRecordTimedActionCode, &RecordTimedAction);
  SuperclassList precedence;
  precedence.numClasses = 2;
  precedence.classes[0] = kHasTimedActionClass;
  precedence.classes[1] = ClassNumber(1);
  MethodList operations;
  operations.numMethods = 1;
  operations.methods[0] = MethodEntry::Make(kNativeMethodKind, kTimedActionOperation.Value(), kRecordTimedActionCode);
  const NewClassWithInstancesParameters parameters{&precedence, nullptr, &operations, nullptr, nullptr, nullptr};
  const RAMReference classObject =
      Object_NewTransient(kClassWithInstancesClass, ArgumentWord(reinterpret_cast<uintptr_t>(&parameters)));
  AddLinkedClassesToClassList(kRecipientClass, LocatorAddressOf(classObject), 1);
}

std::vector<RAMReference> Pending() {
  std::vector<RAMReference> events;
  for (uint32_t i = 1, n = list_support::CountOf(iTimedEvents); i <= n; ++i)
    events.push_back(RAMReference(uint32_t(ObjectMethod(iTimedEvents.Value(), kAtOperation, Arguments(i)))));
  return events;
}

RAMReference ListTimer() { return TimedEventList_NextEventTimer(iTimedEvents); }

bool ListensForPowerEvents(RAMReference object) {
  // The power manager keeps the list once bring-up made it; the stand-in
  // in the worlds without it.
  const RAMReference clients = Object_HasObject(iPower.Value()) && Object_Implements(iPower, kPowerClass)
                                   ? RAMReference(ReadWordField(iPower, power_fields::kPowerEventsList))
                                   : PowerStandIn::PowerEventClients();
  for (uint32_t i = 1, n = list_support::CountOf(clients); i <= n; ++i)
    if (Object_DirectID(RAMReference(uint32_t(ObjectMethod(clients.Value(), kAtOperation, Arguments(i))))) ==
        Object_DirectID(object))
      return true;
  return false;
}

// An event of today at `time` in the system cluster, made through the
// image's methods.
RAMReference NewEvent(uint32_t time) {
  const RAMReference event = Object_NewNear(kTimedEventClass, systemCluster, 0);
  const RAMReference moment = RAMReference(uint32_t(ObjectMethod(event.Value(), kEventTimeOperation)));
  Time_SetDays(moment, kToday);
  Time_SetMilliseconds(moment, time);
  return event;
}

// A recipient of this boot for each event, in the order given.
std::vector<RAMReference> GiveRecipients(const std::vector<RAMReference>& events) {
  std::vector<RAMReference> recipients;
  for (RAMReference event : events) {
    recipients.push_back(Object_NewTransient(kRecipientClass, 0));
    ObjectMethod(event.Value(), kSetDataOperation, Arguments(recipients.back().Value()));
  }
  return recipients;
}

void Post(RAMReference event) { ObjectMethod(iTimedEvents.Value(), kPostTimedEventOperation, Arguments(event.Value())); }
void CommitAll() { ClassMethod(kSystemClass, kCommitAllChangesClassOperation); }

// The clock runs on while the device is off.
void LetTimePass(uint32_t milliseconds) {
  Board::SetClockTicks(Board::ClockTicks() + uint64_t(milliseconds) * 32768 / 1000);
}

class TimedEventsAcrossPowerLossTest : public ::testing::Test, public HighBootWorld {
 protected:
  TimedEventsAcrossPowerLossTest() {
    EnterFinishingBootRoutines();
    ResetSceneRecord();
    ResetToolRecord();
    SetCurrentTouchCalibration({});
    gFired.clear();
  }
  ~TimedEventsAcrossPowerLossTest() override {
    ResetToolRecord();
    SetTouchToolHooks({});
    SetTouchIndicatorGraphics({});
    indicator_graphics::Reset();
  }

  // A cold start, the boot finished, the clock at 08:00 of today.
  void PowerOnAndRun() {
    ClearDebugLog();
    harness.PowerOn();
    Scheduler_RunUntilQuiet();
    SetLocalDateAndTime(kToday, 8 * kHour);
  }
  // The user actor finishes the boot the harness began, the pending
  // events given recipients of this boot first; answers them.
  static std::vector<RAMReference> FinishTheBoot() {
    EnterRecipientClass();
    const std::vector<RAMReference> recipients = GiveRecipients(Pending());
    gFired.clear();
    Scheduler_RunUntilQuiet();
    return recipients;
  }
  // The lines of the log that tell of a send that found no method or no
  // receiver.
  static std::vector<std::string> UnansweredSends() {
    std::vector<std::string> lines;
    for (const std::string& line : DebugLogLines())
      if (line.find("method not found") != std::string::npos || line.find("dispatched against nil") != std::string::npos)
        lines.push_back(line);
    return lines;
  }
  // Whatever the boot and the firing sent found its method and receiver.
  static void ExpectEverySendAnswered() { EXPECT_EQ(UnansweredSends(), std::vector<std::string>{}); }
  // The list's timer is armed for the moment of today at `time` (the
  // clock may have run on since it was armed).
  static void ExpectArmedFor(uint32_t time) {
    const TimerQueueElem armed = QueuedTimerElement(ListTimer());
    ASSERT_FALSE(armed.IsNil()) << "the timer is armed";
    EXPECT_EQ(armed.MillisecondsLo() - Now(), time - LocalTime());
  }
};

TEST_F(TimedEventsAcrossPowerLossTest, EveryBootGivesTheImagesListATimerOfItsOwnAndFiresWhatFellDueMeanwhile) {
  PowerOnAndRun();
  ASSERT_FALSE(iTimedEvents.IsNil());
  EXPECT_TRUE(Object_IsIndexical(iTimedEvents));
  EXPECT_TRUE(Object_Implements(iTimedEvents, kTimedEventListClass));
  EXPECT_TRUE(Object_Implements(ListTimer(), kTimerClass));
  EXPECT_TRUE(ListensForPowerEvents(iTimedEvents));

  RAMReference nine = NewEvent(9 * kHour), eleven = NewEvent(11 * kHour);
  Post(eleven);
  ExpectArmedFor(11 * kHour);
  Post(nine);
  ExpectArmedFor(9 * kHour);
  EXPECT_EQ(Pending(), (std::vector<RAMReference>{nine, eleven}));
  CommitAll();
  RAMReference timerBefore = ListTimer();
  // The warm boot compacts the locators and may move these: they are
  // renumbered as the system's globals are, so that each still names the
  // object it named before the reset.
  const KeptAcrossBoots kept({&nine, &eleven, &timerBefore});

  // Off from 08:00 to 10:30, then a warm restart.
  EarlySetShutdownReason(kResetShutdown);
  LetTimePass(2 * kHour + 30 * kMinute);
  ClearDebugLog();
  ASSERT_EQ(harness.Run([] { WellKnownReset(kResetKeepingVault); }), Board::BoardStop::kWarmReset);
  ASSERT_EQ(hiBootRetry, 1) << "a warm boot";
  EXPECT_EQ(Pending(), (std::vector<RAMReference>{nine, eleven})) << "kept with the system cluster";
  EXPECT_NE(ListTimer(), timerBefore) << "the timer is one of this boot";
  EXPECT_TRUE(Object_Implements(ListTimer(), kTimerClass));
  EXPECT_TRUE(QueuedTimerElement(ListTimer()).IsNil()) << "nothing armed before the boot powers up";
  EXPECT_TRUE(gFired.empty());

  const std::vector<RAMReference> recipients = FinishTheBoot();
  EXPECT_EQ(gFired, std::vector<RAMReference>{recipients[0]}) << "09:00 fired, 11:00 not";
  EXPECT_FALSE(Object_HasObject(nine.Value())) << "a fired event destroys itself";
  EXPECT_EQ(Pending(), std::vector<RAMReference>{eleven});
  ExpectArmedFor(11 * kHour);
  EXPECT_TRUE(ListensForPowerEvents(iTimedEvents));
  ExpectEverySendAnswered();
}

TEST_F(TimedEventsAcrossPowerLossTest, APostAndCommitCutAtAnyStoreLeavesTheListWithOrWithoutTheEventAndTheBootFiresWhatFellDue) {
  RAMReference nine, ten, eleven;
  // Renumbered as the system's globals are, should a boot move their locators.
  const KeptAcrossBoots kept({&nine, &ten, &eleven});
  // Booted, 09:00 and 11:00 posted and committed, 10:00 made but not
  // posted; the next boot takes main RAM over.
  const auto prepare = [&] {
    Board::PowerOnBoard();
    PowerOnAndRun();
    nine = NewEvent(9 * kHour);
    eleven = NewEvent(11 * kHour);
    Post(nine);
    Post(eleven);
    ten = NewEvent(10 * kHour);
    CommitAll();
    EarlySetShutdownReason(kResetShutdown);
  };
  const auto postAndCommit = [&] {
    Post(ten);
    CommitAll();
  };
  prepare();
  Board::StartCountingStores();
  postAndCommit();
  const uint64_t total = Board::StoresCounted();
  Board::StopCountingStores();
  ASSERT_GT(total, 0u);

  uint32_t withEvent = 0, withoutEvent = 0;
  for (uint64_t n = 1; n <= total; ++n) {
    SCOPED_TRACE(testing::Message() << "cut after " << n << " of " << total << " stores");
    prepare();
    Board::ArmPowerLoss(n);
    const Board::BoardStop stop = Board::RunUntilStopped(postAndCommit);
    const FailedChecksSince checks;
    Board::DisarmPowerLoss();
    // Off until 10:30 (a cut at the last store may find the work done:
    // then the device is reset).
    LetTimePass(2 * kHour + 30 * kMinute);
    ClearDebugLog();
    if (stop == Board::BoardStop::kPowerLoss) {
      harness.Reboot();
    } else {
      ASSERT_EQ(n, total) << "only the last cut may come after the work";
      ASSERT_EQ(harness.Run([] { WellKnownReset(kResetKeepingVault); }), Board::BoardStop::kWarmReset);
    }
    const std::vector<RAMReference> pending = Pending();
    const bool posted = pending.size() == 3;
    if (posted) {
      EXPECT_EQ(pending, (std::vector<RAMReference>{nine, ten, eleven}));
    } else {
      EXPECT_EQ(pending, (std::vector<RAMReference>{nine, eleven})) << "neither before nor after the post";
    }
    withEvent += posted;
    withoutEvent += !posted;
    EXPECT_TRUE(Object_Implements(ListTimer(), kTimerClass)) << "a timer of this boot";

    // 09:00 fell due while the device was off, and 10:00 when it was posted.
    const std::vector<RAMReference> recipients = FinishTheBoot();
    EXPECT_EQ(gFired, std::vector<RAMReference>(recipients.begin(), recipients.end() - 1));
    EXPECT_EQ(Pending(), std::vector<RAMReference>{eleven});
    ExpectArmedFor(11 * kHour);
    ASSERT_EQ(MainRAMHeap().CheckConsistency(2), 0u);
    checks.ExpectNone();
    ExpectEverySendAnswered();
    if (HasFailure()) break;
  }
  EXPECT_GT(withEvent, 0u);
  EXPECT_GT(withoutEvent, 0u);
  RecordProperty("Cuts", std::to_string(total));
}

}  // namespace
