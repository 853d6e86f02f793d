// The high boot over the system image, booted through the device-independent
// boot in the reboot harness: what it leaves for the user actor (the
// methods of this boot, the vault's flags of this boot cleared, a transient
// scheduler, the system cluster active, the user actor ready but not yet
// running), and its restart after a failure inside it.
#include "Boot/DeviceIndependent/HiBoot.h"

#include <gtest/gtest.h>

#include "Utilities/Random.h"

#include "Boot/DeviceIndependent/Boot.h"
#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "ObjectWorldFixture/SystemRoutineStandIns.h"
#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/RebootHarness.h"
#include "Runtime/System/System.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Runtime/System/SystemCodeWords.h"
#include "Underpinnings/Packages/DeletedReferences.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "../../Underpinnings/ObjectFramework/BootWorld.h"
#include "DeviceBoot.h"
#include "HighBootWorld.h"

namespace {

constexpr uint32_t kRSET = FourCharacterCode("RSET");

// The system object's SetBootingForOutOfMemoryWindow, failing its first
// calls: the high boot's second step on a cold boot.
uint32_t gFailuresLeft = 0;
// Counts failed calls as well as successful ones. It is an ordinary program variable, so the count
// runs on over a restart of the simulated board.
uint32_t gCalls = 0;
// The remaining count goes down before Fail raises the exception, otherwise the step would fail
// forever. With gFailuresLeft at 1, the first call fails and leaves 0, the second returns 0, and
// gCalls ends at 2.
ArgumentWord FailingSetBootingForOutOfMemoryWindow(ArgumentWord, const ArgumentWords&, uint32_t) {
  ++gCalls;
  if (gFailuresLeft != 0) {
    --gFailuresLeft;
    Fail(iCannotAllocateMemory);
  }
  return 0;
}

// The system image the build links.
class HiBootTest : public ::testing::TestWithParam<BootImage>, public HighBootWorld {
 protected:
  // Both counters are globals, so each test starts them from zero.
  HiBootTest() : HighBootWorld(GetParam()) { gFailuresLeft = gCalls = 0; }

  // Reads the vault's fields into the copy before changing some, so that those not set here go
  // back as they were read. The reason and everBooted are written whatever `on` is; the other
  // three flags follow it.
  static void SetVaultFlags(bool on) {
    VaultRecord copy = VaultWorkingCopy();
    ReadVaultFields(copy);
    copy.SetShutdownReason(kRSET);
    copy.SetFlag2(VaultRecord::everBooted, true);
    copy.SetFlag2(VaultRecord::canPreserveTransient, on);
    copy.SetFlag1(VaultRecord::informedGettingLowMemory, on);
    copy.SetFlag1(VaultRecord::rebootedForOutOfMemory, on);
    WriteVaultFields(copy);
  }

  // What every high boot leaves, whether warm or cold.
  static void ExpectReadyForTheUserActor(const char* what) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(userRunList.IsNil()) << "the methods of this boot";
    VaultRecord vault = TheVault();
    EXPECT_FALSE(vault.Flag2(VaultRecord::canPreserveTransient));
    EXPECT_FALSE(vault.Flag1(VaultRecord::informedGettingLowMemory));
    // A fatal assertion returns from this helper only, which protects the reads below it; the
    // calling test still goes on with its own checks.
    ASSERT_FALSE(iScheduler.IsNil());
    EXPECT_EQ(Object_ClassNumberOfObject(iScheduler), kSchedulerClass);
    EXPECT_EQ(Object_Cluster(iScheduler), transientCluster) << "a transient scheduler";
    // The class is checked first because the next line reads a byte at an offset that has its
    // meaning only in a package cluster.
    ASSERT_TRUE(Object_Implements(systemCluster, kPackageClusterClass));
    EXPECT_NE(ReadByteField(systemCluster, PackageClusterFields::flagsOffset) & PackageClusterFields::kActive, 0u);
    ASSERT_FALSE(iUserActor.IsNil());
    EXPECT_EQ(Object_ClassNumberOfObject(iUserActor), kUserActorClass);
    EXPECT_EQ(Actor(iUserActor).Status(), kReady) << "ready, not yet running";
    // The boot ends before the scheduler has switched to an actor, so the user actor is in the
    // scheduler's list while no actor is current.
    EXPECT_TRUE(currentActor.IsNil());
    // The user actor must be the only entry. List positions count from 1, so AtOf(iScheduler, 1)
    // is the first.
    ASSERT_EQ(list_support::CountOf(iScheduler), 1u);
    EXPECT_EQ(list_support::AtOf(iScheduler, 1), iUserActor);
    ASSERT_FALSE(inputSemaphore.IsNil());
    EXPECT_EQ(Semaphore_ReleaseCount(inputSemaphore), 0);
  }

};
INSTANTIATE_TEST_SUITE_P(Images, HiBootTest, ::testing::Values(BootImage::kLinked),
                         [](const ::testing::TestParamInfo<BootImage>& info) { return BootImageName(info.param); });

