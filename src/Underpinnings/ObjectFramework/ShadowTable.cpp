#include "Underpinnings/ObjectFramework/ShadowTable.h"

#include <algorithm>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ClosedObjectHashTable.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/AtomicWrite.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

namespace {

using F = ShadowTableFields;

Address Data(RAMReference table) { return Locator::Of(table).BlockPointer(); }

void SetFirstFreeEntry(RAMReference table, uint32_t value) {
  Board::Store32(Data(table) + F::firstFreeEntryOffset, value);
}

// How many entries the table's block holds: every walk stops there, so
// that counts a reset or a damaged image left too large (a card's table
// with firstFreeEntry 0) never lead past the block.
uint32_t EntriesInBlock(RAMReference table) {
  uint32_t length = MovableBlock::FromData(Data(table)).LogicalLength();
  return length < F::size ? 0 : (length - F::size) / ShadowTableEntry::size;
}

// A cluster whose making a reset cut off between its two tables has a nil
// table (or one the boot's early deletion took, its locator no longer a RAM
// object's): it holds no entries, so that finishing, aborting or committing
// the cluster's changes at the next boot or mount passes over it; the
// cluster's next Init makes it. A table being made (still incomplete while
// its Init clears it) is a RAM object and is not missing.
bool Missing(RAMReference table) {
  return table.IsNil() || Locator::Of(table).Kind() != Locator::kFastDispatchedRAM;
}

// The used entries a walk visits.
uint32_t WalkedCount(RAMReference table) {
  return Missing(table) ? 0 : std::min(ShadowTable_Count(table), EntriesInBlock(table));
}

// Sets the extra part to hold `entries` and records the capacity so that
// the capacity never exceeds the block, whatever store a reset cuts: a
// table that grows is resized first (a failed resize raises before
// anything changed), one that shrinks records its smaller capacity first.
// The size is the table's two words and the entries, whatever the class's
// fixed size says where the table class is not fully entered.
void SetCapacity(RAMReference table, uint32_t entries) {
  uint32_t size = F::size + entries * ShadowTableEntry::size;
  if (entries > EntriesInBlock(table)) {
    Object_SetObjectSize(table, size);
    Board::Store32(Data(table) + F::numEntriesOffset, entries);
    return;
  }
  Board::Store32(Data(table) + F::numEntriesOffset, entries);
  Object_SetObjectSize(table, size);
}

// An entry is moved to its new place with one power-fail-safe write; a
// table outside any RAM volume (a test's, or one not yet attached) has no
// journal and is written plainly.
void MoveEntry(AtomicWriteState state, ShadowTableEntry destination, DoubleWord entry) {
  if (state.IsNil()) {
    destination.SetNewGeneration(RAMReference(entry.word1));
    destination.SetOldGeneration(RAMReference(entry.word2));
    return;
  }
  AtomicDoublewordWrite::AtomicWrite(state, destination.GetAddress(), entry);
}

enum class Dead { nilOrFreeNew, nilNew };

bool IsDead(ShadowTableEntry entry, Dead rule) {
  RAMReference latest = entry.NewGeneration();
  if (latest.IsNil()) return true;
  return rule == Dead::nilOrFreeNew && IsFreeLocatorReference(latest);
}

// RemoveFreeEntries and Shrink: the live entries move down over the dead
// ones, each source cleared after its copy. `clearFreeOld` also drops old
// generations that name free locators; capacity is given back when at
// least `giveBackAt` entries would stay unused.
void Compact(RAMReference table, Dead rule, bool clearFreeOld, uint32_t giveBackAt) {
  uint32_t count = WalkedCount(table);
  auto clearOld = [&](ShadowTableEntry entry) {
    if (clearFreeOld && !entry.OldGeneration().IsNil() && IsFreeLocatorReference(entry.OldGeneration()))
      entry.SetOldGeneration(nilObject);
  };
  uint32_t index = 0;
  for (; index < count; ++index) {
    ShadowTableEntry entry = ShadowTable_EntryAt(table, index);
    if (IsDead(entry, rule)) break;
    clearOld(entry);
  }
  if (index == count) return;
  AtomicWriteState state = TableAtomicWriteState(table);
  uint32_t kept = index;
  for (uint32_t source = index + 1; source < count; ++source) {
    ShadowTableEntry from = ShadowTable_EntryAt(table, source);
    if (IsDead(from, rule)) continue;
    clearOld(from);
    MoveEntry(state, ShadowTable_EntryAt(table, kept), {from.NewGeneration().Value(), from.OldGeneration().Value()});
    ++kept;
    from.SetNewGeneration(nilObject);
  }
  SetFirstFreeEntry(table, kept + 1);
  if (ShadowTable_NumEntries(table) - kept >= giveBackAt) SetCapacity(table, kept + F::kGrowth);
}

}  // namespace

uint32_t ShadowTable_FirstFreeEntry(RAMReference table) { return Board::Load32(Data(table) + F::firstFreeEntryOffset); }
uint32_t ShadowTable_NumEntries(RAMReference table) { return Board::Load32(Data(table) + F::numEntriesOffset); }

