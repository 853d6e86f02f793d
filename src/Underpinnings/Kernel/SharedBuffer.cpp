/*
 * Passes a byte stream from a writer to a reader through a ring in the object's extra data. Write
 * copies bytes in at the head and Read copies them out at the tail, both using CopyRing for the
 * wrap and SharedBuffer_ByteCount for the fill level. A side that finds no room or no bytes sets
 * its waiting flag and then accesses its semaphore; the other side clears the flag and releases
 * that semaphore after moving bytes. Init has to run first, because it creates both semaphores and
 * leaves them in the state where an access waits.
 */
#include "Underpinnings/Kernel/SharedBuffer.h"

#include <algorithm>

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Utilities/ByteCopying.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iErrorConnectionTerminated;

namespace {

using namespace shared_buffer_fields;

// The field's address is worked out afresh for each access, so none is held across a dispatch or a
// wait.
uint32_t Field(RAMReference self, uint32_t offset) { return Board::Load32(PeekFlavor(self) + offset); }
void SetField(RAMReference self, uint32_t offset, uint32_t value) {
  Board::Store32(BeginModifyFlavor(self) + offset, value);
  Object_EndModifyFields(self);
}
RAMReference Semaphore(RAMReference self, uint32_t offset) { return RAMReference(Field(self, offset)); }
bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }

// No field records the capacity: it is the length of the extra data, so the wrap point comes from
// the object itself.
uint32_t RingSize(RAMReference self) { return Object_ExtraSize(self); }

// Copies `count` bytes between the ring at `at` and memory, wrapping at the
// ring's end; answers the index after the last byte.
uint32_t CopyRing(RAMReference self, uint32_t at, Address memory, uint32_t count, bool intoRing) {
  const uint32_t size = RingSize(self);
  const Address ring = intoRing ? Object_BeginModifyExtra(self) : Object_PeekExtra(self);
  // The run up to the ring's end goes first and the rest continues at index 0. With size 8, at 6
  // and count 4, first and rest are both 2 and the answer is 2. A run that stops exactly at the
  // end (at 4, count 4) answers 0, so the index stays below size. Nothing is checked here: callers
  // pass a count that fits the bytes or the room they have measured.
  const uint32_t first = at + count < size ? count : size - at;
  const uint32_t rest = count - first;
  if (intoRing) {
    CopyBytesWithoutDispatching(memory, ring + at, first);
    CopyBytesWithoutDispatching(memory + first, ring, rest);
    Object_EndModifyExtra(self);
  } else {
    CopyBytesWithoutDispatching(ring + at, memory, first);
    CopyBytesWithoutDispatching(ring, memory + first, rest);
  }
  return at + count < size ? at + count : rest;
}

// The body, with iErrorConnectionTerminated answering 0 (only when that
// exception is bound: a nil one would catch everything).
template <class Body>
uint32_t UnlessTerminated(Body&& body) {
  if (iErrorConnectionTerminated.IsNil()) return body();
  uint32_t answer = 0;
  const RAMReference failure = CatchException(iErrorConnectionTerminated, [&] { answer = body(); });
  // Bytes the body copied before the exception are not reported: the answer is 0 even after a
  // partial read.
  return failure.IsNil() ? answer : 0;
}

}  // namespace

RAMReference NewSharedBuffer(RAMReference near, uint32_t size) {
  return Buffer_NewBufferNear(kSharedBufferClass, near, size);
}

void SharedBuffer_Init(RAMReference self, ArgumentWord parameters) {
  InheritedObjectMethod(kSharedBufferClass, self.Value(), kInitOperation, Arguments(parameters));
  for (uint32_t offset : {kNotEmptySemaphore, kNotFullSemaphore}) {
    const RAMReference semaphore = Object_NewNear(kTimeoutSemaphoreClass, self, 0);
    SetField(self, offset, semaphore.Value());
    ObjectMethod(semaphore.Value(), kAccessOperation);  // the count starts at 0: the next access waits
  }
}

// Read and Write call this on each pass, so an exception left in the not-empty semaphore stops
// either of them before it touches the ring again. When the head has wrapped below the tail the
// size is added: head 2, tail 6 and size 8 give 4.
uint32_t SharedBuffer_ByteCount(RAMReference self) {
  const RAMReference notEmpty = Semaphore(self, kNotEmptySemaphore);
  if (Exists(notEmpty)) {
    const RAMReference exception = TimeoutSemaphore_Exception(notEmpty);
    if (!exception.IsNil()) Fail(exception);
  }
  const uint32_t head = Field(self, kHead), tail = Field(self, kTail);
  return head >= tail ? head - tail : head + RingSize(self) - tail;
}

