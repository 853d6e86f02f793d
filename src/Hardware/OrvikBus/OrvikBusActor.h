// OrvikBusActor (1222): the task that owns the bus's long work (stack 6000,
// priority 10). Its Main enumerates the chain and then sleeps on the bus
// semaphore, servicing the bus each time it wakes, until the chain is empty
// or the bus shuts down; a failure of the bus's own kinds is counted: the
// fourth in a row announces the failure, drops the clients and waits 60 s
// before it tries again; the fifth announces iOrvikBusShutdownAlert and
// switches the bus supply off for good (until the class is reset).
// SwitchingStateChanged: a non-zero flag is a low main battery for the bus,
// zero a good one.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kOrvikBusActorClass{1222};

namespace orvik_bus {

inline constexpr uint32_t kActorStackSize = 6000;
inline constexpr int16_t kActorPriority = 10;
inline constexpr uint32_t kFailureLimit = 5;
inline constexpr uint32_t kFailureWait = 60000;

// Starts the actor unless a start is already asked for; an actor that runs
// sees the request.
void StartOrvikBusActor();
bool TotalFailuresExceedLimit(RAMReference bus);
void ResetOrvikBusForPeripheralAttachment();
void OrvikBusActor_Main(RAMReference actor);
void OrvikBusActor_SwitchingStateChanged(RAMReference actor, bool flag);

}  // namespace orvik_bus
