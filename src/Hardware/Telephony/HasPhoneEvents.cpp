/*
 * Keeps an object's event clients in one field and sends them phone events. The field is nil, a
 * single client or an object list, and the functions here tell these apart on each use; adding a
 * client turns the first two into a list. A trigger packs the action and its source, then walks
 * the clients through the object's own EachEventClient operation, with SendAction called for the
 * clients in turn. The routines at the end unpack argument words and pass them to these functions.
 */
#include "Hardware/Telephony/HasPhoneEvents.h"

#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/Telephony/PhoneEventClient.h"
#include "Hardware/Telephony/TelephonyCodeWords.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

namespace f = has_phone_events_fields;
namespace op = phone_event_operations;

RAMReference Clients(RAMReference self) {
  return RAMReference(ReadMixinField(FieldType::kWord, self, f::kEventClients, 0, kHasPhoneEventsClass));
}
void SetClients(RAMReference self, RAMReference clients) {
  WriteMixinField(FieldType::kWord, self, f::kEventClients, 0, clients.Value(), kHasPhoneEventsClass);
}
bool IsList(RAMReference clients) {
  return Object_HasObject(clients.Value()) && Object_Implements(clients, kObjectListClass);
}

// The list of clients, made beside the object when there is none; a single
// client the field held becomes its first element.
RAMReference ClientList(RAMReference self) {
  const RAMReference clients = Clients(self);
  if (IsList(clients)) return clients;
  // The list is told not to own its elements before it gets one, and the field is changed last, so
  // a single client stays reachable there until the list holds it.
  const RAMReference list = Object_NewNear(kObjectListClass, self, 0);
  ObjectMethod(list.Value(), kSetOwnsElementsOperation, Arguments(0u));
  if (Object_HasObject(clients.Value())) list_calls::AddLast(list, clients);
  SetClients(self, list);
  return list;
}

struct TriggerParameters {
  OperationNumber action;
  RAMReference source;
};

// Returns the client's own answer, which the walk takes as its signal: anything but 0 keeps the
// event from the clients that follow.
uint32_t SendAction(RAMReference client, void* parameters) {
  const auto* trigger = static_cast<const TriggerParameters*>(parameters);
  return uint32_t(ObjectMethod(client.Value(), trigger->action, Arguments(trigger->source.Value())));
}

}  // namespace

void HasPhoneEvents_AddEventClient(RAMReference self, RAMReference client, bool atFront) {
  const RAMReference list = ClientList(self);
  // Search answers a position from 1, with 0 for absent. Taking out the old entry first keeps a
  // client from being listed twice, and so from hearing an event twice.
  if (const uint32_t at = list_calls::Search(list, client); at != 0) list_calls::RemoveAt(list, at);
  if (atFront)
    ObjectMethod(list.Value(), kAddFirstOperation, Arguments(client.Value()));
  else
    list_calls::AddLast(list, client);
}

void HasPhoneEvents_RemoveEventClient(RAMReference self, RAMReference client) {
  const RAMReference clients = Clients(self);
  // Removal makes no list, and a list that becomes empty stays in the field. A single client is
  // compared by direct ID, and the field is cleared just when it is the one named.
  if (IsList(clients)) {
    if (const uint32_t at = list_calls::Search(clients, client); at != 0) list_calls::RemoveAt(clients, at);
  } else if (Object_HasObject(clients.Value()) && Object_DirectID(clients) == Object_DirectID(client)) {
    SetClients(self, nilObject);
  }
}

uint32_t HasPhoneEvents_EachEventClient(RAMReference self, ObjectFunction callback, void* parameters) {
  const RAMReference clients = Clients(self);
  if (!Object_HasObject(clients.Value())) return 0;
  if (!IsList(clients)) return callback(clients, parameters);
  return uint32_t(ObjectMethod(clients.Value(), kEachOperation, Arguments(callback, parameters)));
}

uint32_t HasPhoneEvents_Trigger(RAMReference self, OperationNumber action) {
  // The parameters can live on the stack because the walk is over before this returns. Dispatching
  // to self, not calling HasPhoneEvents_EachEventClient directly, lets a class that overrides the
  // operation supply its own clients.
  TriggerParameters parameters{action, self};
  return uint32_t(
      ObjectMethod(self.Value(), op::kEachEventClient, Arguments(&SendAction, static_cast<void*>(&parameters))));
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

// The action is fixed at compile time, as the caller's argument words do not carry it; the array
// below holds one instance per action.
template <uint32_t Action>
ArgumentWord Trigger(ArgumentWord s, A, uint32_t) {
  return HasPhoneEvents_Trigger(Ref(s), OperationNumber(Action));
}

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The flag is the low byte of the second word: 0x100 reads as false and 0x101 as true.
       HasPhoneEvents_AddEventClient(Ref(s), Ref(a.words[0]), (a.words[1] & 0xFF) != 0);
       return 0;
     },
     "HasPhoneEvents_AddEventClient"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasPhoneEvents_RemoveEventClient(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "HasPhoneEvents_RemoveEventClient"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HasPhoneEvents_EachEventClient(Ref(s), reinterpret_cast<ObjectFunction>(a.words[0]),
                                             reinterpret_cast<void*>(a.words[1]));
     },
     "HasPhoneEvents_EachEventClient"},
    {&Trigger<op::kRingAction.Value()>, "HasPhoneEvents_TriggerRingAction"},
    {&Trigger<op::kConnectAction.Value()>, "HasPhoneEvents_TriggerConnectAction"},
    {&Trigger<op::kHookswitchAction.Value()>, "HasPhoneEvents_TriggerHookswitchAction"},
    {&Trigger<op::kAudioAction.Value()>, "HasPhoneEvents_TriggerAudioAction"},
    {&Trigger<op::kEndCallerID.Value()>, "HasPhoneEvents_TriggerEndCallerID"},
};

}  // namespace

void InstallHasPhoneEventsRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, telephony_code_words::kHasPhoneEventsFirst);
}
