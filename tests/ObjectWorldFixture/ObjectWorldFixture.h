// A small object world placed in simulated memory with the real header and
// locator writers: a run of locators at the start of main RAM, then blocks
// laid end to end, and a few ROM blocks in the ROM window. It stands in for
// the RAM heap's objects (which clusters will make) in tests of the layers
// that read objects, so it keeps every invariant of locators and blocks and
// has no format of its own.
//
// The upper half of main RAM is the main RAM heap itself, real and empty,
// with its volume's shutdown-state record before it: native allocation and
// the dispatcher's tables take their blocks from it.
//
// Creating a fixture clears main RAM, the ROM window and the class tables;
// destroying it forgets the class tables, the heap and the dispatcher's
// tables again. Both start and end give every system global its load-time
// value, as a restart does, so that a world never sees what an earlier one
// left there and the worlds built on it need not clear those globals.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Board/Address.h"
#include "Underpinnings/MemoryManager/Subheap.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/References.h"

class ObjectWorldFixture {
 public:
  // Room for a class object of every class the linked image holds, and
  // the test's own objects beside them.
  static constexpr uint32_t kLocatorCount = 2048;
  // Class numbers of the fixture's own class objects.
  static constexpr ClassNumber kClassWithInstances{1300};
  static constexpr ClassNumber kAbbreviatedClass{1127};
  static constexpr ClassNumber kClassList{1101};

  ObjectWorldFixture();
  ~ObjectWorldFixture();
  ObjectWorldFixture(const ObjectWorldFixture&) = delete;
  ObjectWorldFixture& operator=(const ObjectWorldFixture&) = delete;

  // A RAM object: a movable block of the logical length with the given
  // header flags (masked as for every new block) and a fast RAM locator of
  // the class, its write hitch synchronized.
  RAMReference NewObject(ClassNumber classNumber, uint32_t logicalLength, uint32_t headerFlags = 0);
  // A ROM object of kind 3: the block in the ROM window, the write hitch set.
  RAMReference NewROMObject(ClassNumber classNumber, uint32_t logicalLength);
  // An indexical (kind 1, both hitches, class 0) leading to the target.
  RAMReference NewIndexical(RAMReference target);
  // An unattached locator of the kind, keeping the generation given.
  RAMReference NewUnattached(Locator::UnattachedLocatorKind kind,
                             Locator::GenerationKind generation = Locator::kGenerationNone);
  // A locator with exactly these words.
  RAMReference NewLocator(uint32_t flagsAndClass, uint32_t data);

  // Raw blocks, for header tests: a movable block without a locator (handle
  // 0 unless given), and a nonrelocatable block. Each answers the block's
  // header address.
  Address NewMovableBlock(uint32_t logicalLength, uint32_t flags = 0, RAMReference handle = nilObject);
  // Takes back the room of the block that ends the blocks placed so far
  // (true; false for any other block).
  bool ReleaseLastBlock(Address block, uint32_t physicalLength);
  Address NewNonrelocatableBlock(uint32_t logicalLength, uint32_t flags, RAMReference cluster,
                                 ClassNumber classNumber);

  // The class list and the abbreviated class list with room for `count`
  // classes (numbers 1 to count), all entries nil; installed in the globals.
  void InstallClassTables(uint32_t count);
  // Enters a class: a class object and an abbreviated class whose fixed
  // format gives `fixedWords` words. Answers the class object.
  RAMReference DefineClass(ClassNumber classNumber, uint32_t fixedWords);

  // Leaves `capacity` bytes (rounded down to 8) of the main heap to native
  // allocation (Native::New) from now on: a ballast block takes the rest,
  // so that running out is a real shortage of the heap. The heap's
  // container is the one given. The volume rosters made meanwhile are
  // deleted with the world.
  void InstallNativeHeap(uint32_t capacity, RAMReference container = nilObject);
  // Stands in for the next boot until the heap can be attached: native
  // blocks never survive a restart, so the heap (record, volume records and
  // blocks) is as it was when InstallNativeHeap last ran.
  void RestartNativeHeap();

  // The native blocks given back, and those taken and not given back, since
  // the heap was installed.
  uint32_t NativeBlocksReleased() const;
  uint32_t NativeBlocksInUse() const;

  // Takes `length` bytes (rounded up to 8) off the top of the room for the
  // world's blocks, below the main heap, and answers their start: room for
  // a heap of a test's own.
  Address ReserveBelowHeap(uint32_t length);

  // The main RAM heap and its volume's shutdown-state record.
  static constexpr uint32_t kHeapRecordsSize = 256;
  Address HeapRegion() const { return heapRegion_; }

  Address LocatorsBegin() const { return locatorsBegin_; }
  Address BlocksBegin() const { return blocksBegin_; }
  // The end of the blocks placed so far (a heap end for validation tests).
  Address BlocksEnd() const { return nextBlock_; }

 private:
  Locator AllocateLocator();
  Address AllocateBlock(uint32_t physicalLength);
  // Ballast: the top `length` bytes of the subheap, in nonrelocatable
  // blocks that native allocation may not have.
  void Cut(Subheap subheap, uint32_t length);

  Address locatorsBegin_;
  Address nextLocator_;
  Address blocksBegin_;
  Address nextBlock_;
  Address blocksLimit_;
  Address nextROMBlock_;
  Address classList_;
  uint32_t classCount_ = 0;
  RAMReference abbreviatedClassTable_;
  Address heapRegion_;
  Address roster_;
  std::vector<Address> ballast_;
  std::vector<uint8_t> heapSnapshot_;
  std::vector<uint8_t> recordSnapshot_;
  uint64_t allocatedBase_ = 0;
  uint64_t releasedBase_ = 0;
};
