/*
 * Implements an open-addressing hash table in an object's extra data, keyed by an object's locator
 * offset, with one data word beside each key. Lookups and insertions share one double-hashing
 * probe; removal leaves a marker so that later probes continue past it. Two counters in the fields
 * must change together with the slots, so the writes go through TableModification, which uses the
 * heap's atomic write record when there is one. A crowded table is rebuilt by reinserting its live
 * entries into a new table, and SafeReplaceHashTableEntries can then bring that layout back into
 * the old table step by step.
 */
#include "Underpinnings/Kernel/ClosedObjectHashTable.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Utilities/ByteCopying.h"

// Each size is the larger of two primes that differ by 2. Probing takes key modulo size for the
// start and key modulo (size - 2), plus 1, for the step. The step thus lies between 1 and size -
// 2, and as size is prime, the probe visits every slot once before it repeats. A size outside this
// list could lose that property. The list must stay ascending for FindClosestTableSize.
const uint32_t primeTwins[kPrimeTwinCount] = {7,     13,    19,    31,    43,    61,    103,   139,   193,   271,
                                              421,   571,   811,   1093,  1483,  1999,  2689,  3673,  4933,  6661,
                                              8971,  11971, 15973, 21319, 28549, 38239, 51061, 68113, 90823, 121171};

namespace {

using Fields = ClosedObjectHashTable_Fields;

uint32_t Send(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(self.Value(), operation, arguments));
}

void Report(const char* text) { TAVEL_CHECK_TEXT(false, text); }

// The simulator build's checks of a slot index; a bad one is refused in
// every build.
bool ValidSlot(RAMReference self, uint32_t slot) {
  // The comparison is unsigned, so a failed lookup's -1 arrives as 0xffffffff and is refused along
  // with any other slot beyond the end.
  if (slot < TableSize(self)) return true;
  Report(int32_t(slot) == -1 ? "index != -1" : "index < Count(self)");
  return false;
}

// numEntries counts used slots, deleted ones included, so the live entries are numEntries -
// numDeletedEntries. That is why the deleted count may never exceed the other.
void CheckCounters(uint32_t numEntries, uint32_t numDeleted, uint32_t size) {
  TAVEL_CHECK_TEXT(numDeleted <= numEntries, "numDeletedEntries <= numEntries");
  TAVEL_CHECK_TEXT(numDeleted <= size, "numDeletedEntries <= Count(self)");
}

// The slot of `from` that holds `entry` and still waits for it in `self`:
// the probe of the entry's key in `from`, whose live slots all lie on their
// keys' paths before any empty slot. -1 when there is none.
int32_t TargetSlot(RAMReference self, RAMReference from, DoubleWord entry) {
  uint32_t size = TableSize(from);
  if (size < 3) return -1;
  uint32_t key = HashTableEntry::Key(entry.word1);
  uint32_t h = key % size, step = key % (size - 2) + 1;
  for (uint32_t visited = 0; visited < size; ++visited) {
    DoubleWord there = SlotAt(from, h);
    if (there.word1 == 0) return -1;
    // A slot of `self` that already holds this very entry is passed over, so that when `from`
    // holds two equal entries the second copy goes on to the other slot instead of being swapped
    // with its twin for ever.
    if (there == entry && SlotAt(self, h) != there) return int32_t(h);
    h += step;
    if (h >= size) h -= size;
  }
  return -1;
}

uint32_t CountLive(RAMReference table) {
  uint32_t live = 0, size = TableSize(table);
  for (uint32_t i = 0; i < size; ++i)
    if (HashTableEntry::IsLive(SlotAt(table, i).word1)) ++live;
  return live;
}

