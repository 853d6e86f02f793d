// Moves of a block whose old and new places overlap, made safe against a
// power loss at any store: the move is recorded in the volume's tracking
// record (part of its shutdown-state record, so that it survives a reset)
// and copied one doubleword at a time, the record naming the next
// doubleword still to copy. Copying that doubleword again after a reset is
// harmless, so the next attach of the volume finishes the move and points
// the object's locator at its new data.
//
// The tracking record (40 bytes, big-endian):
//   +0  backupFunctionNumber  run when the move ends (BackupFunctionNumber)
//   +4  trackRecord           the record's own address when it was written
//   +8  unused                +12 numBytes
//   +16 objectBeingMoved      the reference of the object moved, or 0
//   +20 newBlockPointer       its block pointer after the move
//   +24 sourcePtr             +28 destinationPtr   the next doubleword:
//                             moving down the next at these addresses,
//                             moving up the one just below them
//   +32 destinationPtrEnd     where destinationPtr stops
//   +36 moveInProgress        byte, 1 while a move is under way; 3 bytes 0
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/AtomicWrite.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"

enum BackupFunctionNumber : uint32_t {
  NoBackupFunction = 0,
  BlockHasBeenMovedBackupFunction = 1,
  HeapHasBeenKilledBackupFunction = 2,
  PastLastBackupFunction = 3,
};

class OverlappedMoveTrackingRecord : public RecordView {
 public:
  static constexpr RecordField<uint32_t> backupFunctionNumberOffset{0};
  static constexpr RecordField<Address> trackRecordOffset{4};
  static constexpr RecordField<uint32_t> unusedOffset{8};
  static constexpr RecordField<uint32_t> numBytesOffset{12};
  static constexpr RecordField<uint32_t> objectBeingMovedOffset{16};
  static constexpr RecordField<Address> newBlockPointerOffset{20};
  static constexpr RecordField<Address> sourcePtrOffset{24};
  static constexpr RecordField<Address> destinationPtrOffset{28};
  static constexpr RecordField<Address> destinationPtrEndOffset{32};
  static constexpr RecordField<uint8_t> moveInProgressOffset{36};
  static constexpr uint32_t size = 40;

  using RecordView::RecordView;

  uint32_t BackupFunction() const { return Word(backupFunctionNumberOffset); }
  void SetBackupFunction(uint32_t number) const { SetWord(backupFunctionNumberOffset, number); }
  Address TrackRecord() const { return AddressAt(trackRecordOffset); }
  void SetTrackRecord(Address record) const { SetAddressAt(trackRecordOffset, record); }
  uint32_t NumBytes() const { return Word(numBytesOffset); }
  void SetNumBytes(uint32_t bytes) const { SetWord(numBytesOffset, bytes); }
  RAMReference ObjectBeingMoved() const { return RAMReference(Word(objectBeingMovedOffset)); }
  void SetObjectBeingMoved(RAMReference object) const { SetWord(objectBeingMovedOffset, object.Value()); }
  Address NewBlockPointer() const { return AddressAt(newBlockPointerOffset); }
  void SetNewBlockPointer(Address pointer) const { SetAddressAt(newBlockPointerOffset, pointer); }
  Address SourcePtr() const { return AddressAt(sourcePtrOffset); }
  void SetSourcePtr(Address pointer) const { SetAddressAt(sourcePtrOffset, pointer); }
  Address DestinationPtr() const { return AddressAt(destinationPtrOffset); }
  void SetDestinationPtr(Address pointer) const { SetAddressAt(destinationPtrOffset, pointer); }
  Address DestinationPtrEnd() const { return AddressAt(destinationPtrEndOffset); }
  void SetDestinationPtrEnd(Address pointer) const { SetAddressAt(destinationPtrEndOffset, pointer); }
  bool MoveInProgress() const { return Byte(moveInProgressOffset) != 0; }
  void SetMoveInProgress(bool inProgress) const { SetByte(moveInProgressOffset, inProgress ? 1 : 0); }
  // Stores only a change, so that an idle record costs no store.
  void ClearMoveInProgress() const {
    if (MoveInProgress()) SetMoveInProgress(false);
  }
};

static_assert(
    RecordFieldsFit(OverlappedMoveTrackingRecord::size, OverlappedMoveTrackingRecord::backupFunctionNumberOffset,
                    OverlappedMoveTrackingRecord::trackRecordOffset, OverlappedMoveTrackingRecord::unusedOffset,
                    OverlappedMoveTrackingRecord::numBytesOffset, OverlappedMoveTrackingRecord::objectBeingMovedOffset,
                    OverlappedMoveTrackingRecord::newBlockPointerOffset, OverlappedMoveTrackingRecord::sourcePtrOffset,
                    OverlappedMoveTrackingRecord::destinationPtrOffset,
                    OverlappedMoveTrackingRecord::destinationPtrEndOffset,
                    OverlappedMoveTrackingRecord::moveInProgressOffset) &&
    OverlappedMoveTrackingRecord::moveInProgressOffset == 36 && OverlappedMoveTrackingRecord::size == 40);

// Copies `bytes` (a multiple of 8) from source to destination through the
// record; the reference, when given, is the object whose block moves, and
// its locator is pointed at the new data when an interrupted move is
// completed. The caller clears moveInProgress once it has updated the
// locator. Answers the backup function's result (0 for none).
uint32_t AtomicCopyDoublewordsForBackup(OverlappedMoveTrackingRecord record, AtomicWriteState state,
                                        RAMReference reference, Address source, Address destination, uint32_t bytes,
                                        BackupFunctionNumber function);
// The copy of the doublewords the record still names.
void DoOverlappedMove(OverlappedMoveTrackingRecord record, AtomicWriteState state);
// At attach: finishes a move that a reset interrupted, on the record where
// the volume image lies now. False (nothing done) when the record cannot be
// trusted: misaligned or disordered pointers, pointers outside the volume's
// blocks area, an unknown backup function, or an object outside its locator
// array.
bool CompleteOverlappedMove(OverlappedMoveTrackingRecord record, AtomicWriteState state,
                            const PrimordialHeapProxy& proxy);
