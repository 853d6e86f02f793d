/*
 * Keeps the readers and writers of a packet server in turn and looks after its reader actors.
 * SetEnabled creates an actor, which adds itself to the actor list and then reads in its own loop.
 * A read or write is meant to be bracketed by the matching Exclusive and EndExclusive calls, each
 * pair sharing one semaphore. The reader count tells actors when to stop, and Abort and Finalize
 * clear the actor list through the same helper.
 */
#include "Communications/PDUs/PDUServer.h"

#include "Communications/PDUs/PDUActor.h"
#include "Communications/PDUs/PDUsCodeWords.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/Servers/Server.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

namespace f = pdu_server_fields;

uint32_t Field(RAMReference self, uint32_t offset) { return ReadWordField(self, offset); }
void SetField(RAMReference self, uint32_t offset, uint32_t value) { WriteWordField(self, offset, value); }
RAMReference RefField(RAMReference self, uint32_t offset) { return RAMReference(Field(self, offset)); }

// Makes a semaphore that starts with one release in hand: the first Access passes at once, and the
// next one waits until a Release.
RAMReference NewTurn(RAMReference self) {
  const RAMReference semaphore = Object_NewNear(kTimeoutSemaphoreClass, self, 0);
  Semaphore_SetReleaseCount(semaphore, 1);
  return semaphore;
}

// Destroys the reader actors of the list, all but `spared`, and empties
// it.
void DestroyActors(RAMReference self, RAMReference spared) {
  const RAMReference list = RefField(self, f::kActorList);
  // Init stores the list last, so a server whose Init failed early has none.
  if (!Object_HasObject(list.Value())) return;
  while (list_support::CountOf(list) != 0) {
    // The actor leaves the list before it is destroyed, because its own Finalize calls
    // RemovePDUActor on this same list. The count is read afresh on each pass, so such a removal
    // cannot upset the loop.
    const RAMReference actor = ObjectList_Pop(list);
    // The list does not own its actors, so an entry may name one that has already ended.
    if (actor != spared && ActorExists(actor)) Actor_DestroyActor(actor);
  }
}

}  // namespace

void PDUServer_Init(RAMReference self, ArgumentWord parameters) {
  InheritedObjectMethod(kPDUServerClass, self.Value(), kInitOperation, Arguments(parameters));
  SetField(self, f::kNumberReaders, 0);
  SetField(self, f::kMaxNumberReaders, kMostPendingReaders);
  SetField(self, f::kReadSemaphore, NewTurn(self).Value());
  SetField(self, f::kWriteSemaphore, NewTurn(self).Value());
  const RAMReference list = Object_NewNear(kObjectListClass, self, 0);
  // Actors are ended explicitly in DestroyActors; dropping an entry from the list must not destroy
  // the actor, least of all the spared one that is still running.
  ObjectList_SetOwnsElements(list, false);
  SetField(self, f::kActorList, list.Value());
}

void PDUServer_SetEnabled(RAMReference self, bool on) {
  const bool enabled = (ObjectMethod(self.Value(), OperationNumber(operation_Enabled)) & 0xFF) != 0;
  // Goes on only for a change from off to on, so a repeated request to enable adds no second
  // actor.
  if (!on || on == enabled) return;
  // PDUActor_Init reads this local through its host address while the object is being created,
  // then adds the new actor to this server's list.
  NewPDUActorParameters parameters{self};
  Object_NewTransient(kPDUActorClass, HostWord(&parameters));
}

void PDUServer_ExclusiveReader(RAMReference self) {
  // The count goes up before the wait, so it covers the reader that holds the turn and those
  // queued behind it. With one reading and one waiting it is 2, and EnoughPendingReaders answers
  // true.
  SetField(self, f::kNumberReaders, Field(self, f::kNumberReaders) + 1);
  TimeoutSemaphore_Access(RefField(self, f::kReadSemaphore));
}