// What a replacement may start from: a table of the same size, without
// deleted slots, holding exactly the live entries of this one.
bool ReplacementFits(RAMReference self, RAMReference from) {
  uint32_t size = TableSize(self);
  if (TableSize(from) != size) return false;
  uint32_t live = 0;
  for (uint32_t i = 0; i < size; ++i) {
    DoubleWord entry = SlotAt(from, i);
    if (HashTableEntry::IsDeleted(entry.word1)) return false;
    if (entry.word1 != 0) ++live;
  }
  // Equal counts matter as much as the search below: the search shows that the entries of `self`
  // are in `from`, and the count that `from` brings no extra ones.
  if (live != CountLive(self)) return false;
  // Each entry must be reachable along its own probe path, not merely be present, because
  // TargetSlot later walks that same path and gives up at the first empty slot. Both words are
  // compared, so an entry whose data has changed since `from` was built makes the replacement
  // unfit.
  for (uint32_t i = 0; i < size; ++i) {
    DoubleWord entry = SlotAt(self, i);
    if (!HashTableEntry::IsLive(entry.word1)) continue;
    uint32_t key = HashTableEntry::Key(entry.word1);
    uint32_t h = key % size, step = key % (size - 2) + 1;
    bool found = false;
    for (uint32_t visited = 0; visited < size && !found; ++visited) {
      DoubleWord there = SlotAt(from, h);
      if (there.word1 == 0) break;
      found = there == entry;
      h += step;
      if (h >= size) h -= size;
    }
    if (!found) return false;
  }
  return true;
}

// One slot turned from empty into a deletion marker, or back, with both
// counters in the same atomic write.
void ChangeMarker(const TableModification& open, uint32_t slot, bool toMarker) {
  uint32_t numEntries = open.NumEntries(), numDeleted = open.NumDeletedEntries();
  // Adding uint32_t(-1) subtracts one by unsigned wraparound, so one expression serves both
  // directions: 4 + 0xffffffff gives 3. Both counters move because a marker counts as a used slot
  // and as a deleted one.
  uint32_t delta = toMarker ? 1u : uint32_t(-1);
  open.WriteFourWords({open.Slot(slot), toMarker ? HashTableEntry::kDeletionMarker : 0u, false},
                      {open.Slot(slot) + 4, 0, false},
                      {open.Fields() + Fields::numEntriesOffset, numEntries + delta, false},
                      {open.Fields() + Fields::numDeletedEntriesOffset, numDeleted + delta, false});
}

}  // namespace

// --- Sizes, keys and probes ---

uint32_t FindClosestTableSize(uint32_t n) {
  for (uint32_t size : primeTwins)
    if (size >= n) return size;
  TAVEL_CHECK_TEXT(false, "hash table too large");
  return 0;
}

// The key is the distance of the reference from the start of the locator array of the table's
// volume, cut to the key bits, so it does not depend on where that array lies in memory. Without a
// roster the base is 0 and the reference itself is masked. A result of 0 stands for no usable key,
// for nil as for the first locator.
uint32_t HashKeyOfObject(RAMReference table, RAMReference object) {
  if (object.IsNil()) return 0;
  RAMVolumeRoster roster = FindRAMVolumeRosterByAddress(LocatorAddressOf(table));
  uint32_t base = roster.IsNil() ? 0 : roster.GetHeap().LocatorArray().Value();
  return (object.Value() - base) & HashTableEntry::kKeyMask;
}

// A table whose count says more slots than its data holds (a damaged
// image's) is walked only over the slots it has.
uint32_t TableSize(RAMReference table) {
  const uint32_t count = Send(table, kCountOperation);
  // The division drops a partial entry at the end of the data, and a table without an object has
  // no slots at all.
  const uint32_t slots = Object_HasObject(table.Value()) ? Object_ExtraSize(table) / HashTableEntry::size : 0;
  return count < slots ? count : slots;
}
Address TableSlots(RAMReference table) { return Object_PeekExtra(table); }
Address SlotAddress(RAMReference table, uint32_t slot) { return TableSlots(table) + HashTableEntry::size * slot; }
DoubleWord SlotAt(RAMReference table, uint32_t slot) {
  Address at = SlotAddress(table, slot);
  return {Board::Load32(at), Board::Load32(at + 4)};
}

// Returns a slot number or -1. With size 13 and key 24 the start is 24 % 13 = 11 and the step 24 %
// 11 + 1 = 3, so the probe sees slots 11, 1, 4 and so on. Nothing is written, and an insertion
// probe does not look for an equal key further along, so a caller that wants unique keys must look
// the key up first.
int32_t ProbeTable(RAMReference table, const ProbeRequest& request) {
  uint32_t size = TableSize(table);
  // Below 3 slots, size - 2 would be 0 or wrap around, and the step could not be computed.
  if (size < 3) return -1;
  Address slots = TableSlots(table);
  uint32_t h = request.key % size, step = request.key % (size - 2) + 1;
  for (uint32_t visited = 0; visited < size; ++visited) {
    uint32_t word = Board::Load32(slots + HashTableEntry::size * h);
    if (request.forInsertion) {
      // Key bits of 0 mean an empty slot, a marker or a cleaned entry; a new entry may take any of
      // them.
      if (HashTableEntry::Key(word) == 0) return int32_t(h);
    } else {
      // Only a wholly zero word ends a search. A marker has no key but is not zero, so entries
      // that were placed beyond it can still be found.
      if (word == 0) return -1;
      if ((word & request.matchMask) == request.matchValue) return int32_t(h);
    }
    h += step;
    // Both h and step are below size, so one subtraction is enough to wrap.
    if (h >= size) h -= size;
  }
  // Only a table left full of markers by an interrupted replacement has no
  // empty slot to end the probe.
  if (ReadWordField(table, Fields::numEntriesOffset) < size) Report("stuck in hash table lookup");
  return -1;
}

