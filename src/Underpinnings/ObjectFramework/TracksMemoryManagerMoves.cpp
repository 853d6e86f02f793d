/*
 * Implements the routines that set an object's Tracked mark and copy its block when it moves. Init
 * and Copying mark the object before passing the call to the inherited method; the move chooses
 * between a copy through the heap, a directional copy and a plain ascending one. The install
 * function registers the three routines by code word and by name.
 */
#include "Underpinnings/ObjectFramework/TracksMemoryManagerMoves.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/World.h"

// Subtracts the smaller address from the larger, so the unsigned distance never wraps. Ranges that
// merely touch do not overlap: 0x1000 and 0x1010 with n = 0x10 give false, with n = 0x18 true.
bool MoveRangesOverlap(Address source, Address destination, uint32_t n) {
  return source < destination ? destination - source < n : source - destination < n;
}

void TracksMemoryManagerMoves_MarkTracked(RAMReference object) {
  Address data = PeekFlavor(object);
  // The mark lives in the block's header, which is found from the data address, so an object with
  // nil data is left unmarked.
  if (!data.IsNil()) CommonHeader::OfData(data).SetTracked(true);
}

void TracksMemoryManagerMoves_MoveMemoryBlock(RAMReference object, Address source, Address destination, uint32_t n) {
  if (n == 0 || source == destination) return;
  if (MoveRangesOverlap(source, destination, n)) {
    VolumeRoster roster = FindVolumeRosterByAddress(source);
    RAMHeap heap = roster.IsNil() ? RAMHeap() : RAMHeap(roster.GetHeap().GetAddress());
    if (!heap.IsNil()) {
      heap.OverlappingCopyDoubleWords(object, source, destination, n);
      return;
    }
    // No heap to journal in: copy in the direction that never reads a
    // doubleword already written.
    if (source > destination) {
      for (uint32_t offset = 0; offset < n; offset += 8) Board::CopyDoubleWord(source + offset, destination + offset);
    } else {
      // Here offset is the end of the doubleword being copied: n = 24 copies at 16, 8, then 0. n
      // must be a multiple of 8, or the unsigned offset would step past 0 and wrap.
      for (uint32_t offset = n; offset > 0; offset -= 8) Board::CopyDoubleWord(source + offset - 8, destination + offset - 8);
    }
    return;
  }
  for (uint32_t offset = 0; offset < n; offset += 8) Board::CopyDoubleWord(source + offset, destination + offset);
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kTracksMemoryManagerMoves_Copying,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       TracksMemoryManagerMoves_MarkTracked(Ref(o));
       return InheritedObjectMethod(kTracksMemoryManagerMovesClass, o, kCopyingOperationOfObject, a);
     }},
    {kTracksMemoryManagerMoves_Init,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       TracksMemoryManagerMoves_MarkTracked(Ref(o));
       return InheritedObjectMethod(kTracksMemoryManagerMovesClass, o, kInitOperation, a);
     }},
    {kTracksMemoryManagerMoves_MoveMemoryBlock,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       TracksMemoryManagerMoves_MoveMemoryBlock(Ref(o), Address(W(a.words[0])), Address(W(a.words[1])),
                                                W(a.words[2]));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"TracksMemoryManagerMoves_Copying", kTracksMemoryManagerMoves_Copying},
    {"TracksMemoryManagerMoves_Init", kTracksMemoryManagerMoves_Init},
    {"TracksMemoryManagerMoves_MoveMemoryBlock", kTracksMemoryManagerMoves_MoveMemoryBlock},
};

}  // namespace

void InstallTracksMemoryManagerMovesRoutines() {
  // Both tables have static storage, so they stay valid for the whole run after this returns.
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
