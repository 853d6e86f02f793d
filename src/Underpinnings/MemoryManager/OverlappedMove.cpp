#include "Underpinnings/MemoryManager/OverlappedMove.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/PowerFailSafeBackupStream.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

namespace {

using Record = OverlappedMoveTrackingRecord;

// The backup's own steps, run when a move they made ends.
uint32_t RunBackupFunction(Record record, uint32_t function) {
  CallBackupFunction(function, record);
  return 0;
}

bool MovingDown(Record record) { return record.SourcePtr() >= record.DestinationPtr(); }

// Advances both pointers in one journaled change, so that a reset leaves
// them naming the same doubleword.
void AdvancePointers(Record record, AtomicWriteState state, Address source, Address destination) {
  AtomicTwoWordWrite::AtomicWrite(state, record.GetAddress() + Record::destinationPtrOffset, destination.Value(),
                                  record.GetAddress() + Record::sourcePtrOffset, source.Value());
}

}  // namespace

void DoOverlappedMove(Record record, AtomicWriteState state) {
  if (MovingDown(record)) {
    for (;;) {
      Address destination = record.DestinationPtr();
      if (destination >= record.DestinationPtrEnd()) break;
      Address source = record.SourcePtr();
      Board::CopyDoubleWord(source, destination);
      AdvancePointers(record, state, source + 8, destination + 8);
    }
  } else {
    for (;;) {
      Address destination = record.DestinationPtr();
      if (destination <= record.DestinationPtrEnd()) break;
      Address source = record.SourcePtr();
      Board::CopyDoubleWord(source - 8, destination - 8);
      AdvancePointers(record, state, source - 8, destination - 8);
    }
  }
}

uint32_t AtomicCopyDoublewordsForBackup(Record record, AtomicWriteState state, RAMReference reference,
                                        Address source, Address destination, uint32_t bytes,
                                        BackupFunctionNumber function) {
  TAVEL_CHECK_TEXT(bytes % 8 == 0, "(numBytes & 7) == 0");
  record.SetBackupFunction(function);
  record.SetTrackRecord(record.GetAddress());
  record.SetNumBytes(bytes);
  record.SetObjectBeingMoved(reference);
  if (!reference.IsNil())
    record.SetNewBlockPointer(Locator::Of(reference).BlockPointer() + (destination - source));
  else
    record.SetNewBlockPointer(kNilAddress);
  if (source < destination) {
    record.SetSourcePtr(source + bytes);
    record.SetDestinationPtr(destination + bytes);
    record.SetDestinationPtrEnd(destination);
  } else {
    record.SetSourcePtr(source);
    record.SetDestinationPtr(destination);
    record.SetDestinationPtrEnd(destination + bytes);
  }
  // Only now is the record a move: a reset before this store leaves it idle.
  record.SetMoveInProgress(true);
  DoOverlappedMove(record, state);
  return RunBackupFunction(record, function);
}

namespace {

// Blocks start on doublewords, but a backup block's stream bytes lie a word
// past one (28 bytes after its header): the merge moves a block's rest
// between such addresses, and a reset after that move must still finish it.
uint32_t MoveAlignment(Record record) { return record.BackupFunction() == BlockHasBeenMovedBackupFunction ? 4 : 8; }

// The pointers name a move that can still be finished inside the volume.
bool TrustworthyPointers(Record record, const PrimordialHeapProxy& proxy) {
  Address source = record.SourcePtr();
  Address destination = record.DestinationPtr();
  Address end = record.DestinationPtrEnd();
  if (record.BackupFunction() >= PastLastBackupFunction) return false;
  const uint32_t alignment = MoveAlignment(record);
  if (!source.IsAligned(alignment) || !destination.IsAligned(alignment) || !end.IsAligned(alignment)) return false;
  if (destination == end) return true;
  if (MovingDown(record)) {
    if (!(destination < end)) return false;
    uint32_t left = end - destination;
    return proxy.InsideBlocksArea(destination, left) && proxy.InsideBlocksArea(source, left);
  }
  if (!(end < destination)) return false;
  uint32_t left = destination - end;
  return source - kNilAddress >= left && proxy.InsideBlocksArea(end, left) &&
         proxy.InsideBlocksArea(source - left, left);
}

}  // namespace

bool CompleteOverlappedMove(Record record, AtomicWriteState state, const PrimordialHeapProxy& proxy) {
  if (!record.MoveInProgress()) return true;
  Address here = record.GetAddress();
  if (record.TrackRecord() != here) {
    // The volume image lies elsewhere now: the pointers move with it.
    uint32_t shift = here - record.TrackRecord();
    AtomicFourWordWrite::AtomicWrite(
        state, {here + Record::trackRecordOffset, here.Value()},
        {here + Record::sourcePtrOffset, (record.SourcePtr() + shift).Value()},
        {here + Record::destinationPtrOffset, (record.DestinationPtr() + shift).Value()},
        {here + Record::destinationPtrEndOffset, (record.DestinationPtrEnd() + shift).Value()});
  }
  if (!TrustworthyPointers(record, proxy)) return false;
  Locator locator;
  RAMReference object = record.ObjectBeingMoved();
  if (!object.IsNil()) {
    Address mapped = proxy.RelocatePointer(Address(object.Value()));
    if (mapped.IsNil()) return false;
    Address locatorAddress = mapped - Locator::referenceOffset;
    if (!locatorAddress.IsAligned(8) || !proxy.InsideLocatorArray(locatorAddress, Locator::size)) return false;
    locator = Locator(locatorAddress);
  }
  DoOverlappedMove(record, state);
  // The block pointer stays in the volume's own addresses, like every other
  // pointer of the image until the volume is renumbered.
  if (!locator.IsNil()) locator.SetData(record.NewBlockPointer().Value());
  RunBackupFunction(record, record.BackupFunction());
  record.SetMoveInProgress(false);
  return true;
}