// --- Writing ---

AtomicWriteState TableAtomicWriteState(RAMReference table) {
  RAMVolumeRoster roster = FindRAMVolumeRosterByAddress(LocatorAddressOf(table));
  if (roster.IsNil()) return AtomicWriteState(kNilAddress);
  RAMHeap heap(roster.GetHeap().GetAddress());
  if (heap.IsNil()) return AtomicWriteState(kNilAddress);
  return heap.AtomicWriteStateRecord();
}

// Opens the fields and the extra data inside one multiple modification and keeps both addresses,
// which the write methods use directly. Close must follow on every path and ends the three in
// reverse order; there is no destructor here to do it.
TableModification::TableModification(RAMReference table) : table_(table), state_(TableAtomicWriteState(table)) {
  Object_BeginModifyMultiple(table);
  fields_ = BeginModifyFlavor(table);
  slots_ = Object_BeginModifyExtra(table);
}

void TableModification::Close() {
  Object_EndModifyExtra(table_);
  Object_EndModifyFields(table_);
  Object_EndModifyMultiple(table_);
}

uint32_t TableModification::NumEntries() const { return Board::Load32(fields_ + Fields::numEntriesOffset); }
uint32_t TableModification::NumDeletedEntries() const {
  return Board::Load32(fields_ + Fields::numDeletedEntriesOffset);
}

// This and the write methods below take the same two ways: one atomic write through the state
// record, or ordinary stores one after another. Only the first keeps the words together if it is
// interrupted.
void TableModification::WriteDoubleword(Address destination, DoubleWord data) const {
  if (!state_.IsNil()) return AtomicDoublewordWrite::AtomicWrite(state_, destination, data);
  Board::Store32(destination, data.word1);
  Board::Store32(destination + 4, data.word2);
}

void TableModification::WriteTwoWords(Address destination1, uint32_t data1, Address destination2,
                                      uint32_t data2) const {
  if (!state_.IsNil()) return AtomicTwoWordWrite::AtomicWrite(state_, destination1, data1, destination2, data2);
  Board::Store32(destination1, data1);
  Board::Store32(destination2, data2);
}

void TableModification::WriteFourWords(const FourWordPair& first, const FourWordPair& second,
                                       const FourWordPair& third, const FourWordPair& fourth) const {
  if (!state_.IsNil()) return AtomicFourWordWrite::AtomicWrite(state_, first, second, third, fourth);
  for (const FourWordPair* pair : {&first, &second, &third, &fourth}) Board::Store32(pair->destination, pair->data);
}

// Joins a slot with the counter that accounts for it. If the two were written apart, an
// interruption between them would leave the counter wrong, and Full and OptimalSize rely on it.
void TableModification::WriteEntryAndWord(Address entry, DoubleWord data, Address word, uint32_t value) const {
  if (!state_.IsNil()) return AtomicHashTableEntryAndWordWrite::AtomicWrite(state_, entry, data, word, value);
  Board::Store32(entry, data.word1);
  Board::Store32(entry + 4, data.word2);
  Board::Store32(word, value);
}

void TableModification::SwapSlots(uint32_t first, uint32_t second) const {
  if (!state_.IsNil())
    return AtomicMultipleWordSwap::AtomicWrite(state_, Slot(first), Slot(second), HashTableEntry::size, kNilAddress);
  for (uint32_t offset = 0; offset < HashTableEntry::size; offset += 4) {
    uint32_t word = Board::Load32(Slot(first) + offset);
    Board::Store32(Slot(first) + offset, Board::Load32(Slot(second) + offset));
    Board::Store32(Slot(second) + offset, word);
  }
}

// --- The operations ---

