// Heap memory for the tests of the memory manager, in main RAM (cleared
// first), with blocks from kBlocks up:
//   TestHeap         a RAM heap laid out there: the heap record (in the main
//                    heap's holder or at a place of its own), the volume's
//                    shutdown-state record with the overlapped-move and
//                    atomic-write records, a run of locators outside the heap
//                    for the objects the tests make, and the heap itself over
//                    [kHeapBegin, kHeapBegin + size) with an emergency buffer
//                    of the length given before its one subheap;
//   HeapIndexMemory  no heap, for the tests of the heap's indexes: a lookup
//                    table and a subheap tree record near the start of main
//                    RAM, and free blocks and subheap records written where a
//                    test asks.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/FreeBlockLookupTable.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/MemoryManager/Subheap.h"
#include "Underpinnings/MemoryManager/SubheapTree.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

class TestHeapMemory {
 public:
  static constexpr Address kBlocks = Board::kMainRAM.base + 0x10000;

  TestHeapMemory() { Board::AddressSpace::Clear(Board::kMainRAM); }
  TestHeapMemory(const TestHeapMemory&) = delete;
  TestHeapMemory& operator=(const TestHeapMemory&) = delete;

  // A free block with its tail back pointer.
  static FreeBlock Free(Address at, uint32_t length) {
    InitFreeBlock(at, length);
    return FreeBlock(at);
  }
  // A subheap's header word and tail back pointer; the rest of its record 0.
  static Subheap MakeSubheap(Address at, uint32_t length) {
    Board::Store32(at, (uint32_t(kSubheapBlockKind) << BlockHeaderBits::kindPos) | length / 8);
    Board::Store32(at + length - 4, at.Value());
    return Subheap(at);
  }
};

class HeapIndexMemory : public TestHeapMemory {
 public:
  static constexpr Address kTable = Board::kMainRAM.base + 0x100;
  static constexpr Address kSubheapTreeRecord = Board::kMainRAM.base + 0x200;

  HeapIndexMemory() {
    table.SetUp();
    subheaps.initAbstractTree();
  }

  FreeBlockLookupTable table{kTable};
  SubheapTree subheaps{kSubheapTreeRecord};
};

class TestHeap : public TestHeapMemory {
 public:
  static constexpr Address kOwnRecord = Board::kMainRAM.base + 0x100;
  static constexpr Address kShutdownState = Board::kMainRAM.base + 0x600;
  static constexpr Address kLocators = Board::kMainRAM.base + 0x1000;
  static constexpr uint32_t kLocatorCount = 0x1000;
  static constexpr Address kHeapBegin = kBlocks;

  struct Options {
    uint32_t size = 0x40000;
    uint32_t emergencyBuffer = 0;  // bytes between the (empty) locator array and the first block
    bool main = false;             // the record in the main heap's holder
  };

  explicit TestHeap(Options options) {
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
