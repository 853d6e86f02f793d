// The boot and the collector, through the device boot: what the high boot
// leaves of references to destroyed objects (a committed object of main RAM
// destroyed and the destruction committed, then a warm boot: the field of
// another committed object that named it is nil, no transient object of the
// last run is left, and the boot reports no failed check), and the
// housekeeping timer that the class's reinitialisation brings.
#include <gtest/gtest.h>

#include <vector>

#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "../../Underpinnings/ObjectFramework/BootChangesWorld.h"
#include "HighBootWorld.h"

namespace {

using namespace boot_changes;

bool Present(RAMReference object) { return StateOf(object).present; }

// The image the build links.
class CollectorAtBootTest : public ::testing::Test, public HighBootWorld {
 protected:
  CollectorAtBootTest() : HighBootWorld(BootImage::kLinked) {}
};

TEST_F(CollectorAtBootTest, AFieldNamingADestroyedCommittedObjectReadsNilAfterAWarmBoot) {
  harness.PowerOn();
  const RAMReference destroyed = KeptList({});
  const RAMReference kept = KeptList({});
  const RAMReference holder = KeptList({destroyed, kept});
  Commit(VolumeCluster());
  Object_Destroy(destroyed);
  Commit(VolumeCluster());
  ASSERT_FALSE(Present(destroyed));
  // Before the boot the holder still names the destroyed object.
  ASSERT_EQ(Elements(holder), (std::vector<RAMReference>{destroyed, kept}));
  const RAMReference transient = Object_NewTransient(kObjectListClass, 0);
  for (RAMReference element : {kept, holder})
    ObjectMethod(transient.Value(), kAddUniqueOperation, Arguments(element.Value()));
  const ObjectState transientState = StateOf(transient);

  ShutDownInOrder(kPowerOffShutdown);
  // What finishing the boot would have recorded: this device has booted,
  // so the next boot takes main RAM over.
  VaultRecord vault = VaultWorkingCopy();
  ReadVaultFields(vault);
  vault.SetFlag2(VaultRecord::everBooted, true);
  WriteVaultFields(vault);
  const FailedChecksSince checks;
  ASSERT_EQ(harness.Run(&WarmReset), Board::BoardStop::kWarmReset);
  checks.ExpectNone("during the warm boot");

  EXPECT_EQ(Elements(holder), (std::vector<RAMReference>{nilObject, kept}));
  EXPECT_EQ(Locator::Of(holder).Generation(), Locator::kGenerationCommitted);
  EXPECT_TRUE(Present(kept));
  // Its locator may serve an object of the new boot, but not it.
  EXPECT_NE(StateOf(transient), transientState) << "no transient object outlives the boot";
  ExpectTablesSound(VolumeCluster());
}

TEST_F(CollectorAtBootTest, TheHousekeepingTimerIsMadeByTheNextUserRunSoonPassAndArmed) {
  harness.PowerOn();
  // The high boot reinitialised every class of the image, the collector's
  // among them: that only scheduled the timer's making.
  ASSERT_FALSE(ClassListEntry(kGarbageCollectorClass).IsNil()) << "the collector's class is in the image";
  EXPECT_TRUE(garbageCollectionTimer.IsNil()) << "not before the pass";
  Semaphore_CheckPendingRun(true);
  ASSERT_TRUE(Object_HasObject(garbageCollectionTimer.Value()));
  EXPECT_EQ(Object_ClassNumberOfObject(garbageCollectionTimer), kTimerClass);
  EXPECT_EQ(Object_Cluster(garbageCollectionTimer), transientCluster);
  const TimerQueueElem element = QueuedTimerElement(garbageCollectionTimer);
  ASSERT_FALSE(element.IsNil()) << "armed";
  EXPECT_EQ(element.Deadline() - element.Entered(), uint64_t(garbageCollectionTimerInterval));
  // Firing arms it again.
  GarbageCollectionTimerFired();
  EXPECT_FALSE(QueuedTimerElement(garbageCollectionTimer).IsNil());
  // An interval of 0 (a damaged setting) arms it no sooner than the least
  // period, so that it cannot fire at every pass of the loop.
  const uint32_t interval = garbageCollectionTimerInterval;
  garbageCollectionTimerInterval = 0;
  GarbageCollectionTimerFired();
  const TimerQueueElem rearmed = QueuedTimerElement(garbageCollectionTimer);
  garbageCollectionTimerInterval = interval;
  ASSERT_FALSE(rearmed.IsNil());
  EXPECT_EQ(rearmed.Deadline() - rearmed.Entered(), uint64_t(kLeastHousekeepingInterval));
}

}  // namespace
