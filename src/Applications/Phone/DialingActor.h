// Class DialingActor (380): dials one call for the phone panel. Its Main
// asks the phone server to InitiateCall (the number, the semaphore the
// user actor waits on) inside a handler that catches every failure. The
// semaphore is released whatever happens, so that the user actor never
// stays blocked. A failure stops the call (the panel's StopPhoneCall (1))
// and is reported: a port in use as iTelephoneLineInUse, a port that
// cannot open as iCommHardwareError, too little power as itself, the user
// hanging up (iServerAborted) silently; any other is raised again in the
// actor. The transient copy of the number is destroyed at the end in every
// case.
#pragma once

#include <cstdint>
#include <span>

#include "Hardware/Telephony/PhoneServer.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "DialingActor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kDialingActorClass = DialingActor_;
inline constexpr uint32_t kDialingActorStackSize = 8192;
inline constexpr int16_t kDialingActorPriority = 0;

// The record handed to the dialing actor, one for every call (only one
// dialing runs at a time).
struct DialSoonData {
  RAMReference panel;                // the phone panel that started the call
  RAMReference obj;                  // the phone server that dials
  RAMReference number;               // a transient copy of the digits to dial
  RAMReference releaseWhenAcquired;  // released once the line is taken
};

// The panel's operation that ends a call, as the actor sends it (the
// phone server sends it too).
inline constexpr OperationNumber kStopPhoneCallOperation = phone_panel_operations::kStopPhoneCall;

void DialingActor_Main(RAMReference self, DialSoonData* data);

std::span<const SystemMethod> DialingActorOperations();
void InstallDialingActorRoutines();
