/*
 * Gives a stream a connection state and lets a chain of communication streams act as one. Abort,
 * ClearAbort, Aborted and the two callback transfers look first for a target that is itself a
 * communication stream and pass the call on to it. Without such a target they work on this
 * stream's own state and its Read and Write operations. Connect, Disconnect, Connected and
 * CanConnect use the stream's own state and do not consult the target.
 */
#include "Communications/Streams/CommunicationStream.h"

#include "Communications/Streams/StreamCodeWords.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/Servers/HardwareStream.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

namespace op = communication_stream_operations;

// The state is read and set by operation number rather than in a field, so a class that overrides
// these operations is respected.
uint32_t State(RAMReference self) { return uint32_t(ObjectMethod(self.Value(), kStateOperation)); }
void SetState(RAMReference self, uint32_t state) { ObjectMethod(self.Value(), kSetStateOperation, Arguments(state)); }

// The target, when it is a communication stream itself; else nil.
RAMReference CommunicationTarget(RAMReference self) {
  const RAMReference target(uint32_t(ObjectMethod(self.Value(), kStreamTargetOperation)));
  return !target.IsNil() && Object_Implements(target, kCommunicationStreamClass) ? target : nilObject;
}

bool CallByteFunction(CodeWord callback, uint8_t& cell, uint32_t params) {
  // The callback gets the address of the byte, so it can take the byte or fill it in. Just the low
  // byte of its answer counts as the truth value: 0x100 would mean false.
  return (NativeCodeTable::Call(callback, 0, Arguments(HostWord(&cell), params), 0) & 0xFF) != 0;
}

}  // namespace

void CommunicationStream_Abort(RAMReference self) {
  // The abort travels down the chain before this stream marks itself, and each communication
  // stream on the way does the same if it uses this routine.
  if (const RAMReference target = CommunicationTarget(self); !target.IsNil()) ObjectMethod(target.Value(), op::kAbort);
  SetState(self, kStreamAborted);
}

bool CommunicationStream_Aborted(RAMReference self) {
  // The target's answer replaces this stream's own state, so an abort made directly on the target
  // is seen from here too.
  if (const RAMReference target = CommunicationTarget(self); !target.IsNil())
    return (ObjectMethod(target.Value(), op::kAborted) & 0xFF) != 0;
  return State(self) == kStreamAborted;
}

void CommunicationStream_ClearAbort(RAMReference self) {
  if (const RAMReference target = CommunicationTarget(self); !target.IsNil()) ObjectMethod(target.Value(), op::kClearAbort);
  // The stream ends up disconnected whatever state it was in before, so it has to be connected
  // again afterwards.
  SetState(self, kStreamDisconnected);
}

uint32_t CommunicationStream_ReadWithCallback(RAMReference self, CodeWord callback, uint32_t params) {
  if (const RAMReference target = CommunicationTarget(self); !target.IsNil())
    return uint32_t(ObjectMethod(target.Value(), op::kReadWithCallback, Arguments(callback, params)));
  // The callback runs after each read and ends the loop by answering false. The byte it stops on
  // has already been taken from the stream and is counted: stopping on the third byte returns 3,
  // and the result is never 0 here.
  uint32_t calls = 0;
  for (bool more = true; more;) {
    uint8_t cell = 0;
    ObjectMethod(self.Value(), kStreamReadOperation, Arguments(HostWord(&cell), 1u));
    more = CallByteFunction(callback, cell, params);
    ++calls;
  }
  return calls;
}

void CommunicationStream_WriteWithCallback(RAMReference self, CodeWord callback, uint32_t params) {
  if (const RAMReference target = CommunicationTarget(self); !target.IsNil()) {
    ObjectMethod(target.Value(), op::kWriteWithCallback, Arguments(callback, params));
    return;
  }
  // Here the callback comes before the write: true means that it has supplied a byte to send,
  // false ends the loop with nothing written for that call. If the first answer is false, nothing
  // is written at all. The cell is not cleared between calls.
  for (uint8_t cell = 0; CallByteFunction(callback, cell, params);)
    ObjectMethod(self.Value(), kStreamWriteOperation, Arguments(HostWord(&cell), 1u));
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

// CanConnect is true for every state but connected, so an aborted stream also answers that it can
// connect, without a ClearAbort first.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SetState(Ref(s), kStreamConnected);
       return 0;
     },
     "CommunicationStream_Connect"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SetState(Ref(s), kStreamDisconnected);
       return 0;
     },
     "CommunicationStream_Disconnect"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CommunicationStream_Abort(Ref(s));
       return 0;
     },
     "CommunicationStream_Abort"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CommunicationStream_ClearAbort(Ref(s));
       return 0;
     },
     "CommunicationStream_ClearAbort"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CommunicationStream_ReadWithCallback(Ref(s), W(a.words[0]), W(a.words[1]));
     },
     "CommunicationStream_ReadWithCallback"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CommunicationStream_WriteWithCallback(Ref(s), W(a.words[0]), W(a.words[1]));
       return 0;
     },
     "CommunicationStream_WriteWithCallback"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CommunicationStream_Aborted(Ref(s)) ? 1 : 0; },
     "CommunicationStream_Aborted"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return State(Ref(s)) != kStreamConnected ? 1 : 0; },
     "CommunicationStream_CanConnect"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return State(Ref(s)) == kStreamConnected ? 1 : 0; },
     "CommunicationStream_Connected"},
};

}  // namespace

void InstallCommunicationStreamRoutines() {
  // The rows hold no code words of their own; the class's first code word is handed over here
  // together with the table.
  InstallNamedRoutines(kRoutines, stream_code_words::kCommunicationStreamFirst);
}
