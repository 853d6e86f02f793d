// HashTable (class 376): a chained table of fixed-size entries kept in
// persistent objects. The table is an integer list whose elements are the
// chain heads (slot s, from 1, holds the index of its chain's first entry
// or 0); the entries live in a data list made near the table, each entry a
// header word followed by its stored bytes. Header bit 31 marks a deleted
// entry; bits 0-30 link a live entry to the next of its chain and a deleted
// one to the next of the free list (0 ends either).
//
// Keys and entries are host pointers to bytes in memory order; the key is
// the entry's first word. Every step is sent to the table, so a subclass
// that stores some words of an entry elsewhere (a side list the
// renumbering pass can see) overrides the reads, writes and hashes and the
// rest follows.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "Platform/Board/Address.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "HashTable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHashTableClass = HashTable_;

inline constexpr OperationNumber kHashEntryIndexChangedOperation = operation_HashEntryIndexChanged;
inline constexpr OperationNumber kAddHashEntryOperation = operation_AddHashEntry;
inline constexpr OperationNumber kRemoveHashEntryForKeyOperation = operation_RemoveHashEntryForKey;
inline constexpr OperationNumber kRemoveHashEntriesForKeyOperation = operation_RemoveHashEntriesForKey;
inline constexpr OperationNumber kFindMatchingHashEntryOperation = operation_FindMatchingHashEntry;
inline constexpr OperationNumber kEachHashEntryOperation = operation_EachHashEntry;
inline constexpr OperationNumber kEachMatchingHashEntryOperation = operation_EachMatchingHashEntry;
inline constexpr OperationNumber kComputeHashFromKeyOperation = operation_ComputeHashFromKey;
inline constexpr OperationNumber kComputeHashFromHashEntryOperation = operation_ComputeHashFromHashEntry;
inline constexpr OperationNumber kKeyMatchesHashEntryOperation = operation_KeyMatchesHashEntry;
inline constexpr OperationNumber kShouldEnlargeHashTableOperation = operation_ShouldEnlargeHashTable;
inline constexpr OperationNumber kShouldShrinkHashTableOperation = operation_ShouldShrinkHashTable;
inline constexpr OperationNumber kHashEntrySizeOperation = operation_HashEntrySize;
inline constexpr OperationNumber kReadHashEntryAtOperation = operation_ReadHashEntryAt;
inline constexpr OperationNumber kReadHashEntryHeaderAtOperation = operation_ReadHashEntryHeaderAt;
inline constexpr OperationNumber kWriteHashEntryAtOperation = operation_WriteHashEntryAt;
inline constexpr OperationNumber kWriteHashEntryHeaderAtOperation = operation_WriteHashEntryHeaderAt;
inline constexpr OperationNumber kHashEntriesOperation = operation_HashEntries;
inline constexpr OperationNumber kEntryCountOperation = operation_EntryCount;
inline constexpr OperationNumber kCreateHashEntriesListOperation = operation_CreateHashEntriesList;
inline constexpr OperationNumber kFastHashEntryAccessOperation = operation_FastHashEntryAccess;
inline constexpr OperationNumber kRehashTableOperation = operation_RehashTable;
inline constexpr OperationNumber kHashTableEntryBytesStoredSeparatelyOperation = operation_HashTableEntryBytesStoredSeparately;

// HashTable's fields, as its class definition lays them out.
class HashTableFields {
 public:
  static constexpr RecordField<uint32_t> hashEntriesOffset{_HashTable_hashEntries_fixedOffset_};
  static constexpr RecordField<uint32_t> hashEntrySizeOffset{_HashTable_hashEntrySize_fixedOffset_};
  static constexpr RecordField<uint32_t> lgCountOffset{_HashTable_lgCount_fixedOffset_};
  static constexpr RecordField<uint32_t> entryCountOffset{_HashTable_entryCount_fixedOffset_};
  static constexpr RecordField<uint32_t> firstFreeEntryOffset{_HashTable_firstFreeEntry_fixedOffset_};
  static constexpr RecordField<uint16_t> minPercentFullOffset{_HashTable_minPercentFull_fixedOffset_};
  static constexpr RecordField<uint16_t> maxPercentFullOffset{_HashTable_maxPercentFull_fixedOffset_};
  static constexpr uint32_t size = _HashTable_fixedOffset_ + _HashTable_leafSize_;
};
static_assert(RecordFieldsFit(HashTableFields::size, HashTableFields::hashEntriesOffset,
                              HashTableFields::hashEntrySizeOffset, HashTableFields::lgCountOffset,
                              HashTableFields::entryCountOffset, HashTableFields::firstFreeEntryOffset,
                              HashTableFields::minPercentFullOffset, HashTableFields::maxPercentFullOffset));
