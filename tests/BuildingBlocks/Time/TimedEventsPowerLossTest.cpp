// Posting a timed event in a persistent cluster and committing it, cut off
// at every store and followed by what the next boot does to the cluster and
// to the list (ReinitializeClass, then PoweringUp): the list holds the
// events in order with or without the new one, never anything else, it has
// a timer, and the first pass fires what fell due.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectWorldFixture/PowerLossSweep.h"
#include "TimeWorld.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/PersistentClusterWorld.h"

namespace {

constexpr ClassNumber kRecipientClass{1385};  // logs its TimedAction
constexpr uint32_t kHour = 3600000;
constexpr int32_t kToday = 49336;

std::vector<uint32_t> gFired;  // the recipients' first words

class TimedEventsPowerLossTest : public ::testing::Test, public persistent_test::PersistentClusterWorld,
                                 public TimeClasses {
 protected:
  using persistent_test::PersistentClusterWorld::world;

  TimedEventsPowerLossTest() : TimeClasses(persistent_test::PersistentClusterWorld::world) {
    transientCluster = plain;
    EnterTimedEventClasses(world);
    Timer_ReinitializeClass();
    Timer_ResetClass();
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4622), [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gFired.push_back(Board::Load32(Locator::Of(RAMReference(uint32_t(self))).BlockPointer()));
      return 0;
    });
    world.classes.DefineClass(kRecipientClass, {.precedence = {kHasTimedActionClass.Value(), 1},
                                                .operations = {NativeEntry(kTimedActionOperation.Value(), SystemCode(4622))}});
    world.SetFixedWords(kRecipientClass, 1);
    Board::ResetClock();
    BindOffset();
    SetLocalDateAndTime(kToday, 8 * kHour);
    // The system cluster: the persistent one.
    systemCluster = cluster;
    ReinitializeList();
    gFired.clear();
  }

  static void ReinitializeList() {
    ClassMethod(kTimedEventListClass, ClassOperationNumber(kReinitializeClassOperation.Value()));
  }
  // An event in the persistent cluster whose recipient is numbered.
  RAMReference Event(uint32_t number, uint32_t time) {
    RAMReference event = Object_NewNear(kTimedEventClass, cluster, 0);
    Time_SetDays(TimedEvent_EventTime(event), kToday);
    Time_SetMilliseconds(TimedEvent_EventTime(event), time);
    RAMReference recipient = Object_NewNear(kRecipientClass, cluster, 0);
    WriteWordField(recipient, 0, number);
    TimedEvent_SetData(event, recipient);
    return event;
  }
  static std::vector<RAMReference> Pending() {
    std::vector<RAMReference> events;
    const uint32_t count = uint32_t(ObjectMethod(iTimedEvents.Value(), kCountOperation));
    for (uint32_t i = 1; i <= count; ++i)
      events.push_back(RAMReference(uint32_t(ObjectMethod(iTimedEvents.Value(), kAtOperation, Arguments(i)))));
    return events;
  }
};

TEST_F(TimedEventsPowerLossTest, APostedEventIsInTheListInOrderOrNotAtAllAfterEveryCut) {
  RAMReference nine = Event(9, 9 * kHour), eleven = Event(11, 11 * kHour);
  TimedEventList_PostTimedEvent(iTimedEvents, nine);
  TimedEventList_PostTimedEvent(iTimedEvents, eleven);
  RAMReference ten = Event(10, 10 * kHour);
  Commit();
  const std::vector<std::byte> image = Snapshot();
  const std::vector<RAMReference> before = {nine, eleven}, after = {nine, ten, eleven};
  bool sawBefore = false, sawAfter = false;
  uint32_t cuts = 0;
  SweepPowerLosses(
      [&] {
        Restore(image);
        SetLocalDateAndTime(kToday, 8 * kHour);
      },
      [&] {
        TimedEventList_PostTimedEvent(iTimedEvents, ten);
        PersistentCluster_CommitChangesMarkingVolume(cluster);
      },
      [&](uint64_t n, bool finished) {
        SCOPED_TRACE(n);
        cuts += finished ? 0 : 1;
        Reboot();
        ReinitializeList();
        const std::vector<RAMReference> pending = Pending();
        if (pending == after) {
          sawAfter = true;
        } else {
          EXPECT_EQ(pending, before) << "neither before nor after the post";
          sawBefore = true;
        }
        EXPECT_TRUE(Object_HasObject(TimedEventList_NextEventTimer(iTimedEvents).Value()));
        // The device was off until 10:30: the first pass fires 09:00 and,
        // when it was posted, 10:00.
        SetLocalDateAndTime(kToday, 10 * kHour + 30 * 60000);
        gFired.clear();
        ObjectMethod(iTimedEvents.Value(), kPoweringUpOperation);
        Semaphore_CheckPendingRun(true);
        const std::vector<uint32_t> due = pending == after ? std::vector<uint32_t>{9, 10} : std::vector<uint32_t>{9};
        EXPECT_EQ(gFired, due);
        EXPECT_EQ(Pending(), std::vector<RAMReference>{eleven});
        EXPECT_EQ(world.heap.CheckConsistency(3), 0u);
      });
  EXPECT_TRUE(sawBefore);
  EXPECT_TRUE(sawAfter);
  EXPECT_GT(cuts, 10u);
  RecordProperty("Cuts", std::to_string(cuts));
}

}  // namespace
