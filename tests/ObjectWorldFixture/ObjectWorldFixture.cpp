#include "ObjectWorldFixture/ObjectWorldFixture.h"

#include <stdexcept>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"

namespace {
ObjectWorldFixture* gNativeHeapWorld = nullptr;
}

ObjectWorldFixture::ObjectWorldFixture() {
  Board::AddressSpace::Clear(Board::kMainRAM);
  Board::AddressSpace::Clear(Board::kROMImage);
  locatorsBegin_ = Board::kMainRAM.base;
  nextLocator_ = locatorsBegin_;
  blocksBegin_ = locatorsBegin_ + kLocatorCount * Locator::size;
  nextBlock_ = blocksBegin_;
  nextROMBlock_ = Board::kROMImage.base;
  classListPtr = kNilAddress;
  abbreviatedClassList = nilObject;
  objectBeingRenumbered = nilObject;
}

ObjectWorldFixture::~ObjectWorldFixture() {
  if (gNativeHeapWorld == this) {
    // Rosters and their maps' runs live in this world's blocks.
    DeleteAllVolumeRosters();
    SetMainHeapBlocks(nullptr);
    Native::set_new_handler(nullptr);
    gNativeHeapWorld = nullptr;
  }
  classListPtr = kNilAddress;
  abbreviatedClassList = nilObject;
  objectBeingRenumbered = nilObject;
}

Locator ObjectWorldFixture::AllocateLocator() {
  if (nextLocator_ == blocksBegin_) throw std::length_error("fixture: out of locators");
  Locator locator(nextLocator_);
  nextLocator_ += Locator::size;
  return locator;
}

Address ObjectWorldFixture::AllocateBlock(uint32_t physicalLength) {
  Address block = nextBlock_;
  if (Board::kMainRAM.base + Board::AddressSpace::MainRAMSize() - block < physicalLength)
    throw std::length_error("fixture: out of main RAM");
  nextBlock_ += physicalLength;
  return block;
}

RAMReference ObjectWorldFixture::NewObject(ClassNumber classNumber, uint32_t logicalLength, uint32_t headerFlags) {
  Locator locator = AllocateLocator();
  Address block = AllocateBlock(MovablePhysicalLength(logicalLength));
  Address data = InitMovableBlock(block, logicalLength, headerFlags, locator.Reference());
  locator.MakeNewRAMObject(classNumber, data);
  return locator.Reference();
}

RAMReference ObjectWorldFixture::NewROMObject(ClassNumber classNumber, uint32_t logicalLength) {
  Locator locator = AllocateLocator();
  Address block = nextROMBlock_;
  nextROMBlock_ += MovablePhysicalLength(logicalLength);
  Address data = InitMovableBlock(block, logicalLength, 0, locator.Reference());
  locator.SetData(data.Value());
  locator.SetFlagsAndClass((classNumber.Value() & Locator::classMask) |
                           (Locator::kFastDispatchedROM << Locator::kindPos) | Locator::writeHitchMask);
  return locator.Reference();
}

RAMReference ObjectWorldFixture::NewIndexical(RAMReference target) {
  return NewLocator((Locator::kIndirect << Locator::kindPos) | Locator::hitchesMask, target.Value());
}

RAMReference ObjectWorldFixture::NewUnattached(Locator::UnattachedLocatorKind kind,
                                               Locator::GenerationKind generation) {
  return NewLocator(Locator::kFreeLocatorFlags | (generation << Locator::generationPos), uint32_t(kind));
}

RAMReference ObjectWorldFixture::NewLocator(uint32_t flagsAndClass, uint32_t data) {
  Locator locator = AllocateLocator();
  locator.SetData(data);
  locator.SetFlagsAndClass(flagsAndClass);
  return locator.Reference();
}

Address ObjectWorldFixture::NewMovableBlock(uint32_t logicalLength, uint32_t flags, RAMReference handle) {
  Address block = AllocateBlock(MovablePhysicalLength(logicalLength));
  InitMovableBlock(block, logicalLength, flags, handle);
  return block;
}

Address ObjectWorldFixture::NewNonrelocatableBlock(uint32_t logicalLength, uint32_t flags, RAMReference cluster,
                                                   ClassNumber classNumber) {
  Address block = AllocateBlock(NonrelocatablePhysicalLength(logicalLength));
  InitNonrelocatableBlock(block, logicalLength, flags, cluster, classNumber);
  return block;
}

void ObjectWorldFixture::InstallClassTables(uint32_t count) {
  // The class list: a list object whose first word is its extra-list header
  // (element format 13, the count in the low 24 bits).
  RAMReference classList =
      NewObject(kClassList, 4 + 4 * count, BlockHeaderBits::extraIsListMask);
  classList_ = Locator::Of(classList).BlockPointer();
  Board::Store32(classList_, (13u << 24) | count);
  classListPtr = classList_;
  classCount_ = count;
  // The abbreviated class list: an object whose fields are the table.
  abbreviatedClassTable_ = NewObject(kClassList, 4 + 4 * count);
  Board::Store32(Locator::Of(abbreviatedClassTable_).BlockPointer(), count);
  abbreviatedClassList = abbreviatedClassTable_;
}

RAMReference ObjectWorldFixture::DefineClass(ClassNumber classNumber, uint32_t fixedWords) {
  if (classNumber.Value() - 1 >= classCount_) throw std::out_of_range("fixture: class number past the tables");
  RAMReference classObject = NewObject(kClassWithInstances, 8);
  // The abbreviated class: the fixed format (the word count, then a nibble
  // per word) at the start of its data.
  RAMReference abbreviated = NewObject(kAbbreviatedClass, 1 + (fixedWords + 1) / 2);
  Board::Store8(Locator::Of(abbreviated).BlockPointer(), uint8_t(fixedWords));
  Board::Store32(classList_ + 4 * classNumber.Value(), classObject.Value());
  Board::Store32(Locator::Of(abbreviatedClassTable_).BlockPointer() + 4 * classNumber.Value(),
                 abbreviated.Value());
  return classObject;
}

void ObjectWorldFixture::InstallNativeHeap(uint32_t capacity, RAMReference container) {
  static const MainHeapBlocks blocks = {
      .allocate = [](uint32_t size, uint32_t flags) -> Address {
        ObjectWorldFixture& world = *gNativeHeapWorld;
        uint32_t length = NonrelocatablePhysicalLength(size);
        if (length > world.nativeLeft_) return kNilAddress;
        world.nativeLeft_ -= length;
        ++world.nativeTaken_;
        return InitNonrelocatableBlock(world.AllocateBlock(length), size, flags, nilObject, ClassNumber());
      },
      .release = [](Address) { ++gNativeHeapWorld->nativeReleased_; },
      .container = [] { return gNativeHeapWorld->nativeContainer_; },
  };
  gNativeHeapWorld = this;
  nativeLeft_ = capacity;
  nativeTaken_ = 0;
  nativeReleased_ = 0;
  nativeContainer_ = container;
  SetMainHeapBlocks(&blocks);
}
