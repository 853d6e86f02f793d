/*
 * Keeps up to two versions of an object's entry in one hash table, so that a transaction's changes
 * can be committed or undone. The versions share a key and differ in bit 0 of the slot's first
 * word, which lookups compare together with the key; the top bits of the second word record each
 * version's state. A change that must be undoable goes through ShadowEntry, which saves the old
 * version in a second slot. Commit then keeps the latest entries and drops the copies, while abort
 * puts the copies' data back and drops what was new. The lambdas at the end unpack argument words
 * and call these functions.
 */
#include "Underpinnings/Kernel/ClosedShadowedHashTable.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

namespace {

using Bits = HashTableEntryWithGenerations;
using Fields = ClosedObjectHashTable_Fields;

constexpr uint32_t kLatest = HashTableEntry::kLatestGenerationBit;
// A lookup ignores the collector's mark and the deleted bit.
constexpr uint32_t kGenerationsMatchMask = ~(HashTableEntry::kMarkBit | HashTableEntry::kDeletedBit);

// The result is cut to 32 bits, so a slot of -1 arrives as 0xFFFFFFFF; callers cast it to int32_t
// to get -1 back.
uint32_t Send(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(self.Value(), operation, arguments));
}

bool IsLatest(const DoubleWord& entry) { return (entry.word1 & kLatest) != 0; }

// Whether a latest entry belongs to the open transaction. An entry is added
// first and marked uncommitted by a second store; one that a power loss
// caught in between has no generation at all, and counts as uncommitted
// too, or an abort would keep a name that was never committed.
bool IsUncommitted(uint32_t secondWord) {
  constexpr uint32_t kAnyGeneration = Bits::kUncommittedBit | Bits::kCommittedBit | Bits::kPristineBit;
  // With datum 7: 0x00000007 (just added) and 0xC0000007 (committed, then changed) count as
  // uncommitted, 0x40000007 does not.
  return (secondWord & Bits::kUncommittedBit) != 0 || (secondWord & kAnyGeneration) == 0;
}

// Writes the second word alone, as a plain store: nothing else in the table has to change with it.
// Callers check the slot and merge the bits they want kept.
void StoreSecondWord(RAMReference self, uint32_t slot, uint32_t word) {
  Address slots = Object_BeginModifyExtra(self);
  Board::Store32(slots + HashTableEntry::size * slot + 4, word);
  Object_EndModifyExtra(self);
}

// Only a slot index is passed, so the dictionary must be the one whose names this table indexes.
void RemoveNameAt(RAMReference dictionary, uint32_t slot) {
  ObjectMethod(dictionary.Value(), kRemoveNameAtOperation, Arguments(slot));
}

// Whether the slot is the one a lookup of its key's latest entry finds.
// A cleaned entry (key 0) has no lookup and counts as latest.
bool IsLatestSlotOfItsKey(RAMReference self, uint32_t slot, const DoubleWord& entry) {
  if (!IsLatest(entry)) return false;
  uint32_t key = HashTableEntry::Key(entry.word1);
  // Without the exception for key 0 the lookup would answer -1, and an abort would turn the
  // cleaned entry into a deletion marker. For other keys this also rejects a second latest entry
  // further along the same probe.
  return key == 0 || ClosedShadowedHashTable_LookUpEntryWithGenerations(self, key, false, true) == int32_t(slot);
}

}  // namespace

bool HashTableEntryWithGenerations::HasGeneration(uint32_t secondWord, uint32_t kind) {
  uint32_t bit = GenerationBit(kind);
  if (bit == 0) {
    TAVEL_CHECK_TEXT(false, "HasGeneration encountered illegal generation");
    return false;
  }
  return (secondWord & bit) != 0;
}

// Generation bits accumulate: marking 0x40000005 uncommitted gives 0xC0000005, which still says
// that a committed version exists. Moving from one generation to another therefore takes a clear
// as well as a set.
uint32_t HashTableEntryWithGenerations::SetHasGeneration(uint32_t secondWord, uint32_t kind) {
  uint32_t bit = GenerationBit(kind);
  TAVEL_CHECK_TEXT(bit != 0, "this code should never be reached");
  return secondWord | bit;
}

