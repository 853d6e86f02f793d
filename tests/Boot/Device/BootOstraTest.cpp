// The device's low boot and device-dependent boot over the board model: the
// monitor flag, the vault's states, the power check, the stage hooks and
// the state that outlives the data re-initialisation.
#include "Boot/Device/BootOstra.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <string>
#include <vector>

#include "Boot/Device/MemorySize.h"
#include "Boot/Device/MipsBuildVersion.h"
#include "Hardware/Basics/CardSlotState.h"
#include "Hardware/Basics/ExceptionServerOstra.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/PowerGoodTransition.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemControllerPower.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/MemoryManager/PowerFailSafeBackupStream.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "monitor/NormalInterrupt.h"
#include "monitor/excepthand.h"
#include "TestSupport/OutputCapture.h"

namespace {

const Address kSource = Board::kMainRAM.base + 0x400;   // a vault record written elsewhere
const Address kVectors = Board::kMainRAM.base + 0x800;  // transition vectors of the hooks
// The tests only store this address in the backup stream and compare it after the boot; none of
// them writes a heap record there.
const Address kHeapRecord = Board::kMainRAM.base + 0x1000;
constexpr uint32_t kSLEE = FourCharacterCode("SLEE");

// The register offsets in these tests count from the system controller's block, so loads and
// stores go through this sum. Board::LatchInterrupt is given the bare offset instead.
Address Controller(uint32_t offset) { return Board::kSystemControllerRegisterBlock + offset; }
uint32_t Read(uint32_t offset) { return Board::LoadRegister(Controller(offset)); }
void Write(uint32_t offset, uint32_t value) { Board::StoreRegister(Controller(offset), value); }

// An interrupt set's enable register lies a fixed distance behind its status register, so this too
// is an offset for Read and Write, not an address.
constexpr uint32_t kInterrupt6Enable = Board::kInterrupt6Register + Board::kInterruptEnableDistance;

class BootOstraTest : public ::testing::Test {
 protected:
  // The power-good bit has to be set before a test calls NonPatchableLoBoot, which otherwise ends
  // in Board::PowerLoss. One test also calls this by hand to give each pass of its loop a newly
  // powered board.
  void SetUp() override {
    Board::PowerOnBoard();
    ResetMonitorData();
    Write(Board::kPowerControlRegister, Board::kPowerControlPowerGoodBit);
  }
  void TearDown() override {
    ResetMonitorData();
    Board::RestartBoard();
  }

