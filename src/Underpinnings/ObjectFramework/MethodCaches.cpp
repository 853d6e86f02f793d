/*
 * Creates, fills and empties the dispatcher's caches. Both flushes advance the dispatch epoch and
 * skip a method cache not yet made, so they can run before CreateMethodCaches; an insertion can
 * not, as it writes into a block's memory.
 */
#include "Underpinnings/ObjectFramework/MethodCaches.h"

#include <cstring>

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/DispatchEpoch.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"

TAVEL_SYSTEM_GLOBAL constinit Address objectMethodCachePtr;
TAVEL_SYSTEM_GLOBAL constinit Address classMethodCachePtr;
#if TAVEL_SPACE_IN_ONE_RESERVATION
TAVEL_SYSTEM_GLOBAL constinit uintptr_t objectMethodCacheHost = Board::kMemoryBaseAddress;
#endif
TAVEL_SYSTEM_GLOBAL constinit uint32_t implementsCache[kImplementsCacheEntries];
TAVEL_SYSTEM_GLOBAL constinit uint8_t implementsCacheResult[kImplementsCacheEntries];

TransitionVector CacheBlock::MarkHitAndAnswer(Address block, uint32_t slot) {
  CacheBlock view(block);
  view.MarkHit(slot);
  return {view.CodeAddress(slot), view.CachedRegister(slot)};
}

void InsertIntoCacheBlock(CacheBlock block, uint32_t key, CodeWord code, uint32_t cachedRegister) {
  uint32_t s = block.Next();
  uint32_t bit = 1u << s;
  uint32_t hits = block.Hits();
  // With next 3 and hits 0b11000, slots 3 and 4 lose their bits, bit wraps to 1 and s reaches 5,
  // which becomes slot 0; next is then 1. If all five bits are set, the scan clears them and ends
  // where it began, so s stays below 10 and one subtraction is enough.
  while ((hits & bit) != 0) {
    hits &= ~bit;
    bit <<= 1;
    if (bit == (1u << kCacheWays)) bit = 1;
    ++s;
  }
  if (s >= kCacheWays) s -= kCacheWays;
  block.SetCodeAddress(s, code);
  block.SetId(s, key);
  block.SetCachedRegister(s, cachedRegister);
  block.SetHits(uint16_t(hits));
  block.SetNext(uint16_t(s == kCacheWays - 1 ? 0 : s + 1));
}

namespace {

void ZeroWords(Address start, uint32_t bytes) {
  // The size must be a multiple of 4, or the last store would run past the end.
  for (uint32_t offset = 0; offset < bytes; offset += 4) Board::Store32(start + offset, 0);
}

}  // namespace

void SetObjectMethodCachePtr(Address cache) {
  objectMethodCachePtr = cache;
#if TAVEL_SPACE_IN_ONE_RESERVATION
  objectMethodCacheHost = Board::HostAddress(cache);
#endif
}

void CreateMethodCaches() {
  // The caches hold code words and numbers, no references.
  SetObjectMethodCachePtr(Native::NewBlock(kObjectMethodCacheSize, 0));
  classMethodCachePtr = Native::NewBlock(kClassMethodCacheSize, 0);
  FlushObjectMethodCache();
  FlushClassMethodCache();
}

void FlushObjectMethodCache() {
  AdvanceDispatchEpoch();
  if (!objectMethodCachePtr.IsNil()) ZeroWords(objectMethodCachePtr, kObjectMethodCacheSize);
  // Only the keys are cleared: implementsCacheResult keeps old bytes, which mean nothing without a
  // matching key.
  std::memset(implementsCache, 0, sizeof implementsCache);
}

void FlushClassMethodCache() {
  AdvanceDispatchEpoch();
  if (!classMethodCachePtr.IsNil()) ZeroWords(classMethodCachePtr, kClassMethodCacheSize);
}
