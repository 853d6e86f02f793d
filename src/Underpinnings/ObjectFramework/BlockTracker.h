// Access to a block while it moves: objects of CanAccessWhileMoving (a
// TracksMemoryManagerMoves class) are read and written at interrupt level,
// by sound drivers, while the user actor may be compacting their heap.
// Code that opens an object (BeginReadTrackedBytes, BeginModifyTrackedBytes)
// gets its tracker, a record in a locked buffer that the object's own move
// keeps current; interrupt code reads and writes the object's bytes through
// the tracker only (ReadTrackedBytes, WriteTrackedBytes), which neither
// allocate nor dispatch.
//
// During a move the tracker's boundary (copiedOffset) splits the data:
// bytes below it are current at the lower of the two places, bytes at or
// above it at the higher. The mover copies one doubleword at a time and
// only then moves the boundary past it; a tracked write that lands on the
// doubleword just copied marks it (redoLastCopyLoop), and the mover copies
// it again. Interrupt code runs at one defined point: after each doubleword
// is copied, before the boundary moves (TrackedMoveInterruptHook).
//
// The tracker (32 bytes, big-endian):
//   +0  nextTracker        +4  trackedObject (its direct identity)
//   +8  originalLocation   +12 newLocation   (data addresses; equal when idle)
//   +16 copiedOffset       +20 readCount     +24 modifyCount  (signed)
//   +28 redoLastCopyLoop   byte; 3 bytes 0
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kCanAccessWhileMovingClass{717};
inline constexpr OperationNumber kBeginReadTrackedBytesOperation{0xb90};
inline constexpr OperationNumber kEndReadTrackedBytesOperation{0xb91};
inline constexpr OperationNumber kBeginModifyTrackedBytesOperation{0xbd0};
inline constexpr OperationNumber kEndModifyTrackedBytesOperation{0xbd1};
inline constexpr IntrinsicNumber kReadTrackedBytesIntrinsic{0x139};
inline constexpr IntrinsicNumber kWriteTrackedBytesIntrinsic{0x13a};

inline constexpr int32_t kMaxConcurrentReaders = 20;
inline constexpr int32_t kMaxConcurrentModifiers = 20;

class BlockTracker : public RecordView {
 public:
  static constexpr RecordField<Address> nextTrackerOffset{0};
  static constexpr RecordField<uint32_t> trackedObjectOffset{4};
  static constexpr RecordField<Address> originalLocationOffset{8};
  static constexpr RecordField<Address> newLocationOffset{12};
  static constexpr RecordField<uint32_t> copiedOffsetOffset{16};
  static constexpr RecordField<uint32_t> readCountOffset{20};
  static constexpr RecordField<uint32_t> modifyCountOffset{24};
  static constexpr RecordField<uint8_t> redoLastCopyLoopOffset{28};
  static constexpr uint32_t size = 32;

  using RecordView::RecordView;

  BlockTracker NextTracker() const { return BlockTracker(AddressAt(nextTrackerOffset)); }
  void SetNextTracker(BlockTracker next) const { SetAddressAt(nextTrackerOffset, next.GetAddress()); }
  RAMReference TrackedObject() const { return RAMReference(Word(trackedObjectOffset)); }
  void SetTrackedObject(RAMReference object) const { SetWord(trackedObjectOffset, object.Value()); }
  Address OriginalLocation() const { return AddressAt(originalLocationOffset); }
  void SetOriginalLocation(Address at) const { SetAddressAt(originalLocationOffset, at); }
  Address NewLocation() const { return AddressAt(newLocationOffset); }
  void SetNewLocation(Address at) const { SetAddressAt(newLocationOffset, at); }
  int32_t CopiedOffset() const { return int32_t(Word(copiedOffsetOffset)); }
  void SetCopiedOffset(int32_t offset) const { SetWord(copiedOffsetOffset, uint32_t(offset)); }
  int32_t ReadCount() const { return int32_t(Word(readCountOffset)); }
  void SetReadCount(int32_t count) const { SetWord(readCountOffset, uint32_t(count)); }
  int32_t ModifyCount() const { return int32_t(Word(modifyCountOffset)); }
  void SetModifyCount(int32_t count) const { SetWord(modifyCountOffset, uint32_t(count)); }
  bool RedoLastCopyLoop() const { return Byte(redoLastCopyLoopOffset) != 0; }
  void SetRedoLastCopyLoop(bool redo) const { SetByte(redoLastCopyLoopOffset, redo ? 1 : 0); }

  // The interrupt-level access: `size` bytes at `offset` of the object's
  // data, to or from the buffer at `buffer`.
  void ReadTrackedBytes(uint32_t offset, uint32_t size, Address buffer) const;
  void WriteTrackedBytes(uint32_t offset, uint32_t size, Address buffer) const;
};

static_assert(RecordFieldsFit(BlockTracker::size, BlockTracker::nextTrackerOffset, BlockTracker::trackedObjectOffset,
                              BlockTracker::originalLocationOffset, BlockTracker::newLocationOffset,
                              BlockTracker::copiedOffsetOffset, BlockTracker::readCountOffset,
                              BlockTracker::modifyCountOffset, BlockTracker::redoLastCopyLoopOffset) &&
              BlockTracker::redoLastCopyLoopOffset == 28 && BlockTracker::size == 32);

// The head of the list of trackers.
extern uint32_t blockTrackerList;

// What runs at interrupt level during a cooperative move: called after
// each doubleword is copied. Nil runs nothing.
using TrackedMoveInterruptHook = void (*)(void* context);
void SetTrackedMoveInterruptHook(TrackedMoveInterruptHook hook, void* context);

// The object's tracker, nil when it has none.
BlockTracker FindTracker(RAMReference object);

// Fail with the out-of-memory exception when no tracker can be made.
BlockTracker CanAccessWhileMoving_BeginReadTrackedBytes(RAMReference object);
BlockTracker CanAccessWhileMoving_BeginModifyTrackedBytes(RAMReference object);
// The last close of either kind releases the tracker; a close without a
// tracker does nothing.
void CanAccessWhileMoving_EndReadTrackedBytes(RAMReference object);
void CanAccessWhileMoving_EndModifyTrackedBytes(RAMReference object);
// Copies n bytes of the object's block (its header first) from source to
// destination; without a tracker, the inherited move.
void CanAccessWhileMoving_MoveMemoryBlock(RAMReference object, Address source, Address destination, uint32_t n);
void CanAccessWhileMoving_ReinitializeClass();

void InstallBlockTrackerRoutines();