TEST_P(HiBootTest, ColdAndWarmItLeavesTheSchedulerAndTheReadyUserActorWithTheFlagsOfThisBootCleared) {
  // The counter is global and may already have run in earlier tests, so the checks compare the
  // difference: 1 after the cold boot, 2 after the warm one.
  const uint32_t cleaningsBefore = cleanReferencesToDeletedCalls;
  // Seeds with zero first, so that the nonzero seed checked below has to come from the boot.
  ReseedRandom(0);
  harness.PowerOn();
  EXPECT_EQ(hiBootRetry, 0);
  ExpectReadyForTheUserActor("cold");
  EXPECT_NE(gRandSeed, 0u) << "seeded at boot";
  EXPECT_FALSE(TheVault().Flag1(VaultRecord::rebootedForOutOfMemory));
  EXPECT_EQ(cleanReferencesToDeletedCalls - cleaningsBefore, 1u);

  // A warm restart keeps the out-of-memory boot's flag and clears the
  // others.
  SetVaultFlags(true);
  // Run returns why the board stopped. The checks after it already see the state left by the boot
  // that followed the reset.
  EXPECT_EQ(harness.Run([] { WellKnownReset(kResetKeepingVault); }), Board::BoardStop::kWarmReset);
  EXPECT_EQ(hiBootRetry, 1);
  ExpectReadyForTheUserActor("warm");
  // This flag was set with the others before the reset, and is the one ExpectReadyForTheUserActor
  // leaves out because it differs between a cold and a warm boot.
  EXPECT_TRUE(TheVault().Flag1(VaultRecord::rebootedForOutOfMemory));
  EXPECT_EQ(cleanReferencesToDeletedCalls - cleaningsBefore, 2u);
}

TEST_P(HiBootTest, AFailureInsideStartsItAgainAndOneThatKeepsComingRestartsWithItRecorded) {
  StandInSystemRoutine(SystemRoutineCode::SystemObjectCode(17), &FailingSetBootingForOutOfMemoryWindow);
  struct Case {
    const char* what;
    uint32_t failures;
    uint32_t calls;  // of the failing step, over every boot
    uint32_t boots;
  };
  // In the first case call 1 fails and call 2 succeeds within the same boot: 2 calls, 1 boot. In
  // the second, kHiBootAttempts failures use up the attempts of the first boot, and the restarted
  // boot calls the step once more, now succeeding: kHiBootAttempts + 1 calls, 2 boots.
  const Case cases[] = {
      {"one failure: the steps again from the first", 1, 2, 1},
      {"a failure every time: a restart", kHiBootAttempts, kHiBootAttempts + 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gFailuresLeft = c.failures;
    gCalls = 0;
    // BootCount runs on over the cases, so each case measures from its own start.
    const uint32_t bootsBefore = harness.BootCount();
    harness.PowerOn();
    // Without this, a nil exception could match an empty record in the comparison at the end.
    ASSERT_FALSE(iCannotAllocateMemory.IsNil());
    EXPECT_EQ(gCalls, c.calls);
    EXPECT_EQ(harness.BootCount() - bootsBefore, c.boots);
    ExpectReadyForTheUserActor(c.what);
    // Only the case that gives up and restarts is expected to leave the exception in the vault; a
    // failure overcome within the boot is not checked for one.
    if (c.boots > 1) {
      EXPECT_EQ(TheVault().Exception(), iCannotAllocateMemory.Value()) << "recorded for the next boot";
    }
  }
}

}  // namespace
