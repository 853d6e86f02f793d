#include "Boot/Device/BootOstra.h"

#include <algorithm>
#include <array>
#include <vector>

#include "Boot/Device/MemorySize.h"
#include "Boot/Device/MipsBuildVersion.h"
#include "Boot/DeviceIndependent/Boot.h"
#include "Boot/DeviceIndependent/BootLogo.h"
#include "Boot/DeviceIndependent/ExceptionServerRoutines.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/Basics/CardSlotState.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/CommonShutdown.h"
#include "Hardware/Power/PowerGoodTransition.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemControllerPower.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/MemoryManager/PowerFailSafeBackupStream.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "monitor/NormalInterrupt.h"


namespace {

constexpr uint32_t kEmergency = FourCharacterCode("EMER");

Address Controller(uint32_t offset) { return Board::kSystemControllerRegisterBlock + offset; }

void Zero(Address start, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) Board::Store8(start + i, 0);
}

void ZeroVaultAndBackupStream() {
  Zero(Board::kVaultAddress, VaultRecord::size);
  Zero(Board::kBackupStreamAddress, kBackupStreamBytes);
}

// A stage: its hook when the word is set (the address of a transition
// vector; the stage takes no argument), else the built-in one.
void CallStage(uint32_t hook, void (*builtIn)()) {
  if (hook != 0) {
    CallTransitionVectorAt(Address(hook));
  } else {
    builtIn();
  }
}

// A run of the system globals block that the re-initialisation leaves as it
// is.
struct KeptBytes {
  uint64_t first;
  uint64_t end;
};

void Keep(std::vector<KeptBytes>& kept, Address start, uint32_t bytes) {
  const uint64_t first = std::max<uint64_t>(start.Value(), Board::kSystemGlobals.base.Value());
  const uint64_t end = std::min<uint64_t>(uint64_t(start.Value()) + bytes, Board::kSystemGlobals.End().Value());
  if (first < end) kept.push_back({first, end});
}

// What of the block outlives the re-initialisation, sorted by address: the
// screen's frame buffer (no system data: on the device the screen lies above
// main RAM), the boot logo's record, the early card check's state, a slot's
// state byte while its card matches, the backup stream and, while a system
// restore is under way, the RAM heap record it points to.
std::vector<KeptBytes> KeptSystemData() {
  std::vector<KeptBytes> kept;
  Keep(kept, Board::kFrameBufferAddress, Board::kFrameBufferSize);
  Keep(kept, BootImageRecord(BootPicture::kBootLogo).GetAddress(), BootImage::size);
  Keep(kept, gCardCheckState, kCardSlotCount);
  for (uint32_t slot = 1; slot <= kCardSlotCount; ++slot)
    if (CardCheckState(slot) == EarlyCardCheckState::kMatchingCard) Keep(kept, CardSlotStateByte(slot), 1);
  Keep(kept, Board::kBackupStreamAddress, kBackupStreamBytes);
  Keep(kept, Board::kAcrossBootParametersAddress, Board::kAcrossBootParametersSize);
  if (SystemRestoreUnderWay(gBackupStream().BackupStatus()))
    Keep(kept, gBackupStream().MyRAMHeap().GetAddress(), kBootRAMHeapRecordBytes);
  std::sort(kept.begin(), kept.end(), [](const KeptBytes& a, const KeptBytes& b) { return a.first < b.first; });
  return kept;
}

void ZeroBytes(uint64_t first, uint64_t end) {
  uint64_t a = first;
  for (; a < end && a % 4 != 0; ++a) Board::Store8(Address(uint32_t(a)), 0);
  for (; a + 4 <= end; a += 4) Board::Store32(Address(uint32_t(a)), 0);
  for (; a < end; ++a) Board::Store8(Address(uint32_t(a)), 0);
}

// The block holds only zeroed data: every byte not kept reads 0 again.
void ZeroSystemDataExcept(const std::vector<KeptBytes>& kept) {
  uint64_t from = Board::kSystemGlobals.base.Value();
  for (const KeptBytes& run : kept) {
    if (run.first > from) ZeroBytes(from, run.first);
    from = std::max(from, run.end);
  }
  ZeroBytes(from, Board::kSystemGlobals.End().Value());
}

}  // namespace

