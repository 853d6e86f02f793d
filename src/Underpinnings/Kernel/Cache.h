// Cache (class 1104): a bounded table of derived values (Cachable objects)
// keyed by an object and a 32-bit subkey, in one object's extra data with
// 16-bit entry indices (1-based, 0 none). A transient semaphore serialises
// the operations between actors. When full, the least recently used entry
// that is not in use is evicted. A value handed out by GetCacheEntry is in
// use until ReleaseCacheEntry; while in use it is neither evicted nor
// purged, and when its entry is deleted meanwhile (a replacement, a flush,
// a Clear) the entry leaves the lookups at once but keeps its value until
// the last release, which destroys it. Only Finalize destroys values still
// in use.
//
// Extra data, E entries and S = 2^lgSlotCount slots (after the extra list's
// header word):
//   E entry references {key, value}       8 bytes each; the extra list of 2E
//                                         strong words, so the collector and
//                                         renumbering see them
//   info {slotCount u32, firstFreeEntry u16, lruFirst u16, lruLast u16,
//         unused u16}                     12 bytes
//   E entries {next u16, prev u16, subkey u32, lruNext u16, lruPrev u16,
//              lockCount u32}             16 bytes each
//   S slot heads                          u16 each
// 24E + 12 + 2S bytes. A free entry has key and value nil; an entry deleted
// while in use has key nil and its value.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/RenumberingSensitive.h"  // kFinishRenumberingOperation

inline constexpr ClassNumber kCacheClass{1104};

inline constexpr OperationNumber kPurgingOperation{0x8c};
inline constexpr OperationNumber kFlushByKeyOperation{0x239};
inline constexpr OperationNumber kReleaseCacheEntryOperation{0x638};
inline constexpr OperationNumber kNewCacheEntryOperation{0xdc6};
inline constexpr OperationNumber kGetCacheEntryOperation{0xdc7};
inline constexpr OperationNumber kFlushByKeyAndSubkeyOperation{0x1196};

struct NewCacheParameters {
  uint32_t lgSlotCount;
  uint32_t entryCount;
};

namespace cache_layout {
inline constexpr uint32_t kLgSlotCountField = 0;
inline constexpr uint32_t kEntryCountField = 4;
inline constexpr uint32_t kSemaphoreField = 8;
inline constexpr uint32_t kFieldWords = 3;
inline constexpr uint32_t kEntryRefSize = 8;
inline constexpr uint32_t kInfoSize = 12;
inline constexpr uint32_t kEntrySize = 16;
inline constexpr uint32_t kMaxEntries = 65535;
// Values destroyed together once the table is closed.
inline constexpr uint32_t kBatch = 32;
constexpr uint32_t ExtraSize(uint32_t entries, uint32_t lgSlotCount) {
  return 24 * entries + 12 + 2 * (1u << lgSlotCount);
}
}  // namespace cache_layout

uint32_t Cache_InitialExtraSize(ExtraBehest& behest, const NewCacheParameters* parameters);
void Cache_Init(RAMReference self, const NewCacheParameters* parameters);
void Cache_NewCacheEntry(RAMReference self, RAMReference key, uint32_t subkey, RAMReference value);
RAMReference Cache_GetCacheEntry(RAMReference self, RAMReference key, uint32_t subkey);
void Cache_ReleaseCacheEntry(RAMReference self, RAMReference key, uint32_t subkey, RAMReference value);
void Cache_FlushByKey(RAMReference self, RAMReference key);
void Cache_FlushByKeyAndSubkey(RAMReference self, RAMReference key, uint32_t subkey);
void Cache_Clear(RAMReference self);
// Also destroys the values still in use (and says so).
void Cache_Finalize(RAMReference self);
bool Cache_Purging(RAMReference self, RAMReference value);
void Cache_FinishRenumbering(RAMReference self);

void InstallCacheRoutines();
