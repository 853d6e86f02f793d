#include "Boot/Device/BootOstra.h"

#include <array>
#include <vector>

#include "Boot/Device/MemorySize.h"
#include "Boot/Device/MipsBuildVersion.h"
#include "Boot/DeviceIndependent/Boot.h"
#include "Boot/DeviceIndependent/ExceptionServerRoutines.h"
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

TAVEL_SYSTEM_GLOBAL constinit uint32_t wakeInterrupt1mirror = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t wakeInterrupt2mirror = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t wakeInterrupt3mirror = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t wakeInterrupt4mirror = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t wakeInterrupt5mirror = 0;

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

std::vector<uint8_t> SaveBytes(Address start, uint32_t bytes) {
  std::vector<uint8_t> saved(bytes);
  for (uint32_t i = 0; i < bytes; ++i) saved[i] = Board::Load8(start + i);
  return saved;
}

void RestoreBytes(Address start, const std::vector<uint8_t>& saved) {
  for (uint32_t i = 0; i < saved.size(); ++i) Board::Store8(start + i, saved[i]);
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
  PerformInstantOnIfPossible();

  // What outlives the re-initialisation. The mirrors were just taken for
  // the power manager, which reads them after the boot: they stay too.
  const uint32_t ramSize = builtinRAMSize;
  const std::array<uint32_t, 5> wake = {wakeInterrupt1mirror, wakeInterrupt2mirror, wakeInterrupt3mirror,
                                        wakeInterrupt4mirror, wakeInterrupt5mirror};
  const std::vector<uint8_t> stream = SaveBytes(Board::kBackupStreamAddress, kBackupStreamBytes);
  const bool restoring = SystemRestoreUnderWay(gBackupStream().BackupStatus());
  const Address heapRecord = gBackupStream().MyRAMHeap().GetAddress();
  std::vector<uint8_t> heap;
  if (restoring) heap = SaveBytes(heapRecord, kBootRAMHeapRecordBytes);

  Board::RebuildSystemGlobals();

  builtinRAMSize = ramSize;
  shutdownReason = TheVault().ShutdownReason();
  for (uint32_t k = 0; k < wake.size(); ++k) *mirrors[k] = wake[k];
  RestoreBytes(Board::kBackupStreamAddress, stream);
  if (SystemRestoreUnderWay(gBackupStream().BackupStatus())) RestoreBytes(heapRecord, heap);
}
