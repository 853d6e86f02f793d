#include "Environments/Windows/SimulatedBoot.h"

#include <algorithm>
#include <cstring>

#include "Boot/DeviceIndependent/Boot.h"
#include "Boot/PlatformSpecification.h"
#include "Environments/Windows/HostMemory.h"
#include "Environments/Windows/SimulatorSettings.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Environments/Windows/SimulatorStrings.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/Basics/SibServerCorra.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Platform/Board/ResetTestPoints.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Utilities/Diagnostics/DiagnosticsWorld.h"
#include "Underpinnings/MemoryManager/LocatorCompaction.h"
#include "Underpinnings/MemoryManager/LocatorPageSupply.h"
#include "Underpinnings/MemoryManager/PowerFailSafeBackupStream.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/TryStack.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace {

// Host state of the run: the block outlives every boot.
Address gRAMBlock;
uint32_t gRAMBlockSize = Board::kLargeMainRAMSize;
SimulatedRAMRange gLastRange;
SimulatedInitObjectRuntime gInitObjectRuntime = nullptr;

// The first boot's allocation; without the block the run cannot go on.
Address TheRAMBlock() {
  if (gRAMBlock.IsNil()) gRAMBlock = AllocateHostMemory(gRAMBlockSize);
  if (gRAMBlock.IsNil()) {
    ShowFatalExitBox(kNoSimulatedRAMString);
    throw SimulatedRAMUnavailable{};
  }
  return gRAMBlock;
}

// The system image binds no objects to the failures the host's own readers
// catch by identity (the stream's, the frozen-package reader's): once the
// runtime makes objects, each boot makes one for each that is still unbound
// (a restart unbinds them with every system global).
void BindHostExceptions() {
  if (BringupStage::SystemStage() < SystemBringupStage::kDispatcherOn) return;
  for (RAMReference* exception : {&iStreamError, &iFlattenerDecodingError})
    if (exception->IsNil()) *exception = Object_NewTransient(kObjectClass, 0);
}

// The debug log's message buffer is the block's last bytes: each message is
// stored there, through the memory API, as the system would find it.
Address DebugMessageArea() { return gRAMBlock + (gRAMBlockSize - kDebugMessageBufferSize); }

void KeepDebugMessage(const char* text) {
  if (gRAMBlock.IsNil()) return;
  const uint32_t length = uint32_t(std::min<size_t>(std::strlen(text), kDebugMessageBufferSize - 1));
  Board::WriteBytes(DebugMessageArea(), text, length);
  Board::Store8(DebugMessageArea() + length, 0);
}

}  // namespace

uint32_t SimulatedRAMSize() { return RamSizeFlag() ? Board::kLargeMainRAMSize : Board::kSmallMainRAMSize; }

void ResetSystemGlobals() {
  ResetCardCheckState();
  // Every global of the system is registered in one section; the units'
  // own tables (pending semaphores, crosshair, view globals) are among them.
  Board::RebuildSystemGlobals();
}

void BootSimulatedDevice() {
  // The device's own boot switches the interrupt sources off; of those the
  // simulated board may have left on, the I/O controller's bus is the one
  // whose handlers come later in the boot (a restart can cut it running).
  SibServer::ResetSib();
  // Every point, in its order; the counts armed before the boot stay.
  if constexpr (kSimulatorBuild) InitResetPoints();
  InstallDiagnosticsWorld();
  BringupStage::SetSystemStage(SystemBringupStage::kInitial);
  uint8_t warm = IsWarmBoot() ? 1 : 0;
  if (!warm) SetCardSlotStatusFlags(0);
  ResetSystemGlobals();
  tryCheckSuppression = 0;
  InitExceptions(Board::kSimulatedBootTryStackAddress, Board::kSimulatedBootTryStackSize);
  const Address base = TheRAMBlock();
  const Address end = base + (gRAMBlockSize - kDebugMessageBufferSize);
  dynamicRAMEnd = end;
  UseDebugMessageBuffer(&KeepDebugMessage);
  const Address start((base.Value() + 255) & ~uint32_t(255));
  gLastRange = {start, end - start};
  (gInitObjectRuntime != nullptr ? gInitObjectRuntime : &InitObjectRuntime)(start, end - start, &warm);
  BindHostExceptions();
  if (gHiBoot != nullptr) gHiBoot(warm);
}

Address SimulatedRAMBlock() { return gRAMBlock; }
uint32_t SimulatedRAMBlockSize() { return gRAMBlockSize; }

void ForgetSimulatedRAMBlock(uint32_t size) {
  gRAMBlock = kNilAddress;
  gRAMBlockSize = size;
  gLastRange = {};
  // No message buffer until the next boot has its block.
  UseDebugMessageBuffer(nullptr);
}

SimulatedRAMRange LastSimulatedRAMRange() { return gLastRange; }
void SetSimulatedInitObjectRuntime(SimulatedInitObjectRuntime routine) { gInitObjectRuntime = routine; }
