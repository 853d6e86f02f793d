#include "Underpinnings/Kernel/CollectionIndex.h"

#include <vector>

#include "Underpinnings/Kernel/KernelGlobals.h"

namespace {

struct Record {
  uint32_t next = 0;
  RAMReference collection;
  uint32_t index = 0;
  bool inUse = false;
};

// Record n is records[n - 1]; free numbers are reused first.
std::vector<Record> records;
std::vector<uint32_t> freeNumbers;
uint32_t inUse = 0;

Record& RecordOf(uint32_t number) { return records[number - 1]; }

}  // namespace

CollectionIndex::CollectionIndex(RAMReference collection, uint32_t index) {
  if (freeNumbers.empty()) {
    records.emplace_back();
    number_ = uint32_t(records.size());
  } else {
    number_ = freeNumbers.back();
    freeNumbers.pop_back();
  }
  RecordOf(number_) = Record{firstCollectionIndex, collection, index, true};
  firstCollectionIndex = number_;
  ++inUse;
}

CollectionIndex::~CollectionIndex() {
  Record& record = RecordOf(number_);
  // Strictly nested: this record is the head unless a try frame already
  // put back an older head while unwinding.
  if (firstCollectionIndex == number_) firstCollectionIndex = record.next;
  record = Record{};
  freeNumbers.push_back(number_);
  --inUse;
}

uint32_t CollectionIndex::Index() const { return RecordOf(number_).index; }
void CollectionIndex::SetIndex(uint32_t index) { RecordOf(number_).index = index; }

void UpdateCollectionIndices(RAMReference collection, uint32_t at, int32_t delta) {
  for (uint32_t number = firstCollectionIndex; number != 0 && number <= records.size();
       number = RecordOf(number).next) {
    Record& record = RecordOf(number);
    if (!record.inUse) break;  // a stale head: nothing of it can be trusted
    if (record.collection == collection && record.index >= at) record.index = uint32_t(int64_t(record.index) + delta);
  }
}

uint32_t CollectionIndicesInUse() { return inUse; }
