/*
 * Passes the kernel's power requests to the object in iPower when it is bound, and otherwise does
 * a small part itself: it halts the processor, keeps its own client list and sends the power
 * events. Bound is asked anew at each request, so the path changes as soon as iPower is set.
 * Counts of power-ups, power-downs and sleep requests are raised before that choice, so they hold
 * on either path.
 */
#include "Underpinnings/Kernel/PowerStandIn.h"

#include "Hardware/Power/PowerGlobals.h"
#include "Hardware/Power/ProcessorDoze.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Runtime/Vault/Vault.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"  // PoweringUp, PoweringDown
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPower;

namespace PowerStandIn {

namespace {
TAVEL_SYSTEM_GLOBAL constinit uint32_t gDozes = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gLastPostponeSleepTime = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gPostponeSleepCount = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gPowerUps = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gPowerDowns = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gEveryPowerUps = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gTimedCollectionResets = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gSleepRequests = 0;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gPowerEventClients;

// Each client that still exists gets the event, in the order they asked.
// A gone client is taken off the list; a list that does not shrink when
// told to (a damaged one) is walked past it, so the walk always ends.
void SendPowerEvent(OperationNumber event) {
  // Indexes start at 1, and the count is read on each pass because the list can shrink. With
  // clients A, B, C and B gone, removing B at 2 moves C to 2, and i stays there so that C is not
  // skipped.
  for (uint32_t i = 1; i <= list_calls::Count(gPowerEventClients);) {
    const RAMReference client = list_calls::At(gPowerEventClients, i);
    if (!Object_HasObject(client.Value())) {
      const uint32_t before = list_calls::Count(gPowerEventClients);
      list_calls::RemoveAt(gPowerEventClients, i);
      if (list_calls::Count(gPowerEventClients) >= before) ++i;
      continue;
    }
    ObjectMethod(client.Value(), event);
    ++i;
  }
}

// The power manager's object when bring-up made it (nil in the worlds that
// do without it, a double of another class in those that bind their own).
bool Bound() { return Object_HasObject(iPower.Value()) && Object_Implements(iPower, Power_); }
}  // namespace

bool CanDoze() { return true; }

bool TryToDoze() {
  // A halt that answers false is not counted, so gDozes holds only the dozes that an interrupt
  // ended.
  if (!ProcessorHalt()) return false;
  ++gDozes;
  return true;
}

bool DozeWhenIdle() {
  if (!Bound()) return TryToDoze();
  // Only the low byte of the answer is the boolean: 0x100 reads as false, 0x101 as true.
  return (ObjectMethod(iPower.Value(), kTryToDozeOperation) & 0xFF) != 0;
}

uint32_t DozeCount() { return gDozes; }
// The leading :: picks the global function; without it the call would find this one and recurse
// without end. SetDozeHorizon below needs it for the same reason.
void SetDozeWait(DozeWait wait) { ::SetDozeWait(wait); }
uint64_t SetDozeHorizon(uint64_t lastTick) { return ::SetDozeHorizon(lastTick); }

void SetWakeUpEventEnabled(uint32_t event, bool enabled, uint32_t requester) {
  if (Bound())
    ObjectMethod(iPower.Value(), kSetWakeUpEventEnabledOperation, Arguments(event, enabled ? 1u : 0u, requester));
}

void PostponeSleep() {
  // Recorded before the object is told, so the time and count are kept on both paths.
  gLastPostponeSleepTime = Now();
  ++gPostponeSleepCount;
  if (Bound()) ObjectMethod(iPower.Value(), kPostponeSleepOperation);
}
uint32_t LastPostponeSleepTime() { return gLastPostponeSleepTime; }
uint32_t PostponeSleepCount() { return gPostponeSleepCount; }

void RegisterForPowerEvents(RAMReference object, bool add) {
  // While the object is bound, the local list is neither read nor changed here; clients already in
  // it are not handed over.
  if (Bound()) {
    ObjectMethod(iPower.Value(), kRegisterForPowerEventsOperation, Arguments(object.Value(), add ? 1u : 0u));
    return;
  }
  if (!add) {
    if (!gPowerEventClients.IsNil()) ObjectMethod(gPowerEventClients.Value(), kRemoveOperation, Arguments(object.Value()));
    return;
  }
  // Made at the first add, so removing from a list that was never made does nothing. As the list
  // does not own its clients, one can cease to exist while listed, which is why SendPowerEvent
  // tests each before sending.
  if (gPowerEventClients.IsNil()) gPowerEventClients = ObjectList_NewNonOwningList();
  ObjectMethod(gPowerEventClients.Value(), kAddUniqueOperation, Arguments(object.Value()));
}
RAMReference PowerEventClients() { return gPowerEventClients; }

void PowerUp() {
  ++gPowerUps;
  if (Bound())
    ObjectMethod(iPower.Value(), kPowerUpOperation);
  else
    SendPowerEvent(kPoweringUpOperation);
}
void EveryPowerUp() {
  ++gEveryPowerUps;
  // An intrinsic, not a method sent to iPower; Bound still decides whether it runs. Unbound, only
  // the count changes.
  if (Bound()) Intrinsic(intrinsic_EveryPowerUp);
}
uint32_t PowerUpCount() { return gPowerUps; }
void PowerDown() {
  ++gPowerDowns;
  if (Bound())
    ObjectMethod(iPower.Value(), kPowerDownOperation);
  else
    SendPowerEvent(kPoweringDownOperation);
}
uint32_t PowerDownCount() { return gPowerDowns; }
uint32_t EveryPowerUpCount() { return gEveryPowerUps; }
void ResetTimedGarbageCollection() {
  ++gTimedCollectionResets;
  if (Bound()) ObjectMethod(iPower.Value(), kResetTimedGarbageCollectionOperation);
}
uint32_t TimedGarbageCollectionResets() { return gTimedCollectionResets; }

void TryToSleep(bool powerOff) {
  ++gSleepRequests;
  if (Bound()) {
    ObjectMethod(iPower.Value(), kTryToSleepOperation, Arguments(powerOff ? 1u : 0u));
    return;
  }
  // Without the bound object, a request with powerOff false leaves no trace but its count.
  if (powerOff) SetShutdownReason(FourCharacterCode("POFF"));
}
uint32_t SleepRequests() { return gSleepRequests; }

void Reset() {
  gPowerUps = gPowerDowns = gEveryPowerUps = gTimedCollectionResets = gSleepRequests = 0;
  postReset = 0;
  // The list is dropped, not emptied, so the next add makes a new one. iPower itself is left as it
  // is: a bound object stays bound across Reset.
  gPowerEventClients = nilObject;
  gDozes = 0;
  sleepState = 0;
  poweringDown = 0;
  gLastPostponeSleepTime = 0;
  gPostponeSleepCount = 0;
}

}  // namespace PowerStandIn