static_assert(HashTableFields::hashEntriesOffset == 0 && HashTableFields::hashEntrySizeOffset == 4 &&
              HashTableFields::lgCountOffset == 8 && HashTableFields::entryCountOffset == 12 &&
              HashTableFields::firstFreeEntryOffset == 16 && HashTableFields::minPercentFullOffset == 20 &&
              HashTableFields::maxPercentFullOffset == 22 && HashTableFields::size == 24);

inline constexpr uint32_t kDefaultHashEntrySize = 8;
inline constexpr uint32_t kDefaultLgCount = 4;
inline constexpr uint16_t kDefaultMinPercentFull = 25;
inline constexpr uint16_t kDefaultMaxPercentFull = 200;
// Answered by the size advisers for "leave the size", and taken by
// RehashTable as "rehash in place".
inline constexpr uint32_t kKeepHashTableSize = 0xFFFFFFFF;

inline constexpr uint32_t kHashEntryDeletedBit = 0x80000000;
inline constexpr uint32_t kHashEntryLinkMask = 0x7FFFFFFF;
// Entries up to this size are copied through a buffer on the stack.
inline constexpr uint32_t kHashEntryBufferSize = 48;

// Init's parameters; a zero field (or an initial size of 0xFFFFFFFF) takes
// the default.
struct NewHashTableParameters {
  uint32_t entrySize = 0;
  uint32_t initialLgTableSize = 0;
  uint16_t minPercentFull = 0;
  uint16_t maxPercentFull = 0;
};

// What an entry callback answers: bit 0 goes on, bit 1 removes the entry.
enum EachEntryResult : uint32_t { erStop = 0, erContinue = 1, erRemoveStop = 2, erRemoveContinue = 3 };

// The entry a walk hands its callback: a copy on the host (the general
// walk) or the stored bytes themselves (the fast walk), read and written
// through the memory API either way.
class HashEntryAccess {
 public:
  explicit HashEntryAccess(uint8_t* copy) : copy_(copy) {}
  explicit HashEntryAccess(Address stored) : stored_(stored) {}

  uint32_t Word(uint32_t offset) const;
  void SetWord(uint32_t offset, uint32_t value) const;
  uint8_t Byte(uint32_t offset) const;
  void SetByte(uint32_t offset, uint8_t value) const;
  void CopyTo(uint8_t* destination, uint32_t count) const;
  // True when the callback works on the stored entry itself.
  bool InPlace() const { return copy_ == nullptr; }

 private:
  uint8_t* copy_ = nullptr;
  Address stored_;
};

using HashEntryFunction = uint32_t (*)(uint32_t index, HashEntryAccess entry, void* parameters);

// The big-endian word at a host pointer, and the reverse; inline, as every
// key and entry passes through them.
inline uint32_t LoadEntryWord(const uint8_t* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}
// One store of the word in big-endian order: the compiler left a loop of
// byte stores as shifts and byte moves.
inline void StoreEntryWord(uint8_t* bytes, uint32_t value) {
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap32(value);
  std::memcpy(bytes, &value, sizeof value);
}

// HashTable's own methods (callers send the operations instead).
void HashTable_Init(RAMReference self, const NewHashTableParameters* parameters);
uint32_t HashTable_AddHashEntry(RAMReference self, const uint8_t* entry);
bool HashTable_EachHashEntry(RAMReference self, bool modify, HashEntryFunction function, void* parameters);
bool HashTable_EachMatchingHashEntry(RAMReference self, const uint8_t* key, bool modify, bool slowOnly,
                                     HashEntryFunction function, void* parameters);
bool HashTable_ReadHashEntryAt(RAMReference self, uint32_t index, uint8_t* buffer, uint32_t* link);
bool HashTable_ReadHashEntryHeaderAt(RAMReference self, uint32_t index, uint32_t* link);
void HashTable_WriteHashEntryAt(RAMReference self, uint32_t index, const uint8_t* entry);
void HashTable_WriteHashEntryHeaderAt(RAMReference self, uint32_t index, uint32_t link, bool deleted);
void HashTable_RehashTable(RAMReference self, uint32_t newLgCount, uint32_t* trackedIndex);
uint32_t HashTable_ShouldEnlargeHashTable(RAMReference self);
uint32_t HashTable_ShouldShrinkHashTable(RAMReference self);
// The lgCount at which a table of `entryCount` entries is between half and
// fully loaded: 4 plus the significant bits of entryCount / 16.
uint32_t IdealHashTableLgCount(uint32_t entryCount);

// The address of entry `index`'s header word in its entries list (the
// stored bytes follow it).
Address HashEntryAddress(RAMReference entries, uint32_t index);

// Before the dispatcher is on: the deleted flag of entry `index` of an
// entries list of the volume, from the raw stored words.
bool EarlyHashEntryDeleted(EarlyVolumeProxy& volume, RAMReference entries, uint32_t fixedSize, uint32_t stride,
                           uint32_t count, uint32_t index);

void InstallHashTableRoutines();

// The hash tables' routines read their argument words through these.
namespace hash_table_detail {
using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;
}  // namespace hash_table_detail
