// What the battery servers and the mixins send to the power supply
// (iPowerSupply) and the power manager (iPower), by number: neither
// object's class is defined beside them. Both indexicals may be nil (a boot
// without them, the class worlds): a send to nil is skipped and answers 0.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/References.h"

// The power supply, nil until its class makes it.
extern RAMReference iPowerSupply;

namespace power_supply_operations {
inline constexpr OperationNumber kSetBatteryChargerEnabled{17944};  // (mode): 1 and 2 on, others off
inline constexpr OperationNumber kBatteryChargerEnabled{17964};     // → Boolean
inline constexpr OperationNumber kACAdapterAttached{17945};         // → Boolean
}  // namespace power_supply_operations

namespace power_operations {
inline constexpr OperationNumber kCurrentPowerLoad{17946};  // → microamperes
}  // namespace power_operations

// The operation's answer from `target`, or 0 when it does not exist.
template <class... Words>
uint32_t SendIfThere(RAMReference target, OperationNumber operation, Words... words) {
  if (!Object_HasObject(target.Value())) return 0;
  return uint32_t(ObjectMethod(target.Value(), operation, Arguments(uint32_t(words)...)));
}