void ClosedObjectHashTable_Clear(RAMReference self) {
  InheritedObjectMethod(kClosedObjectHashTableClass, self.Value(), kClearOperation);
  // The counters live in the fields, apart from the slots, so they are reset here.
  WriteWordField(self, Fields::numEntriesOffset, 0);
  WriteWordField(self, Fields::numDeletedEntriesOffset, 0);
}

// The requested number of entries is rounded up to a table size, so 8 entries give 13 slots. With
// null parameters the table gets no slots here, and lookups in it answer -1.
void ClosedObjectHashTable_Init(RAMReference self, const NewFixedListParameters* parameters) {
  InheritedObjectMethod(kClosedObjectHashTableClass, self.Value(), kInitOperation, Arguments(kNoInitParameters));
  if (parameters == nullptr) return;
  uint32_t size = FindClosestTableSize(parameters->initialEntries);
  Send(self, kSetCountOperation, Arguments(size));
  Address slots = Object_BeginModifyExtra(self);
  // Every slot must start as zero, since a zero first word is what marks it empty and ends a
  // probe.
  ZeroMem(slots, size * HashTableEntry::size);
  Object_EndModifyExtra(self);
}

// Live entries plus the one slot that must stay empty: 10 used slots of which 3 are deleted give
// 8.
uint32_t ClosedObjectHashTable_OptimalSize(RAMReference self) {
  return ClosedObjectHashTable_NumEntries(self) - ClosedObjectHashTable_NumDeletedEntries(self) + 1;
}

int32_t ClosedObjectHashTable_LookUpEntry(RAMReference self, uint32_t key, bool forInsertion) {
  key &= HashTableEntry::kKeyMask;
  // Nil is no key: its key bits would match every marker.
  if (!forInsertion && key == 0) return -1;
  return ProbeTable(self, {key, forInsertion, HashTableEntry::kKeyMask, key});
}

// The last empty slot is never filled: it ends every failed probe.
void StoreReinsertedEntry(RAMReference self, int32_t slot, const DoubleWord& entry) {
  if (slot < 0 || ClosedObjectHashTable_Full(self)) {
    Report("!Full(self)");
    Fail(iCannotAllocateMemory);
  }
  TableModification open(self);
  open.WriteEntryAndWord(open.Slot(uint32_t(slot)), entry, open.Fields() + Fields::numEntriesOffset,
                         open.NumEntries() + 1);
  open.Close();
}

// Exactly one counter is written with the entry. From 5 used and 2 deleted, taking an empty slot
// gives 6 and 2, taking a marker gives 5 and 1, and taking a cleaned entry changes neither. Full
// is tested before the table is opened, because a Fail afterwards would skip Close. Markers count
// towards Full, so a table may refuse an entry although the probe found a marker to reuse; it has
// to be rebuilt then.
int32_t StoreNewEntry(RAMReference self, int32_t slot, const DoubleWord& entry) {
  if (slot < 0 || ClosedObjectHashTable_Full(self)) {
    Report("!Full(self)");
    Fail(iCannotAllocateMemory);
  }
  TableModification open(self);
  uint32_t old = Board::Load32(open.Slot(uint32_t(slot)));
  // A cleaned entry (key 0, not deleted) reused was counted already.
  Address counter = open.Fields() + (HashTableEntry::IsDeleted(old) ? Fields::numDeletedEntriesOffset
                                                                    : Fields::numEntriesOffset);
  uint32_t value = Board::Load32(counter);
  if (HashTableEntry::IsDeleted(old)) {
    --value;
  } else if (old == 0) {
    ++value;
  }
  open.WriteEntryAndWord(open.Slot(uint32_t(slot)), entry, counter, value);
  open.Close();
  return slot;
}

bool ValidTableSlot(RAMReference self, uint32_t slot) { return ValidSlot(self, slot); }

// The lookup is sent as an operation, so a class that overrides LookUpEntry chooses the slot in
// its own way. The argument 1 asks for an insertion slot.
void ClosedObjectHashTable_Reinsert(RAMReference self, const DoubleWord* entry) {
  StoreReinsertedEntry(
      self, int32_t(Send(self, kLookUpEntryOperation, Arguments(HashTableEntry::Key(entry->word1), 1))), *entry);
}