uint32_t HashTableEntryWithGenerations::ClearHasGeneration(uint32_t secondWord, uint32_t kind) {
  uint32_t bit = GenerationBit(kind);
  TAVEL_CHECK_TEXT(bit != 0, "this code should never be reached");
  return secondWord & ~bit;
}

// Both versions of a key lie on the same probe path, and `latest` picks between them in a lookup.
// An insertion takes the first slot with clear key bits (empty, deleted or cleaned) whatever
// `latest` says.
int32_t ClosedShadowedHashTable_LookUpEntryWithGenerations(RAMReference self, uint32_t key, bool forInsertion,
                                                           bool latest) {
  key &= HashTableEntry::kKeyMask;
  // Key 0 must not be probed for: with the deleted bit masked out, a deletion marker (first word
  // 4) would compare equal to key 0 without the latest bit.
  if (!forInsertion && key == 0) return -1;
  // For key 0x40 the value sought is 0x41 for the latest entry and 0x40 for the committed copy;
  // the collector's mark makes no difference to either.
  return ProbeTable(self, {key, forInsertion, kGenerationsMatchMask, key | (latest ? kLatest : 0)});
}

// The entry is stored whole, so its latest bit, generation bits and deleted flag come through a
// change of table size unaltered.
void ClosedShadowedHashTable_Reinsert(RAMReference self, const DoubleWord* entry) {
  uint32_t key = HashTableEntry::Key(entry->word1);
  StoreReinsertedEntry(self, int32_t(Send(self, kLookUpEntryWithGenerationsOperation, Arguments(key, 1, 1))),
                       *entry);
}

// A linear scan, as the datum says nothing about the key. Only bits 0-27 are compared, so datum 5
// finds 0xC0000005 too, and the first live match is answered whether it is a latest entry or a
// committed copy.
int32_t ClosedShadowedHashTable_FindEntryWithData(RAMReference self, uint32_t datum) {
  uint32_t size = TableSize(self);
  for (uint32_t i = 0; i < size; ++i) {
    DoubleWord entry = SlotAt(self, i);
    if (HashTableEntry::IsLive(entry.word1) && (entry.word2 & Bits::kDatumMask) == (datum & Bits::kDatumMask))
      return int32_t(i);
  }
  return -1;
}

bool ClosedShadowedHashTable_EntryAtHasGeneration(RAMReference self, uint32_t slot, uint32_t kind) {
  if (!ValidTableSlot(self, slot)) return false;
  return Bits::HasGeneration(SlotAt(self, slot).word2, kind);
}

void ClosedShadowedHashTable_EntryAtSetHasGeneration(RAMReference self, uint32_t slot, uint32_t kind) {
  // A failed lookup's -1 passed on as a slot becomes 0xFFFFFFFF and is refused here, as in the
  // other methods that take a slot.
  if (!ValidTableSlot(self, slot)) return;
  StoreSecondWord(self, slot, Bits::SetHasGeneration(SlotAt(self, slot).word2, kind));
}

// Answers the latest entry when that is itself committed, otherwise the copy ShadowEntry made. An
// object added in the open transaction has no copy, so the answer is -1 although LookUpObject
// finds it.
int32_t ClosedShadowedHashTable_LookUpCommittedEntry(RAMReference self, RAMReference object) {
  int32_t slot = int32_t(Send(self, kLookUpObjectOperation, Arguments(object.Value())));
  if (slot < 0 || !IsUncommitted(SlotAt(self, uint32_t(slot)).word2)) return slot;
  return ClosedShadowedHashTable_LookUpEntryWithGenerations(self, HashKeyOfObject(self, object), false, false);
}

