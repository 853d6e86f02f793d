// HasPhoneEvents: a mixin for the objects that raise line events. Its one
// field, eventClients, holds the clients that hear them: an object list
// (made on first use, beside the object) or a single object.
//   AddEventClient(client, atFront)  the list made when missing (a single
//                     client already there becomes its first element); the
//                     client moved to the front or the end
//   RemoveEventClient  takes the client out
//   EachEventClient(callback, parameters)  the callback for the one client,
//                     or for each of the list in order; the first answer
//                     other than 0 ends the walk and is the result (0 when
//                     there is no client)
//   Trigger...Action  sends each client the matching PhoneEventClient
//                     operation with this object as the source
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "HasPhoneEvents.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHasPhoneEventsClass{682};

namespace phone_event_operations {
inline constexpr OperationNumber kAddEventClient = operation_AddEventClient;
inline constexpr OperationNumber kRemoveEventClient = operation_RemoveEventClient;
inline constexpr OperationNumber kEachEventClient = operation_EachEventClient;
inline constexpr OperationNumber kTriggerRingAction = operation_TriggerRingAction;
inline constexpr OperationNumber kTriggerConnectAction = operation_TriggerConnectAction;
inline constexpr OperationNumber kTriggerHookswitchAction = operation_TriggerHookswitchAction;
inline constexpr OperationNumber kTriggerAudioAction = operation_TriggerAudioAction;
inline constexpr OperationNumber kTriggerEndCallerID = operation_TriggerEndCallerID;
}  // namespace phone_event_operations

namespace has_phone_events_fields {
inline constexpr uint32_t kEventClients = _HasPhoneEvents_eventClients_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_HasPhoneEvents_fixedOffset_ + _HasPhoneEvents_leafSize_) / 4;
}  // namespace has_phone_events_fields

void HasPhoneEvents_AddEventClient(RAMReference self, RAMReference client, bool atFront);
void HasPhoneEvents_RemoveEventClient(RAMReference self, RAMReference client);
// The callback gets each client; its first answer other than 0 is the
// result.
uint32_t HasPhoneEvents_EachEventClient(RAMReference self, ObjectFunction callback, void* parameters);
uint32_t HasPhoneEvents_Trigger(RAMReference self, OperationNumber action);

void InstallHasPhoneEventsRoutines();