void SharedBuffer_Write(RAMReference self, Address source, uint32_t count) {
  const uint32_t size = RingSize(self);
  // Size 1 would count as full for ever, and with size 0 the chunk computed below would wrap round
  // to a huge number.
  if (size < 2) {  // a ring that can hold no byte
    if (!iCannotUseParameters.IsNil()) Fail(iCannotUseParameters);
    return;
  }
  do {
    uint32_t held = SharedBuffer_ByteCount(self);
    if (held + 1 >= size) {
      // Full: without a semaphore to wait on no room would ever come.
      const RAMReference notFull = Semaphore(self, kNotFullSemaphore);
      if (!Exists(notFull)) {
        if (!iErrorConnectionTerminated.IsNil()) Fail(iErrorConnectionTerminated);
        return;
      }
      // The flag goes up before the wait because Read releases this semaphore only if it finds the
      // flag set.
      SetField(self, kWaitingNotFull, 1);
      ObjectMethod(notFull.Value(), kAccessOperation);
      // The reader has moved the tail during the wait, so the earlier count is stale.
      held = SharedBuffer_ByteCount(self);
    }
    // An empty ring with no reader waiting starts over at index 0, which lets the next chunk go in
    // as one piece.
    if (Field(self, kWaitingNotEmpty) == 0 && held == 0) {
      SetField(self, kHead, 0);
      SetField(self, kTail, 0);
    }
    // One byte stays free so that a full ring never looks empty. With size 8, held 5 and count 4
    // the chunk is 2, and the other 2 bytes wait for the next pass.
    const uint32_t chunk = held + count >= size ? size - held - 1 : count;
    // The head moves after the bytes are in place, so the count never includes bytes not yet
    // copied.
    SetField(self, kHead, CopyRing(self, Field(self, kHead), source, chunk, true));
    if (Field(self, kWaitingNotEmpty) != 0) {
      // Cleared before the release: if the reader runs at once and waits again, it sets the flag
      // anew, and clearing it afterwards would lose that second wait.
      SetField(self, kWaitingNotEmpty, 0);
      ObjectMethod(Semaphore(self, kNotEmptySemaphore).Value(), kReleaseOperation);
    }
    count -= chunk;
    source = source + chunk;
  } while (count != 0);
}

uint32_t SharedBuffer_Read(RAMReference self, Address destination, uint32_t count) {
  return UnlessTerminated([&]() -> uint32_t {
    uint32_t remaining = count;
    for (;;) {
      if (SharedBuffer_ByteCount(self) == 0) {
        // The end of transfer counts only once the ring is empty, so bytes already written are
        // still delivered. A read of 10 that gets 4 before the end answers 4.
        if (Field(self, kEndOfTransfer) != 0) return count - remaining;
        SetField(self, kWaitingNotEmpty, 1);
        ObjectMethod(Semaphore(self, kNotEmptySemaphore).Value(), kAccessOperation);
      }
      // Counted again because a wait may have come between. If the end of transfer caused the
      // wake-up, the chunk is 0 and the next pass answers the short count.
      const uint32_t chunk = std::min(remaining, SharedBuffer_ByteCount(self));
      SetField(self, kTail, CopyRing(self, Field(self, kTail), destination + (count - remaining), chunk, false));
      if (Field(self, kWaitingNotFull) != 0) {
        SetField(self, kWaitingNotFull, 0);
        const RAMReference notFull = Semaphore(self, kNotFullSemaphore);
        if (Exists(notFull)) ObjectMethod(notFull.Value(), kReleaseOperation);
      }
      remaining -= chunk;
      if (remaining == 0) return count;
    }
  });
}

void SharedBuffer_ReleaseAndFail(RAMReference self, RAMReference exception) {
  const RAMReference notEmpty = Semaphore(self, kNotEmptySemaphore);
  if (!Exists(notEmpty)) return;
  // A waiting reader is woken with the exception; otherwise the exception is stored and the next
  // SharedBuffer_ByteCount raises it.
  if (Field(self, kWaitingNotEmpty) != 0)
    TimeoutSemaphore_ReleaseAndFail(notEmpty, exception);
  else
    TimeoutSemaphore_SetException(notEmpty, exception);
}

void SharedBuffer_SetEndOfTransfer(RAMReference self, bool terminate) {
  // Set before any release, so that a reader woken below finds it when it looks at the empty ring
  // again.
  SetField(self, kEndOfTransfer, 1);
  const uint32_t head = Field(self, kHead), tail = Field(self, kTail);
  // Terminating fails the reader only when no bytes are left. Otherwise the transfer ends in the
  // ordinary way and the reader can drain the ring.
  if (terminate && head == tail) {
    SharedBuffer_ReleaseAndFail(self, iErrorConnectionTerminated);
    return;
  }
  if (Field(self, kWaitingNotEmpty) != 0) {
    SetField(self, kWaitingNotEmpty, 0);
    ObjectMethod(Semaphore(self, kNotEmptySemaphore).Value(), kReleaseOperation);
  }
}

namespace {

using namespace SystemRoutineCode;

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"SharedBuffer_Read", SharedBufferCode(0)},
    {"SharedBuffer_Write", SharedBufferCode(1)},
    {"SharedBuffer_ByteCount", SharedBufferCode(2)},
    {"SharedBuffer_ReleaseAndFail", SharedBufferCode(3)},
    {"SharedBuffer_SetEndOfTransfer", SharedBufferCode(4)},
    {"SharedBuffer_Init", SharedBufferCode(5)},
};

}  // namespace

void InstallSharedBufferRoutines() {
  using native_routine_table::A;
  using native_routine_table::Ref;
  using native_routine_table::W;
  using SystemRoutineCode::SharedBufferCode;
  static const native_routine_table::Routine routines[] = {
      {SharedBufferCode(0),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         return SharedBuffer_Read(Ref(s), Address(W(a.words[0])), W(a.words[1]));
       }},
      {SharedBufferCode(1),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         SharedBuffer_Write(Ref(s), Address(W(a.words[0])), W(a.words[1]));
         return 0;
       }},
      {SharedBufferCode(2), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SharedBuffer_ByteCount(Ref(s)); }},
      {SharedBufferCode(3),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         SharedBuffer_ReleaseAndFail(Ref(s), Ref(a.words[0]));
         return 0;
       }},
      {SharedBufferCode(4),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         // Only the low byte of the argument word decides the flag, so 0x100 counts as false.
         SharedBuffer_SetEndOfTransfer(Ref(s), (W(a.words[0]) & 0xFF) != 0);
         return 0;
       }},
      {SharedBufferCode(5),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         SharedBuffer_Init(Ref(s), a.words[0]);
         return 0;
       }},
  };
  native_routine_table::RegisterSystemRoutines(routines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
