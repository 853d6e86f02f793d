#include "Underpinnings/Kernel/FastenedStack.h"

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"

static_assert(FastenedStack::size == Board::kFastenedObjectsSize);

// Cleared by every boot: the record in simulated memory is emptied at its
// first use afterwards.
TAVEL_SYSTEM_GLOBAL constinit bool fastenedObjectsReady = false;

Address FastenedStack::NewChunk() {
  Address chunk = Native::New(kChunkSize);
  // Without a new-handler a full heap answers nil: fail as the handler
  // would, naming the main heap's container.
  if (chunk.IsNil()) OutOfMainHeapMemory();
  for (uint32_t offset = 0; offset < kChunkSize; offset += 4) Board::Store32(chunk + offset, 0);
  return chunk;
}

void FastenedStack::ReleaseChunksAfter(Address chunk) {
  Address next = NextChunk(chunk);
  SetNextChunk(chunk, kNilAddress);
  while (!next.IsNil()) {
    Address after = NextChunk(next);
    Native::Delete(next);
    next = after;
  }
}

uint32_t FastenedStack::Fasten(RAMReference reference) const {
  uint32_t index = NRefs();
  uint32_t place = index % kRefsPerChunk;
  Address chunk = FirstChunk();
  for (uint32_t hops = index / kRefsPerChunk; hops != 0; --hops) {
    Address next = NextChunk(chunk);
    // A full chunk always has its successor (made when it filled); should a
    // stack have been left without one, it is made now.
    if (next.IsNil()) {
      next = NewChunk();
      SetNextChunk(chunk, next);
    }
    chunk = next;
  }
  Address next = NextChunk(chunk);
  // The chunk for the following pushes comes before the push, so that a
  // failure leaves the stack unchanged.
  if (next.IsNil() && place == kRefsPerChunk - 1) SetNextChunk(chunk, NewChunk());
  Board::Store32(chunk + 4 * place, reference.Value());
  SetWord(nRefsOffset, index + 1);
  if (!next.IsNil()) ReleaseChunksAfter(next);
  return index;
}

void FastenedStack::Unfasten(uint32_t index) const {
  if (index < NRefs()) {
    SetWord(nRefsOffset, index);
    return;
  }
  if constexpr (kSimulatorBuild) {
    NoteDebugMessageLocation(__FILE__, __LINE__);
    DebugWarning("Bad index passed to Unfasten");
  }
}

bool FastenedStack::IsFastened(RAMReference reference) const {
  uint32_t left = NRefs();
  for (Address chunk = FirstChunk(); left != 0 && !chunk.IsNil(); chunk = NextChunk(chunk)) {
    uint32_t count = left < kRefsPerChunk ? left : kRefsPerChunk;
    for (uint32_t place = 0; place < count; ++place)
      if (Board::Load32(chunk + 4 * place) == reference.Value()) return true;
    left -= count;
  }
  return false;
}

void FastenedStack::clear() const {
  ReleaseChunksAfter(FirstChunk());
  SetWord(nRefsOffset, 0);
}

void FastenedStack::Reset() const {
  SetWord(nRefsOffset, 0);
  SetNextChunk(FirstChunk(), kNilAddress);
}

uint32_t FastenedStack::ChunkCount() const {
  uint32_t count = 0;
  for (Address chunk = NextChunk(FirstChunk()); !chunk.IsNil(); chunk = NextChunk(chunk)) ++count;
  return count;
}

FastenedStack FastenedObjects() {
  FastenedStack stack(Board::kFastenedObjectsAddress);
  if (!fastenedObjectsReady) {
    stack.Reset();
    fastenedObjectsReady = true;
  }
  return stack;
}

uint32_t FastenObject(RAMReference object) { return FastenedObjects().Fasten(object); }
void UnfastenObject(uint32_t index) { FastenedObjects().Unfasten(index); }
bool ObjectIsFastened(RAMReference object) { return FastenedObjects().IsFastened(object); }
