// A RAM heap laid out in main RAM for the tests of the memory manager: main
// RAM cleared, the heap record (in the main heap's holder or at a place of
// its own), the volume's shutdown-state record with the overlapped-move and
// atomic-write records, a run of locators outside the heap for the objects
// the tests make, and the heap itself over [HeapBegin, HeapBegin + size)
// with an emergency buffer of the length given before its one subheap.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

class TestHeap {
 public:
  static constexpr Address kOwnRecord = Board::kMainRAM.base + 0x100;
  static constexpr Address kShutdownState = Board::kMainRAM.base + 0x600;
  static constexpr Address kLocators = Board::kMainRAM.base + 0x1000;
  static constexpr uint32_t kLocatorCount = 0x1000;
  static constexpr Address kHeapBegin = Board::kMainRAM.base + 0x10000;

  struct Options {
    uint32_t size = 0x40000;
    uint32_t emergencyBuffer = 0;  // bytes between the (empty) locator array and the first block
    bool main = false;             // the record in the main heap's holder
  };

  explicit TestHeap(Options options) {
    Board::AddressSpace::Clear(Board::kMainRAM);
    Address record = options.main ? MainRAMHeapHolder().GetAddress() : kOwnRecord;
    if (options.main) Board::AddressSpace::Clear(Board::kSystemGlobals);
    heap = RAMHeap::RestoreTargetHeap(record, kHeapBegin, options.size, 0, kHeapBegin + options.emergencyBuffer);
    if (heap.IsNil()) throw std::length_error("test heap: no room for a subheap");
    VolumeShutdownState state(kShutdownState);
    heap.SetOverlappedTrackingRecordVolumeHeaderAddress(state.TrackingRecord());
    heap.SetAtomicWriteStateRecordAddress(state.AtomicWriteStateRecord());
    heap.SetVolumeShutdownStateAddress(state.ShutdownStateWord());
    if (options.main) SetMainRAMHeap(heap);
    main_ = options.main;
  }
  TestHeap() : TestHeap(Options{}) {}
  ~TestHeap() {
    if (main_) SetMainRAMHeap(RAMHeap());
  }
  TestHeap(const TestHeap&) = delete;
  TestHeap& operator=(const TestHeap&) = delete;

  // A locator of the tests' run, free (flags of a free locator, data 0):
  // one never used, else one whose object was destroyed.
  Locator NewLocator() {
    for (uint32_t tried = 0; tried < kLocatorCount; ++tried) {
      Locator locator(kLocators + Locator::size * (nextLocator_++ % kLocatorCount));
      bool unused = nextLocator_ <= kLocatorCount ||
                    (locator.Kind() == Locator::kUnattached && locator.Data() == uint32_t(Locator::kDeleted));
      if (!unused) continue;
      locator.SetFlagsAndClass(Locator::kFreeLocatorFlags);
      locator.SetData(0);
      return locator;
    }
    throw std::length_error("test heap: out of locators");
  }
  // A relocatable object of the class on a new locator, nil when the heap
  // is full.
  RAMReference NewObject(uint32_t length, ClassNumber classNumber = ClassNumber(1300), uint32_t flags = 0) {
    return heap.NewRelocatableBlock(NewLocator(), length, flags, classNumber);
  }

  OverlappedMoveTrackingRecord TrackingRecord() const { return heap.OverlappedMoveTrackRec(); }
  AtomicWriteState AtomicState() const { return heap.AtomicWriteStateRecord(); }
  Subheap FirstSubheap() const { return Subheap(heap.FirstBlock()); }

  RAMHeap heap;

 private:
  uint32_t nextLocator_ = 0;
  bool main_ = false;
};
