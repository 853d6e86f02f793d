#include "Hardware/PowerManagement/PowerDoze.h"

#include "Boot/DeviceIndependent/Boot.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Hardware/Power/ProcessorDoze.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Hardware/PowerManagement/Power.h"
#include "Hardware/PowerManagement/PowerSleep.h"
#include "Hardware/PowerManagement/PowerSupplyOperations.h"
#include "Platform/Board/ProcessorMode.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"

bool Power_TryToDoze(RAMReference self) {
  if (!Power_CanDoze(self)) return false;
  if ((SendIfThere(iTouchServer, power_sleep_operations::kBusy) & 0xFF) != 0) return false;
  PowerStandIn::SetSleepState(1);
  const ProcessorModeBits mode = CurrentProcessorMode();
  MaskInterrupts();
  if (Semaphore_SomethingMadeRunableByInterrupt()) {
    PowerStandIn::SetSleepState(0);
    RestoreMode(mode);
    return false;
  }
  const bool receiving = AnyOstraRxDmaActive();
  Doze();
  if (receiving) FlushDataCache();
  RestoreMode(mode);
  // Something asked for sleep while the processor dozed.
  if (PowerStandIn::SleepState() == 2) {
    SetShutdownReason(kSleepTimerShutdown);
    Power_TryToSleep(self, false);
  } else {
    PowerStandIn::SetSleepState(0);
  }
  return true;
}
