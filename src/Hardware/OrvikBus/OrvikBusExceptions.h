// The peripheral bus's exceptions, each a transient object made when first
// needed and kept in a system global:
//   iOrvikBusCommunicationsError  a command failed, or the bus error flag
//   iOrvikBusInitializationError  enumeration went wrong
//   iOrvikBusClientNotFound       no client for a peripheral
//   iOrvikBusBusDispatchError     the command queue is full, or a client
//                                 that has no peripheral
//   iOrvikBusPeripheralError      a bad record, image, identifier or data
//                                 command
//   iOrvikBusPowerLimitError      the peripherals' current is too much
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

namespace orvik_bus {

enum class BusFailure : uint8_t {
  kCommunications,
  kInitialization,
  kClientNotFound,
  kBusDispatch,
  kPeripheral,
  kPowerLimit,
};
inline constexpr uint32_t kBusFailureCount = 6;

RAMReference BusException(BusFailure which);
[[noreturn]] void FailWith(BusFailure which);
// Whether the exception is one of the bus's six.
bool IsBusException(RAMReference exception);

}  // namespace orvik_bus
