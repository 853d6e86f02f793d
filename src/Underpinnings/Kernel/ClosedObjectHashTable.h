// The closed hash table: an open-addressing table with double hashing from
// objects of one heap to a 32-bit datum, kept in the table object's own
// extra data as a fixed list of 8-byte slots (indices count from 0 here).
//
// A slot (HashTableEntry), big-endian:
//   +0 entryBitsAndKey  bits 3-31 the key, the byte offset of the object's
//                       locator from its heap's locator array (nil: 0);
//                       bit 2 deleted, bit 1 the collector's mark, bit 0 the
//                       latest generation of a shadowed table
//   +4 the datum        (a shadowed table's generation bits and name index)
// An empty slot is all zero; a deleted one has first word 4.
//
// Fields (ClosedObjectHashTable_Fields): +0 numEntries (slots ever filled
// and not emptied, deleted ones included), +4 numDeletedEntries. Their
// classes above ClosedObjectHashTable add no fields, so the two words lie
// at the start of the fixed part in a shadowed table as well.
//
// A probe for key k in a table of s slots visits h = k mod s, then steps by
// k mod (s - 2) + 1; s and s - 2 are both prime, so it visits every slot.
// Every change a power loss could tear is made with one atomic write of the
// RAM heap that holds the table, so the table in battery-backed RAM is
// consistent after any reboot that finishes the pending write.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/AtomicWrite.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kClosedObjectHashTableClass{1341};
inline constexpr ClassNumber kClosedShadowedHashTableClass{1342};

inline constexpr OperationNumber kOptimalSizeOperation{0x122b};
inline constexpr OperationNumber kLookUpEntryOperation{0x122c};
inline constexpr OperationNumber kReinsertOperation{0x122d};
inline constexpr OperationNumber kFindEntryWithDataOperation{0x122e};
inline constexpr OperationNumber kSafeReplaceHashTableEntriesOperation{0x1273};
inline constexpr OperationNumber kFullOperation{0x127b};
inline constexpr OperationNumber kNumEntriesOperation{0x127d};
inline constexpr OperationNumber kNumDeletedEntriesOperation{0x127f};
inline constexpr OperationNumber kLookUpObjectOperation{0x1281};
inline constexpr OperationNumber kAddEntryAndDataOperation{0x1282};
inline constexpr OperationNumber kRemoveEntryAtOperation{0x1283};
inline constexpr OperationNumber kEntryDataAtOperation{0x1284};
inline constexpr OperationNumber kSetEntryDataAtOperation{0x1285};
inline constexpr OperationNumber kAdjustTableSizeOperation{0x1286};
inline constexpr OperationNumber kChangeEntryDataOperation{0x1287};

class ClosedObjectHashTable_Fields {
 public:
  static constexpr RecordField<uint32_t> numEntriesOffset{0};
  static constexpr RecordField<uint32_t> numDeletedEntriesOffset{numEntriesOffset.End()};
  static constexpr uint32_t size = numDeletedEntriesOffset.End();
};
static_assert(RecordFieldsFit(ClosedObjectHashTable_Fields::size, ClosedObjectHashTable_Fields::numEntriesOffset,
                              ClosedObjectHashTable_Fields::numDeletedEntriesOffset));
static_assert(ClosedObjectHashTable_Fields::numDeletedEntriesOffset == 4 && ClosedObjectHashTable_Fields::size == 8);

class HashTableEntry {
 public:
  static constexpr uint32_t size = 8;
  static constexpr uint32_t kLatestGenerationBit = 1;
  static constexpr uint32_t kMarkBit = 2;
  static constexpr uint32_t kDeletedBit = 4;
  static constexpr uint32_t kKeyMask = ~7u;
  // The first word of a deleted slot.
  static constexpr uint32_t kDeletionMarker = kDeletedBit;

  static constexpr uint32_t Key(uint32_t entryBitsAndKey) { return entryBitsAndKey & kKeyMask; }
  static constexpr bool IsDeleted(uint32_t entryBitsAndKey) { return (entryBitsAndKey & kDeletedBit) != 0; }
  // Filled and not deleted.
  static constexpr bool IsLive(uint32_t entryBitsAndKey) { return entryBitsAndKey != 0 && !IsDeleted(entryBitsAndKey); }
};

// The table sizes: each value s has s - 2 prime as well.
inline constexpr uint32_t kPrimeTwinCount = 30;
extern const uint32_t primeTwins[kPrimeTwinCount];
// The first size of at least n; 0 when n exceeds the largest ("hash table
// too large" in the simulator build).
uint32_t FindClosestTableSize(uint32_t n);

// The key of an object in the table: its reference less the locator array
// of the heap that holds the table, low three bits clear. Nil is 0.
uint32_t HashKeyOfObject(RAMReference table, RAMReference object);

