/*
 * Turns a memory window display item into the text of its figure. The item's class picks a row of
 * one table, the item names the heap, and the row's function takes the number from the window's
 * cached statistics or from the heap itself. One routine body is registered under a separate code
 * word for each row, and it finds the row again from the item it is called on.
 */
#include "Testing/MemoryWindow/MemoryValueItems.h"

#include "Testing/MemoryWindow/MemoryWindow.h"
#include "Testing/MemoryWindow/MemoryWindowCodeWords.h"
#include "Testing/MemoryWindow/MemoryWindowDisplayItem.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"

using namespace memory_window_code_words;

namespace {

// One row per figure. A null value function marks the figure that is a percentage and is made by
// FragmentationText instead.
struct ValueItem {
  ClassNumber klass;
  const char* name;
  // The number shown, from the cached figures or the heap itself.
  uint32_t (*value)(const HeapStatisticParams& s, RAMHeap heap);
};

// A row's position is also its code word's offset from kValueItemsFirst, so moving or inserting a
// row renumbers the routines after it. The free figure mixes sources: the heap's live free space
// plus the cached purgeable size, for example 30000 + 5000 = 35000.
const ValueItem kItems[] = {
    {FreeMemoryDisplayItem_, "FreeMemoryDisplayItem_DisplayValue",
     [](const HeapStatisticParams& s, RAMHeap heap) { return heap.FreeSpace() + s.purgeableSize; }},
    {TransientMemoryDisplayItem_, "TransientMemoryDisplayItem_DisplayValue",
     [](const HeapStatisticParams& s, RAMHeap) { return s.transientSize; }},
    {NonrelocatableMemoryDisplayItem_, "NonrelocatableMemoryDisplayItem_DisplayValue",
     [](const HeapStatisticParams& s, RAMHeap) { return s.nonrelocatableSize; }},
    {PurgeableMemoryDisplayItem_, "PurgeableMemoryDisplayItem_DisplayValue",
     [](const HeapStatisticParams& s, RAMHeap) { return s.purgeableSize; }},
    {UncommittedBlocksDisplayItem_, "UncommittedBlocksDisplayItem_DisplayValue",
     [](const HeapStatisticParams& s, RAMHeap) { return s.uncommittedShadowSize; }},
    {CommittedBlocksDisplayItem_, "CommittedBlocksDisplayItem_DisplayValue",
     [](const HeapStatisticParams& s, RAMHeap) { return s.committedShadowSize; }},
    {LockedRelBlocksDisplayItem_, "LockedRelBlocksDisplayItem_DisplayValue",
     [](const HeapStatisticParams& s, RAMHeap) { return s.lockedRelocatableSize; }},
    {NonrelFragmentationDisplayItem_, "NonrelFragmentationDisplayItem_DisplayValue", nullptr},
    {SubheapCountDisplayItem_, "SubheapCountDisplayItem_DisplayValue",
     [](const HeapStatisticParams& s, RAMHeap) { return s.subheapCount; }},
    {EmergencyBufferDisplayItem_, "EmergencyBufferDisplayItem_DisplayValue",
     [](const HeapStatisticParams&, RAMHeap heap) { return heap.EmergencyBufferLength(); }},
    {LocatorArrayDisplayItem_, "LocatorArrayDisplayItem_DisplayValue",
     [](const HeapStatisticParams&, RAMHeap heap) { return heap.LocatorArrayLength(); }},
};
constexpr uint32_t kItemCount = sizeof(kItems) / sizeof(kItems[0]);

// The first row whose class the item implements wins, so the order would matter if an item
// implemented two of them.
const ValueItem* ItemOf(RAMReference item) {
  for (const ValueItem& entry : kItems)
    if (Object_Implements(item, entry.klass)) return &entry;
  return nullptr;
}

}  // namespace

std::u16string MemoryValueItemText(RAMReference item) {
  const ValueItem* entry = ItemOf(item);
  const uint32_t heap = MemoryWindowDisplayItem_HeapToDisplay(item);
  // Leaves before the statistics call, which would otherwise make a cache for heap 0.
  if (entry == nullptr || heap == 0) return u"";
  // Makes the heap's cache on first use, so later update questions from views have something to
  // compare with.
  const HeapStatisticParams statistics = MemoryWindow_CurrentStatisticsForHeap(iMemoryWindow, heap);
  if (entry->value == nullptr) return FragmentationText(statistics);
  return MemoryWindowDisplayItem_NumeralText(item, entry->value(statistics, RAMHeap(Address(heap))));
}

void InstallMemoryValueItemsRoutines() {
  for (uint32_t i = 0; i < kItemCount; ++i) {
    const CodeWord code = kValueItemsFirst + i;
    // The body does not use its index i: the class lookup in ItemOf tells the items apart.
    NativeCodeTable::RegisterSystemRoutine(code, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return NewTextOfCharacters(MemoryValueItemText(RAMReference(uint32_t(s)))).Value();
    });
    NativeCodeTable::RegisterRoutineName(kItems[i].name, code);
  }
}
