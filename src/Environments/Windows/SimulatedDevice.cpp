#include "Environments/Windows/SimulatedDevice.h"

#include <memory>

#include "Boot/DeviceIndependent/Boot.h"
#include "Boot/DeviceIndependent/HiBoot.h"
#include "Boot/DeviceIndependent/SystemCode.h"
#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "Environments/Windows/CardSlotSimulated.h"
#include "Environments/Windows/ClockInterruptTimer.h"
#include "Environments/Windows/Host.h"
#include "Environments/Windows/HostInterrupts.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/WindowsHost.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/MemoryDevices/MemoryDevice.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/Protection/ProtectionServer.h"
#include "Runtime/System/System.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Tools/Tool.h"

namespace {

constexpr uint32_t kRSET = FourCharacterCode("RSET");
// RunNext comes back when every actor waits; a boot that never ends is a fault.
constexpr uint32_t kMostBootPasses = 64;

// Host state of the one simulated device.
std::unique_ptr<Board::RebootHarness> gHarness;
bool gPoweredOnce = false;
uint32_t gPreviousReason = 0;
uint32_t gPowerOns = 0;
uint32_t gRAMSize = Board::kDefaultMainRAMSize;

void BootSimulatedDevice() {
  PerformInstantOnIfPossible();
  DeviceIndependentBoot();
}

bool SystemBooting() {
  return !iSystem.IsNil() && (System_Word(iSystem, SystemFields::flagsOffset) >> 24 & SystemFields::kBootingBit) != 0;
}

}  // namespace

void PrepareSimulatedDevice() {
  InstallSystemCode();
  InstallMemoryDeviceRoutines();
  InstallProtectionServerRoutines();
  InstallHiBootRoutines();
  EnterSceneRoutines();
  EnterToolRoutines();
  EnterHostRoutines();
  EnterWindowsHostRoutines();
  EnterCardSlotSimulatedRoutines();
  UseHiBoot();
  Board::PowerOnBoard();
  ResetCardSlotStandIn();
  InitStackArena(Board::kActorStackArena.base, kActorStackArenaSize);
  ResetActorSwitch();
  gHarness = std::make_unique<Board::RebootHarness>(&BootSimulatedDevice);
  gPoweredOnce = false;
  gPowerOns = 0;
}

void SetSimulatedRAMSize(uint32_t bytes) { gRAMSize = bytes; }

void PowerOnSimulatedDevice() {
  ResetHostEntryState();
  TAVEL_CHECK(!SimulatorPowerOn());
  SetSimulatorPowerOn(true);
  if (!VaultIsValid())
    for (uint32_t offset = 0; offset < VaultRecord::size; offset += 4) Board::Store32(Board::kVaultAddress + offset, 0);
  gPreviousReason = TheVault().ShutdownReason();
  ReplaceVaultWord(VaultRecord::shutdownReasonOffset, kRSET);
  ResetStackArena();
  // The board was powered on when the program started (its RAM is clear);
  // the first power-on commits the simulated RAM, every one boots afresh.
  if (!gPoweredOnce) {
    Board::AddressSpace::SetMainRAMSize(gRAMSize);
    gPoweredOnce = true;
  }
  gHarness->Reboot();
  for (uint32_t pass = 0; SystemBooting() && pass < kMostBootPasses; ++pass)
    gHarness->Run([] { ClassMethod(kSchedulerClass, kRunNextClassOperation); });
  TAVEL_CHECK(!SystemBooting());
  SetTickHeld(false);
  PowerStandIn::PowerUp();
  ++gPowerOns;
}

void PowerOffSimulatedDevice() {
  TAVEL_CHECK(SimulatorPowerOn());
  RemoveHostTimer(kAllHostTimers);
  ForgetClockInterruptTimer();
  SetSimulatorPowerOn(false);
  ResetHostEntryState();
}

void TogglePower() {
  if (SimulatorPowerOn())
    PowerOffSimulatedDevice();
  else
    PowerOnSimulatedDevice();
}

uint32_t PreviousShutdownReason() { return gPreviousReason; }
uint32_t PowerOnCount() { return gPowerOns; }