ShadowTableEntry ShadowTable_EntryAt(RAMReference table, uint32_t index) {
  return ShadowTableEntry(Data(table) + F::size + ShadowTableEntry::size * index);
}

uint32_t ShadowTable_Step(RAMReference table) { return Object_NearSystem(table) ? 8 : 4; }

bool IsFreeLocatorReference(RAMReference reference) {
  Locator locator = Locator::Of(reference);
  return locator.Kind() == Locator::kUnattached && int32_t(locator.Data() & 7) == Locator::kFree;
}

uint32_t ShadowTable_Count(RAMReference table) { return ShadowTable_FirstFreeEntry(table) - 1; }

void ShadowTable_Clear(RAMReference table) {
  if (Missing(table)) return;
  // Emptied before the block shrinks, so that no reset leaves the count
  // naming entries the smaller block no longer holds.
  SetFirstFreeEntry(table, 1);
  SetCapacity(table, ShadowTable_Step(table));
}

void ShadowTable_Init(RAMReference table) {
  CommonHeader::OfData(Data(table)).SetModifyingBlock(true);
  ShadowTable_Clear(table);
  InheritedObjectMethod(kShadowTableClass, table.Value(), kInitOperation, Arguments(0));
}

bool ShadowTable_CanTakeEntries(RAMReference table) {
  if (!IsUsableReference(table) || Missing(table) || !Object_Implements(table, kShadowTableClass)) return false;
  if (MovableBlock::FromData(Data(table)).LogicalLength() < F::size) return false;
  const uint32_t first = ShadowTable_FirstFreeEntry(table);
  return first >= 1 && first - 1 <= EntriesInBlock(table);
}

void ShadowTable_MakeRoomForEntry(RAMReference table) {
  // Entries go only into a table that is there and whole: one that is gone
  // (a stale reference) or whose counts pass its block would have the
  // entry stored outside it.
  if (!ShadowTable_CanTakeEntries(table)) FailBadObjectFormat();
  // A capacity beyond the block (a damaged image's) counts as the block.
  uint32_t capacity = std::min(ShadowTable_NumEntries(table), EntriesInBlock(table));
  if (capacity < ShadowTable_FirstFreeEntry(table) + ShadowTable_Step(table))
    SetCapacity(table, capacity + F::kGrowth);
}

Address AllocateNewShadowEntryPrologue(RAMReference table) {
  uint32_t first = ShadowTable_FirstFreeEntry(table);
  TAVEL_CHECK_TEXT(first < ShadowTable_NumEntries(table), "firstFreeEntry < Field(table, numEntries)");
  ShadowTableEntry entry = ShadowTable_EntryAt(table, first - 1);
  entry.SetNewGeneration(nilObject);
  entry.SetOldGeneration(nilObject);
  SetFirstFreeEntry(table, first + 1);
  return entry.GetAddress();
}

void ShadowTable_ShadowEntryAddNewObject(RAMReference table, RAMReference object) {
  ShadowTable_MakeRoomForEntry(table);
  ShadowTableEntry(AllocateNewShadowEntryPrologue(table)).SetNewGeneration(object);
}

namespace {

// The first entry whose word at `offset` (0 new, 4 old) is `reference`;
// an entry with a nil address when none.
ShadowTableEntry FindEntry(RAMReference table, uint32_t offset, RAMReference reference) {
  uint32_t count = WalkedCount(table);
  for (uint32_t i = 0; i < count; ++i) {
    ShadowTableEntry entry = ShadowTable_EntryAt(table, i);
    if (Board::Load32(entry.GetAddress() + offset) == reference.Value()) return entry;
  }
  return ShadowTableEntry();
}

}  // namespace

bool ShadowTable_NewGenerationHasEntry(RAMReference table, RAMReference reference) {
  return !FindEntry(table, 0, reference).IsNil();
}

RAMReference ShadowTable_FindOldGeneration(RAMReference table, RAMReference newGeneration) {
  ShadowTableEntry entry = FindEntry(table, 0, newGeneration);
  return entry.IsNil() ? nilObject : entry.OldGeneration();
}

RAMReference ShadowTable_FindNewGeneration(RAMReference table, RAMReference oldGeneration) {
  ShadowTableEntry entry = FindEntry(table, 4, oldGeneration);
  return entry.IsNil() ? nilObject : entry.NewGeneration();
}

void ShadowTable_ClearShadowTableEntry(RAMReference table, RAMReference oldGeneration) {
  ShadowTableEntry entry = FindEntry(table, 4, oldGeneration);
  if (entry.IsNil()) return;
  entry.SetNewGeneration(nilObject);
  entry.SetOldGeneration(nilObject);
}

void ShadowTable_ReopenEntryPointer(ShadowTableEachEntryPointer& position) {
  position.currentEntry = ShadowTable_EntryAt(position.table, position.index).GetAddress();
  position.open = 1;
}

