/*
 * Runs the actor that looks after the bus while peripherals are attached. StartOrvikBusActor makes
 * the semaphore and the actor; the main loop enumerates the bus, then waits on the semaphore and
 * services it until no peripheral remains or a shutdown is flagged. A bus failure sends it round
 * to enumerate again, up to a limit at which the supply is cut. Starter and actor communicate
 * through flag bits in the globals.
 */
#include "Hardware/OrvikBus/OrvikBusActor.h"

#include "Hardware/OrvikBus/OrvikBus.h"
#include "Hardware/OrvikBus/OrvikBusExceptions.h"
#include "Hardware/OrvikBus/OrvikBusOstra.h"
#include "Hardware/OrvikBus/OrvikBusProtocol.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace orvik_bus {

namespace {

bool Present(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

void Announce(RAMReference announcement) {
  if (Present(announcement)) ObjectMethod(announcement.Value(), kAnnounceOperation);
}

void EndActorState() {
  const GlobalsView g = Globals();
  const RAMReference semaphore(g.Semaphore());
  // The handle is taken out of the globals before the semaphore is destroyed, so they never name a
  // dead object.
  g.SetSemaphore(0);
  if (Present(semaphore)) Object_Destroy(semaphore);
  SetBusActor(iOrvikBus, nilObject);
}

}  // namespace

void StartOrvikBusActor() {
  const GlobalsView g = Globals();
  if (g.IsNil() || g.Has(kActorStartRequested)) return;
  g.SetBits(kActorStartRequested);
  // With an actor already there, the request bit alone is left behind; the main loop tests it
  // before ending and goes round again.
  if (g.Has(kActorExists)) return;
  g.SetBits(kActorStartRequested | kActorExists);
  // Must precede the actor's creation, since the main loop waits on this semaphore.
  g.SetSemaphore(NewSemaphore(0).Value());
  NewActorParameters parameters{kActorStackSize, kActorPriority, 0};
  SetBusActor(iOrvikBus, RAMReference(uint32_t(ClassMethod(kOrvikBusActorClass, kNewClassOperation, Arguments(HostWord(&parameters))))));
}

bool TotalFailuresExceedLimit(RAMReference bus) {
  // The count is stored before the test, so the failure that reaches kFailureLimit already cuts
  // the supply.
  const uint32_t failures = FailureCount(bus) + 1;
  SetFailureCount(bus, failures);
  if (failures >= kFailureLimit) {
    Announce(iOrvikBusShutdownAlert);
    if (!Globals().Has(kSerialSeparate)) DisableUartAForOrvikBusPowerOff();
    SetBusSupply(false);
    return true;
  }
  HandleOrvikBusFailure(bus);
  WaitTimeOnOrvikBusSemaphore(kFailureWait);
  return false;
}

void ResetOrvikBusForPeripheralAttachment() {
  DisableOrvikBusInterruptsAndModule();
  EnableOBReqLineInterrupts();
}

void OrvikBusActor_Main(RAMReference) {
  const GlobalsView g = Globals();
  for (;;) {
    g.SetBits(kActorExists);
    RetractOBAnnouncements();
    bool caught = false;
    const RAMReference failure = Try([&] {
      if (InitializeOrvikBus(iOrvikBus)) {
        for (;;) {
          Semaphore_Access(RAMReference(g.Semaphore()));
          g.ClearBits(kActorStartRequested);
          if (g.Has(kShuttingDown)) break;
          ServiceOrvikBus(iOrvikBus);
          if (g.NumPeripherals() == 0 || g.Has(kShuttingDown)) break;
        }
      } else {
        g.ClearBits(kActorStartRequested);
      }
    });
    if (!failure.IsNil()) {
      // Only bus failures are retried; another kind is raised again and leaves the loop.
      if (!IsBusException(failure)) Fail(failure);
      caught = true;
    }
    if (caught) {
      DisableOrvikBusInterruptsAndModule();
      StopBusTimer();
      if (TotalFailuresExceedLimit(iOrvikBus)) {
        // Flag 0x2 stays set: no actor starts again until the class is reset.
        EndActorState();
        return;
      }
      continue;
    }
    g.ClearBits(kActorExists);
    // A request made since the last wait would otherwise be lost with the actor.
    if (g.Has(kActorStartRequested) && !g.Has(kShuttingDown)) continue;
    g.ClearBits(kActorStartRequested);
    EndActorState();
    ResetOrvikBusForPeripheralAttachment();
    return;
  }
}

void OrvikBusActor_SwitchingStateChanged(RAMReference, bool flag) {
  if (flag) {
    OrvikBus_MainBatteryIsLow(iOrvikBus);
  } else {
    OrvikBus_MainBatteryIsGood(iOrvikBus);
  }
}

}  // namespace orvik_bus