int32_t ClosedShadowedHashTable_LookUpObject(RAMReference self, RAMReference object) {
  // The probe takes the key modulo the table size, so an empty table has to be answered before it.
  if (TableSize(self) == 0) return -1;
  return ClosedShadowedHashTable_LookUpEntryWithGenerations(self, HashKeyOfObject(self, object), false, true);
}

// Stores the entry without any generation bit; the caller marks it uncommitted with a second
// store, and until then IsUncommitted treats it as such. No search is made for an entry the object
// already has, so callers look it up first.
int32_t ClosedShadowedHashTable_AddEntryAndData(RAMReference self, RAMReference object, uint32_t datum) {
  uint32_t key = HashKeyOfObject(self, object);
  if (key == 0) {
    TAVEL_CHECK_TEXT(false, "object != nil");
    return -1;
  }
  // The mask drops the top four bits of the datum, which would otherwise be read as generation
  // bits or the deleted flag.
  return StoreNewEntry(self, ClosedShadowedHashTable_LookUpEntryWithGenerations(self, key, true, true),
                       {key | kLatest, datum & Bits::kDatumMask});
}

// A refused slot answers 0, which can't be told from a stored datum of 0.
uint32_t ClosedShadowedHashTable_EntryDataAt(RAMReference self, uint32_t slot) {
  if (!ValidTableSlot(self, slot)) return 0;
  return SlotAt(self, slot).word2 & Bits::kDatumMask;
}

// Overwrites the datum in place and keeps the top four bits: 0x40000005 given 9 becomes
// 0x40000009. No copy is made, so an abort can't bring the old datum back; ShadowEntry is the way
// to make a change that can be undone.
void ClosedShadowedHashTable_SetEntryDataAt(RAMReference self, uint32_t slot, uint32_t datum) {
  if (!ValidTableSlot(self, slot)) return;
  uint32_t word = SlotAt(self, slot).word2;
  StoreSecondWord(self, slot, (word & ~Bits::kDatumMask) | (datum & Bits::kDatumMask));
}

RAMReference ClosedShadowedHashTable_AdjustTableSize(RAMReference self, uint32_t size, RAMReference near) {
  // With latest entries reinserted first, a key's latest entry comes ahead of its committed copy
  // on their shared probe path.
  return AdjustTableSizeCommon(self, size, near, true);
}

bool ClosedShadowedHashTable_EntryAtObjectDeleted(RAMReference self, uint32_t slot) {
  if (!ValidTableSlot(self, slot)) return false;
  return (SlotAt(self, slot).word2 & Bits::kObjectDeletedBit) != 0;
}

// Only flags the entry: it stays live and lookups still find it. A commit removes the slot and its
// name, an abort clears the flag.
void ClosedShadowedHashTable_SetEntryAtObjectDeleted(RAMReference self, uint32_t slot) {
  if (!ValidTableSlot(self, slot)) return;
  StoreSecondWord(self, slot, Bits::SetObjectDeleted(SlotAt(self, slot).word2, true));
}

