// Input servers (class InputServer, 201): whatever records input at
// interrupt level (the touch screen's sampling) and turns it into input
// objects when polled at actor level. Every server joins iInputServerList
// when made and leaves it when finalized; the queue polls them all whenever
// it is looked at. Subclasses supply Poll, Busy and Clear; the class's own
// do nothing (Busy answers false).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "InputServer.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kInputServerClass = InputServer_;

inline constexpr OperationNumber kBusyOperation = operation_Busy;
inline constexpr OperationNumber kPollOperation = operation_Poll;
inline constexpr OperationNumber kInputServerClearOperation{0x103b};

// The servers, in a non-owning object list (a server belongs to whoever
// made it, and finalizing it takes it out): nil until the first server is
// made.
extern RAMReference iInputServerList;

void InputServer_Init(RAMReference self, uint32_t parameters);
void InputServer_Finalize(RAMReference self);
// Sends Poll to every server of iInputServerList, in list order.
void PollInputServers();