// The probe over a table's slots, for both classes. `match` picks the slot
// sought; an all-zero slot ends a failed probe; after visiting every slot
// the probe gives up (reporting "stuck in hash table lookup" when the
// counters say a slot is empty). Answers the slot or -1.
struct ProbeRequest {
  uint32_t key = 0;          // bits 3-31
  bool forInsertion = false;  // the first slot whose key bits are 0
  uint32_t matchMask = 0;    // lookup: (first word AND matchMask) == matchValue
  uint32_t matchValue = 0;
};
int32_t ProbeTable(RAMReference table, const ProbeRequest& request);

// The slots of the table, where they lie now.
Address TableSlots(RAMReference table);
uint32_t TableSize(RAMReference table);
DoubleWord SlotAt(RAMReference table, uint32_t slot);
Address SlotAddress(RAMReference table, uint32_t slot);

// The atomic-write record of the RAM heap that holds the table (nil when
// it lies in no RAM volume with a record; the writes below are then plain
// stores).
AtomicWriteState TableAtomicWriteState(RAMReference table);

// The table opened for modification of its fields and slots (the brackets
// of BeginModifyMultiple, BeginModifyFlavor and BeginModifyExtra), closed by
// Close. Not a guard: a power loss leaves the brackets as they were, with
// no store made after it.
class TableModification {
 public:
  explicit TableModification(RAMReference table);
  void Close();
  Address Fields() const { return fields_; }
  Address Slots() const { return slots_; }
  Address Slot(uint32_t slot) const { return slots_ + HashTableEntry::size * slot; }
  AtomicWriteState State() const { return state_; }

  // The atomic writes, or plain stores without a record.
  void WriteDoubleword(Address destination, DoubleWord data) const;
  void WriteTwoWords(Address destination1, uint32_t data1, Address destination2, uint32_t data2) const;
  void WriteFourWords(const FourWordPair& first, const FourWordPair& second, const FourWordPair& third,
                      const FourWordPair& fourth) const;
  void WriteEntryAndWord(Address entry, DoubleWord data, Address word, uint32_t value) const;
  void SwapSlots(uint32_t first, uint32_t second) const;

  uint32_t NumEntries() const;
  uint32_t NumDeletedEntries() const;

 private:
  RAMReference table_;
  AtomicWriteState state_;
  Address fields_;
  Address slots_;
};

// The plain table's methods (callers send the operations).
void ClosedObjectHashTable_Clear(RAMReference self);
void ClosedObjectHashTable_Init(RAMReference self, const NewFixedListParameters* parameters);
uint32_t ClosedObjectHashTable_OptimalSize(RAMReference self);
int32_t ClosedObjectHashTable_LookUpEntry(RAMReference self, uint32_t key, bool forInsertion);
void ClosedObjectHashTable_Reinsert(RAMReference self, const DoubleWord* entry);
int32_t ClosedObjectHashTable_FindEntryWithData(RAMReference self, uint32_t datum);
void ClosedObjectHashTable_SafeReplaceHashTableEntries(RAMReference self, RAMReference from);
bool ClosedObjectHashTable_Full(RAMReference self);
uint32_t ClosedObjectHashTable_NumEntries(RAMReference self);
uint32_t ClosedObjectHashTable_NumDeletedEntries(RAMReference self);
int32_t ClosedObjectHashTable_LookUpObject(RAMReference self, RAMReference object);
int32_t ClosedObjectHashTable_AddEntryAndData(RAMReference self, RAMReference object, uint32_t datum);
void ClosedObjectHashTable_RemoveEntryAt(RAMReference self, uint32_t slot);
uint32_t ClosedObjectHashTable_EntryDataAt(RAMReference self, uint32_t slot);
void ClosedObjectHashTable_SetEntryDataAt(RAMReference self, uint32_t slot, uint32_t datum);
RAMReference ClosedObjectHashTable_AdjustTableSize(RAMReference self, uint32_t size, RAMReference near);
void ClosedObjectHashTable_ChangeEntryData(RAMReference self, uint32_t oldDatum, uint32_t newDatum);

// What both classes' Reinsert and AddEntryAndData store: the entry in the
// slot, with numEntries one more (Reinsert), or with the counter a new
// entry changes (a marker reused: numDeletedEntries one less; an empty
// slot: numEntries one more), in one atomic write. A full table (the last
// empty slot ends every failed probe, so it is never filled) or a slot of
// -1 fails with iCannotAllocateMemory ("!Full(self)").
void StoreReinsertedEntry(RAMReference self, int32_t slot, const DoubleWord& entry);
int32_t StoreNewEntry(RAMReference self, int32_t slot, const DoubleWord& entry);
// The simulator build's check of a slot index ("index != -1", "index <
// Count(self)"); a bad index is refused in every build.
bool ValidTableSlot(RAMReference self, uint32_t slot);

// What AdjustTableSize reinserts, and in which order: every live slot in
// slot order, or (shadowed tables) those with the latest bit first.
RAMReference AdjustTableSizeCommon(RAMReference self, uint32_t size, RAMReference near, bool latestFirst);

void InstallClosedObjectHashTableRoutines();
