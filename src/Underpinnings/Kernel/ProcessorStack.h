// An actor's stack segments and the collector's walk over them.
//
// Every segment starts with a header, a record of the system's (stored
// big-endian through the memory API):
//   +0  nextStackSegment    the older segment, nil for the first
//   +4  stackSegmentBottom  the first usable byte, right after the header
//   +8  stackSegmentTop     one past the segment's last byte
//   +12 stackSegmentSize    the size asked for, in the system's bytes
//   +16 unusedStackBytes    of a segment with a newer one on top: how far
//                           the stack pointer was above its bottom when the
//                           newer one was pushed, in the system's bytes
// In the simulator a segment is a stack of the actor-stack arena: the size
// the system sees is the size asked for, while bottom and top bound the
// host bytes behind it (the size times the stack scale), so that a host
// frame fits. Sizes the system reads (StackFree, unusedStackBytes) convert
// host bytes back with LogicalStackBytes.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kStackFreeIntrinsic{0x28};
inline constexpr IntrinsicNumber kNewStackSegmentIntrinsic{0x3a2};
inline constexpr IntrinsicNumber kDestroyStackSegmentIntrinsic{0x3a3};
inline constexpr IntrinsicNumber kDestroyUnusedStackSegmentsIntrinsic{0x3a4};
inline constexpr OperationNumber kEachPotentialObjectInStackOperation{0x6b};

class ProcessorStack : public RecordView {
 public:
  static constexpr RecordField<Address> nextStackSegmentOffset{0};
  static constexpr RecordField<Address> stackSegmentBottomOffset{4};
  static constexpr RecordField<Address> stackSegmentTopOffset{8};
  static constexpr RecordField<uint32_t> stackSegmentSizeOffset{12};
  static constexpr RecordField<uint32_t> unusedStackBytesOffset{16};
  static constexpr uint32_t size = 20;

  using RecordView::RecordView;

  Address NextStackSegment() const { return AddressAt(nextStackSegmentOffset); }
  void SetNextStackSegment(Address next) const { SetAddressAt(nextStackSegmentOffset, next); }
  Address Bottom() const { return AddressAt(stackSegmentBottomOffset); }
  Address Top() const { return AddressAt(stackSegmentTopOffset); }
  uint32_t StackSegmentSize() const { return Word(stackSegmentSizeOffset); }
  uint32_t UnusedStackBytes() const { return Word(unusedStackBytesOffset); }
  void SetUnusedStackBytes(uint32_t bytes) const { SetWord(unusedStackBytesOffset, bytes); }
  bool Holds(Address a) const { return a >= Bottom() && a < Top(); }
  void Fill(Address next, Address bottom, Address top, uint32_t size) const {
    SetAddressAt(nextStackSegmentOffset, next);
    SetAddressAt(stackSegmentBottomOffset, bottom);
    SetAddressAt(stackSegmentTopOffset, top);
    SetWord(stackSegmentSizeOffset, size);
    SetWord(unusedStackBytesOffset, 0);
  }
};

static_assert(RecordFieldsFit(ProcessorStack::size, ProcessorStack::nextStackSegmentOffset,
                              ProcessorStack::stackSegmentBottomOffset, ProcessorStack::stackSegmentTopOffset,
                              ProcessorStack::stackSegmentSizeOffset, ProcessorStack::unusedStackBytesOffset) &&
              ProcessorStack::unusedStackBytesOffset.End() == ProcessorStack::size && ProcessorStack::size == 20);

// A new segment of `size` bytes chained onto `next` (nil for an actor's
// first): its header filled in. Fails with iCannotAllocateMemory when the
// arena has no room.
Address NewStackSegment(uint32_t size, Address next);
// Gives the segment's memory back; nil does nothing.
void DestroyStackSegment(Address segment);
// Frees every segment of the current actor newer than the one holding the
// stack pointer.
void DestroyUnusedStackSegments();
// The current actor's free stack in the system's bytes: its stack pointer
// above the bottom of its top segment (counted from the segment's top, in
// the system's bytes); 2,048 outside an actor, in supervisor mode or
// without a scheduler.
uint32_t StackFree();

// The collector's test of a word: a reference could be there.
constexpr bool MayBeObjectReference(uint32_t word) { return (word & 0x80000007u) == 4; }
using PotentialObjectFunction = uint32_t (*)(uint32_t word, void* parameters);
// Calls the function for every word of [start, end) that may be a reference,
// words read in host order (actor stacks hold host words); the first non-zero
// answer ends the walk and is returned.
uint32_t EachPotentialObjectInStackRange(Address start, Address end, PotentialObjectFunction function,
                                         void* parameters);
// The walk over every segment of the actor (Actor's operation 0x6b): for the
// running actor from the walk's own frame, after spilling its callee-saved
// registers and high-level state there; for a stopped one from its saved
// state; every older segment from its bottom + unusedStackBytes.
uint32_t Actor_EachPotentialObjectInStack(RAMReference actor, PotentialObjectFunction function, void* parameters);