// The committed copy, the latest entry's new datum and the counter of the
// copy's slot go in one atomic write: after a cut between a copy and its
// latest entry, a commit would remove the name both still point to.
void ClosedShadowedHashTable_ShadowEntry(RAMReference self, RAMReference object, uint32_t slot, uint32_t datum) {
  if (!ValidTableSlot(self, slot)) return;
  uint32_t key = HashKeyOfObject(self, object);
  int32_t copySlot = ClosedShadowedHashTable_LookUpEntryWithGenerations(self, key, true, false);
  // A reusable slot is not enough, because the table's last empty slot has to stay empty to end
  // failed probes. The failure is raised before the table is opened, since TableModification
  // doesn't close itself.
  if (copySlot < 0 || ClosedObjectHashTable_Full(self)) {
    TAVEL_CHECK_TEXT(false, "!Full(self)");
    Fail(iCannotAllocateMemory);
  }
  TableModification open(self);
  Address latestAt = open.Slot(slot), copyAt = open.Slot(uint32_t(copySlot));
  uint32_t latestFirst = Board::Load32(latestAt), latestSecond = Board::Load32(latestAt + 4);
  uint32_t old = Board::Load32(copyAt);
  // Reusing a marker lowers numDeletedEntries and leaves numEntries, which already counts the
  // slot; an empty slot raises numEntries. A cleaned slot (key 0 but not zero) is already counted
  // as filled, so numEntries is written back unchanged.
  uint32_t counterOffset = HashTableEntry::IsDeleted(old) ? Fields::numDeletedEntriesOffset : Fields::numEntriesOffset;
  uint32_t counter = Board::Load32(open.Fields() + counterOffset);
  if (HashTableEntry::IsDeleted(old)) {
    --counter;
  } else if (old == 0) {
    ++counter;
  }
  // For first word 0x41, second word 0x40000005 and new datum 9, the latest entry's second word
  // becomes 0xC0000009 and the copy is {0x40, 0xC0000005}.
  uint32_t newSecond = (latestSecond & ~Bits::kDatumMask) | (datum & Bits::kDatumMask) | Bits::kUncommittedBit;
  open.WriteFourWords({copyAt, latestFirst & ~kLatest, false}, {copyAt + 4, latestSecond | Bits::kUncommittedBit, false},
                      {latestAt + 4, newSecond, false}, {open.Fields() + counterOffset, counter, false});
  open.Close();
}

// Answers whether any slot was changed or removed. A second run after a finished commit finds
// nothing to do and answers false.
bool ClosedShadowedHashTable_CommitChangesToEntries(RAMReference self, RAMReference dictionary) {
  bool changed = false;
  // Latest entries are settled before any copy is dropped. The other way round, a cut in between
  // would leave an uncommitted entry without its copy, and an abort would then remove it as if it
  // were new.
  for (uint32_t i = 0; i < TableSize(self); ++i) {
    DoubleWord entry = SlotAt(self, i);
    if (!HashTableEntry::IsLive(entry.word1) || !IsLatest(entry)) continue;
    // Tested before the generation, so an object flagged deleted goes whether its entry was
    // committed or not.
    if ((entry.word2 & Bits::kObjectDeletedBit) != 0) {
      RemoveNameAt(dictionary, i);
      changed = true;
    } else if (IsUncommitted(entry.word2)) {
      TableModification open(self);
      // 0xC0000009 becomes 0x40000009, and a new entry without generation bits, 0x00000007,
      // becomes 0x40000007.
      open.WriteDoubleword(open.Slot(i), {entry.word1, (entry.word2 | Bits::kCommittedBit) & ~Bits::kUncommittedBit});
      open.Close();
      changed = true;
    }
  }
  // The copies still point to the replaced names, so removing them here also removes those names.
  for (uint32_t i = 0; i < TableSize(self); ++i) {
    DoubleWord entry = SlotAt(self, i);
    if (!HashTableEntry::IsLive(entry.word1) || IsLatest(entry)) continue;
    RemoveNameAt(dictionary, i);
    changed = true;
  }
  return changed;
}

