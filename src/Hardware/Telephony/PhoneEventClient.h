// PhoneEventClient: a mixin without fields for the objects that hear a
// telephone resource's line events. RingAction, ConnectAction,
// HookswitchAction, AudioAction and EndCallerID each take the object that
// raised the event; by default they do nothing and answer 0, which lets the
// walk go on to the next client. An answer other than 0 ends the walk.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "PhoneEventClient.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPhoneEventClientClass{681};

namespace phone_event_operations {
inline constexpr OperationNumber kRingAction = operation_RingAction;
inline constexpr OperationNumber kConnectAction = operation_ConnectAction;
inline constexpr OperationNumber kHookswitchAction = operation_HookswitchAction;
inline constexpr OperationNumber kAudioAction = operation_AudioAction;
inline constexpr OperationNumber kEndCallerID = operation_EndCallerID;
}  // namespace phone_event_operations

uint32_t PhoneEventClient_RingAction(RAMReference self, RAMReference source);
uint32_t PhoneEventClient_ConnectAction(RAMReference self, RAMReference source);
uint32_t PhoneEventClient_HookswitchAction(RAMReference self, RAMReference source);
uint32_t PhoneEventClient_AudioAction(RAMReference self, RAMReference source);
uint32_t PhoneEventClient_EndCallerID(RAMReference self, RAMReference source);

void InstallPhoneEventClientRoutines();
