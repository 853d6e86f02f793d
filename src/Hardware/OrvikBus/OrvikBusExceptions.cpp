/*
 * Gives each failure kind one exception object, held in a global slot and recognised by identity.
 * BusException creates the object when its slot has none, FailWith raises it, and IsBusException
 * searches the same slots without creating anything.
 */
#include "Hardware/OrvikBus/OrvikBusExceptions.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iOrvikBusCommunicationsError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOrvikBusInitializationError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOrvikBusClientNotFound;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOrvikBusBusDispatchError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOrvikBusPeripheralError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOrvikBusPowerLimitError;

namespace orvik_bus {

namespace {

// Never returns null: kPowerLimit and any value outside the enumeration both end at the last
// return.
RAMReference* Slot(BusFailure which) {
  switch (which) {
    case BusFailure::kCommunications:
      return &iOrvikBusCommunicationsError;
    case BusFailure::kInitialization:
      return &iOrvikBusInitializationError;
    case BusFailure::kClientNotFound:
      return &iOrvikBusClientNotFound;
    case BusFailure::kBusDispatch:
      return &iOrvikBusBusDispatchError;
    case BusFailure::kPeripheral:
      return &iOrvikBusPeripheralError;
    case BusFailure::kPowerLimit:
      break;
  }
  return &iOrvikBusPowerLimitError;
}

}  // namespace

RAMReference BusException(BusFailure which) {
  RAMReference* slot = Slot(which);
  // Tested on every call, so a slot whose object is gone gets a new one.
  if (!Object_HasObject(slot->Value())) {
    *slot = Object_NewTransient(kObjectClass, 0);
    // A transient object of main RAM: a locator compaction renumbers it.
    RegisterLocatorCompactionException(slot);
  }
  return *slot;
}

void FailWith(BusFailure which) { Fail(BusException(which)); }

bool IsBusException(RAMReference exception) {
  // Relies on the enumerators running from 0 without gaps up to kBusFailureCount.
  for (uint32_t i = 0; i < kBusFailureCount; ++i) {
    const RAMReference known = *Slot(BusFailure(i));
    // Slots not yet used are skipped, so a nil exception matches none of them.
    if (!known.IsNil() && known.Value() == exception.Value()) return true;
  }
  return false;
}

}  // namespace orvik_bus