// Step 1 gives the latest slot its committed datum back and the copy's slot
// the new one in one atomic write, then hands the copy's slot (now holding
// the new name) to RemoveNameAt: a cut in between leaves the committed name
// in place, and at worst the new name unreferenced in the text heap.
void ClosedShadowedHashTable_AbortChangesToEntries(RAMReference self, RAMReference dictionary) {
  for (uint32_t i = 0; i < TableSize(self); ++i) {
    DoubleWord copy = SlotAt(self, i);
    if (!HashTableEntry::IsLive(copy.word1) || IsLatest(copy)) continue;
    int32_t latest =
        ClosedShadowedHashTable_LookUpEntryWithGenerations(self, HashTableEntry::Key(copy.word1), false, true);
    // A copy can outlive its latest entry if a commit was cut off after removing a deleted
    // object's latest slot. The third pass turns such a copy into a marker.
    if (latest < 0) continue;
    uint32_t latestSecond = SlotAt(self, uint32_t(latest)).word2;
    // The latest entry is already settled, by an interrupted commit or by this very swap in an
    // earlier run. Swapping again would bring the wrong datum back, so the copy is left to the
    // third pass.
    if ((latestSecond & Bits::kUncommittedBit) == 0) continue;
    TableModification open(self);
    // Continuing ShadowEntry's example, the latest entry gets 0x40000005 and the copy's slot
    // 0xC0000009, so the removal below takes name 9 and keeps name 5.
    open.WriteTwoWords(open.Slot(uint32_t(latest)) + 4, copy.word2 & ~Bits::kUncommittedBit, open.Slot(i) + 4,
                       latestSecond);
    open.Close();
    RemoveNameAt(dictionary, i);
  }
  // What is still uncommitted was added in this transaction and has no committed version. This
  // must follow the first pass, or changed entries would be removed along with new ones.
  for (uint32_t i = 0; i < TableSize(self); ++i) {
    DoubleWord entry = SlotAt(self, i);
    if (HashTableEntry::IsLive(entry.word1) && IsLatest(entry) && IsUncommitted(entry.word2))
      RemoveNameAt(dictionary, i);
  }
  uint32_t size = TableSize(self);
  for (uint32_t i = 0; i < size; ++i) {
    DoubleWord entry = SlotAt(self, i);
    if (!HashTableEntry::IsLive(entry.word1)) continue;
    TableModification open(self);
    // Drops copies the first pass skipped and repeated latest entries. numEntries stays as it is
    // because it includes deleted slots; the marker, unlike an all-zero slot, keeps probes going
    // to entries beyond it.
    if (!IsLatestSlotOfItsKey(self, i, entry)) {
      open.WriteEntryAndWord(open.Slot(i), {HashTableEntry::kDeletionMarker, 0},
                             open.Fields() + Fields::numDeletedEntriesOffset, open.NumDeletedEntries() + 1);
    } else if ((entry.word2 & Bits::kObjectDeletedBit) != 0) {
      // The object survives the abort, so its pending deletion is withdrawn.
      Board::Store32(open.Slot(i) + 4, Bits::SetObjectDeleted(entry.word2, false));
    }
    open.Close();
  }
  // The counters recounted from the slots, both in one write.
  uint32_t filled = 0, deleted = 0;
  // Five live slots and two markers give filled 7 and deleted 2, since markers count in both. The
  // fields are adjacent, so one doubleword write covers them.
  for (uint32_t i = 0; i < size; ++i) {
    uint32_t word = SlotAt(self, i).word1;
    if (word != 0) ++filled;
    if (HashTableEntry::IsDeleted(word)) ++deleted;
  }
  TableModification open(self);
  if (open.NumEntries() != filled || open.NumDeletedEntries() != deleted)
    open.WriteDoubleword(open.Fields() + Fields::numEntriesOffset, {filled, deleted});
  open.Close();
}

// --- Routines ---

