/*
 * Gives each infrared actor a first-in, first-out message queue. Messages are locked buffers
 * linked through their next field; the actor's fields hold head and tail, and a semaphore is
 * released once for each message queued. A sender either goes on at once or waits until the
 * message is acknowledged. The receiver owns what it takes from the queue, and destroying a
 * message also acknowledges it, so a waiting sender is let go either way.
 */
#include "Applications/OrvikBeam/IRActor.h"

#include "Applications/OrvikBeam/OrvikBeamCodeWords.h"
#include "Communications/SerialServers/SerialServerOstraIrDA.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

using namespace ir_msg;

namespace {

namespace f = ir_actor_fields;

RAMReference Field(RAMReference self, uint32_t offset) { return RAMReference(ReadWordField(self, offset)); }
bool There(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// Head and tail are nil together when the queue is empty, so a nil tail means the message becomes
// the head as well. The semaphore is released last, because a woken receiver takes the head
// straight away and must find the links complete.
void Enqueue(IRMsgView m) {
  const RAMReference to = m.Dest();
  m.SetNext(Address());
  const Address tail(ReadWordField(to, f::kMessageTail));
  if (tail.IsNil())
    WriteWordField(to, f::kMessageHead, m.GetAddress().Value());
  else
    IRMsgView(tail).SetNext(m.GetAddress());
  WriteWordField(to, f::kMessageTail, m.GetAddress().Value());
  Semaphore_Release(Field(to, f::kMessageSemaphore));
}

}  // namespace

void IRMsgView::Fill(RAMReference from, RAMReference to, IRMsgType t, IRMsgForm fm) const {
  SetWord(source, from.Value());
  SetWord(dest, to.Value());
  SetByte(type, t);
  SetByte(form, fm);
}

// Stores the address without copying, so the bytes must last until the receiver is done with them.
void IRMsgView::SetPayload(Address bytes, int32_t length) const {
  SetAddressAt(payload, bytes);
  SetWord(len, uint32_t(length));
}

// The count starts at zero, so the first access waits for a release.
RAMReference NewIRSemaphore() {
  const int32_t zero = 0;
  return Object_NewTransient(kSemaphoreClass, HostWord(&zero));
}

IRMsgView NewMessage() {
  const Address m = NewLockedBuffer(IRMsgView::size);
  // Zeroing matters beyond tidiness: DestroyMessage reads sync and copied, and a stray value there
  // would release a semaphore or free a payload that is not the message's own.
  for (uint32_t i = 0; i < IRMsgView::size; i += 4) Board::Store32(m + i, 0);
  return IRMsgView(m);
}

void DestroyMessage(IRMsgView m) {
  if (m.IsNil()) return;
  // A synchronous sender never stays blocked on a message that is gone.
  AcknowledgeMessage(m);
  // Only a payload copied by SendSynchronousMessage belongs to the message; other payloads stay
  // with whoever made them.
  if (m.Get(IRMsgView::copied) != 0) DestroyLockedBuffer(m.Data());
  DestroyLockedBuffer(m.GetAddress());
}

void SendMessage(IRMsgView m) {
  m.Set(IRMsgView::sync, uint8_t(0));
  Enqueue(m);
  // Gives other actors a turn at once, except while run-soon work is being done.
  if (!Semaphore_RunningSoon()) RunNext();
}

void SendSynchronousMessage(IRMsgView m) {
  // Run-soon work does not wait here, so the message goes out as an ordinary one. Since the sender
  // then returns before the message is read, its payload is copied first, and the copied mark
  // leaves the copy to DestroyMessage.
  if (Semaphore_RunningSoon()) {
    if (!m.Data().IsNil() && m.Len() > 0) {
      const Address copy = NewLockedBuffer(uint32_t(m.Len()));
      for (uint32_t i = 0; i < uint32_t(m.Len()); ++i) Board::Store8(copy + i, Board::Load8(m.Data() + i));
      m.SetPayload(copy, m.Len());
      m.Set(IRMsgView::copied, uint8_t(1));
    }
    SendMessage(m);
    return;
  }
  const RAMReference done = NewIRSemaphore();
  // Semaphore and mark must be in place before the message is queued, since the receiver may
  // acknowledge it before this side begins to wait.
  m.Set(IRMsgView::done, done.Value());
  m.Set(IRMsgView::sync, uint8_t(1));
  Enqueue(m);
  // The message belongs to the receiver from here on: only the semaphore,
  // which this side made, is touched after the wait.
  Semaphore_Access(done);
  Object_Destroy(done);
}

void AcknowledgeMessage(IRMsgView m) {
  if (m.Get(IRMsgView::sync) == 0) return;
  // Cleared first, so an acknowledgement followed by DestroyMessage releases the sender once, not
  // twice. After the release the sender destroys the semaphore, so the message must no longer name
  // it.
  m.Set(IRMsgView::sync, uint8_t(0));
  const RAMReference done(m.Get(IRMsgView::done));
  m.Set(IRMsgView::done, 0u);
  if (There(done)) Semaphore_Release(done);
}

// Waits while the queue is empty. The message returned is unlinked and becomes the caller's to
// destroy.
IRMsgView IRActor_GetMessage(RAMReference self) {
  Semaphore_Access(Field(self, f::kMessageSemaphore));
  const IRMsgView m(Address(ReadWordField(self, f::kMessageHead)));
  const Address next = m.Next();
  WriteWordField(self, f::kMessageHead, next.Value());
  // Otherwise the next Enqueue would link its message behind the one just taken, and the head
  // would stay nil.
  if (next.IsNil()) WriteWordField(self, f::kMessageTail, 0);
  m.SetNext(Address());
  return m;
}

// Follows the links and leaves the semaphore alone, so counting takes no message.
uint32_t IRActor_QueuedMessages(RAMReference self) {
  uint32_t n = 0;
  for (Address m(ReadWordField(self, f::kMessageHead)); !m.IsNil(); m = IRMsgView(m).Next()) ++n;
  return n;
}

void IRActor_Init(RAMReference self, uint8_t sap, uint32_t stackSize, int16_t priority) {
  // The queue is set up before the inherited Init, so an actor that begins to run from there finds
  // its semaphores and an empty queue.
  WriteWordField(self, f::kMessageSemaphore, NewIRSemaphore().Value());
  WriteWordField(self, f::kSyncSemaphore, NewIRSemaphore().Value());
  WriteWordField(self, f::kMessageHead, 0);
  WriteWordField(self, f::kMessageTail, 0);
  WriteWordField(self, f::kSap, sap);
  NewActorParameters actor{stackSize, priority, 0};
  InheritedObjectMethod(kIRActorClass, self.Value(), kInitOperation, Arguments(HostWord(&actor)));
}

uint8_t IRActor_Sap(RAMReference self) { return uint8_t(ReadWordField(self, f::kSap)); }

void IRActor_Main(RAMReference self) {
  // The daemon does not register with itself, and an actor without an LSAP has nothing to
  // register.
  if (self == iIRDaemonActor || IRActor_Sap(self) == kNoSap || !There(iIRDaemonActor)) return;
  const IRMsgView m = NewMessage();
  m.Fill(self, iIRDaemonActor, tregister, request);
  m.Set(IRMsgView::register_sap, IRActor_Sap(self));
  SendMessage(m);
}

void IRActor_Finalize(RAMReference self) {
  for (const uint32_t offset : {f::kMessageSemaphore, f::kSyncSemaphore}) {
    const RAMReference s = Field(self, offset);
    // The field is emptied before its semaphore is destroyed, so it never names a destroyed
    // object.
    WriteWordField(self, offset, 0);
    if (There(s)) Object_Destroy(s);
  }
  // Messages nobody will take: their synchronous senders are let go.
  while (Address(ReadWordField(self, f::kMessageHead)) != Address()) {
    const IRMsgView m(Address(ReadWordField(self, f::kMessageHead)));
    // The next link lies in the buffer that DestroyMessage frees, so the head has to move on
    // first.
    WriteWordField(self, f::kMessageHead, m.Next().Value());
    DestroyMessage(m);
  }
  WriteWordField(self, f::kMessageTail, 0);
  InheritedObjectMethod(kIRActorClass, self.Value(), OperationNumber(operation_Finalize));
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       IRActor_Main(Ref(s));
       return 0;
     },
     "IRActor_Main"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       IRActor_Finalize(Ref(s));
       return 0;
     },
     "IRActor_Finalize"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Creation parameters: the LSAP byte the system's record points to.
       const uint8_t sap = a.words[0] == 0 || IsNoInitParameters(a.words[0]) ? kNoSap : *reinterpret_cast<const uint8_t*>(a.words[0]);
       // Without creation parameters the LSAP is kNoSap, and IRActor_Main then sends no
       // registration.
       IRActor_Init(Ref(s), sap, kDefaultActorStackSize, 0);
       return 0;
     },
     "IRActor_Init"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), f::kSyncSemaphore); },
     "IRActor_SyncSemaphore"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IRActor_GetMessage(Ref(s)).GetAddress().Value(); },
     "IRActor_GetMessage"},
};

}  // namespace

void InstallIRActorRoutines() { InstallNamedRoutines(kRoutines, orvik_beam_code_words::kIRActorFirst); }
