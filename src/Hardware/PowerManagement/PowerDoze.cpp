#include "Hardware/PowerManagement/PowerDoze.h"

#include "Boot/DeviceIndependent/Boot.h"
#include "Hardware/Basics/ExceptionServer.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Hardware/Power/PowerGlobals.h"
#include "Hardware/Power/ProcessorDoze.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Hardware/PowerManagement/Power.h"
#include "Hardware/PowerManagement/PowerSleep.h"
#include "Hardware/PowerManagement/PowerSupplyOperations.h"
#include "Platform/Board/ProcessorMode.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"

namespace {

enum class DozeOutcome { kRefused, kWorkWaiting, kDozed };

// Off the adapter, with every clocked unit idle, the deeper doze that stops
// the clocks too; otherwise the plain one. Interrupts are masked around it.
void EnterDoze() {
  if (CanDeepDoze() && SendIfThere(iPowerSupply, power_supply_operations::kACAdapterAttached) == 0)
    DeepDoze();
  else
    Doze();
}

DozeOutcome TryToDoze(RAMReference self) {
  if (!Power_CanDoze(self)) return DozeOutcome::kRefused;
  if ((SendIfThere(iTouchServer, power_sleep_operations::kBusy) & 0xFF) != 0) return DozeOutcome::kRefused;
  sleepState = 1;
  const ProcessorModeBits mode = CurrentProcessorMode();
  MaskInterrupts();
  if (Semaphore_SomethingMadeRunableByInterrupt()) {
    sleepState = 0;
    RestoreMode(mode);
    return DozeOutcome::kWorkWaiting;
  }
  const bool receiving = AnyOstraRxDmaActive();
  EnterDoze();
  if (receiving) FlushDataCache();
  RestoreMode(mode);
  // Something asked for sleep while the processor dozed.
  if (sleepState == 2) {
    SetShutdownReason(kSleepShutdown);
    Power_TryToSleep(self, false);
  } else {
    sleepState = 0;
  }
  return DozeOutcome::kDozed;
}

}  // namespace

bool Power_TryToDoze(RAMReference self) { return TryToDoze(self) == DozeOutcome::kDozed; }

bool Power_DozeWhenIdle(RAMReference self) {
  const uint32_t before = ExceptionServer::DeliveredInterrupts();
  switch (TryToDoze(self)) {
    case DozeOutcome::kWorkWaiting:
      return true;
    case DozeOutcome::kRefused:
      // The idle loop turns without stopping the processor until an
      // interrupt comes: on this host, the same wait.
      return ProcessorHalt();
    case DozeOutcome::kDozed:
      break;
  }
  // Interrupts are taken as the mode comes back after the doze; an attempt
  // to sleep asked for meanwhile is work to run soon.
  return ExceptionServer::DeliveredInterrupts() != before || sleepState == 2 ||
         Semaphore_SomethingMadeRunableByInterrupt();
}
