// A small object world placed in simulated memory with the real header and
// locator writers: a run of locators at the start of main RAM, then blocks
// laid end to end, and a few ROM blocks in the ROM window. It stands in for
// the RAM heap (which will make objects itself) in tests of the layers that
// read objects, so it keeps every invariant of locators and blocks and has
// no format of its own.
//
// Creating a fixture clears main RAM, the ROM window and the class tables;
// destroying it forgets the class tables again.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/References.h"

class ObjectWorldFixture {
 public:
  static constexpr uint32_t kLocatorCount = 256;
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
  Address NewNonrelocatableBlock(uint32_t logicalLength, uint32_t flags, RAMReference cluster,
                                 ClassNumber classNumber);

  // The class list and the abbreviated class list with room for `count`
  // classes (numbers 1 to count), all entries nil; installed in the globals.
  void InstallClassTables(uint32_t count);
  // Enters a class: a class object and an abbreviated class whose fixed
  // format gives `fixedWords` words. Answers the class object.
  RAMReference DefineClass(ClassNumber classNumber, uint32_t fixedWords);

  // Serves native allocation (Native::New) with nonrelocatable blocks of
  // this world until `capacity` bytes of blocks have been taken; the heap's
  // container is the one given. Released blocks are counted, not reused.
  // The volume rosters made meanwhile are deleted with the world.
  void InstallNativeHeap(uint32_t capacity, RAMReference container = nilObject);
  uint32_t NativeBlocksReleased() const { return nativeReleased_; }
  // The blocks taken since the heap was installed and not released.
  uint32_t NativeBlocksInUse() const { return nativeTaken_ - nativeReleased_; }

  Address LocatorsBegin() const { return locatorsBegin_; }
  Address BlocksBegin() const { return blocksBegin_; }
  // The end of the blocks placed so far (a heap end for validation tests).
  Address BlocksEnd() const { return nextBlock_; }

 private:
  Locator AllocateLocator();
  Address AllocateBlock(uint32_t physicalLength);

  Address locatorsBegin_;
  Address nextLocator_;
  Address blocksBegin_;
  Address nextBlock_;
  Address nextROMBlock_;
  Address classList_;
  uint32_t classCount_ = 0;
  RAMReference abbreviatedClassTable_;
  uint32_t nativeLeft_ = 0;
  uint32_t nativeTaken_ = 0;
  uint32_t nativeReleased_ = 0;
  RAMReference nativeContainer_;
};
