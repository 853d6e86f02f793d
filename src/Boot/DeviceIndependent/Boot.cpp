#include "Boot/DeviceIndependent/Boot.h"

#include "Boot/DeviceIndependent/BootLogo.h"
#include "Boot/DeviceIndependent/FinishBooting.h"
#include "Boot/DeviceIndependent/HardwareInitialization.h"

#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/Basics/MipsCache.h"
#include "Hardware/Power/CommonShutdown.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardDescription.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemControllerPower.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Boot/DeviceIndependent/BootCodeWords.h"
#include "Underpinnings/ObjectFramework/TryStack.h"
#include "Underpinnings/Volumes/BringupStage.h"

// Code the program fills once, not state: they survive restarts.
HiBootRoutine gHiBoot = nullptr;
EarlyBootLogoRoutine gDrawEarlyBootLogo = nullptr;

TAVEL_SYSTEM_GLOBAL constinit uint32_t processorCoreIdentifier = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t platformType = 0;
TAVEL_SYSTEM_GLOBAL constinit Address dynamicRAMEnd;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iWarmStartException;

namespace {

uint32_t ReadController(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }
void WriteController(uint32_t offset, uint32_t value) {
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + offset, value);
}

// Runs the body in supervisor mode with every interrupt masked.
template <class Body>
void Masked(Body body) {
  ProcessorModeBits previous = SetSupervisorMode();
  MaskAllInterrupts();
  body();
  RestoreMode(previous);
}

}  // namespace

bool IsWarmBoot() {
  VaultRecord vault = TheVault();
  return VaultIsValid() && vault.Flag2(VaultRecord::everBooted) && vault.ShutdownReason() != 0;
}

void ResetRealTimeCounter() {
  WriteController(Board::kClockControlRegister,
                  ReadController(Board::kClockControlRegister) | Board::kClockCounterResetBit);
  while (ReadController(Board::kClockCounterLowRegister) != 0 || ReadController(Board::kClockCounterHighRegister) != 0) {
  }
  SetCardSlotStatusFlags(0);
  WriteController(Board::kClockControlRegister,
                  ReadController(Board::kClockControlRegister) & ~Board::kClockCounterResetBit);
}

void InitSystemGlobals() {
  processorCoreIdentifier = Board::ProcessorCoreIdentifier();
  platformType = Board::PlatformType();
}

uint32_t WhichPlatform() { return platformType; }

bool PowerTooLowToBoot() {
  bool checkAsked = (ReadController(Board::kIoControlRegister) & Board::kPowerCheckRequestedBit) != 0;
  bool powerGood = (ReadController(Board::kPowerControlRegister) & Board::kPowerGoodBit) != 0;
  return checkAsked && !powerGood;
}

BootMainRAMRange BootMainRAM() {
  uint64_t start = (uint64_t(Board::ReportedMainRAMStart().Value()) + 255) & ~uint64_t(255);
  uint64_t end = Board::ReportedMainRAMEnd().Value();
  // A start that rounds up past the end leaves no RAM; the runtime refuses it.
  uint32_t size = end > start ? uint32_t(end - start) & ~7u : 0;
  return {Address(uint32_t(start)), size};
}

void DeviceIndependentBoot() { DeviceIndependentBootWith(&InitObjectRuntime); }

void DeviceIndependentBootWith(InitObjectRuntimeRoutine initObjectRuntime) {
  BringupStage::SetSystemStage(SystemBringupStage::kInitial);
  uint8_t warmBoot = IsWarmBoot() ? 1 : 0;
  if (!warmBoot) ResetRealTimeCounter();
  InitSystemGlobals();
  if (PowerTooLowToBoot()) CommonShutdown();
  InitExceptions(Board::kBootTryStackAddress, Board::kBootTryStackSize);
  const BootMainRAMRange mainRAM = BootMainRAM();
  dynamicRAMEnd = Board::ReportedMainRAMEnd();
  if (warmBoot && gDrawEarlyBootLogo != nullptr) gDrawEarlyBootLogo(TheVault().ShutdownReason());
  initObjectRuntime(mainRAM.start, mainRAM.size, &warmBoot);
  if (gHiBoot != nullptr) gHiBoot(warmBoot);
}

bool CanResumeFromSleep() {
  VaultRecord vault = TheVault();
  uint32_t reason = vault.ShutdownReason();
  return VaultIsValid() && (reason == kPowerOffShutdown || reason == kSleepShutdown) &&
         vault.Flag2(VaultRecord::canPreserveTransient) && !vault.Flag1(VaultRecord::reEnteredBoot) &&
         !Board::OptionButtonDown() && !CardsHaveChanged();
}

void PerformInstantOnIfPossible() {
  // Only a frame saved by the sleep operation can take the exception; with
  // none open it would end the boot instead of resuming anything.
  if (!CanResumeFromSleep() || iWarmStartException.IsNil() || OpenTryFrameCount() == 0) return;
  Fail(iWarmStartException);
}

void FlushInstructionCache() { Masked(&flush_icache); }

void InvalidateInstructionCacheLine(Address address) {
  Masked([address] { invalidate_icache_line(address.Value()); });
}

void FlushDataCache() { Masked(&flush_dcache); }

namespace {

using namespace native_routine_table;

// Whatever they are given, they do nothing and answer 0.
const Routine kRoutines[] = {
    {SystemRoutineCode::kBuildNumber_CheckVersion, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {SystemRoutineCode::kPlatformSpecification_CheckPlatform,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {SystemRoutineCode::BootCode(SystemRoutineCode::kObjectFinishHardwareInitializationSlot),
     [](ArgumentWord reason, A, uint32_t) -> ArgumentWord {
       Object_FinishHardwareInitialization(W(reason));
       return 0;
     }},
    {SystemRoutineCode::BootCode(SystemRoutineCode::kObjectDrawBootLogoSlot),
     [](ArgumentWord reason, A, uint32_t) -> ArgumentWord {
       Object_DrawBootLogo(W(reason));
       return 0;
     }},
    {SystemRoutineCode::BootCode(SystemRoutineCode::kObjectShowCleaningUpMessageSlot),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       Object_ShowCleaningUpMessage();
       return 0;
     }},
    {SystemRoutineCode::BootCode(SystemRoutineCode::kObjectFinishBootingSlot),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       Object_FinishBooting();
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Object_DrawBootLogo", SystemRoutineCode::BootCode(SystemRoutineCode::kObjectDrawBootLogoSlot)},
    {"Object_FinishHardwareInitialization", SystemRoutineCode::BootCode(SystemRoutineCode::kObjectFinishHardwareInitializationSlot)},
    {"Object_FinishBooting", SystemRoutineCode::BootCode(SystemRoutineCode::kObjectFinishBootingSlot)},
    {"Object_ShowCleaningUpMessage", SystemRoutineCode::BootCode(SystemRoutineCode::kObjectShowCleaningUpMessageSlot)},
    {"BuildNumber_CheckVersion", SystemRoutineCode::kBuildNumber_CheckVersion},
    {"PlatformSpecification_CheckPlatform", SystemRoutineCode::kPlatformSpecification_CheckPlatform},
};

}  // namespace

void InstallBootRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
