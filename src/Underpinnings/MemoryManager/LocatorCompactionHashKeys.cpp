#include "Underpinnings/MemoryManager/LocatorCompactionHashKeys.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ClosedObjectHashTable.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/ObjectFramework/AtomicWrite.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

namespace {

using Fields = ClosedObjectHashTable_Fields;

// The table's slots as its extra list holds them; none when the extra is
// not a list.
struct TableView {
  Address slots;
  uint32_t size;

  Address Slot(uint32_t slot) const { return slots + HashTableEntry::size * slot; }
  uint32_t First(uint32_t slot) const { return Board::Load32(Slot(slot)); }
};

TableView ViewOf(RAMReference table) {
  BlockExtraList list = ExtraListOfBlock(table);
  return {list.first, list.count};
}

bool IsLiveKey(uint32_t word) { return word != 0 && (word & HashTableEntry::kDeletedBit) == 0; }

Address CounterAddress(RAMReference table, uint32_t offset) { return Locator::Of(table).BlockPointer() + offset; }

DoubleWord SlotWords(const TableView& view, uint32_t slot) {
  return {view.First(slot), Board::Load32(view.Slot(slot) + 4)};
}
bool Same(const DoubleWord& a, const DoubleWord& b) { return a.word1 == b.word1 && a.word2 == b.word2; }

// Where the live entries lie when inserted one by one into an empty table
// of the same size, in an order that depends only on the entries (the
// latest generation first, then by key and datum), so that a pass cut off
// by a reset computes the same layout again from whatever it left.
std::vector<DoubleWord> CanonicalLayout(const TableView& view) {
  std::vector<DoubleWord> live;
  for (uint32_t slot = 0; slot < view.size; ++slot)
    if (IsLiveKey(view.First(slot))) live.push_back(SlotWords(view, slot));
  auto rank = [](const DoubleWord& e) {
    bool latest = (e.word1 & HashTableEntry::kLatestGenerationBit) != 0;
    return std::tuple(!latest, HashTableEntry::Key(e.word1), e.word1, e.word2);
  };
  std::sort(live.begin(), live.end(), [&](const DoubleWord& a, const DoubleWord& b) { return rank(a) < rank(b); });
  std::vector<DoubleWord> layout(view.size, DoubleWord{0, 0});
  for (const DoubleWord& entry : live) {
    uint32_t key = HashTableEntry::Key(entry.word1);
    uint32_t h = key % view.size, step = key % (view.size - 2) + 1;
    while (layout[h].word1 != 0) {
      h += step;
      if (h >= view.size) h -= view.size;
    }
    layout[h] = entry;
  }
  return layout;
}

// One atomic write exchanges two slots (or clears one, with `other` equal
// to it and nothing to put there).
void WriteSlots(AtomicWriteState state, const TableView& view, uint32_t slot, const DoubleWord& words, uint32_t other,
                const DoubleWord& otherWords) {
  FourWordPair first{view.Slot(slot), words.word1}, second{view.Slot(slot) + 4, words.word2};
  FourWordPair third{view.Slot(other), otherWords.word1}, fourth{view.Slot(other) + 4, otherWords.word2};
  AtomicFourWordWrite::AtomicWrite(state, first, second, third, fourth);
}

// Whether each live entry's probe reaches it before an empty slot.
bool EveryEntryReachable(const TableView& view) {
  for (uint32_t slot = 0; slot < view.size; ++slot) {
    if (!IsLiveKey(view.First(slot))) continue;
    uint32_t key = HashTableEntry::Key(view.First(slot));
    uint32_t h = key % view.size, step = key % (view.size - 2) + 1;
    for (uint32_t visited = 0; h != slot; ++visited) {
      if (visited == view.size || view.First(h) == 0) return false;
      h += step;
      if (h >= view.size) h -= view.size;
    }
  }
  return true;
}

void Rehash(AtomicWriteState state, const TableView& view) {
  const std::vector<DoubleWord> layout = CanonicalLayout(view);
  for (uint32_t slot = 0; slot < view.size; ++slot) {
    // Each exchange puts one entry in its place for good.

    while (!Same(SlotWords(view, slot), layout[slot])) {
      DoubleWord here = SlotWords(view, slot);
      if (layout[slot].word1 == 0 && !IsLiveKey(here.word1)) {
        WriteSlots(state, view, slot, layout[slot], slot, layout[slot]);
        continue;
      }
      // The slot holding what belongs here, or the place of what is here.
      uint32_t other = slot;
      for (uint32_t k = slot + 1; k < view.size && other == slot; ++k) {
        DoubleWord there = SlotWords(view, k);
        if (layout[slot].word1 != 0 ? Same(there, layout[slot]) : Same(layout[k], here) && !Same(there, here))
          other = k;
      }
      if (other == slot) {
        TAVEL_CHECK_TEXT(false, "closed hash table entry lost while rehashing after locator compaction");
        break;
      }
      WriteSlots(state, view, slot, SlotWords(view, other), other, here);
    }
  }
}

// The counters as the slots have them: filled slots, and deletion markers
// among them.
void SetCounters(AtomicWriteState state, RAMReference table, const TableView& view) {
  uint32_t filled = 0, markers = 0;
  for (uint32_t slot = 0; slot < view.size; ++slot) {
    uint32_t word = view.First(slot);
    filled += word != 0 ? 1 : 0;
    markers += word != 0 && !IsLiveKey(word) ? 1 : 0;
  }
  Address entries = CounterAddress(table, Fields::numEntriesOffset);
  Address deleted = CounterAddress(table, Fields::numDeletedEntriesOffset);
  if (Board::Load32(entries) != filled || Board::Load32(deleted) != markers)
    AtomicTwoWordWrite::AtomicWrite(state, entries, filled, deleted, markers);
}

}  // namespace

void MarkHashTableKeys(RAMReference table) {
  TableView view = ViewOf(table);
  for (uint32_t slot = 0; slot < view.size; ++slot) {
    uint32_t word = view.First(slot);
    if (IsLiveKey(word) && (word & HashTableEntry::kMarkBit) == 0)
      Board::Store32(view.Slot(slot), word | HashTableEntry::kMarkBit);
  }
}

void RenumberHashTableKeys(RAMHeap heap, RAMReference table) {
  TableView view = ViewOf(table);
  uint32_t array = heap.LocatorArray().Value();
  for (uint32_t slot = 0; slot < view.size; ++slot) {
    uint32_t word = view.First(slot);
    if (!IsLiveKey(word) || (word & HashTableEntry::kMarkBit) == 0) continue;
    RAMReference old(array + HashTableEntry::Key(word) + 4);
    if (!InMovablePartOfHeap(heap, old)) continue;
    RAMReference mapped = MapLocatorReference(old);
    if (mapped.IsNil()) continue;
    Board::Store32(view.Slot(slot), (word & HashTableEntry::kLatestGenerationBit) | (mapped.Value() - 4 - array));
  }
}

void ReprobeHashTableKeys(RAMHeap heap, RAMReference table) {
  TableView view = ViewOf(table);
  if (view.size < 3) return;
  AtomicWriteState state = heap.AtomicWriteStateRecord();
  if (!EveryEntryReachable(view)) Rehash(state, view);
  SetCounters(state, table, view);
}
