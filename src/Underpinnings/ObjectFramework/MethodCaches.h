// The dispatcher's caches, and the class-test cache that is flushed with
// them. They are transient host records, rebuilt empty at every boot; they
// only ever hold what a search would find again, so flushing is always safe.
//
// Object-method cache: 256 blocks of 64 bytes, 5-way set-associative with a
// second-chance replacement. The key of an (operation, class) pair is
// operation x largestClassNumber + class, where class is a class number
// (never a ROM class ID: the dispatcher makes those numbers first, or does
// not cache); 0 marks an empty slot. The block of a key is key AND 0xFF.
//
// Class-method cache: 64 entries of 12 bytes, direct-mapped on
// ((class operation x 8) XOR class) AND 0x3F; a hit needs both 16-bit
// fields to match.
//
// Class-test cache: 64 key words and their result bytes (ClassTests.h).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

inline constexpr uint32_t kCacheWays = 5;
inline constexpr uint32_t kObjectMethodCacheBlocks = 256;
inline constexpr uint32_t kClassMethodCacheEntries = 64;
inline constexpr uint32_t kImplementsCacheEntries = 64;

struct CacheBlock {
  uint16_t hits;  // bit i: slot i was hit since the replacement scan last passed it
  uint16_t next;  // where the next replacement scan starts, 0 to 4
  uint32_t id[kCacheWays];
  CodeWord codeAddress[kCacheWays];
  uint32_t cachedRegister[kCacheWays];
};

struct ClassMethodCacheEntry {
  uint16_t classOperationNumber;
  uint16_t classNumber;
  CodeWord codeAddress;
  uint32_t cachedRegister;
};

struct ObjectMethodCache {
  CacheBlock blocks[kObjectMethodCacheBlocks];
};
struct ClassMethodCache {
  ClassMethodCacheEntry entries[kClassMethodCacheEntries];
};

static_assert(sizeof(CacheBlock) == 64 && sizeof(ObjectMethodCache) == 16384);
static_assert(sizeof(ClassMethodCacheEntry) == 12 && sizeof(ClassMethodCache) == 768);

// The caches themselves; the pointers name them as the rest of the system
// does, the fast path uses the object-method cache's fixed address.
extern ObjectMethodCache gObjectMethodCache;
extern ObjectMethodCache* objectMethodCachePtr;
extern ClassMethodCache* classMethodCachePtr;
extern uint32_t implementsCache[kImplementsCacheEntries];
extern uint8_t implementsCacheResult[kImplementsCacheEntries];

inline CacheBlock& ObjectCacheBlockOf(uint32_t key) { return gObjectMethodCache.blocks[key & 0xFF]; }
inline uint32_t ClassMethodCacheIndex(uint32_t classOperation, uint32_t classNumber) {
  return ((classOperation * 8) ^ classNumber) & 0x3F;
}

// Second-chance insertion: from `next`, slots whose hit bit is set lose it
// and are passed over; the first slot found clear takes the method.
void InsertIntoCacheBlock(CacheBlock& block, uint32_t key, CodeWord code, uint32_t cachedRegister);

// Zeroes the 16,384 bytes of the object-method cache and the class-test keys.
void FlushObjectMethodCache();
// Zeroes the 768 bytes of the class-method cache.
void FlushClassMethodCache();