// Data words are not hashed, so this reads the whole table in slot order; among equal data the
// lowest slot wins.
int32_t ClosedObjectHashTable_FindEntryWithData(RAMReference self, uint32_t datum) {
  uint32_t size = TableSize(self);
  for (uint32_t i = 0; i < size; ++i) {
    DoubleWord entry = SlotAt(self, i);
    if (HashTableEntry::IsLive(entry.word1) && entry.word2 == datum) return int32_t(i);
  }
  return -1;
}

// The slots become those of `from` in three runs, each step one atomic
// write, so that a power loss anywhere leaves every entry once and findable
// and the counters right:
//   1. every empty slot becomes a deletion marker, so that while entries
//      move no probe can end early (the old markers stay, too);
//   2. each entry is swapped into the slot it has in `from`;
//   3. the markers, now exactly where `from` is empty, become empty.
// A table cut off in run 2 is findable but full; its owner rebuilds it the
// next time it adds.
void ClosedObjectHashTable_SafeReplaceHashTableEntries(RAMReference self, RAMReference from) {
  if (!ReplacementFits(self, from)) {
    Report("old hash table entry not found in SafeReplaceHashTableEntries");
    return;
  }
  uint32_t size = TableSize(self);
  TableModification open(self);
  for (uint32_t i = 0; i < size; ++i)
    if (Board::Load32(open.Slot(i)) == 0) ChangeMarker(open, i, true);
  for (uint32_t i = 0; i < size; ++i) {
    // A swap puts one entry into its final slot and brings that slot's old content here, which may
    // be another entry to move on. The loop ends when slot i holds a marker or its proper entry.
    // It must end, since each swap settles one more entry and settled slots are never chosen
    // again.
    for (;;) {
      DoubleWord entry = SlotAt(self, i);
      if (!HashTableEntry::IsLive(entry.word1) || entry == SlotAt(from, i)) break;
      int32_t target = TargetSlot(self, from, entry);
      if (target < 0) {
        // The check above rules this out; a table that fails it anyway
        // keeps its markers and stays findable.
        Report("old hash table entry not found in SafeReplaceHashTableEntries");
        open.Close();
        return;
      }
      open.SwapSlots(i, uint32_t(target));
    }
  }
  for (uint32_t i = 0; i < size; ++i)
    if (HashTableEntry::IsDeleted(Board::Load32(open.Slot(i))) && SlotAt(from, i).word1 == 0)
      ChangeMarker(open, i, false);
  CheckCounters(open.NumEntries(), open.NumDeletedEntries(), size);
  open.Close();
}

bool ClosedObjectHashTable_Full(RAMReference self) {
  uint32_t size = TableSize(self);
  // Size 0 is tested first, since size - 1 would wrap and the table would seem to have room. A
  // table of 7 slots is full at 6 used ones, deleted slots included.
  return size == 0 || ClosedObjectHashTable_NumEntries(self) >= size - 1;
}

uint32_t ClosedObjectHashTable_NumEntries(RAMReference self) { return ReadWordField(self, Fields::numEntriesOffset); }
uint32_t ClosedObjectHashTable_NumDeletedEntries(RAMReference self) {
  return ReadWordField(self, Fields::numDeletedEntriesOffset);
}

int32_t ClosedObjectHashTable_LookUpObject(RAMReference self, RAMReference object) {
  if (TableSize(self) == 0) return -1;
  return ClosedObjectHashTable_LookUpEntry(self, HashKeyOfObject(self, object), false);
}

// Does not check whether the object is already present: a second call with the same object stores
// a second entry. The stored first word is the bare key, without the latest-generation bit. Only
// the table is written, not the object.
int32_t ClosedObjectHashTable_AddEntryAndData(RAMReference self, RAMReference object, uint32_t datum) {
  uint32_t key = HashKeyOfObject(self, object);
  if (key == 0) {
    // Nil (or the first locator) would be stored as an empty slot.
    Report("object != nil");
    return -1;
  }
  return StoreNewEntry(self, ClosedObjectHashTable_LookUpEntry(self, key, true), {key, datum});
}

void ClosedObjectHashTable_RemoveEntryAt(RAMReference self, uint32_t slot) {
  if (!ValidSlot(self, slot)) return;
  TableModification open(self);
  // Only a live slot is removed: a marker on an empty or deleted slot would
  // count a deletion that never was.
  if (HashTableEntry::IsLive(Board::Load32(open.Slot(slot)))) {
    // The slot becomes a marker instead of empty, because an empty one would cut the probe path of
    // entries placed after it. numEntries stays as it is, as the slot is still in use.
    open.WriteTwoWords(open.Slot(slot), HashTableEntry::kDeletionMarker,
                       open.Fields() + Fields::numDeletedEntriesOffset, open.NumDeletedEntries() + 1);
  }
  open.Close();
}

