/*
 * Arbitrates a shared resource between clients with two pieces of state: the holder and its
 * priority in the object's fields, and a list of suspended entries. The allocation functions
 * decide who should hold the resource, then send the suspend, resume and hardware steps to the
 * object itself through the dispatcher, so a subclass can supply its own. A client hears of a
 * change once its list entry or the holder fields are written. Refusals are raised as one shared
 * exception object, which callers recognise by its reference. The last part wraps the functions as
 * native routines.
 */
#include "Hardware/Telephony/PhoneResource.h"

#include <array>

#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/Telephony/TelephonyCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPhoneResourceInUse;

// The test is for a live object rather than for nil, so a reference that no longer leads to an
// object also gets a new one. Callers that only compare read the global itself and so create
// nothing.
RAMReference PhoneResourceInUse() {
  if (!Object_HasObject(iPhoneResourceInUse.Value())) {
    iPhoneResourceInUse = Object_NewTransient(kObjectClass, 0);
    // A transient object of main RAM: a locator compaction renumbers it.
    RegisterLocatorCompactionException(&iPhoneResourceInUse);
  }
  return iPhoneResourceInUse;
}

namespace {

namespace f = phone_resource_fields;
namespace op = phone_resource_operations;

// One suspended client as the list stores it: its direct identity in the
// first word, its priority in the 16 bits after it, then two bytes of 0.
using EntryBytes = std::array<uint8_t, f::kEntryStride>;

struct Entry {
  uint32_t client = 0;
  uint32_t priority = 0;
};

// Big-endian, byte by byte, whatever the host's order: client 0x00012345 with priority 300
// (0x012C) becomes 00 01 23 45 01 2C 00 00. Bits of the priority above the low 16 are dropped.
EntryBytes Encode(const Entry& entry) {
  return {uint8_t(entry.client >> 24), uint8_t(entry.client >> 16), uint8_t(entry.client >> 8), uint8_t(entry.client),
          uint8_t(entry.priority >> 8), uint8_t(entry.priority),    0,                          0};
}
Entry Decode(const EntryBytes& bytes) {
  return {uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3],
          uint32_t(bytes[4]) << 8 | bytes[5]};
}

// Clients are compared and stored by this number, so two different references to one object count
// as the same client.
uint32_t Identity(RAMReference object) { return Object_DirectID(object).Value(); }

RAMReference Holder(RAMReference self) { return ReadReferenceField(self, f::kClient); }
uint32_t HolderPriority(RAMReference self) { return ReadHalfwordField(self, f::kClientPriority); }
// The two fields change together; nil with priority 0 is the free state.
void SetHolder(RAMReference self, RAMReference client, uint32_t priority) {
  WriteReferenceField(self, f::kClient, client);
  WriteHalfwordField(self, f::kClientPriority, priority & 0xFFFF);
}
// Looks at the client alone, since 0 is also a priority a holder may have.
bool Held(RAMReference self) { return !Holder(self).IsNil(); }

RAMReference Suspended(RAMReference self) { return ReadReferenceField(self, f::kSuspendedList); }
// The list is made at the first suspension, so a resource without one counts 0 and the loops over
// it do not run.
uint32_t SuspendedCount(RAMReference self) {
  const RAMReference list = Suspended(self);
  return Object_HasObject(list.Value()) ? list_calls::Count(list) : 0;
}
// The index starts at 1 and the list must exist; callers take it from a search or check it against
// SuspendedCount first. The list fills the local buffer, which is then decoded.
Entry EntryAt(RAMReference self, uint32_t index) {
  EntryBytes bytes{};
  ObjectMethod(Suspended(self).Value(), kElementAtOperation, Arguments(index, bytes.data()));
  return Decode(bytes);
}
void ReplaceEntryAt(RAMReference self, uint32_t index, const Entry& entry) {
  EntryBytes bytes = Encode(entry);
  ObjectMethod(Suspended(self).Value(), kReplaceElementAtOperation, Arguments(index, bytes.data()));
}
void RemoveEntryAt(RAMReference self, uint32_t index) { list_calls::RemoveAt(Suspended(self), index); }

// The index of the suspended client of highest priority, the first found
// of equals; 0 when none waits.
uint32_t HighestSuspended(RAMReference self) {
  uint32_t best = 0;
  uint32_t bestPriority = 0;
  for (uint32_t i = 1, n = SuspendedCount(self); i <= n; ++i) {
    const uint32_t priority = EntryAt(self, i).priority;
    // The test for best == 0 lets an entry of priority 0 be chosen. The strict comparison keeps
    // the earlier of equals: priorities 5, 9, 9 give index 2.
    if (best == 0 || priority > bestPriority) {
      best = i;
      bestPriority = priority;
    }
  }
  return best;
}

