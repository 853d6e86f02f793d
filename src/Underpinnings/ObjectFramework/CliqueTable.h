// Clique tables: hash tables of entries keyed by (kind, clique name) whose
// names are kept once each in a companion name table.
//
// CliqueNameTable (class 1312): fields +0 deletedSize (bytes of name text
// no entry refers to), +4 cliqueTable. Its extra data are the names packed
// one behind the other, each a length byte then that many bytes; a name is
// known by the offset of its length byte.
//
// CliqueTable (class 1313): HashTable's fields, then +24 cliqueNameTable.
// Every entry begins with a 4-byte header: the kind in byte 0, the name's
// offset in bytes 1-3 (big-endian). Names hash by the CRC-32 of their
// characters, so entries of every kind bearing one name share a chain and
// share the name's text.
//
// A VolumeImportTable (class 1329) adds a second name to each entry, the
// package name at entry offset 8 (0xFFFFFFFF for none). Such package names
// are usually referred to from other chains than their own, so in such a
// table a text counts as used while any live entry of the whole table
// names it by either offset; removal and compaction follow that rule.
#pragma once

#include <cstdint>
#include <functional>

#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "CliqueNameTable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#define TAVEL_GENERATED_HEADER "CliqueTable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kCliqueNameTableClass = CliqueNameTable_;
inline constexpr ClassNumber kCliqueTableClass = CliqueTable_;
inline constexpr ClassNumber kVolumeImportTableClass{1329};

// CliqueNameTable's fields, as its class definition lays them out.
class CliqueNameTableFields {
 public:
  static constexpr RecordField<uint32_t> deletedSizeOffset{_CliqueNameTable_deletedSize_fixedOffset_};
  static constexpr RecordField<uint32_t> cliqueTableOffset{_CliqueNameTable_cliqueTable_fixedOffset_};
  static constexpr uint32_t size = _CliqueNameTable_fixedOffset_ + _CliqueNameTable_leafSize_;
};
static_assert(RecordFieldsFit(CliqueNameTableFields::size, CliqueNameTableFields::deletedSizeOffset,
                              CliqueNameTableFields::cliqueTableOffset));
static_assert(CliqueNameTableFields::deletedSizeOffset == 0 && CliqueNameTableFields::cliqueTableOffset == 4 &&
              CliqueNameTableFields::size == 8);

// CliqueTable's own field, after HashTable's.
class CliqueTableFields {
 public:
  static constexpr RecordField<uint32_t> cliqueNameTableOffset{_CliqueTable_cliqueNameTable_fixedOffset_};
  static constexpr uint32_t size = _CliqueTable_fixedOffset_ + _CliqueTable_leafSize_;
};
static_assert(RecordFieldsFit(CliqueTableFields::size, CliqueTableFields::cliqueNameTableOffset));
static_assert(CliqueTableFields::cliqueNameTableOffset == HashTableFields::size &&
              CliqueTableFields::cliqueNameTableOffset == 24 && CliqueTableFields::size == 28);

// Where a volume import entry keeps its package name's offset.
inline constexpr uint32_t kPackageNameOffsetInEntry = 8;
inline constexpr uint32_t kNoNameOffset = 0xFFFFFFFF;

// Names are length-prefixed: a length byte (0-255), then the bytes.
inline constexpr uint32_t kMaxNameLength = 255;
inline constexpr uint32_t kNameBufferSize = 256;

// Dead text is compacted away by RemoveName once at least this much of it
// and a third of all the text are dead.
inline constexpr uint32_t kCompactNamesThreshold = 256;

inline constexpr OperationNumber kCompactNamesOperation{0x884};
inline constexpr OperationNumber kAddNameOperation{0x1275};
inline constexpr OperationNumber kRemoveNameOperation{0x1276};
inline constexpr OperationNumber kEachCliqueEntryOperation{0x1208};
inline constexpr OperationNumber kAddNameToTableOperation{0x120e};
inline constexpr OperationNumber kAddCliqueEntryOperation{0x1277};
inline constexpr OperationNumber kEachMatchingCliqueEntryOperation{0x1278};

struct NewCliqueNameTableParameters {
  uint32_t cliqueTable = 0;  // a reference
};

// The key the hash table's generic lookups take: the kind, then a host
// pointer to a length-prefixed name. It opens with a tag, so that what is
// no key (a table entry a damaged class's dispatch hands over in its place)
// is never read through.
inline constexpr uint32_t kCliqueKeyTag = 0x436C4B79;
struct CliqueKey {
  uint32_t tag = kCliqueKeyTag;
  uint8_t kind = 0;
  const uint8_t* name = nullptr;
};

// Entry header accessors, on an entry's bytes in memory order.
uint8_t CliqueTableEntryLocatorKind(const uint8_t* entry);
uint32_t CliqueTableEntryNameOffset(const uint8_t* entry);
void SetCliqueTableEntryKindAndName(uint8_t* entry, uint8_t kind, uint32_t nameOffset);