void PDUServer_EndExclusiveReader(RAMReference self) {
  // The count goes down before the turn is given back, so a reader woken by the release no longer
  // finds this one counted.
  SetField(self, f::kNumberReaders, Field(self, f::kNumberReaders) - 1);
  Semaphore_Release(RefField(self, f::kReadSemaphore));
}

bool PDUServer_EnoughPendingReaders(RAMReference self) {
  return Field(self, f::kNumberReaders) >= Field(self, f::kMaxNumberReaders);
}

void PDUServer_ExclusiveWriter(RAMReference self) {
  const RAMReference semaphore = RefField(self, f::kWriteSemaphore);
  // Checked before the wait, so a writer that arrives when the semaphore no longer exists gets the
  // same failure as one caught waiting by Abort.
  if (!Object_HasObject(semaphore.Value())) Fail(iServerAborted);
  TimeoutSemaphore_Access(semaphore);
}

void PDUServer_EndExclusiveWriter(RAMReference self) { Semaphore_Release(RefField(self, f::kWriteSemaphore)); }

void PDUServer_Abort(RAMReference self) {
  // A reader actor aborts its own server when its read fails so: destroying
  // it here would end it in the middle of its own call. It is spared and
  // ends by returning.
  DestroyActors(self, currentActor);
  // Both turns are failed, since readers and writers wait on different semaphores. One that does
  // not exist is passed over, which lets Abort run on a partly built server.
  for (uint32_t offset : {f::kReadSemaphore, f::kWriteSemaphore})
    if (const RAMReference s = RefField(self, offset); Object_HasObject(s.Value()))
      TimeoutSemaphore_ReleaseAndFail(s, iServerAborted);
}

void PDUServer_Finalize(RAMReference self) {
  // This comes before the inherited Finalize because the dying actors still call back into this
  // server and its list.
  DestroyActors(self, currentActor);
  InheritedObjectMethod(kPDUServerClass, self.Value(), OperationNumber(operation_Finalize));
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

// Turns a method that takes only the server into a table routine. The method is a template
// argument, so each use gives a separate plain function, and the caller gets 0.
template <void (*F)(RAMReference)>
ArgumentWord Plain(ArgumentWord s, A, uint32_t) {
  F(Ref(s));
  return 0;
}

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PDUServer_SetEnabled(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     },
     "PDUServer_SetEnabled"},
    {&Plain<PDUServer_ExclusiveReader>, "PDUServer_ExclusiveReader"},
    {&Plain<PDUServer_EndExclusiveReader>, "PDUServer_EndExclusiveReader"},
    {&Plain<PDUServer_Abort>, "PDUServer_Abort"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Added through the unique operation, so an actor that registers twice has one entry.
       ObjectMethod(ReadWordField(Ref(s), f::kActorList), kAddUniqueOperation, Arguments(W(a.words[0])));
       return 0;
     },
     "PDUServer_AddPDUActor"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference list = RAMReference(ReadWordField(Ref(s), f::kActorList));
       // The actor may have been popped by DestroyActors before its Finalize gets here, and the
       // list itself may be missing.
       if (Object_HasObject(list.Value())) ObjectList_Remove(list, Ref(a.words[0]));
       return 0;
     },
     "PDUServer_RemovePDUActor"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PDUServer_EnoughPendingReaders(Ref(s)) ? 1 : 0; },
     "PDUServer_EnoughPendingReaders"},
    {&Plain<PDUServer_ExclusiveWriter>, "PDUServer_ExclusiveWriter"},
    {&Plain<PDUServer_EndExclusiveWriter>, "PDUServer_EndExclusiveWriter"},
    {&Plain<PDUServer_Finalize>, "PDUServer_Finalize"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PDUServer_Init(Ref(s), a.words[0]);
       return 0;
     },
     "PDUServer_Init"},
};

}  // namespace

// The class has 15 code words, 23660 to 23674, and PDUActor's range starts right after them; the
// table must not outgrow that.
void InstallPDUServerRoutines() { InstallNamedRoutines(kRoutines, pdu_code_words::kPDUServerFirst); }
