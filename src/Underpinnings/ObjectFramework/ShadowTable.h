// Shadow tables (class 1331) and pristine tables (class 1332, a subclass):
// the two lists in which a persistent cluster records the objects it has
// shadowed since its last commit.
//
// The record, big-endian:
//   +0 firstFreeEntry  1-based index of the next entry to hand out (the
//                      table holds entries 1 .. firstFreeEntry - 1)
//   +4 numEntries      the capacity of the extra part
//   +8 numEntries entries of 8 bytes: newGeneration (the object's public
//      reference, nil for an emptied entry) and oldGeneration (the saved
//      version: an archive locator or a ROM object's slow locator; nil for
//      an object made since the commit).
//
// A table handles its generations itself: it is never shadowed, and its
// block carries the Modifying flag from Init on, so writes into it make no
// shadows and no notices. The compactions move entries with one
// power-fail-safe doubleword write each and clear the source afterwards,
// so a reset leaves at worst a duplicate, which CleanAndShrink removes.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"  // the class numbers
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "ShadowTable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"


inline constexpr OperationNumber kShadowEntryAddNewObjectOperation = operation_ShadowEntryAddNewObject;
inline constexpr OperationNumber kPristineShrinkOperation = operation_Shrink;
inline constexpr OperationNumber kNewGenerationHasEntryOperation = operation_NewGenerationHasEntry;
inline constexpr OperationNumber kMakeRoomForEntryOperation = operation_MakeRoomForEntry;
inline constexpr OperationNumber kFindOldGenerationOperation = operation_FindOldGeneration;
inline constexpr OperationNumber kFindNewGenerationOperation = operation_FindNewGeneration;
inline constexpr OperationNumber kRemoveFreeEntriesOperation = operation_RemoveFreeEntries;
inline constexpr OperationNumber kEachEntryOperation = operation_EachEntry;
inline constexpr OperationNumber kCleanAndShrinkOperation = operation_CleanAndShrink;
inline constexpr OperationNumber kClearShadowTableEntryOperation = operation_ClearShadowTableEntry;

class ShadowTableEntry : public RecordView {
 public:
  static constexpr RecordField<uint32_t> newGenerationOffset{0};
  static constexpr RecordField<uint32_t> oldGenerationOffset{4};
  static constexpr uint32_t size = 8;
  using RecordView::RecordView;
  RAMReference NewGeneration() const { return RAMReference(Word(newGenerationOffset)); }
  RAMReference OldGeneration() const { return RAMReference(Word(oldGenerationOffset)); }
  void SetNewGeneration(RAMReference r) const { SetWord(newGenerationOffset, r.Value()); }
  void SetOldGeneration(RAMReference r) const { SetWord(oldGenerationOffset, r.Value()); }
};

static_assert(RecordFieldsFit(ShadowTableEntry::size, ShadowTableEntry::newGenerationOffset,
                              ShadowTableEntry::oldGenerationOffset) &&
              ShadowTableEntry::oldGenerationOffset.End() == ShadowTableEntry::size);

struct ShadowTableFields {
  static constexpr RecordField<uint32_t> firstFreeEntryOffset{_ShadowTable_firstFreeEntry_fixedOffset_};
  static constexpr RecordField<uint32_t> numEntriesOffset{_ShadowTable_numEntries_fixedOffset_};
  static constexpr uint32_t size = _ShadowTable_fixedOffset_ + _ShadowTable_leafSize_;
  // Entries are added in steps of this many beyond the step, and a
  // compaction gives room back when this many or more are unused.
  static constexpr uint32_t kGrowth = 16;
};
static_assert(RecordFieldsFit(ShadowTableFields::size, ShadowTableFields::firstFreeEntryOffset,
                              ShadowTableFields::numEntriesOffset) &&
              ShadowTableFields::numEntriesOffset.End() == ShadowTableFields::size);

// The walk position handed to entry functions. While open is 1,
// currentEntry is valid; whatever may move the table's block closes it, and
// the next user reopens it (ShadowTable_ReopenEntryPointer).
struct ShadowTableEachEntryPointer {
  Address currentEntry;
  RAMReference table;
  uint32_t index = 0;  // 0-based
  uint8_t open = 0;
};

// An entry function: non-zero stops the walk and is its answer.
using ShadowEntryFunction = uint32_t (*)(Address entry, ShadowTableEachEntryPointer* position, void* parameters);

// The table's entries in memory (its block may move whenever anything is
// allocated).
uint32_t ShadowTable_FirstFreeEntry(RAMReference table);
uint32_t ShadowTable_NumEntries(RAMReference table);
// The entry at the 0-based index.
ShadowTableEntry ShadowTable_EntryAt(RAMReference table, uint32_t index);
// The step: 8 entries in the system or transient cluster, else 4.
uint32_t ShadowTable_Step(RAMReference table);

uint32_t ShadowTable_Count(RAMReference table);
void ShadowTable_Clear(RAMReference table);
void ShadowTable_Init(RAMReference table);
void ShadowTable_ShadowEntryAddNewObject(RAMReference table, RAMReference object);
bool ShadowTable_NewGenerationHasEntry(RAMReference table, RAMReference reference);
// Whether an entry can be added: the table is a RAM object of a shadow
// table's class and its used entries lie inside its block.
bool ShadowTable_CanTakeEntries(RAMReference table);
// Grows the table by 16 entries when fewer than a step are left; fails
// with the resize's out-of-memory exception, leaving the table as it was,
// and with the bad-format exception for a table that cannot take entries.
void ShadowTable_MakeRoomForEntry(RAMReference table);
RAMReference ShadowTable_FindOldGeneration(RAMReference table, RAMReference newGeneration);
RAMReference ShadowTable_FindNewGeneration(RAMReference table, RAMReference oldGeneration);
void ShadowTable_RemoveFreeEntries(RAMReference table);
// How often one walk starts over for entries its function added; later
// additions are walked where they were added, at the end.
inline constexpr uint32_t kShadowWalkRestarts = 16;
uint32_t ShadowTable_EachEntry(RAMReference table, ShadowEntryFunction function, void* parameters);
void ShadowTable_ClearShadowTableEntry(RAMReference table, RAMReference oldGeneration);
// The next entry, zeroed, at firstFreeEntry (which moves on by one). It
// allocates nothing: the caller has made room beforehand.
Address AllocateNewShadowEntryPrologue(RAMReference table);
// Recomputes currentEntry of a closed position from its table and index.
void ShadowTable_ReopenEntryPointer(ShadowTableEachEntryPointer& position);

void PristineTable_Shrink(RAMReference table);
void PristineTable_CleanAndShrink(RAMReference table);

// Whether the reference names a free locator (unattached, kind kFree).
bool IsFreeLocatorReference(RAMReference reference);

void InstallShadowTableRoutines();