// A client whose object is gone is passed over in silence; the change of holder or list stands all
// the same.
void Tell(RAMReference client, OperationNumber operation, RAMReference self) {
  if (Object_HasObject(client.Value())) ObjectMethod(client.Value(), operation, Arguments(self.Value()));
}

}  // namespace

bool PhoneResource_ClientAllocated(RAMReference self, RAMReference client) {
  const RAMReference holder = Holder(self);
  // Without the nil test, a nil client would match the nil holder of a free resource.
  return !holder.IsNil() && Identity(holder) == Identity(client);
}

uint32_t PhoneResource_ClientSuspended(RAMReference self, RAMReference client) {
  const uint32_t identity = Identity(client);
  for (uint32_t i = 1, n = SuspendedCount(self); i <= n; ++i)
    if (EntryAt(self, i).client == identity) return i;
  return 0;
}

void PhoneResource_AllocateResource(RAMReference self, RAMReference client, uint32_t priority) {
  // Cut to the width of the field before comparing, so that 0x10005 competes as 5 and not as a
  // larger number than can be stored.
  priority &= 0xFFFF;
  // Noted now because SetHolder fills the field below, after which a resource that was free could
  // no longer be told from one taken over.
  const bool wasHeld = Held(self);
  if (wasHeld) {
    // Against a holder of priority 5, a request with 5 fails and one with 6 goes on. The failure
    // comes before any change, so holder and list stay as they were.
    if (PhoneResource_ClientAllocated(self, client) || PhoneResource_ClientSuspended(self, client) != 0 ||
        HolderPriority(self) >= priority)
      Fail(PhoneResourceInUse());
    // Runs before SetHolder, while the fields still describe the old holder. During its
    // SuspendClient call that client is therefore in the list and still named as holder.
    ObjectMethod(self.Value(), op::kMakeClientSuspended, Arguments(Holder(self).Value(), HolderPriority(self)));
  }
  SetHolder(self, client, priority);
  if (!wasHeld) ObjectMethod(self.Value(), op::kInitResourceHardware);
}

void PhoneResource_DeallocateResource(RAMReference self, RAMReference client) {
  if (PhoneResource_ClientAllocated(self, client)) {
    // MakeClientActive overwrites the holder fields, so only the branch without a successor clears
    // them. With 3 and 4 waiting, the client of 4 takes over and the one of 3 stays listed.
    if (const uint32_t next = HighestSuspended(self); next != 0)
      ObjectMethod(self.Value(), op::kMakeClientActive, Arguments(next));
    else
      SetHolder(self, nilObject, 0);
  } else if (const uint32_t at = PhoneResource_ClientSuspended(self, client); at != 0) {
    RemoveEntryAt(self, at);
  }
  // Tested after the change, so a handover to a suspended client keeps the hardware running. A
  // call for a resource that is already free sends the release again, so an override must bear
  // repeated calls.
  if (!Held(self)) ObjectMethod(self.Value(), op::kReleaseResourceHardware);
}

void PhoneResource_MakeClientSuspended(RAMReference self, RAMReference client, uint32_t priority) {
  // Made once and then kept, even when it runs empty; the parameters ask for 0 elements of the
  // entry size.
  if (!Object_HasObject(Suspended(self).Value())) {
    NewDataListParameters parameters{0, f::kEntryStride};
    WriteReferenceField(self, f::kSuspendedList, Object_NewTransient(kDataListClass, HostWord(&parameters)));
  }
  EntryBytes bytes = Encode({Identity(client), priority & 0xFFFF});
  ObjectMethod(Suspended(self).Value(), kAddElementLastOperation, Arguments(bytes.data()));
  Tell(client, op::kSuspendClient, self);
}

// Replaces the holder without suspending it, so a caller that wants the old holder kept must save
// it first. An index of 0 or past the end changes nothing.
void PhoneResource_MakeClientActive(RAMReference self, uint32_t index) {
  if (index == 0 || index > SuspendedCount(self)) return;
  // Copied out before the removal, after which the index no longer names this entry.
  const Entry entry = EntryAt(self, index);
  RemoveEntryAt(self, index);
  const RAMReference client(entry.client);
  // Written before the client is told, so it already holds the resource when ResumeClient reaches
  // it.
  SetHolder(self, client, entry.priority);
  Tell(client, op::kResumeClient, self);
}

