// The device's low boot cut by a power loss at each of its stores, then the
// next start through the entry. Whichever store the cut fell on, whether a
// masked section held the loss back to its end or nothing did (a reset
// line), and whichever way the cut boot and the next one were started (by
// the monitor after a reset, or by the system's own restart), the next boot
// finds a valid vault, marks it as booting and brings the tests' image up
// to its main loop, which closes the boot in the vault; where the monitor
// started neither boot, a word of the vault that no boot writes is what it
// was before the cut.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Boot/Device/BootOstra.h"
#include "Boot/Device/MipsBuildVersion.h"
#include "Boot/DeviceIndependent/Boot.h"
#include "Boot/DeviceIndependent/HiBoot.h"
#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/MemoryDevices/MemoryDevice.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/StoreHook.h"
#include "Platform/Board/SystemControllerPower.h"
#include "Runtime/Vault/Vault.h"
#include "SystemImageFixture/DeviceStart.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace {

constexpr uint32_t kPOFF = FourCharacterCode("POFF");
constexpr uint32_t kRSET = FourCharacterCode("RSET");
// A vault word that only its writers change, no boot.
constexpr uint32_t kUserStackMark = 0x10000040;

// The main loop's doze with nothing to come: the scheduler hands the
// processor back and the entry's pass returns.
bool NothingWillCome() { return false; }

bool StartedByMonitorFlagLeft() {
  const Address power = Board::kSystemControllerRegisterBlock + Board::kPowerControlRegister;
  return (Board::LoadRegister(power) & Board::kStartedByMonitorBit) != 0;
}

class LowBootSweepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_start::SystemImageOnce(&InstallMemoryDeviceRoutines);
    static const bool hiBoot = [] {
      InstallHiBootRoutines();
      UseHiBoot();
      return true;
    }();
    ASSERT_TRUE(hiBoot);
    PowerStandIn::SetDozeWait(&NothingWillCome);
  }
  void TearDown() override { PowerStandIn::SetDozeWait(nullptr); }

  // A system brought up from power-on and switched off in order, then the
  // restart whose low boot is cut, up to the low boot.
  static void BootedSwitchedOffAndRestarting(bool startedByMonitor) {
    Board::PowerOnBoard();
    InitStackArena(Board::kActorStackArena.base, kActorStackArenaSize);
    ResetActorSwitch();
    device_start::PrepareBoardForTheSystem(true);
    BootTavelOnce();
    ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
    const VaultRecord copy = VaultWorkingCopy();
    ReadVaultFields(copy);
    copy.SetShutdownReason(kPOFF);
    copy.SetUsp(kUserStackMark);
    WriteVaultFields(copy);
    Board::RestartBoard();
    device_start::PrepareBoardForTheSystem(startedByMonitor);
    Board::SetKernelRegister(&WellKnownReset);
    Board::WriteCause(0);
    Board::WriteStatus(kBootStatus);
  }

  // The system's own reset through the kernel register comes back through
  // the entry: the board restarts with RAM kept, and the next pass takes the
  // vault's reason (the closed boot's) and brings the image up again.
  static void ExpectAResetThroughTheKernelRegisterToBootAgainThroughTheEntry() {
    BootedSwitchedOffAndRestarting(false);
    Board::RebootHarness harness{[] {
      device_start::PrepareBoardForTheSystem(false);
      BootTavelOnce();
    }};
    harness.Reboot();
    ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
    ASSERT_EQ(Board::KernelRegister(), &WellKnownReset);
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
    Board::SetKernelRegister(nullptr);
    shutdownReason = 0;
    EXPECT_EQ(harness.Run([] { WellKnownReset(kResetClearingEnteredBoot); }), Board::BoardStop::kWarmReset);
    EXPECT_EQ(harness.BootCount(), 2u);
    EXPECT_EQ(Board::KernelRegister(), &WellKnownReset) << "the entry loaded the kernel register";
    EXPECT_EQ(shutdownReason, kRSET) << "the low boot took the vault's reason";
    EXPECT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
    EXPECT_TRUE(VaultIsValid());
    EXPECT_EQ(TheVault().Usp(), kUserStackMark);
  }
};

// One test, so that a run of the whole program boots in one world: a
// second test in the same process finds a world whose first cold boot
// stops short, which is not explained yet.
TEST_F(LowBootSweepTest, AResetAndACutAtAnyStoreOfTheLowBootEndWithAValidVaultAndABootedSystem) {
  ExpectAResetThroughTheKernelRegisterToBootAgainThroughTheEntry();
  const struct {
    const char* name;
    bool cutBootByMonitor;
    bool unmaskable;
    bool nextBootByMonitor;
  } cases[] = {
      {"a restart cut where no masked section holds it, restarted again", false, true, false},
      {"a restart cut by an ordinary loss, restarted again", false, false, false},
      {"a restart cut, then the monitor's start", false, true, true},
      {"the monitor's start cut, then a restart", true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BootedSwitchedOffAndRestarting(c.cutBootByMonitor);
    Board::StartCountingStores();
    NonPatchableLoBoot();
    const uint64_t stores = Board::StoresCounted();
    Board::StopCountingStores();
    ASSERT_GT(stores, 34u) << "at least the vault's write";
    uint32_t runs = 0, vaultsKept = 0;
    for (uint64_t n = 0; n < stores; n += kLongSweepStride, ++runs) {
      SCOPED_TRACE("cut at store " + std::to_string(n) + " of " + std::to_string(stores));
      BootedSwitchedOffAndRestarting(c.cutBootByMonitor);
      if (c.unmaskable) {
        Board::ArmUnmaskablePowerLoss(n);
      } else {
        Board::ArmPowerLoss(n);
      }
      ASSERT_EQ(Board::RunUntilStopped(&NonPatchableLoBoot), Board::BoardStop::kPowerLoss);
      Board::DisarmPowerLoss();
      const FailedChecksSince checks;
      Board::RebootHarness next{[&] {
        device_start::PrepareBoardForTheSystem(c.nextBootByMonitor);
        BootTavelOnce();
      }};
      next.Reboot();
      EXPECT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
      EXPECT_FALSE(StartedByMonitorFlagLeft());
      EXPECT_TRUE(VaultIsValid());
      EXPECT_EQ(TheVault().VaultWriteInProgress(), 0u);
      EXPECT_EQ(TheVault().ShutdownReason(), kRSET) << "the boot closed";
      EXPECT_FALSE(TheVault().Flag1(VaultRecord::enteredBoot));
      if (!c.cutBootByMonitor && !c.nextBootByMonitor) {
        EXPECT_EQ(TheVault().Usp(), kUserStackMark) << "the vault's words survive the cut";
      }
      if (TheVault().Usp() == kUserStackMark) ++vaultsKept;
      checks.ExpectNone("after the next boot");
    }
    if (!c.cutBootByMonitor && !c.nextBootByMonitor) {
      EXPECT_EQ(vaultsKept, runs);
    }
  }
}

}  // namespace