// A refused slot answers 0, which a caller cannot tell from a stored 0.
uint32_t ClosedObjectHashTable_EntryDataAt(RAMReference self, uint32_t slot) {
  if (!ValidSlot(self, slot)) return 0;
  return SlotAt(self, slot).word2;
}

void ClosedObjectHashTable_SetEntryDataAt(RAMReference self, uint32_t slot, uint32_t datum) {
  if (!ValidSlot(self, slot)) return;
  Address slots = Object_BeginModifyExtra(self);
  // Only the second word changes, so the key, the probe paths and both counters stay valid.
  Board::Store32(slots + HashTableEntry::size * slot + 4, datum);
  Object_EndModifyExtra(self);
}

// Builds a new table of the same class and leaves `self` unchanged; the caller decides what
// becomes of the result. Markers are not carried over, so the new table starts with no deleted
// slots. With latestFirst, entries with the latest-generation bit go in first and so tend to lie
// earlier on their probe paths; otherwise one pass in slot order takes them all.
RAMReference AdjustTableSizeCommon(RAMReference self, uint32_t size, RAMReference near, bool latestFirst) {
  // A size of 0 asks for the best fit: 7 live entries give an optimal size of 8, plus 1 makes 9,
  // which rounds up to 13 slots.
  if (size == 0) size = FindClosestTableSize(Send(self, kOptimalSizeOperation) + 1);
  ClassNumber classNumber = Object_ClassNumberOfObject(self);
  NewFixedListParameters parameters{size};
  RAMReference table(uint32_t(Intrinsic(kNewNearIntrinsic, classNumber.Value(), Arguments(near.Value(), &parameters))));
  RAMReference failure = Try([&] {
    for (uint32_t pass = latestFirst ? 0 : 1; pass < 2; ++pass) {
      uint32_t count = TableSize(self);
      for (uint32_t i = 0; i < count; ++i) {
        // Located afresh: a reinsertion may move memory.
        DoubleWord entry = SlotAt(self, i);
        if (!HashTableEntry::IsLive(entry.word1)) continue;
        bool latest = (entry.word1 & HashTableEntry::kLatestGenerationBit) != 0;
        if (latestFirst && latest != (pass == 0)) continue;
        Send(table, kReinsertOperation, Arguments(&entry));
      }
    }
  });
  if (!failure.IsNil()) {
    // A half-filled table must not stay behind in its cluster, so it is removed before the failure
    // is passed on.
    ObjectMethod(Object_Cluster(table).Value(), kRemoveObjectOperation, Arguments(table.Value()));
    Fail(failure);
  }
  return table;
}

RAMReference ClosedObjectHashTable_AdjustTableSize(RAMReference self, uint32_t size, RAMReference near) {
  return AdjustTableSizeCommon(self, size, near, false);
}

// Changes only the first slot found with the old datum; without a match nothing happens. Both
// steps are sent as operations, so overrides take part.
void ClosedObjectHashTable_ChangeEntryData(RAMReference self, uint32_t oldDatum, uint32_t newDatum) {
  int32_t slot = int32_t(Send(self, kFindEntryWithDataOperation, Arguments(oldDatum)));
  if (slot != -1) Send(self, kSetEntryDataAtOperation, Arguments(uint32_t(slot), newDatum));
}

// --- Routines ---

