#include "Underpinnings/Kernel/CollectionIndex.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"

namespace {

struct Record {
  uint32_t next;
  RAMReference collection;
  uint32_t index;
  bool inUse;
};

// Record n is records[n - 1]. Records given back form a chain from
// freeHead through their next; fresh ones are taken from highWater up.
TAVEL_SYSTEM_GLOBAL constinit Record records[kMaxCollectionIndices] = {};
TAVEL_SYSTEM_GLOBAL constinit uint32_t freeHead = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t highWater = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t inUse = 0;

Record& RecordOf(uint32_t number) { return records[number - 1]; }

uint32_t TakeRecord() {
  if (freeHead != 0) {
    uint32_t number = freeHead;
    freeHead = RecordOf(number).next;
    return number;
  }
  // Walks nested this deeply over all actors mean a runaway recursion.
  if (highWater == kMaxCollectionIndices) FailCannotAllocateMemory();
  return ++highWater;
}

}  // namespace

CollectionIndex::CollectionIndex(RAMReference collection, uint32_t index) : number_(TakeRecord()) {
  RecordOf(number_) = Record{firstCollectionIndex, collection, index, true};
  firstCollectionIndex = number_;
  ++inUse;
}

CollectionIndex::~CollectionIndex() {
  Record& record = RecordOf(number_);
  // Strictly nested: this record is the head unless a try frame already
  // put back an older head while unwinding.
  if (firstCollectionIndex == number_) firstCollectionIndex = record.next;
  record = Record{freeHead, nilObject, 0, false};
  freeHead = number_;
  --inUse;
}

uint32_t CollectionIndex::Index() const { return RecordOf(number_).index; }
void CollectionIndex::SetIndex(uint32_t index) { RecordOf(number_).index = index; }

void UpdateCollectionIndices(RAMReference collection, uint32_t at, int32_t delta) {
  for (uint32_t number = firstCollectionIndex; number != 0 && number <= highWater; number = RecordOf(number).next) {
    Record& record = RecordOf(number);
    if (!record.inUse) break;  // a stale head: nothing of it can be trusted
    if (record.collection == collection && record.index >= at) record.index = uint32_t(int64_t(record.index) + delta);
  }
}

uint32_t CollectionIndicesInUse() { return inUse; }
