#include "ObjectWorldFixture/HeapWorkload.h"

#include <algorithm>

#include <stdexcept>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"

void FillPattern(Address data, uint32_t length, uint8_t seed, uint32_t from) {
  for (uint32_t i = from; i < length; ++i) Board::Store8(data + i, uint8_t(seed * 31 + i * 7 + (i >> 8)));
}

bool PatternIntact(Address data, uint32_t length, uint8_t seed) {
  for (uint32_t i = 0; i < length; ++i)
    if (Board::Load8(data + i) != uint8_t(seed * 31 + i * 7 + (i >> 8))) return false;
  return true;
}

HeapWorkload::HeapWorkload(TestHeap& test, uint32_t seed, uint32_t checkLevel, uint32_t clusters)
    : test_(test), heap_(test.heap), random_(seed), checkLevel_(checkLevel) {
  if (clusters == 0) return;
  if (heap_.NewRawVolumeCluster().IsNil()) throw std::length_error("workload: no volume cluster");
  for (uint32_t n = 0; n < clusters; ++n) {
    RAMReference cluster = heap_.NewRawCluster(ClassNumber(1351), 24);
    if (cluster.IsNil()) throw std::length_error("workload: no cluster");
    clusters_.push_back(cluster);
  }
}

uint32_t HeapWorkload::MixedLength() {
  uint32_t kind = Below(100);
  if (kind < 60) return Below(257);                // small blocks, lists of the lookup table
  if (kind < 85) return 257 + Below(1900);          // tree blocks, small headers
  if (kind < 95) return 2020 + Below(40);           // around the small/large boundary
  return 2100 + Below(12000);                       // large headers
}

bool HeapWorkload::DataIntact() {
  for (const Object& object : objects_) {
    Locator locator = Locator::Of(object.reference);
    if (locator.Kind() != Locator::kFastDispatchedRAM) {
      failure_ = "object " + std::to_string(object.reference.Value()) + " lost its locator";
      return false;
    }
    MovableBlock block = MovableBlock::FromData(locator.BlockPointer());
    if (block.LogicalLength() != object.length || !PatternIntact(locator.BlockPointer(), object.length, object.seed)) {
      failure_ = "object " + std::to_string(object.reference.Value()) + " changed";
      return false;
    }
  }
  for (const Block& block : nonrelocatables_) {
    if (!PatternIntact(block.data, block.length, block.seed)) {
      failure_ = "nonrelocatable block " + std::to_string(block.data.Value()) + " changed";
      return false;
    }
  }
  return true;
}

bool HeapWorkload::Run(uint32_t steps) {
  for (uint32_t i = 0; i < steps; ++i) {
    ClearDebugLog();
    Step();
    ++steps_;
    uint32_t findings = heap_.CheckConsistency(checkLevel_);
    if (findings != 0 || !DebugLogLines().empty()) {
      failure_ = "step " + std::to_string(steps_) + " (" + operation_ + "): " +
                 (DebugLogLines().empty() ? std::string("findings") : DebugLogLines().front());
      return false;
    }
    if (!DataIntact()) {
      failure_ = "step " + std::to_string(steps_) + " (" + operation_ + "): " + failure_;
      return false;
    }
  }
  return true;
}

void HeapWorkload::Step() {
  if (!clusters_.empty() && Below(2) == 0) {
    // Growing and shrinking phases take turns, so that pages fill up and
    // then empty again.
    bool shrinking = (steps_ / 400) % 2 == 1;
    uint32_t choice = Below(100);
    if (choice < (shrinking ? 10u : 35u))
      AllocateInCluster();
    else if (choice < (shrinking ? 15u : 55u))
      TakeLocator();
    else if (choice < 95)
      ReleaseLocator();
    else
      ReturnPages();
    return;
  }
  uint32_t choice = Below(100);
  if (choice < 30)
    Allocate();
  else if (choice < 48)
    Free();
  else if (choice < 66)
    Resize();
  else if (choice < 76)
    AllocateNonrelocatable();
  else if (choice < 84)
    FreeNonrelocatable();
  else if (choice < 88)
    AllocateUnlocated();
  else if (choice < 95)
    Compact();
  else
    ChangeEmergencyBuffer();
}

void HeapWorkload::Allocate() {
  operation_ = "Allocate";
  uint32_t length = MixedLength();
  RAMReference object = test_.NewObject(length, ClassNumber(1300), Below(2) ? BlockHeaderBits::hasReferencesMask : 0);
  if (object.IsNil()) {
    ++counts_.allocationsRefused;
    return;
  }
  uint8_t seed = nextSeed_++;
  FillPattern(Locator::Of(object).BlockPointer(), length, seed);
  objects_.push_back({object, length, seed});
  ++counts_.allocated;
}

void HeapWorkload::Free() {
  operation_ = "Free";
  if (objects_.empty()) return;
  uint32_t index = Below(uint32_t(objects_.size()));
  Object object = objects_[index];
  heap_.DestroyRelocatableBlock(object.reference);
  objects_.erase(objects_.begin() + index);
  ++counts_.freed;
  // A deleted locator of a page is released in its turn.
  if (object.paged) bareLocators_.push_back(Locator::Of(object.reference));
}

void HeapWorkload::Resize() {
  operation_ = "Resize";
  if (objects_.empty()) return;
  Object& object = objects_[Below(uint32_t(objects_.size()))];
  uint32_t length = Below(3) == 0 ? object.length + Below(64) : MixedLength();
  if (!heap_.SetRelocatableBlockLength(object.reference, length)) {
    ++counts_.resizesRefused;
    return;
  }
  Address data = Locator::Of(object.reference).BlockPointer();
  uint32_t kept = std::min(object.length, length);
  if (!PatternIntact(data, kept, object.seed)) {
    object.length = kept;  // reported by the next check
    return;
  }
  FillPattern(data, length, object.seed, kept);
  object.length = length;
  ++counts_.resized;
}

