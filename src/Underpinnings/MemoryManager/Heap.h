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

#include "Platform/Board/SimulatedMemory.h"

class Heap {
 public:
  static constexpr uint32_t patternOffset = 0;
  static constexpr uint32_t flagsOffset = 4;
  static constexpr uint32_t heapEndOffset = 8;
  static constexpr uint32_t pageDirectoryOffset = 12;
  static constexpr uint32_t locatorArrayOffset = 16;
  static constexpr uint32_t locatorArrayLengthOffset = 20;
  static constexpr uint32_t volumeRosterOffset = 24;
  static constexpr uint32_t size = 28;

  constexpr Heap() = default;
  constexpr explicit Heap(Address address) : address_(address) {}
  constexpr Address GetAddress() const { return address_; }
  constexpr bool IsNil() const { return address_.IsNil(); }

  uint32_t Flags() const { return Board::Load32(address_ + flagsOffset); }
  void SetFlags(uint32_t flags) const { Board::Store32(address_ + flagsOffset, flags); }
  Address HeapEnd() const { return Word(heapEndOffset); }
  void SetHeapEnd(Address end) const { SetWord(heapEndOffset, end); }
  Address PageDirectory() const { return Word(pageDirectoryOffset); }
  void SetPageDirectory(Address directory) const { SetWord(pageDirectoryOffset, directory); }
  Address LocatorArray() const { return Word(locatorArrayOffset); }
  void SetLocatorArray(Address array) const { SetWord(locatorArrayOffset, array); }
  uint32_t LocatorArrayLength() const { return Board::Load32(address_ + locatorArrayLengthOffset); }
  void SetLocatorArrayLength(uint32_t length) const {
    Board::Store32(address_ + locatorArrayLengthOffset, length);
  }
  Address VolumeRoster() const { return Word(volumeRosterOffset); }
  void SetVolumeRoster(Address roster) const { SetWord(volumeRosterOffset, roster); }

 private:
  Address Word(uint32_t offset) const { return Address(Board::Load32(address_ + offset)); }
  void SetWord(uint32_t offset, Address value) const { Board::Store32(address_ + offset, value.Value()); }

  Address address_;
};

static_assert(Heap::volumeRosterOffset + 4 == Heap::size);