void PhoneResource_ResetAllocationPriority(RAMReference self, RAMReference client, uint32_t priority,
                                           bool failIfNotAllocated) {
  priority &= 0xFFFF;
  if (PhoneResource_ClientAllocated(self, client)) {
    WriteHalfwordField(self, f::kClientPriority, priority);
  } else if (const uint32_t at = PhoneResource_ClientSuspended(self, client); at != 0) {
    Entry entry = EntryAt(self, at);
    if (entry.priority != priority) {
      entry.priority = priority;
      ReplaceEntryAt(self, at, entry);
    }
  }
  // A suspended client that now outranks the holder takes its place.
  if (Held(self)) {
    // Equal priority does not displace the holder. If a holder of 5 drops to 2 while a client of 3
    // waits, the two change places and the old holder is listed with 2.
    if (const uint32_t next = HighestSuspended(self); next != 0 && EntryAt(self, next).priority > HolderPriority(self)) {
      // Saved first because MakeClientActive overwrites both fields.
      const RAMReference holder = Holder(self);
      const uint32_t holderPriority = HolderPriority(self);
      ObjectMethod(self.Value(), op::kMakeClientActive, Arguments(next));
      ObjectMethod(self.Value(), op::kMakeClientSuspended, Arguments(holder.Value(), holderPriority));
    }
  }
  // Checked last: a new priority and any exchange stay in force even when this raises. A suspended
  // client raised from 2 to 4 under a holder of 5 keeps its 4 and still gets the failure.
  if (failIfNotAllocated && !PhoneResource_ClientAllocated(self, client)) Fail(PhoneResourceInUse());
}

// Sends nothing to the clients and does not release the hardware; it only clears the state. The
// list object is kept with a count of 0.
void PhoneResource_ResetResource(RAMReference self) {
  if (const RAMReference list = Suspended(self); Object_HasObject(list.Value()))
    ObjectMethod(list.Value(), kSetCountOperation, Arguments(0u));
  SetHolder(self, nilObject, 0);
}

// Neither the client nor the priority is weighed, so true does not promise that AllocateResource
// will succeed. The answer is a byte-sized flag, hence the mask.
bool PhoneResource_CanAllocateResource(RAMReference self, RAMReference, uint32_t) {
  return (ObjectMethod(self.Value(), op::kResourceHardwareAvailable) & 0xFF) != 0;
}

// Defaults for a resource with no hardware to check, set up or shut down.
bool PhoneResource_ResourceHardwareAvailable(RAMReference) { return true; }
bool PhoneResource_InitResourceHardware(RAMReference) { return true; }
void PhoneResource_ReleaseResourceHardware(RAMReference) {}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

// Only the low byte of the word carries the flag: 0x100 reads as false, 0x101 as true.
bool Flag(ArgumentWord word) { return (word & 0xFF) != 0; }

// Each wrapper unpacks the argument words for one function; those without a result answer 0.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneResource_AllocateResource(Ref(s), Ref(a.words[0]), W(a.words[1]));
       return 0;
     },
     "PhoneResource_AllocateResource"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneResource_DeallocateResource(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "PhoneResource_DeallocateResource"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneResource_ResetAllocationPriority(Ref(s), Ref(a.words[0]), W(a.words[1]), Flag(a.words[2]));
       return 0;
     },
     "PhoneResource_ResetAllocationPriority"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PhoneResource_ClientAllocated(Ref(s), Ref(a.words[0])) ? 1 : 0;
     },
     "PhoneResource_ClientAllocated"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PhoneResource_ClientSuspended(Ref(s), Ref(a.words[0]));
     },
     "PhoneResource_ClientSuspended"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PhoneResource_ResetResource(Ref(s));
       return 0;
     },
     "PhoneResource_ResetResource"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PhoneResource_CanAllocateResource(Ref(s), Ref(a.words[0]), W(a.words[1])) ? 1 : 0;
     },
     "PhoneResource_CanAllocateResource"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneResource_MakeClientActive(Ref(s), W(a.words[0]));
       return 0;
     },
     "PhoneResource_MakeClientActive"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneResource_MakeClientSuspended(Ref(s), Ref(a.words[0]), W(a.words[1]));
       return 0;
     },
     "PhoneResource_MakeClientSuspended"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PhoneResource_ResourceHardwareAvailable(Ref(s)) ? 1 : 0; },
     "PhoneResource_ResourceHardwareAvailable"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PhoneResource_InitResourceHardware(Ref(s)) ? 1 : 0; },
     "PhoneResource_InitResourceHardware"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PhoneResource_ReleaseResourceHardware(Ref(s));
       return 0;
     },
     "PhoneResource_ReleaseResourceHardware"},
};

}  // namespace

void InstallPhoneResourceRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, telephony_code_words::kPhoneResourceFirst);
}