namespace {

using namespace native_routine_table;
// Passing through uint32_t makes -1 leave as 0xffffffff instead of being sign-extended into a
// wider argument word; callers cast it back to int32_t.
ArgumentWord Slot(int32_t slot) { return ArgumentWord(uint32_t(slot)); }

using namespace SystemRoutineCode;

// Adapters from argument words to the typed functions above. Each code number appears again in
// kRoutineNames, so a change here must be made there too. The parameters of Init and the entry of
// Reinsert travel as native pointers.
const Routine kRoutines[] = {
    {ClosedObjectHashTableCode(0), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return HashTableEntry::size; }},
    {ClosedObjectHashTableCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ClosedObjectHashTable_Clear(Ref(s));
       return 0;
     }},
    {ClosedObjectHashTableCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const auto* parameters = reinterpret_cast<const NewFixedListParameters*>(a.words[0]);
       // The no-parameters value is not a null pointer, so it must be turned into one before Init
       // tests for null and reads through it.
       if (IsNoInitParameters(a.words[0])) parameters = nullptr;
       ClosedObjectHashTable_Init(Ref(s), parameters);
       return 0;
     }},
    {ClosedObjectHashTableCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ClosedObjectHashTable_OptimalSize(Ref(s)); }},
    {ClosedObjectHashTableCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Slot(ClosedObjectHashTable_LookUpEntry(Ref(s), W(a.words[0]), a.words[1] != 0));
     }},
    {ClosedObjectHashTableCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ClosedObjectHashTable_Reinsert(Ref(s), reinterpret_cast<const DoubleWord*>(a.words[0]));
       return 0;
     }},
    {ClosedObjectHashTableCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Slot(ClosedObjectHashTable_FindEntryWithData(Ref(s), W(a.words[0])));
     }},
    {ClosedObjectHashTableCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ClosedObjectHashTable_SafeReplaceHashTableEntries(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {ClosedObjectHashTableCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ClosedObjectHashTable_Full(Ref(s)); }},
    {ClosedObjectHashTableCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ClosedObjectHashTable_NumEntries(Ref(s)); }},
    {ClosedObjectHashTableCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ClosedObjectHashTable_NumDeletedEntries(Ref(s)); }},
    {ClosedObjectHashTableCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Slot(ClosedObjectHashTable_LookUpObject(Ref(s), Ref(a.words[0])));
     }},
    {ClosedObjectHashTableCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Slot(ClosedObjectHashTable_AddEntryAndData(Ref(s), Ref(a.words[0]), W(a.words[1])));
     }},
    {ClosedObjectHashTableCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ClosedObjectHashTable_RemoveEntryAt(Ref(s), W(a.words[0]));
       return 0;
     }},
    {ClosedObjectHashTableCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ClosedObjectHashTable_EntryDataAt(Ref(s), W(a.words[0])); }},
    {ClosedObjectHashTableCode(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ClosedObjectHashTable_SetEntryDataAt(Ref(s), W(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {ClosedObjectHashTableCode(16),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ClosedObjectHashTable_AdjustTableSize(Ref(s), W(a.words[0]), Ref(a.words[1])).Value();
     }},
    {ClosedObjectHashTableCode(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ClosedObjectHashTable_ChangeEntryData(Ref(s), W(a.words[0]), W(a.words[1]));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"ClosedObjectHashTable_Stride", ClosedObjectHashTableCode(0)},
    {"ClosedObjectHashTable_Clear", ClosedObjectHashTableCode(1)},
    {"ClosedObjectHashTable_Init", ClosedObjectHashTableCode(2)},
    {"ClosedObjectHashTable_OptimalSize", ClosedObjectHashTableCode(3)},
    {"ClosedObjectHashTable_LookUpEntry", ClosedObjectHashTableCode(4)},
    {"ClosedObjectHashTable_Reinsert", ClosedObjectHashTableCode(5)},
    {"ClosedObjectHashTable_FindEntryWithData", ClosedObjectHashTableCode(6)},
    {"ClosedObjectHashTable_SafeReplaceHashTableEntries", ClosedObjectHashTableCode(7)},
    {"ClosedObjectHashTable_Full", ClosedObjectHashTableCode(8)},
    {"ClosedObjectHashTable_NumEntries", ClosedObjectHashTableCode(9)},
    {"ClosedObjectHashTable_NumDeletedEntries", ClosedObjectHashTableCode(10)},
    {"ClosedObjectHashTable_LookUpObject", ClosedObjectHashTableCode(11)},
    {"ClosedObjectHashTable_AddEntryAndData", ClosedObjectHashTableCode(12)},
    {"ClosedObjectHashTable_RemoveEntryAt", ClosedObjectHashTableCode(13)},
    {"ClosedObjectHashTable_EntryDataAt", ClosedObjectHashTableCode(14)},
    {"ClosedObjectHashTable_SetEntryDataAt", ClosedObjectHashTableCode(15)},
    {"ClosedObjectHashTable_AdjustTableSize", ClosedObjectHashTableCode(16)},
    {"ClosedObjectHashTable_ChangeEntryData", ClosedObjectHashTableCode(17)},
};

}  // namespace

// Registers the routines under their codes and then the names that refer to those codes.
void InstallClosedObjectHashTableRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
