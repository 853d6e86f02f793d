#include "Underpinnings/ObjectFramework/MethodCaches.h"

#include <cstring>

#include "Platform/Board/SystemGlobals.h"

// The caches are RAM state that every boot empties again.
TAVEL_SYSTEM_GLOBAL constinit ObjectMethodCache gObjectMethodCache;
TAVEL_SYSTEM_GLOBAL constinit ClassMethodCache gClassMethodCache;

TAVEL_SYSTEM_GLOBAL constinit ObjectMethodCache* objectMethodCachePtr = &gObjectMethodCache;
TAVEL_SYSTEM_GLOBAL constinit ClassMethodCache* classMethodCachePtr = &gClassMethodCache;
TAVEL_SYSTEM_GLOBAL constinit uint32_t implementsCache[kImplementsCacheEntries];
TAVEL_SYSTEM_GLOBAL constinit uint8_t implementsCacheResult[kImplementsCacheEntries];

void InsertIntoCacheBlock(CacheBlock& block, uint32_t key, CodeWord code, uint32_t cachedRegister) {
  uint32_t s = block.next;
  uint32_t bit = 1u << s;
  uint32_t hits = block.hits;
  while ((hits & bit) != 0) {
    hits &= ~bit;
    bit <<= 1;
    if (bit == (1u << kCacheWays)) bit = 1;
    ++s;
  }
  if (s >= kCacheWays) s -= kCacheWays;
  block.codeAddress[s] = code;
  block.id[s] = key;
  block.cachedRegister[s] = cachedRegister;
  block.hits = uint16_t(hits);
  block.next = uint16_t(s == kCacheWays - 1 ? 0 : s + 1);
}

void FlushObjectMethodCache() {
  std::memset(objectMethodCachePtr, 0, sizeof(ObjectMethodCache));
  std::memset(implementsCache, 0, sizeof implementsCache);
}

void FlushClassMethodCache() { std::memset(classMethodCachePtr, 0, sizeof(ClassMethodCache)); }