// The CRC-32 of a name's characters (not its length byte).
uint32_t CliqueNameHash(const uint8_t* name);

// EachCliqueEntry's function: the kind, a copy of the name, the 1-based
// slot index and a copy of the entry.
using CliqueEntryFunction = uint32_t (*)(uint8_t kind, const uint8_t* name, uint32_t index, HashEntryAccess entry,
                                         void* parameters);
// EachMatchingCliqueEntry's function: the slot index and the entry in place.
using MatchingCliqueEntryFunction = uint32_t (*)(uint32_t index, HashEntryAccess entry, void* parameters);

// CliqueNameTable's methods.
void CliqueNameTable_Init(RAMReference self, const NewCliqueNameTableParameters* parameters);
uint32_t CliqueNameTable_AddName(RAMReference self, const uint8_t* name);
void CliqueNameTable_RemoveName(RAMReference self, uint32_t offset);
void CliqueNameTable_CompactNames(RAMReference self);
// A copy of the name at the offset into `out` (256 bytes); false, with an
// empty name, when the offset lies outside the text.
bool CliqueNameTable_CopyName(RAMReference self, uint32_t offset, uint8_t* out);

// Name compaction's layers, also reachable as intrinsics of CliqueTable.
// The shell opens the table's slots and gives the iterator a context; the
// iterator walks the name text, copying kept names down, and answers the
// text's new size; the iteratee says whether one name is still named by an
// entry, and rewrites the offsets of the entries that name it.
inline constexpr IntrinsicNumber kCliqueNameMovingShellIntrinsic{0x2c6};
inline constexpr IntrinsicNumber kCliqueNameMovingIterateeIntrinsic{0x2c7};
struct CliqueNameMovingContext {
  uint32_t slotSize;     // a slot's header word and entry
  Address buckets;       // the bucket heads (1-based slot indices)
  Address slots;         // slot 1, opened for change
  uint32_t slotCount;
  uint32_t bucketMask;
  bool importTable;
};
using CompactNamesIteratorFunction = uint32_t (*)(RAMReference table, CliqueNameMovingContext* context,
                                                  RAMReference nameTable);
uint32_t CliqueNameMovingShell(RAMReference table, CompactNamesIteratorFunction iterator, RAMReference nameTable);
uint32_t CompactNamesIterator(RAMReference table, CliqueNameMovingContext* context, RAMReference nameTable);
bool CliqueNameMovingIteratee(RAMReference table, const uint8_t* name, uint32_t oldOffset, uint32_t newOffset,
                              const CliqueNameMovingContext* context);

// CliqueTable's methods.
void CliqueTable_Init(RAMReference self, const NewHashTableParameters* parameters);
uint32_t CliqueTable_AddNameToTable(RAMReference self, const uint8_t* name);
uint32_t CliqueTable_AddCliqueEntry(RAMReference self, uint8_t kind, const uint8_t* name, uint8_t* entry);
bool CliqueTable_EachCliqueEntry(RAMReference self, bool writeBack, CliqueEntryFunction function, void* parameters);
bool CliqueTable_EachMatchingCliqueEntry(RAMReference self, uint8_t kind, const uint8_t* name, bool modify,
                                         bool functionCanMoveMemory, MatchingCliqueEntryFunction function,
                                         void* parameters);
RAMReference CliqueTable_NameTable(RAMReference self);

// Early walks over a table of a volume being integrated, before dispatch:
// through the proxy, or through plain accessors when the proxy is null.
uint32_t EarlyCliqueTableCount(EarlyVolumeProxy* volume, RAMReference table);
// Calls function(kind, name, position, entry, parameters) for each live
// slot in slot order; the position counts from 0. With `copy` the entry and
// its name are copies (written back after the call with `writeBack`);
// without it the entry is passed in place and the name is null. A result
// without bit 0 ends the walk with false; asking for removal is not
// allowed here. Fails with iCannotIntegrateVolume for a damaged table.
bool EarlyEachCliqueEntry(EarlyVolumeProxy* volume, RAMReference table, uint32_t count, bool writeBack, bool copy,
                          CliqueEntryFunction function, void* parameters);

// The slot-level walk under EarlyEachCliqueEntry: the kind, the name (a
// copy), the 0-based position, the entry's address and its size; false
// ends the walk.
using EarlyCliqueSlotFunction =
    std::function<bool(uint8_t kind, const uint8_t* name, uint32_t position, Address entry, uint32_t entrySize)>;
bool EarlyEachCliqueSlot(EarlyVolumeProxy* volume, RAMReference table, const EarlyCliqueSlotFunction& visit);

void InstallCliqueTableRoutines();