void HeapWorkload::AllocateNonrelocatable() {
  operation_ = "AllocateNonrelocatable";
  uint32_t length = Below(20) == 0 ? 32700 + Below(200) : Below(3000);
  Address data = heap_.NewNonrelocatableBlock(length, BlockHeaderBits::hasReferencesMask, nilObject, ClassNumber());
  if (data.IsNil()) return;
  uint8_t seed = nextSeed_++;
  FillPattern(data, length, seed);
  nonrelocatables_.push_back({data, length, seed});
  ++counts_.nonrelocatable;
}

void HeapWorkload::FreeNonrelocatable() {
  operation_ = "FreeNonrelocatable";
  if (nonrelocatables_.empty()) return;
  uint32_t index = Below(uint32_t(nonrelocatables_.size()));
  heap_.DestroyNonrelocatableBlock(nonrelocatables_[index].data);
  nonrelocatables_.erase(nonrelocatables_.begin() + index);
  ++counts_.nonrelocatableFreed;
}

// An unlocated block moves without anyone being told: it is given back at
// once.
void HeapWorkload::AllocateUnlocated() {
  operation_ = "AllocateUnlocated";
  Address header = heap_.NewUnlocatedRelocatableBlock(MixedLength(), 0);
  if (header.IsNil()) return;
  heap_.DestroyUnlocatedRelocatableBlock(header);
  ++counts_.unlocated;
}

void HeapWorkload::Compact() {
  operation_ = "Compact";
  ++counts_.compactions;
  switch (Below(4)) {
    case 0:
      heap_.RunCompactors(kAllOnes, Subheap());
      break;
    case 1:
      heap_.FullCompactAndFreeBlockLookup(heap_.LookupTable().LargestFreeBlockSize() + 8 + 8 * Below(512));
      break;
    case 2: {
      Subheap subheap = heap_.ContainingSubheap(heap_.FirstBlock());
      if (!subheap.IsNil()) heap_.HeavyCompact(subheap, 8 * (1 + Below(64)));
      break;
    }
    default:
      heap_.Scramble();
      break;
  }
}

void HeapWorkload::ChangeEmergencyBuffer() {
  operation_ = "ChangeEmergencyBuffer";
  ++counts_.bufferChanges;
  uint32_t length = heap_.EmergencyBufferLength();
  if (Below(2) == 0)
    heap_.ResizeEmergencyBuffer(length + 8 * (1 + Below(512)));
  else
    heap_.ShrinkEmergencyBuffer(length > 0 ? 8 * Below(length / 8) : 0);
}

// Locator pages ---------------------------------------------------------------------------------

void HeapWorkload::AllocateInCluster() {
  operation_ = "AllocateInCluster";
  uint32_t length = Below(4) == 0 ? MixedLength() : Below(64);
  RAMReference cluster = clusters_[Below(uint32_t(clusters_.size()))];
  RAMReference object = heap_.NewRelocatableBlock(length, 0, cluster, ClassNumber(1300));
  if (object.IsNil()) {
    ++counts_.allocationsRefused;
    return;
  }
  uint8_t seed = nextSeed_++;
  FillPattern(Locator::Of(object).BlockPointer(), length, seed);
  objects_.push_back({object, length, seed, true});
  ++counts_.pagedAllocated;
}

void HeapWorkload::TakeLocator() {
  operation_ = "TakeLocator";
  LocatorPageDirectory directory = DirectoryOf(heap_);
  RAMReference cluster = clusters_[Below(uint32_t(clusters_.size()))];
  // A burst, so that pages fill and are added.
  for (uint32_t n = 1 + Below(40); n != 0; --n) {
    int32_t page = directory.FindUncrowdedPage(cluster);
    if (page == nullPageIndex) return;
    bareLocators_.push_back(directory.AllocateReservedLocator(page, Locator::kGenerationNone));
    ++counts_.locatorsTaken;
  }
}

void HeapWorkload::ReleaseLocator() {
  operation_ = "ReleaseLocator";
  if (bareLocators_.empty()) {
    // Nothing bare: an object of a page goes, its locator with it.
    for (uint32_t tries = 0; tries < 4 && !objects_.empty(); ++tries) {
      uint32_t index = Below(uint32_t(objects_.size()));
      if (!objects_[index].paged) continue;
      RAMReference reference = objects_[index].reference;
      heap_.DestroyRelocatableBlock(reference);
      objects_.erase(objects_.begin() + index);
      ++counts_.freed;
      bareLocators_.push_back(Locator::Of(reference));
      break;
    }
    if (bareLocators_.empty()) return;
  }
  for (uint32_t n = 1 + Below(12); n != 0 && !bareLocators_.empty(); --n) {
    uint32_t index = Below(uint32_t(bareLocators_.size()));
    Locator locator = bareLocators_[index];
    bareLocators_.erase(bareLocators_.begin() + index);
    if (DirectoryOf(heap_).ReleaseLocator(locator)) ++counts_.pagesDeleted;
    ++counts_.locatorsReleased;
  }
}

void HeapWorkload::ReturnPages() {
  operation_ = "ReturnPages";
  LocatorPageDirectory directory = DirectoryOf(heap_);
  uint32_t before = directory.NumLocatorPages();
  if (Below(4) == 0) directory.RebuildFreePageTree(true);
  directory.ReturnFreePagesToEmergencyBuffer();
  counts_.pagesReturned += before - directory.NumLocatorPages();
}
