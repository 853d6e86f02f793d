// The base record of every heap, as it lies in simulated memory at the start
// of the heap's header (it survives warm boots with the heap):
//   +0  pattern             a word nothing here sets or reads
//   +4  flags               bits 0-1 check level on entry, 2-3 on exit,
//                           4-5 the volume bring-up stage, 11-13 repair results
//   +8  heapEnd             first address after the blocks area
//   +12 pageDirectory       the heap's locator page directory
//   +16 locatorArray        first locator page
//   +20 locatorArrayLength  bytes
//   +24 volumeRoster        the heap's volume roster, nil when none
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"

class Heap : public RecordView {
 public:
  static constexpr RecordField<uint32_t> patternOffset{0};
  static constexpr RecordField<uint32_t> flagsOffset{4};
  static constexpr RecordField<Address> heapEndOffset{8};
  static constexpr RecordField<Address> pageDirectoryOffset{12};
  static constexpr RecordField<Address> locatorArrayOffset{16};
  static constexpr RecordField<uint32_t> locatorArrayLengthOffset{20};
  static constexpr RecordField<Address> volumeRosterOffset{24};
  static constexpr uint32_t size = 28;

  using RecordView::RecordView;

  uint32_t Flags() const { return Word(flagsOffset); }
  void SetFlags(uint32_t flags) const { SetWord(flagsOffset, flags); }
  Address HeapEnd() const { return AddressAt(heapEndOffset); }
  void SetHeapEnd(Address end) const { SetAddressAt(heapEndOffset, end); }
  Address PageDirectory() const { return AddressAt(pageDirectoryOffset); }
  void SetPageDirectory(Address directory) const { SetAddressAt(pageDirectoryOffset, directory); }
  Address LocatorArray() const { return AddressAt(locatorArrayOffset); }
  void SetLocatorArray(Address array) const { SetAddressAt(locatorArrayOffset, array); }
  uint32_t LocatorArrayLength() const { return Word(locatorArrayLengthOffset); }
  void SetLocatorArrayLength(uint32_t length) const { SetWord(locatorArrayLengthOffset, length); }
  Address VolumeRoster() const { return AddressAt(volumeRosterOffset); }
  void SetVolumeRoster(Address roster) const { SetAddressAt(volumeRosterOffset, roster); }
};

static_assert(RecordFieldsFit(Heap::size, Heap::patternOffset, Heap::flagsOffset, Heap::heapEndOffset,
                              Heap::pageDirectoryOffset, Heap::locatorArrayOffset, Heap::locatorArrayLengthOffset,
                              Heap::volumeRosterOffset) &&
              Heap::volumeRosterOffset.End() == Heap::size && Heap::size == 28);