namespace {

using namespace native_routine_table;
// Going through uint32_t keeps -1 as 0xFFFFFFFF instead of sign-extending it into a wider argument
// word.
ArgumentWord Slot(int32_t slot) { return ArgumentWord(uint32_t(slot)); }

using namespace SystemRoutineCode;

// The number given to ClosedShadowedHashTableCode ties each routine to its name in kRoutineNames,
// so the two tables must be changed together.
const Routine kRoutines[] = {
    {ClosedShadowedHashTableCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // This argument carries a pointer to the entry, so the whole word is cast; cutting it to 32
       // bits could lose part of the address.
       ClosedShadowedHashTable_Reinsert(Ref(s), reinterpret_cast<const DoubleWord*>(a.words[0]));
       return 0;
     }},
    {ClosedShadowedHashTableCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Slot(ClosedShadowedHashTable_FindEntryWithData(Ref(s), W(a.words[0])));
     }},
    {ClosedShadowedHashTableCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ClosedShadowedHashTable_EntryAtHasGeneration(Ref(s), W(a.words[0]), W(a.words[1]));
     }},
    {ClosedShadowedHashTableCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ClosedShadowedHashTable_EntryAtSetHasGeneration(Ref(s), W(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {ClosedShadowedHashTableCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Slot(ClosedShadowedHashTable_LookUpEntryWithGenerations(Ref(s), W(a.words[0]), a.words[1] != 0,
                                                                      a.words[2] != 0));
     }},
    {ClosedShadowedHashTableCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Slot(ClosedShadowedHashTable_LookUpCommittedEntry(Ref(s), Ref(a.words[0])));
     }},
    {ClosedShadowedHashTableCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Slot(ClosedShadowedHashTable_LookUpObject(Ref(s), Ref(a.words[0])));
     }},
    {ClosedShadowedHashTableCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Slot(ClosedShadowedHashTable_AddEntryAndData(Ref(s), Ref(a.words[0]), W(a.words[1])));
     }},
    {ClosedShadowedHashTableCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ClosedShadowedHashTable_EntryDataAt(Ref(s), W(a.words[0]));
     }},
    {ClosedShadowedHashTableCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ClosedShadowedHashTable_SetEntryDataAt(Ref(s), W(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {ClosedShadowedHashTableCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ClosedShadowedHashTable_AdjustTableSize(Ref(s), W(a.words[0]), Ref(a.words[1])).Value();
     }},
    {ClosedShadowedHashTableCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ClosedShadowedHashTable_EntryAtObjectDeleted(Ref(s), W(a.words[0]));
     }},
    {ClosedShadowedHashTableCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ClosedShadowedHashTable_SetEntryAtObjectDeleted(Ref(s), W(a.words[0]));
       return 0;
     }},
    {ClosedShadowedHashTableCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ClosedShadowedHashTable_ShadowEntry(Ref(s), Ref(a.words[0]), W(a.words[1]), W(a.words[2]));
       return 0;
     }},
    {ClosedShadowedHashTableCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ClosedShadowedHashTable_CommitChangesToEntries(Ref(s), Ref(a.words[0]));
     }},
    {ClosedShadowedHashTableCode(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ClosedShadowedHashTable_AbortChangesToEntries(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"ClosedShadowedHashTable_Reinsert", ClosedShadowedHashTableCode(0)},
    {"ClosedShadowedHashTable_FindEntryWithData", ClosedShadowedHashTableCode(1)},
    {"ClosedShadowedHashTable_EntryAtHasGeneration", ClosedShadowedHashTableCode(2)},
    {"ClosedShadowedHashTable_EntryAtSetHasGeneration", ClosedShadowedHashTableCode(3)},
    {"ClosedShadowedHashTable_LookUpEntryWithGenerations", ClosedShadowedHashTableCode(4)},
    {"ClosedShadowedHashTable_LookUpCommittedEntry", ClosedShadowedHashTableCode(5)},
    {"ClosedShadowedHashTable_LookUpObject", ClosedShadowedHashTableCode(6)},
    {"ClosedShadowedHashTable_AddEntryAndData", ClosedShadowedHashTableCode(7)},
    {"ClosedShadowedHashTable_EntryDataAt", ClosedShadowedHashTableCode(8)},
    {"ClosedShadowedHashTable_SetEntryDataAt", ClosedShadowedHashTableCode(9)},
    {"ClosedShadowedHashTable_AdjustTableSize", ClosedShadowedHashTableCode(10)},
    {"ClosedShadowedHashTable_EntryAtObjectDeleted", ClosedShadowedHashTableCode(11)},
    {"ClosedShadowedHashTable_SetEntryAtObjectDeleted", ClosedShadowedHashTableCode(12)},
    {"ClosedShadowedHashTable_ShadowEntry", ClosedShadowedHashTableCode(13)},
    {"ClosedShadowedHashTable_CommitChangesToEntries", ClosedShadowedHashTableCode(14)},
    {"ClosedShadowedHashTable_AbortChangesToEntries", ClosedShadowedHashTableCode(15)},
};

}  // namespace

void InstallClosedShadowedHashTableRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
