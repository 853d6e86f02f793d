// The code words of the peripheral bus's routines (41900 to 42099 of the
// system's index space), a block per module.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace orvik_bus_code_words {
// The interrupt handlers, timer and run-soon routines and completions of
// the engine and the device layer.
inline constexpr CodeWord kHandlerOrvikBusOBReqLine = SystemCode(41900);
inline constexpr CodeWord kHandlerOrvikBusTxRxError = SystemCode(41901);
inline constexpr CodeWord kHandlerOrvikBusCommandDone = SystemCode(41902);
inline constexpr CodeWord kOrvikBusGetCommandTimeout = SystemCode(41903);
inline constexpr CodeWord kDebounceOBReqLineToStartUpOrvikBus = SystemCode(41904);
inline constexpr CodeWord kStartUpOrvikBus = SystemCode(41905);
inline constexpr CodeWord kReleaseOrvikBusSemaphoreTimerCompletion = SystemCode(41906);
inline constexpr CodeWord kGetRequestCompletion = SystemCode(41907);
inline constexpr CodeWord kBusDispatch = SystemCode(41908);
// The classes' operations (the bus actor's with the bus object's).
inline constexpr CodeWord kOrvikBusFirst = SystemCode(41920);            // to 41969
inline constexpr CodeWord kOrvikBusClientFirst = SystemCode(41970);      // to 41999
inline constexpr CodeWord kOrvikBusATKeyboardFirst = SystemCode(42000);  // to 42019
inline constexpr CodeWord kOrvikBusSCSITargetClientFirst = SystemCode(42030);  // to 42039
}  // namespace orvik_bus_code_words
