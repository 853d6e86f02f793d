// The subheap array: the heap's subheaps filed by size, so that the heap can
// pick the highest-addressed subheap long enough for a nonrelocatable block,
// or one with enough free space for a compaction, without walking memory.
// A view over 50 entries of 12 bytes in simulated memory (inside the heap
// record):
//   +0 maxSize                   the longest subheap of this size range
//   +4 propagatedHighestAddress  the highest subheap of this range and of
//                                every higher one, nil when none
//   +8 list                      the subheaps of this range, linked through
//                                their previous and next words, highest
//                                address first
// Range i holds the subheaps longer than maxSize[i - 1] and at most
// maxSize[i]; range 0 those of at most 48 bytes. Subheaps under 16 bytes are
// not filed.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/MemoryManager/FreeBlockTree.h"
#include "Underpinnings/MemoryManager/Subheap.h"

class SubheapArrayEntry : public RecordView {
 public:
  static constexpr RecordField<uint32_t> maxSizeOffset{0};
  static constexpr RecordField<Address> propagatedHighestAddressOffset{4};
  static constexpr RecordField<Address> listOffset{8};
  static constexpr uint32_t size = 12;

  using RecordView::RecordView;

  uint32_t MaxSize() const { return Word(maxSizeOffset); }
  void SetMaxSize(uint32_t bytes) const { SetWord(maxSizeOffset, bytes); }
  Subheap PropagatedHighestAddress() const { return Subheap(AddressAt(propagatedHighestAddressOffset)); }
  void SetPropagatedHighestAddress(Subheap subheap) const {
    SetAddressAt(propagatedHighestAddressOffset, subheap.GetAddress());
  }
  Subheap List() const { return Subheap(AddressAt(listOffset)); }
  void SetList(Subheap subheap) const { SetAddressAt(listOffset, subheap.GetAddress()); }
};

class SubheapArray : public RecordView {
 public:
  static constexpr uint32_t kEntries = 50;
  static constexpr uint32_t size = kEntries * SubheapArrayEntry::size;
  // The shortest subheap that is filed.
  static constexpr uint32_t kShortestFiledLength = 16;

  using RecordView::RecordView;

  // The 50 maxima, every list and propagated pointer nil.
  void SetUp() const;

  // The smallest range whose maximum is at least the length; -1 under 16.
  int32_t SizeRange(uint32_t length) const;
  // Files the subheap by the length given; index -1: computed from it.
  void AddSubheap(Subheap subheap, uint32_t length, int32_t index) const;
  // Unfiles it; index -1: computed from the subheap's length.
  void RemoveSubheap(Subheap subheap, int32_t index) const;
  // The subheap to cut a nonrelocatable block of `length` bytes from: the
  // highest-addressed subheap of the first fitting range that is at least
  // that long, or else the next range's propagated subheap; nil when none.
  Subheap Lookup(uint32_t length) const;
  // The first subheap, from the range of length + 48 upwards and highest
  // first within a range, with at least `length` bytes available and other
  // than the excluded one; nil when none.
  Subheap CompactionCandidate(uint32_t length, Subheap excluded = Subheap()) const;

  SubheapArrayEntry Entry(uint32_t index) const { return SubheapArrayEntry(address_ + SubheapArrayEntry::size * index); }

  // Simulator build: the links, ranges and propagated pointers, and that
  // the array holds exactly `expectedCount` subheaps (the heap's walk counts
  // those of 16 bytes or more). Findings are reported and counted.
  void CheckConsistency(uint32_t expectedCount, FreeBlockCheckParams* params) const;
  // Simulator build: reports an array that still files a subheap.
  void AssertEmpty() const;

 private:
  int32_t RangeOf(uint32_t length, int32_t index) const { return index < 0 ? SizeRange(length) : index; }
  void Propagate(int32_t index, Subheap subheap) const;
};

static_assert(RecordFieldsFit(SubheapArrayEntry::size, SubheapArrayEntry::maxSizeOffset,
                              SubheapArrayEntry::propagatedHighestAddressOffset, SubheapArrayEntry::listOffset) &&
              SubheapArrayEntry::listOffset.End() == SubheapArrayEntry::size);
static_assert(SubheapArray::size == 600);