  // A valid vault that last shut down to sleep, with the flags given.
  static void WriteValidVault(bool enteredBoot) {
    // The fields are read into the working copy first, so whatever is not set here keeps the value
    // the vault already held. Nothing reaches the vault until WriteVaultFields.
    const VaultRecord copy = VaultWorkingCopy();
    ReadVaultFields(copy);
    copy.SetShutdownReason(kSLEE);
    copy.SetFlag1(VaultRecord::enteredBoot, enteredBoot);
    WriteVaultFields(copy);
  }
  static void FillBackupStream(uint8_t value) {
    for (uint32_t i = 0; i < kBackupStreamBytes; ++i) Board::Store8(Board::kBackupStreamAddress + i, value);
  }
  static bool BackupStreamIs(uint8_t value) {
    for (uint32_t i = 0; i < kBackupStreamBytes; ++i)
      if (Board::Load8(Board::kBackupStreamAddress + i) != value) return false;
    return true;
  }
  // Tells whether the boot emptied the vault and then marked it as entered. The flag byte must
  // equal enteredBoot exactly, so a reEnteredBoot bit left beside it also fails.
  static bool VaultZeroExceptEnteredBoot() {
    for (uint32_t i = 0; i < VaultRecord::size; ++i) {
      const uint8_t byte = Board::Load8(Board::kVaultAddress + i);
      // The four checksum bytes depend on the flag byte and need not be zero, so they are skipped
      // here and judged by VaultIsValid at the end.
      if (i == VaultRecord::checksumOffset.offset || i == VaultRecord::checksumOffset.offset + 1 ||
          i == VaultRecord::checksumOffset.offset + 2 || i == VaultRecord::checksumOffset.offset + 3)
        continue;
      if (i == VaultRecord::flags1Offset.offset) {
        if (byte != VaultRecord::enteredBoot) return false;
      } else if (byte != 0) {
        return false;
      }
    }
    return VaultIsValid();
  }
};

// The vault starts out valid and the stream full of 0x5A, so finding both empty afterwards can
// only be the work of the boot.
TEST_F(BootOstraTest, AStartFromTheMonitorBeginsWithAnEmptyVaultAndNoBackup) {
  WriteValidVault(false);
  FillBackupStream(0x5A);
  // Bit 0 has no part in the start; it is set to show that consuming the monitor flag leaves the
  // register's other bits alone.
  Write(Board::kPowerControlRegister, Board::kPowerControlPowerGoodBit | Board::kStartedByMonitorBit | 0x1);
  // The extra 0x8 is a pending interrupt that is no power-good transition. It must still be
  // latched after the boot, which a plain clearing of the whole register would break.
  Board::LatchInterrupt(Board::kInterrupt5StatusRegister, kPowerGoodTransitionBits | 0x8);
  Write(kInterrupt6Enable, 0x1);

  NonPatchableLoBoot();

  EXPECT_TRUE(VaultZeroExceptEnteredBoot());
  EXPECT_TRUE(BackupStreamIs(0));
  EXPECT_EQ(Read(Board::kPowerControlRegister), Board::kPowerControlPowerGoodBit | 0x1) << "the monitor flag consumed";
  EXPECT_EQ(Read(Board::kInterrupt5StatusRegister), 0x8u) << "only the power-good transitions cleared";
  // The boot adds 0x8000 to the 0x1 enabled beforehand, so it must combine its bit with the
  // register and not overwrite it.
  EXPECT_EQ(Read(kInterrupt6Enable), 0x8001u);
  EXPECT_EQ(InstalledNormalInterrupt(), &EarlyPwrOKTransitionFromMonitor);
  EXPECT_EQ(shutdownReason, 0u) << "the empty vault's reason";
  EXPECT_EQ(builtinRAMSize, 0x400000u);
}

// Crosses three vault states with the monitor flag. Without the flag a valid vault is kept, a bad
// one is emptied and an interrupted write is completed; with the flag the vault ends up empty
// whatever its state was.
TEST_F(BootOstraTest, TheVaultAfterTheLowBootByItsStateAndTheMonitorFlag) {
  enum class Vault { kValid, kBadChecksum, kWriteInterrupted };
  struct Case {
    const char* name;
    Vault vault;
    bool monitor;
    bool enteredBootBefore;
    uint32_t reason;        // the vault's shutdownReason after the boot
    bool streamKept;
  };
  // The reason tells which record won: SLEE is the old vault, RSET the record that was being
  // copied in, and 0 an emptied vault. The backup stream is kept in exactly the rows where the
  // reason is not 0.
  const Case cases[] = {
      {"valid", Vault::kValid, false, false, kSLEE, true},
      {"valid, booting before", Vault::kValid, false, true, kSLEE, true},
      {"bad checksum", Vault::kBadChecksum, false, true, 0, false},
      {"write interrupted", Vault::kWriteInterrupted, false, true, FourCharacterCode("RSET"), true},
      {"valid, monitor", Vault::kValid, true, true, 0, false},
      {"bad checksum, monitor", Vault::kBadChecksum, true, false, 0, false},
      {"write interrupted, monitor", Vault::kWriteInterrupted, true, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own power-on, since the boot before it consumed the monitor flag and
    // left marks in the vault.
    Board::PowerOnBoard();
    Write(Board::kPowerControlRegister,
          Board::kPowerControlPowerGoodBit | (c.monitor ? Board::kStartedByMonitorBit : 0));
    WriteValidVault(c.enteredBootBefore);
    FillBackupStream(0x5A);
    // Changes a word without recomputing the checksum, so the stored sum no longer fits the
    // fields.
    if (c.vault == Vault::kBadChecksum) Board::Store32(Board::kVaultAddress + 0x4, 0x12345678);
    if (c.vault == Vault::kWriteInterrupted) {
      // A record with another reason was being copied in; the copy stopped
      // after its first word.
      VaultRecord record(kSource);
      // The source record starts as a copy of the vault, enteredBoot included, which is why this
      // case also ends with reEnteredBoot set when the copy is completed.
      ReadVaultFields(record);
      record.SetShutdownReason(FourCharacterCode("RSET"));
      // The checksum is computed after the reason is changed; computed earlier it would not match
      // the record the boot has to finish copying.
      record.SetWord(VaultRecord::checksumOffset, CalculateChecksum(record));
      // The in-progress field holds the address of the source record, which lets the boot find it
      // and repeat the copy. The next store puts the new checksum over the old fields, so the
      // vault by itself is inconsistent at this point.
      Board::Store32(Board::kVaultAddress + VaultRecord::vaultWriteInProgressOffset, kSource.Value());
      Board::Store32(Board::kVaultAddress, record.Checksum());
    }
    // The boot moves a previous enteredBoot into reEnteredBoot before marking its own entry. An
    // emptied vault has no earlier mark to move: "valid, booting before" expects true, while
    // "valid, monitor" expects false although the flag was set.
    const bool oldEnteredBoot = c.vault != Vault::kBadChecksum && !c.monitor && c.enteredBootBefore;

    NonPatchableLoBoot();

    EXPECT_TRUE(VaultIsValid());
    EXPECT_EQ(TheVault().ShutdownReason(), c.reason);
    EXPECT_EQ(shutdownReason, c.reason);
    EXPECT_TRUE(TheVault().Flag1(VaultRecord::enteredBoot));
    EXPECT_EQ(TheVault().Flag1(VaultRecord::reEnteredBoot), oldEnteredBoot);
    EXPECT_TRUE(BackupStreamIs(c.streamKept ? 0x5A : 0));
    EXPECT_EQ(InstalledNormalInterrupt() != nullptr, c.monitor);
    // Drops the early interrupt handler a monitor start installed, so that the next case's check
    // for a handler sees only its own boot.
    ResetMonitorData();
  }
}

TEST_F(BootOstraTest, PowerNotGoodShutsDownBeforeTheVaultIsTouched) {
  WriteValidVault(false);
  // An attached adapter does not stand in for the power-good bit: with only this bit set the boot
  // still shuts down.
  Write(Board::kPowerControlRegister, Board::kAdapterAttachedBit);
  // Starts from another reason so that the EMER found afterwards must have been written by the
  // boot itself.
  shutdownReason = kSLEE;
  EXPECT_THROW(NonPatchableLoBoot(), Board::PowerLoss);
  EXPECT_EQ(shutdownReason, FourCharacterCode("EMER")) << "the reason until the vault is read";
  Board::RestartBoard();
  EXPECT_FALSE(TheVault().Flag1(VaultRecord::enteredBoot));
  EXPECT_EQ(builtinRAMSize, 0u);
}

// The hooks' stand-ins count their calls and keep the global pointer given.
uint32_t gHookCalls = 0;
uint32_t gHookGlobalPointer = 0;
ArgumentWord CountingHook(ArgumentWord, const ArgumentWords&, uint32_t globalPointer) {
  ++gHookCalls;
  gHookGlobalPointer = globalPointer;
  return 0;
}
constexpr CodeWord kHookCode = SystemCode(7250);

TEST_F(BootOstraTest, AHookWordReplacesItsStage) {
  ASSERT_TRUE(NativeCodeTable::RegisterSystemRoutine(kHookCode, &CountingHook));
  // A transition vector is two words, the code and then the global pointer. The hook must be
  // called with the second word, 0x00C0FFEE, as its global pointer.
  Board::Store32(kVectors, kHookCode);
  Board::Store32(kVectors + 4, 0x00C0FFEE);
  // DeviceDependentBoot copies the latched wake interrupts into their mirrors. With 0x44 pending,
  // a mirror that stays 0 proves that the hook ran in place of the stage and not in addition to
  // it.
  Board::LatchInterrupt(Board::kInterrupt1Register, 0x44);
  struct Case {
    bool dependent;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.dependent ? "device-dependent" : "device-independent");
    gHookCalls = 0;
    gHookGlobalPointer = 0;
    wakeInterrupt1mirror = 0;
    const VaultRecord copy = VaultWorkingCopy();
    ReadVaultFields(copy);
    // Only the hook under test is set and the other is zeroed, which on the second pass also
    // removes the hook left by the first.
    copy.SetDeviceDependentBootHook(c.dependent ? kVectors.Value() : 0);
    copy.SetDeviceIndependentBootHook(c.dependent ? 0 : kVectors.Value());
    WriteVaultFields(copy);
    if (c.dependent) {
      CallDeviceDependentBoot();
      EXPECT_EQ(wakeInterrupt1mirror, 0u) << "DeviceDependentBoot did not run";
    } else {
      CallDeviceIndependentBoot();
    }
    EXPECT_EQ(gHookCalls, 1u);
    EXPECT_EQ(gHookGlobalPointer, 0x00C0FFEEu);
  }
  // The table of native code outlives the fixture, so the routine is taken out again by
  // registering a null pointer.
  NativeCodeTable::RegisterSystemRoutine(kHookCode, nullptr);
}

// The entry's stand-in stages: what the processor showed when each ran.
struct StageSight {
  uint32_t status;
  uint32_t cause;
};
std::vector<StageSight> gDependentStages;
uint32_t gIndependentStages = 0;
// Records the registers instead of checking them here, so that the test can compare every boot's
// values once BootTavel has ended.
ArgumentWord DependentStage(ArgumentWord, const ArgumentWords&, uint32_t) {
  gDependentStages.push_back({Board::ReadStatus(), Board::ReadCause()});
  return 0;
}
// Simply returning lets the boot go on to the hand-over, from which the scheduler comes back
// because there is nothing for it to run.
ArgumentWord IndependentStage(ArgumentWord, const ArgumentWords&, uint32_t) {
  ++gIndependentStages;
  EXPECT_FALSE(InUserMode()) << "the boot runs in supervisor mode";
  return 0;
}
constexpr CodeWord kDependentStageCode = SystemCode(7600);
constexpr CodeWord kIndependentStageCode = SystemCode(7601);

// An exception the system does not serve goes through its dispatcher to
// the monitor with the system's reset in the kernel register. A monitor
// that started the system hands it back there with a0 = 1, and the restart
// keeps the vault as it is; in a world the monitor never started, the
// stand-in resets with flag 0, which clears enteredBoot.
TEST_F(BootOstraTest, AnExceptionTheSystemDoesNotServeRestartsItKeepingTheVaultOnceTheMonitorRuns) {
  for (const bool monitorStarted : {true, false}) {
    SCOPED_TRACE(monitorStarted ? "the monitor started the system" : "no monitor");
    // Called by hand because the framework runs it once per test, not once per pass; the second
    // pass would otherwise inherit the first one's vault and registers.
    SetUp();
    WriteValidVault(true);
    ExceptionServer::InstallHardwareExceptionVectors();
    Monitor::client_regs[Monitor::R_STATE] = monitorStarted ? Monitor::kClientRunning : 0;
    // Both the a0 slot and the kernel register are cleared first, so the 1 and the reset routine
    // found later must have been put there while the exception was handled.
    Monitor::client_regs[Monitor::R_A0] = 0;
    Board::SetKernelRegister(nullptr);
    std::string log;
    {
      testsupport::OutputCapture capture;
      EXPECT_THROW(Board::TakeException(Board::kExceptionBreakpoint, 0x9FC00400), Board::WarmReset);
      log = capture.text();
    }
    EXPECT_NE(log.find("a breakpoint"), std::string::npos) << log;
    EXPECT_EQ(Board::KernelRegister(), &WellKnownReset);
    EXPECT_EQ(TheVault().Flag1(VaultRecord::enteredBoot), monitorStarted);
    EXPECT_EQ(Monitor::client_regs[Monitor::R_A0], monitorStarted ? 1u : 0u);
    // The vector was installed by this pass and is removed so that a later exception does not
    // reach the system's dispatcher.
    Board::SetExceptionVector(nullptr);
  }
}

// The path is low boot, both stages through their hooks, hand-over, return, a second boot the same
// way, a second return, and then the monitor, whose reset ends BootTavel with Board::WarmReset.
TEST_F(BootOstraTest, TheEntryBootsWithItsStatusAndGoesToTheMonitorWhenTheSchedulerComesBackTwice) {
  ASSERT_TRUE(NativeCodeTable::RegisterSystemRoutine(kDependentStageCode, &DependentStage));
  ASSERT_TRUE(NativeCodeTable::RegisterSystemRoutine(kIndependentStageCode, &IndependentStage));
  // The two vectors lie 8 bytes apart because each takes two words. Their global pointer words are
  // not written, as neither stage uses the pointer.
  Board::Store32(kVectors, kDependentStageCode);
  Board::Store32(kVectors + 8, kIndependentStageCode);
  WriteValidVault(false);
  {
    const VaultRecord copy = VaultWorkingCopy();
    ReadVaultFields(copy);
    copy.SetDeviceDependentBootHook(kVectors.Value());
    copy.SetDeviceIndependentBootHook((kVectors + 8).Value());
    WriteVaultFields(copy);
  }
  gDependentStages.clear();
  gIndependentStages = 0;
  Board::WriteStatus(0x0000FF3E);  // whatever the restart left
  // A pending software request gives the entry something to clear: both stage runs must see a
  // cause of 0 and the boot's own status, not the values left here.
  Board::WriteCause(Board::kCauseSoftwareRequests);

  std::string log;
  {
    testsupport::OutputCapture capture;
    EXPECT_THROW(BootTavel(), Board::WarmReset);
    log = capture.text();
  }

  ASSERT_EQ(gDependentStages.size(), 2u) << "one boot, and one more after the first return";
  for (const StageSight& sight : gDependentStages) {
    EXPECT_EQ(sight.status, kBootStatus);
    EXPECT_EQ(sight.cause, 0u);
  }
  EXPECT_EQ(gIndependentStages, 2u);
  EXPECT_NE(log.find("the scheduler came back twice in a row"), std::string::npos) << log;
  EXPECT_TRUE(InUserMode()) << "the monitor was entered from the hand-over, in user mode";
  EXPECT_EQ(Board::KernelRegister(), &WellKnownReset);
  EXPECT_FALSE(TheVault().Flag1(VaultRecord::enteredBoot)) << "the monitor reset through the kernel register";
  NativeCodeTable::RegisterSystemRoutine(kDependentStageCode, nullptr);
  NativeCodeTable::RegisterSystemRoutine(kIndependentStageCode, nullptr);
}

// The hand-over returns here, as in the entry test, so its effect on the status can be read
// directly. It must add the user-mode bits and leave the interrupt mask as it was.
TEST_F(BootOstraTest, TheHandOverToTheSchedulerGoesOnInUserModeWithTheMaskUnchanged) {
  Board::WriteStatus(kBootStatus);
  GiveControlToScheduler();
  EXPECT_EQ(Board::ReadStatus(), kBootStatus | kModeUserMode);
  // SetSupervisorMode answers with the mode before the switch, cut down to the mode word's bits,
  // so the mask is absent from the expected value.
  EXPECT_EQ(SetSupervisorMode(), (kBootStatus & kModeWordBits) | kModeUserMode) << "from user mode, bit 1 is set";
}

// A system global off the list: the re-initialisation gives it its
// load-time value again.
TAVEL_SYSTEM_GLOBAL constinit uint32_t gOffTheList = 7;

TEST_F(BootOstraTest, TheDataReinitialisationKeepsItsListAndTheWakeMirrors) {
  // The statuses lie just outside and just inside the restore range of 20 to 23. The values
  // checked here must survive on both sides of it.
  for (const uint8_t backupStatus : {19, 20, 23, 24}) {
    SCOPED_TRACE(int(backupStatus));
    Board::PowerOnBoard();
    Write(Board::kPowerControlRegister, Board::kPowerControlPowerGoodBit);
    WriteValidVault(false);
    // The low boot has to run first: it sets the shutdown reason and the RAM size that the
    // re-initialisation is then expected to keep.
    NonPatchableLoBoot();
    // The whole stream is filled before its two fields are set, since filling afterwards would
    // overwrite them.
    FillBackupStream(0x11);
    gBackupStream().SetBackupStatus(backupStatus);
    gBackupStream().SetMyRAMHeap(RAMHeap(kHeapRecord));
    const std::array<uint32_t, 5> latched = {0x1, 0x20, 0x300, 0x4000, 0x50000};
    // The five registers are 4 bytes apart, so k = 2 latches 0x300 at the first register plus 8.
    // Each has a different value, so mirrors that were swapped would show.
    for (uint32_t k = 0; k < 5; ++k) Board::LatchInterrupt(Board::kInterrupt1Register + 4 * k, latched[k]);
    gOffTheList = 0xDEAD;
    DeviceDependentBoot();

    EXPECT_EQ(gOffTheList, 7u);
    EXPECT_EQ(builtinRAMSize, 0x400000u);
    EXPECT_EQ(shutdownReason, kSLEE);
    EXPECT_EQ(gBackupStream().BackupStatus(), backupStatus);
    EXPECT_EQ(gBackupStream().MyRAMHeap().GetAddress(), kHeapRecord);
    // The stream's last byte is checked so that a kept run that is too short fails even when both
    // fields survive.
    EXPECT_EQ(Board::Load8(Board::kBackupStreamAddress + kBackupStreamBytes - 1), 0x11u);
    const std::array<uint32_t, 5> mirrors = {wakeInterrupt1mirror, wakeInterrupt2mirror, wakeInterrupt3mirror,
                                             wakeInterrupt4mirror, wakeInterrupt5mirror};
    EXPECT_EQ(mirrors, latched);
  }
}

// A slot's state byte outlives the re-initialisation only while its early
// check found the matching card; the check states always do.
TEST_F(BootOstraTest, ASlotKeepsItsStateByteOnlyForAMatchingCard) {
  constexpr auto kMatching = EarlyCardCheckState::kMatchingCard;
  constexpr auto kPresent = EarlyCardCheckState::kCardPresent;
  constexpr auto kNotChecked = EarlyCardCheckState::kSlotNotChecked;
  constexpr auto kNotIntegratable = EarlyCardCheckState::kCardNotIntegratable;
  struct Row {
    EarlyCardCheckState slot1, slot2;
    uint16_t after;
  };
  // In the state word 0x0302 the low byte, 0x02, belongs to slot 1 and the high byte, 0x03, to
  // slot 2. A match in slot 1 alone therefore leaves 0x0002, and one in slot 2 alone leaves
  // 0x0300.
  const Row rows[] = {
      {kMatching, kPresent, 0x0002},
      {kPresent, kMatching, 0x0300},
      {kMatching, kMatching, 0x0302},
      {kNotChecked, kNotIntegratable, 0x0000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << int(row.slot1) << ", " << int(row.slot2));
    SetCardCheckState(1, row.slot1);
    SetCardCheckState(2, row.slot2);
    SetCardSlotState(0x0302);
    // Called directly and not through DeviceDependentBoot, which would reset the check states
    // before they could decide anything.
    ReinitializeSystemData();
    EXPECT_EQ(CardSlotState(), row.after);
    EXPECT_EQ(CardCheckState(1), row.slot1);
    EXPECT_EQ(CardCheckState(2), row.slot2);
  }
}

// The device-dependent boot resets the check states before it keeps
// anything: a boot that does not resume finds every slot's state fresh.
TEST_F(BootOstraTest, TheDeviceDependentBootStartsEverySlotUnchecked) {
  WriteValidVault(false);
  NonPatchableLoBoot();
  // With both slots matching, the re-initialisation alone would keep 0x0302. Reading 0 afterwards
  // shows that the check states were reset before it and not after.
  SetCardCheckState(1, EarlyCardCheckState::kMatchingCard);
  SetCardCheckState(2, EarlyCardCheckState::kMatchingCard);
  SetCardSlotState(0x0302);
  DeviceDependentBoot();
  EXPECT_EQ(CardCheckState(1), EarlyCardCheckState::kSlotNotChecked);
  EXPECT_EQ(CardCheckState(2), EarlyCardCheckState::kSlotNotChecked);
  EXPECT_EQ(CardSlotState(), 0u);
}

// The RAM heap record the backup stream points to (the main heap's, in the
// system globals block) outlives the re-initialisation only while a system
// restore is under way (statuses 20 to 23); the slot's bytes behind the
// 964 never do.
TEST_F(BootOstraTest, TheHeapRecordOutlivesTheReinitialisationOnlyWhileARestoreIsUnderWay) {
  const std::pair<uint8_t, bool> rows[] = {{19, false}, {20, true}, {23, true}, {24, false}};
  for (const auto& [backupStatus, survives] : rows) {
    SCOPED_TRACE(int(backupStatus));
    // Fills the whole holder, not just the record, so that the bytes behind the record can be seen
    // to be cleared too.
    for (uint32_t i = 0; i < Board::kMainRAMHeapHolderSize; ++i)
      Board::Store8(Board::kMainRAMHeapHolderAddress + i, 0x5A);
    gBackupStream().SetBackupStatus(backupStatus);
    gBackupStream().SetMyRAMHeap(RAMHeap(Board::kMainRAMHeapHolderAddress));
    ReinitializeSystemData();
    // Counting the surviving bytes makes a partly kept record fail in either direction: the sum
    // must be the full record size or 0.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < kBootRAMHeapRecordBytes; ++i)
      kept += Board::Load8(Board::kMainRAMHeapHolderAddress + i) == 0x5A ? 1 : 0;
    EXPECT_EQ(kept, survives ? kBootRAMHeapRecordBytes : 0u);
    for (uint32_t i = kBootRAMHeapRecordBytes; i < Board::kMainRAMHeapHolderSize; ++i)
      ASSERT_EQ(Board::Load8(Board::kMainRAMHeapHolderAddress + i), 0u) << "holder byte " << i;
    EXPECT_EQ(gBackupStream().BackupStatus(), backupStatus);
  }
}

// Every byte of the system globals block poisoned after the low boot: after
// the device-dependent boot only the kept runs still hold the poison, and
// every other byte (the block holds only zeroed data, the early check states
// reset) reads 0; the host's system globals read their initial values.
TEST_F(BootOstraTest, EveryOtherByteOfTheSystemsDataReadsItsInitialValueAfterTheRestart) {
  constexpr uint8_t kPoison = 0xA5;
  WriteValidVault(false);
  NonPatchableLoBoot();
  // The poison goes in between the two boots, so a byte that reads 0 later was cleared by the
  // device-dependent boot and not left over from power-on.
  for (Address a = Board::kSystemGlobals.base; a < Board::kSystemGlobals.End(); a = a + 1) Board::Store8(a, kPoison);
  // The poisoned status byte is 0xA5, or 165, which is outside 20 to 23. The heap record is
  // therefore not among the kept runs below.
  ASSERT_FALSE(SystemRestoreUnderWay(gBackupStream().BackupStatus())) << "the poisoned stream is no restore";
  gOffTheList = 0xDEAD;
  DeviceDependentBoot();

  struct Run {
    const char* what;
    Address start;
    uint32_t bytes;
  };
  const Run kept[] = {
      {"the backup stream", Board::kBackupStreamAddress, kBackupStreamBytes},
      {"the across-boot parameters", Board::kAcrossBootParametersAddress, Board::kAcrossBootParametersSize},
      {"the boot logo's record", Board::kBootImagesAddress, 12},
      {"the frame buffer", Board::kFrameBufferAddress, Board::kFrameBufferSize},
  };
  // Finds the kept run that holds an address, or null. The start is compared first, so the
  // distance is only taken for addresses at or behind it.
  auto keptRun = [&](Address a) -> const Run* {
    for (const Run& run : kept)
      if (a >= run.start && a - run.start < run.bytes) return &run;
    return nullptr;
  };
  uint32_t wrong = 0;
  for (Address a = Board::kSystemGlobals.base; a < Board::kSystemGlobals.End(); a = a + 1) {
    const Run* run = keptRun(a);
    const uint8_t expected = run != nullptr ? kPoison : 0;
    // The counter goes up only on a mismatch and every mismatch is counted, but just the first
    // eight are printed, which keeps a wholesale failure readable.
    if (Board::Load8(a) != expected && wrong++ < 8)
      ADD_FAILURE() << "0x" << std::hex << a.Value() << " (" << (run ? run->what : "not kept") << ") reads 0x"
                    << int(Board::Load8(a));
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(gOffTheList, 7u);
  EXPECT_EQ(shutdownReason, kSLEE);
  EXPECT_EQ(builtinRAMSize, 0x400000u);
}

TEST(DeviceMemoryTest, SizesAndTheScreenBuffer) {
  EXPECT_EQ(MemorySize(), 0x400000u);
  EXPECT_EQ(MemorySizeOfPlatform(kDevicePlatform), 0x400000u);
  EXPECT_EQ(MemorySizeOfPlatform(2), 0x200000u);
  struct Case {
    uint32_t ramSize;
    uint32_t screen;
  };
  // The screen takes 38400 bytes below the end of RAM, and its start is rounded down to 16. For
  // 0x123457 the difference is 0x119E57, which becomes 0x119E50; the two round sizes are aligned
  // already.
  const Case cases[] = {{0x400000, 0x3F6A00}, {0x200000, (0x200000 - 38400) & ~15u}, {0x123457, (0x123457 - 38400) & ~15u}};
  for (const Case& c : cases) {
    builtinRAMSize = c.ramSize;
    EXPECT_EQ(MainRAMEnd().Value(), c.screen);
    EXPECT_EQ(AllocateScreenBuffer(), MainRAMEnd());
    EXPECT_EQ(MainRAMEnd().Value() % 16, 0u);
  }
  // The size is a global that no fixture resets here, so it is put back to 0 for the tests that
  // follow.
  builtinRAMSize = 0;
}

TEST(BuildVersionTest, TheStringAndTheSupplyAtTheLastShutdown) {
  const char* version = GetBuildVersionString();
  // This compares pointers, not text: the function must return the array itself.
  EXPECT_EQ(version, dateOfBuild);
  // The length of 4 takes in the terminating zero, so a longer version string that merely begins
  // with ".2j" fails.
  EXPECT_EQ(std::string(version, 4), std::string(".2j\0", 4));
  struct Case {
    const char* reason;
    uint8_t vccOff;
  };
  // Nine reasons mean that the supply stayed on. Anything else answers 1, as the made-up ABCD
  // shows, so an unknown reason counts as a shutdown with the supply off.
  const Case cases[] = {{"BK 1", 0}, {"EXPT", 0}, {"POF2", 0}, {"RS 1", 0}, {"RS 2", 0}, {"RSAE", 0},
                        {"RSAL", 0}, {"RSET", 0}, {"SLNT", 0}, {"POFF", 1}, {"SLEE", 1}, {"EMER", 1},
                        {"ABCD", 1}};
  for (const Case& c : cases) {
    // FourCharacterCode takes an array of five characters, four and the terminator, while the
    // table holds plain pointers. The cast restores that type and is valid only while each reason
    // has exactly four characters.
    const char(&code)[5] = *reinterpret_cast<const char(*)[5]>(c.reason);
    shutdownReason = FourCharacterCode(code);
    EXPECT_EQ(LastShutdownWasWithVccOff(), c.vccOff) << c.reason;
  }
  shutdownReason = 0;
}

}  // namespace
