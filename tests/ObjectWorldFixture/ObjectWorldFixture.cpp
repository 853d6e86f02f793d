#include "ObjectWorldFixture/ObjectWorldFixture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

namespace {

// The part of main RAM the top of the heap leaves alone, for tests that
// probe the end of RAM.
constexpr uint32_t kTopMargin = 0x1000;

}  // namespace

ObjectWorldFixture::ObjectWorldFixture() {
  // First, so that the heap and class globals set below stay.
  Board::RebuildSystemGlobals();
  Board::AddressSpace::Clear(Board::kMainRAM);
  Board::AddressSpace::Clear(Board::kROMImage);
  locatorsBegin_ = Board::kMainRAM.base;
  nextLocator_ = locatorsBegin_;
  blocksBegin_ = locatorsBegin_ + kLocatorCount * Locator::size;
  nextBlock_ = blocksBegin_;
  nextROMBlock_ = Board::kROMImage.base;
  ForgetObjectGlobals();

  uint32_t ramSize = Board::AddressSpace::MainRAMSize();
  heapRegion_ = Board::kMainRAM.base + ramSize / 2;
  blocksLimit_ = heapRegion_;
  Address heapBegin = heapRegion_ + kHeapRecordsSize;
  uint32_t heapSize = ramSize / 2 - kHeapRecordsSize - kTopMargin;
  RAMHeap heap = RAMHeap::RestoreTargetHeap(MainRAMHeapHolder().GetAddress(), heapBegin, heapSize, 0, heapBegin);
  VolumeShutdownState state(heapRegion_);
  heap.SetOverlappedTrackingRecordVolumeHeaderAddress(state.TrackingRecord());
  heap.SetAtomicWriteStateRecordAddress(state.AtomicWriteStateRecord());
  heap.SetVolumeShutdownStateAddress(state.ShutdownStateWord());
  SetMainRAMHeap(heap);
  allocatedBase_ = Native::BlocksAllocated();
  releasedBase_ = Native::BlocksReleased();
}

ObjectWorldFixture::~ObjectWorldFixture() {
  // Rosters and their maps' runs live in the heap.
  DeleteAllVolumeRosters();
  // These two also forget what the host keeps beside the globals.
  ForgetDispatcherTables();
  ForgetObjectGlobals();
  Board::RebuildSystemGlobals();
}

Locator ObjectWorldFixture::AllocateLocator() {
  if (nextLocator_ == blocksBegin_) throw std::length_error("fixture: out of locators");
  Locator locator(nextLocator_);
  nextLocator_ += Locator::size;
  return locator;
}

Address ObjectWorldFixture::ReserveBelowHeap(uint32_t length) {
  length = (length + 7) & ~7u;
  if (blocksLimit_ - nextBlock_ < length) throw std::length_error("fixture: no room to reserve");
  blocksLimit_ -= length;
  return blocksLimit_;
}

