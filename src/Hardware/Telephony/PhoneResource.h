// PhoneResource: a telephone resource (the line, a dialer, an audio path)
// shared between clients by priority, an unsigned 16-bit number where the
// larger wins.
//   AllocateResource   with a holder, fails with iPhoneResourceInUse when
//                      the client holds it already, waits in the suspended
//                      list, or does not ask with a priority strictly above
//                      the holder's; otherwise the holder is suspended. The
//                      client then holds it; a resource that was free gets
//                      InitResourceHardware
//   DeallocateResource the holder's release brings back the suspended
//                      client of highest priority (the earliest of equals);
//                      a suspended client's release takes it off the list;
//                      a resource nobody holds gets ReleaseResourceHardware
//   MakeClientSuspended appends {client, priority} to the suspended list
//                      (made when first needed) and sends the client
//                      SuspendClient with the resource
//   MakeClientActive   takes the entry at the index off the list, makes it
//                      the holder and sends it ResumeClient with the
//                      resource
//   ResetAllocationPriority  gives the holder or a suspended client a new
//                      priority; a suspended client above the holder then
//                      takes its place; with failIfNotAllocated, fails with
//                      iPhoneResourceInUse unless the client holds it
//   ClientAllocated    whether the client (by direct identity) holds it
//   ClientSuspended    the 1-based index of its entry, or 0
//   CanAllocateResource  ResourceHardwareAvailable
//   ResetResource      forgets the suspended clients and the holder
// The suspended list is a data list (class 133) of 8-byte entries: the
// client's direct identity, then its priority in the next 16 bits.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "PhoneResource.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPhoneResourceClass{680};

namespace phone_resource_operations {
inline constexpr OperationNumber kAllocateResource = operation_AllocateResource;
inline constexpr OperationNumber kDeallocateResource = operation_DeallocateResource;
inline constexpr OperationNumber kResetAllocationPriority = operation_ResetAllocationPriority;
inline constexpr OperationNumber kClientAllocated = operation_ClientAllocated;
inline constexpr OperationNumber kClientSuspended = operation_ClientSuspended;
inline constexpr OperationNumber kResetResource = operation_ResetResource;
inline constexpr OperationNumber kCanAllocateResource = operation_CanAllocateResource;
inline constexpr OperationNumber kMakeClientActive = operation_MakeClientActive;
inline constexpr OperationNumber kMakeClientSuspended = operation_MakeClientSuspended;
inline constexpr OperationNumber kResourceHardwareAvailable = operation_ResourceHardwareAvailable;
inline constexpr OperationNumber kInitResourceHardware = operation_InitResourceHardware;
inline constexpr OperationNumber kReleaseResourceHardware = operation_ReleaseResourceHardware;
// What a resource tells the clients it suspends and resumes.
inline constexpr OperationNumber kSuspendClient{19948};
inline constexpr OperationNumber kResumeClient{19949};
}  // namespace phone_resource_operations

namespace phone_resource_fields {
inline constexpr uint32_t kClient = _PhoneResource_client_fixedOffset_;
inline constexpr uint32_t kClientPriority = _PhoneResource_clientPriority_fixedOffset_;
inline constexpr uint32_t kSuspendedList = _PhoneResource_suspendedList_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_PhoneResource_fixedOffset_ + _PhoneResource_leafSize_) / 4;
inline constexpr uint32_t kEntryStride = 8;
}  // namespace phone_resource_fields

// The one failure of allocation: an object of this boot, made the first
// time it is raised (nil until then).
extern RAMReference iPhoneResourceInUse;
RAMReference PhoneResourceInUse();

void PhoneResource_AllocateResource(RAMReference self, RAMReference client, uint32_t priority);
void PhoneResource_DeallocateResource(RAMReference self, RAMReference client);
void PhoneResource_ResetAllocationPriority(RAMReference self, RAMReference client, uint32_t priority,
                                           bool failIfNotAllocated);
bool PhoneResource_ClientAllocated(RAMReference self, RAMReference client);
uint32_t PhoneResource_ClientSuspended(RAMReference self, RAMReference client);
void PhoneResource_ResetResource(RAMReference self);
bool PhoneResource_CanAllocateResource(RAMReference self, RAMReference client, uint32_t priority);
void PhoneResource_MakeClientActive(RAMReference self, uint32_t index);
void PhoneResource_MakeClientSuspended(RAMReference self, RAMReference client, uint32_t priority);
bool PhoneResource_ResourceHardwareAvailable(RAMReference self);
bool PhoneResource_InitResourceHardware(RAMReference self);
void PhoneResource_ReleaseResourceHardware(RAMReference self);

void InstallPhoneResourceRoutines();