void BootTavel() {
  for (uint32_t returns = 0;; ++returns) {
    if (returns >= 2) MonitorReportedFault("the scheduler came back twice in a row: no actor can run");
    BootTavelOnce();
  }
}

void BootTavelOnce() {
  Board::SetKernelRegister(&WellKnownReset);
  Board::WriteCause(0);
  Board::WriteStatus(kBootStatus);
  NonPatchableLoBoot();
  CallDeviceDependentBoot();
  CallDeviceIndependentBoot();
  GiveControlToScheduler();
}

void GiveControlToScheduler() {
  RestoreMode(SetSupervisorMode() | kModeUserMode);
  if (iScheduler.IsNil()) return;
  ObjectMethod(iScheduler.Value(), kSchedulerSetEnabledOperation, Arguments(1));
}

void NonPatchableLoBoot() {
  shutdownReason = kEmergency;
  const uint32_t power = Board::LoadRegister(Controller(Board::kPowerControlRegister));
  Board::StoreRegister(Controller(Board::kInterrupt5StatusRegister), kPowerGoodTransitionBits);
  const bool startedByMonitor = (power & Board::kStartedByMonitorBit) != 0;
  if ((power & Board::kPowerControlPowerGoodBit) == 0) CommonShutdown();
  if (startedByMonitor) install_normal_int(&EarlyPwrOKTransitionFromMonitor);
  const Address enable6 = Controller(Board::kInterrupt6Register + Board::kInterruptEnableDistance);
  Board::StoreRegister(enable6, Board::LoadRegister(enable6) | 0x8000);
  builtinRAMSize = MemorySize();
  if (startedByMonitor) {
    const Address control = Controller(Board::kPowerControlRegister);
    Board::StoreRegister(control, Board::LoadRegister(control) & ~Board::kStartedByMonitorBit);
    ZeroVaultAndBackupStream();
  }
  FinishWriteVaultFields();
  if (!VaultIsValid()) ZeroVaultAndBackupStream();
  const VaultRecord copy = VaultWorkingCopy();
  ReadVaultFields(copy);
  copy.SetFlag1(VaultRecord::reEnteredBoot, copy.Flag1(VaultRecord::enteredBoot));
  copy.SetFlag1(VaultRecord::enteredBoot, true);
  WriteVaultFields(copy);
  shutdownReason = TheVault().ShutdownReason();
}

void CallDeviceDependentBoot() { CallStage(TheVault().DeviceDependentBootHook(), &DeviceDependentBoot); }

void CallDeviceIndependentBoot() { CallStage(TheVault().DeviceIndependentBootHook(), &DeviceIndependentBoot); }

void DeviceDependentBoot() {
  uint32_t* const mirrors[] = {&wakeInterrupt1mirror, &wakeInterrupt2mirror, &wakeInterrupt3mirror,
                               &wakeInterrupt4mirror, &wakeInterrupt5mirror};
  for (uint32_t k = 0; k < Board::kInterruptStatusRegisterCount; ++k)
    *mirrors[k] = Board::LoadRegister(Controller(Board::kInterrupt1Register + 4 * k));
  ResetCardCheckState();
  PerformInstantOnIfPossible();
  ReinitializeSystemData();
}

void ReinitializeSystemData() {
  // What lives in host globals is saved and written back; what lives in the
  // block is never cleared at all, so that no cut of this boot can lose it.
  // The wake mirrors were just taken for the power manager, which reads them
  // after the boot: they stay too.
  const uint32_t ramSize = builtinRAMSize;
  const std::array<uint32_t, 5> wake = {wakeInterrupt1mirror, wakeInterrupt2mirror, wakeInterrupt3mirror,
                                        wakeInterrupt4mirror, wakeInterrupt5mirror};
  const std::vector<KeptBytes> kept = KeptSystemData();

  Board::RebuildSystemGlobals();
  ZeroSystemDataExcept(kept);

  builtinRAMSize = ramSize;
  shutdownReason = TheVault().ShutdownReason();
  wakeInterrupt1mirror = wake[0];
  wakeInterrupt2mirror = wake[1];
  wakeInterrupt3mirror = wake[2];
  wakeInterrupt4mirror = wake[3];
  wakeInterrupt5mirror = wake[4];
}