Address ObjectWorldFixture::AllocateBlock(uint32_t physicalLength) {
  Address block = nextBlock_;
  if (blocksLimit_ - block < physicalLength) throw std::length_error("fixture: out of main RAM");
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

bool ObjectWorldFixture::ReleaseLastBlock(Address block, uint32_t physicalLength) {
  if (nextBlock_ - block != physicalLength) return false;
  nextBlock_ = block;
  return true;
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
  Object_SetAbbreviatedClassList(abbreviatedClassTable_);
}

RAMReference ObjectWorldFixture::DefineClass(ClassNumber classNumber, uint32_t fixedWords) {
  if (classNumber.Value() - 1 >= classCount_) throw std::out_of_range("fixture: class number past the tables");
  RAMReference classObject = NewObject(kClassWithInstances, 8);
  // The abbreviated class: the fixed format (the word count, then a nibble
  // per word) at the start of its data.
  RAMReference abbreviated = NewObject(kAbbreviatedClass, 1 + (fixedWords + 1) / 2);
  Board::Store8(Locator::Of(abbreviated).BlockPointer(), uint8_t(fixedWords));
  Board::Store32(classList_ + 4 * classNumber.Value(), classObject.Value());
  Object_SetAbbreviatedClassEntry(classNumber, abbreviated);
  return classObject;
}

void ObjectWorldFixture::InstallNativeHeap(uint32_t capacity, RAMReference container) {
  RAMHeap heap = MainRAMHeap();
  for (Address block : ballast_) heap.DestroyNonrelocatableBlock(block);
  ballast_.clear();
  // The heap's volume roster, as far as the heap reads it: its container.
  if (roster_.IsNil()) roster_ = AllocateBlock(VolumeRoster::volumeClusterOffset + 8);
  VolumeRoster(roster_).SetContainer(container);
  heap.SetVolumeRoster(roster_);
  // The capacity is left in one subheap: the first when it can hold it,
  // else the longest. Every other subheap is cut down to no available
  // space (the first one to its 48 bytes, the others whole), so that what
  // native allocation can have is the heap's free space.
  capacity &= ~7u;
  std::vector<Subheap> subheaps;
  for (Address block = heap.FirstBlock(); block < heap.HeapEnd(); block += BlockLength(BlockHeader(block)))
    if (Subheap subheap(block); subheap.Kind() == kSubheapBlockKind && subheap.Length() > kSubheapOverhead)
      subheaps.push_back(subheap);
  Subheap kept = subheaps.front();
  if (!(kept.GetAddress() == heap.FirstBlock()) || kept.Length() < capacity + kSubheapOverhead)
    for (Subheap subheap : subheaps)
      if (subheap.Length() > kept.Length()) kept = subheap;
  for (Subheap subheap : subheaps) {
    if (subheap == kept) continue;
    bool first = subheap.GetAddress() == heap.FirstBlock();
    Cut(subheap, first ? subheap.Length() - kSubheapOverhead : subheap.Length());
  }
  if (kept.Length() > capacity + kSubheapOverhead) Cut(kept, kept.Length() - capacity - kSubheapOverhead);
  allocatedBase_ = Native::BlocksAllocated();
  releasedBase_ = Native::BlocksReleased();
  heapSnapshot_.resize(heap.HeapEnd() - heapRegion_);
  Board::ReadBytes(heapRegion_, heapSnapshot_.data(), uint32_t(heapSnapshot_.size()));
  recordSnapshot_.resize(RAMHeap::size);
  Board::ReadBytes(heap.GetAddress(), recordSnapshot_.data(), RAMHeap::size);
}

namespace {

// Stores the words of the saved bytes that differ from memory.
void Restore(Address at, const std::vector<uint8_t>& saved) {
  std::vector<uint8_t> now(saved.size());
  Board::ReadBytes(at, now.data(), uint32_t(now.size()));
  for (size_t offset = 0; offset + 4 <= saved.size(); offset += 4) {
    if (std::memcmp(&now[offset], &saved[offset], 4) == 0) continue;
    uint32_t word = uint32_t(saved[offset]) << 24 | uint32_t(saved[offset + 1]) << 16 |
                    uint32_t(saved[offset + 2]) << 8 | saved[offset + 3];
    Board::Store32(at + uint32_t(offset), word);
  }
}

}  // namespace

void ObjectWorldFixture::RestartNativeHeap() {
  Restore(heapRegion_, heapSnapshot_);
  Restore(MainRAMHeapHolder().GetAddress(), recordSnapshot_);
  SetMainRAMHeap(MainRAMHeapHolder());
}

void ObjectWorldFixture::Cut(Subheap subheap, uint32_t length) {
  while (length >= 8) {
    // No header makes a block of 32768 bytes: 32760 are taken then.
    uint32_t chunk = length >= 32776 ? length : (length > 32760 ? 32760 : length);
    uint32_t logical = chunk - (chunk > 32760 ? kLargeHeaderSize : kSmallHeaderSize);
    Address block = MainRAMHeap().NewNonrelocatableBlockIn(subheap, logical, 0, nilObject, ClassNumber());
    if (block.IsNil()) throw std::logic_error("fixture: the ballast does not fit");
    ballast_.push_back(block);
    length -= chunk;
  }
}

uint32_t ObjectWorldFixture::NativeBlocksReleased() const { return uint32_t(Native::BlocksReleased() - releasedBase_); }

uint32_t ObjectWorldFixture::NativeBlocksInUse() const {
  return uint32_t((Native::BlocksAllocated() - allocatedBase_) - NativeBlocksReleased());
}