uint32_t ShadowTable_EachEntry(RAMReference table, ShadowEntryFunction function, void* parameters) {
  ShadowTableEachEntryPointer position{.currentEntry = kNilAddress, .table = table, .index = 0, .open = 0};
  uint32_t count = WalkedCount(table);
  // A changed count starts the walk over, but only so many times: a
  // function that adds an entry on every call (a damaged cluster) would
  // otherwise walk the first entries again without end. Past the budget an
  // addition is met further on, as entries are added at the end.
  uint32_t restartsLeft = kShadowWalkRestarts;
  for (uint32_t index = 0; index < count;) {
    position.index = index;
    ShadowTable_ReopenEntryPointer(position);
    if (ShadowTableEntry(position.currentEntry).NewGeneration().IsNil()) {
      ++index;
      continue;
    }
    uint32_t result = function(position.currentEntry, &position, parameters);
    if (result != 0) {
      position.open = 0;
      return result;
    }
    uint32_t now = WalkedCount(table);
    if (now != count && (restartsLeft != 0 || now < count)) {
      if (restartsLeft != 0) --restartsLeft;
      count = now;
      index = 0;
    } else {
      count = now;
      ++index;
    }
  }
  position.open = 0;
  return 0;
}

void ShadowTable_RemoveFreeEntries(RAMReference table) { Compact(table, Dead::nilOrFreeNew, true, F::kGrowth); }

void PristineTable_Shrink(RAMReference table) { Compact(table, Dead::nilNew, false, F::kGrowth + 1); }

void PristineTable_CleanAndShrink(RAMReference table) {
  uint32_t count = WalkedCount(table);
  for (uint32_t i = 0; i < count; ++i) {
    RAMReference latest = ShadowTable_EntryAt(table, i).NewGeneration();
    if (latest.IsNil()) continue;
    for (uint32_t j = i + 1; j < count; ++j) {
      ShadowTableEntry later = ShadowTable_EntryAt(table, j);
      if (later.NewGeneration() == latest) later.SetNewGeneration(nilObject);
    }
  }
  PristineTable_Shrink(table);
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kShadowTable_Count, [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return ShadowTable_Count(Ref(self)); }},
    {kShadowTable_Clear,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       ShadowTable_Clear(Ref(self));
       return 0;
     }},
    {kShadowTable_Init,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       ShadowTable_Init(Ref(self));
       return 0;
     }},
    {kShadowTable_ShadowEntryAddNewObject,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       ShadowTable_ShadowEntryAddNewObject(Ref(self), Ref(a.words[0]));
       return 0;
     }},
    {kShadowTable_NewGenerationHasEntry,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return ShadowTable_NewGenerationHasEntry(Ref(self), Ref(a.words[0])) ? 1 : 0;
     }},
    {kShadowTable_MakeRoomForEntry,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       ShadowTable_MakeRoomForEntry(Ref(self));
       return 0;
     }},
    {kShadowTable_FindOldGeneration,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return ShadowTable_FindOldGeneration(Ref(self), Ref(a.words[0])).Value();
     }},
    {kShadowTable_FindNewGeneration,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return ShadowTable_FindNewGeneration(Ref(self), Ref(a.words[0])).Value();
     }},
    {kShadowTable_RemoveFreeEntries,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       ShadowTable_RemoveFreeEntries(Ref(self));
       return 0;
     }},
    {kShadowTable_EachEntry,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return ShadowTable_EachEntry(Ref(self), reinterpret_cast<ShadowEntryFunction>(a.words[0]),
                                    reinterpret_cast<void*>(a.words[1]));
     }},
    {kShadowTable_ClearShadowTableEntry,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       ShadowTable_ClearShadowTableEntry(Ref(self), Ref(a.words[0]));
       return 0;
     }},
    {kPristineTable_Shrink,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       PristineTable_Shrink(Ref(self));
       return 0;
     }},
    {kPristineTable_CleanAndShrink,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       PristineTable_CleanAndShrink(Ref(self));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"ShadowTable_Count", kShadowTable_Count},
    {"ShadowTable_Clear", kShadowTable_Clear},
    {"ShadowTable_Init", kShadowTable_Init},
    {"ShadowTable_ShadowEntryAddNewObject", kShadowTable_ShadowEntryAddNewObject},
    {"ShadowTable_NewGenerationHasEntry", kShadowTable_NewGenerationHasEntry},
    {"ShadowTable_MakeRoomForEntry", kShadowTable_MakeRoomForEntry},
    {"ShadowTable_FindOldGeneration", kShadowTable_FindOldGeneration},
    {"ShadowTable_FindNewGeneration", kShadowTable_FindNewGeneration},
    {"ShadowTable_RemoveFreeEntries", kShadowTable_RemoveFreeEntries},
    {"ShadowTable_EachEntry", kShadowTable_EachEntry},
    {"ShadowTable_ClearShadowTableEntry", kShadowTable_ClearShadowTableEntry},
    {"PristineTable_Shrink", kPristineTable_Shrink},
    {"PristineTable_CleanAndShrink", kPristineTable_CleanAndShrink},
};

}  // namespace

void InstallShadowTableRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
