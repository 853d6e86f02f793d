// The keyed cache over its one block: eviction, values in use, purging,
// flushing in batches, the stored layout against bytes written out by hand,
// renumbered keys, and deletions of values still in use.
#include "Underpinnings/Kernel/Cache.h"

#include <gtest/gtest.h>

#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "ListWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Cachable.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

using namespace cache_layout;

constexpr ClassNumber kKeyClass{714};
constexpr CodeWord kDestroyCode = SystemCode(4920);
// The destroy routine registered below captures nothing, so the state it shares with the tests
// lives at namespace scope, and the fixture resets it for each test.
RAMReference theCluster;
std::vector<uint32_t> destroyed;
// Runs after the value is logged but before it leaves its cluster, so a test can look at the cache
// at the moment of each destroy.
std::function<void(uint32_t)> onDestroy;

class CacheTest : public ::testing::Test, public ListWorld {
 protected:
  CacheTest() {
    world.classes.DefineClass(kKeyClass, {.precedence = {1}});
    world.SetFixedWords(kKeyClass, 0);
    world.SetFixedWords(kCachableClass, 1);
    world.SetFixedWords(kCacheClass, kFieldWords);
    world.SetFixedWords(kSemaphoreClass, 1);
    gCurrentCluster = transientCluster = theCluster = world.NewCluster();
    // Takes the place of the destroy intrinsic: it logs the object, calls the hook, and then
    // really removes the object from the cluster, so later existence checks stay meaningful.
    NativeCodeTable::RegisterSystemRoutine(kDestroyCode, [](ArgumentWord object, const ArgumentWords&, uint32_t) -> ArgumentWord {
      destroyed.push_back(uint32_t(object));
      if (onDestroy) onDestroy(uint32_t(object));
      return ObjectMethod(theCluster.Value(), kRemoveObjectOperation, Arguments(object));
    });
    IntrinsicList().SetEntry(kDestroyIntrinsic.Value(), TransitionVector{kDestroyCode, 0});
    destroyed.clear();
    onDestroy = nullptr;
  }
  ~CacheTest() override {
    // A hook may hold references to locals of a test body that has already returned, so it is
    // emptied before the world is torn down.
    onDestroy = nullptr;
    theCluster = nilObject;
  }
  // Makes a cache with a fixed number of entries and 2 to the power lgSlots hash slots. The
  // parameter block takes the two values in the opposite order to this function.
  static RAMReference NewCache(uint32_t entries, uint32_t lgSlots) {
    NewCacheParameters parameters{lgSlots, entries};
    return RAMReference(uint32_t(ClassMethod(kCacheClass, kNewClassOperation, Arguments(&parameters))));
  }
  RAMReference Key() { return world.AddObject(theCluster, 4, kKeyClass); }
  RAMReference Value() { return world.AddObject(theCluster, 4, kCachableClass); }
  // Entering a value does not take hold of it: until a Get, it may be evicted to make room.
  static void Enter(RAMReference cache, RAMReference key, uint32_t subkey, RAMReference value) {
    Send(cache, kNewCacheEntryOperation, key.Value(), subkey, value.Value());
  }
  // Returns nil on a miss. A hit marks the value as in use once more, and each such use needs its
  // own Release before the value can be evicted or purged.
  static RAMReference Get(RAMReference cache, RAMReference key, uint32_t subkey) {
    return RAMReference(Send(cache, kGetCacheEntryOperation, key.Value(), subkey));
  }
  static void Release(RAMReference cache, RAMReference key, uint32_t subkey, RAMReference value) {
    Send(cache, kReleaseCacheEntryOperation, key.Value(), subkey, value.Value());
  }
  // Entry indices start at 1; 0 means that the value is in no cache entry.
  static uint32_t EntryIndexOf(RAMReference value) { return Send(value, kCachableCacheEntryOperation); }
  bool Destroyed(RAMReference value) const {
    return std::find(destroyed.begin(), destroyed.end(), value.Value()) != destroyed.end();
  }
};

TEST_F(CacheTest, AFullCacheEvictsTheLeastRecentlyUsedValueNotInUse) {
  const RAMReference cache = NewCache(4, 2);
  std::vector<RAMReference> keys, values;
  for (int i = 0; i < 5; ++i) {
    keys.push_back(Key());
    values.push_back(Value());
    Enter(cache, keys[i], 1, values[i]);
  }
  // Five values went into four entries and none was in use, so the first one entered had to go.
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{values[0].Value()}));
  EXPECT_TRUE(Get(cache, keys[0], 1).IsNil());
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(Get(cache, keys[i], 1), values[i]) << i;
    EXPECT_NE(EntryIndexOf(values[i]), 0u);
    EXPECT_EQ(CommonHeader::OfData(PeekFlavor(values[i])).PurgeLevel(), kLowPurgeable) << "the cache's values are purgeable";
    Release(cache, keys[i], 1, values[i]);
  }
  EXPECT_TRUE(Get(cache, keys[1], 2).IsNil());  // the subkey is part of the key
  // A release makes an entry the most recently used: key 1 outlives key 2.
  Get(cache, keys[1], 1);
  Release(cache, keys[1], 1, values[1]);
  // The loop left key 1 the oldest, and the Get and Release above moved it to the newest end. The
  // order is now 2, 3, 4, 1, so this new entry costs key 2 its place.
  Enter(cache, Key(), 1, Value());
  EXPECT_TRUE(Destroyed(values[2]));
  EXPECT_FALSE(Destroyed(values[1]));
}

TEST_F(CacheTest, ValuesInUseAreNeitherEvictedNorPurgedAndAFullyUsedCacheRefusesMore) {
  const RAMReference cache = NewCache(4, 2);
  std::vector<RAMReference> keys, values;
  for (int i = 0; i < 4; ++i) {
    keys.push_back(Key());
    values.push_back(Value());
    Enter(cache, keys[i], 0, values[i]);
  }
  EXPECT_EQ(Get(cache, keys[0], 0), values[0]);
  // Only the low byte of the reply carries the yes or no, hence the mask.
  EXPECT_FALSE(Send(cache, kPurgingOperation, values[0].Value()) & 0xFF);
  // Six new values pass through the three entries not in use: they push out values 1 to 3 and then
  // the first three of their own number.
  for (int i = 0; i < 6; ++i) Enter(cache, Key(), 0, Value());
  EXPECT_FALSE(Destroyed(values[0]));
  EXPECT_EQ(Get(cache, keys[0], 0), values[0]);  // now used twice
  Release(cache, keys[0], 0, values[0]);

  // Every entry in use: a new value is destroyed at once, nothing else.
  std::vector<RAMReference> held{Get(cache, keys[0], 0)};
  destroyed.clear();
  // Take hold of the three other live entries by reading the table's keys.
  const Address refs = Object_PeekExtra(cache);
  // Each entry has 8 bytes here, the key word and then the value word, so entry i has its key at 8
  // * (i - 1). The loop above did not keep its keys, so they are read from the table.
  for (uint32_t i = 1; i <= 4; ++i) {
    const RAMReference key(Board::Load32(refs + 8 * (i - 1)));
    if (key != keys[0]) held.push_back(Get(cache, key, 0));
  }
  ASSERT_EQ(held.size(), 4u);
  const RAMReference fifth = Value();
  Enter(cache, Key(), 0, fifth);
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{fifth.Value()}));
  for (RAMReference v : held) EXPECT_TRUE(Object_HasObject(v.Value()));

  // Purging: a free cached value goes (without being destroyed here).
  const RAMReference free = held[1];
  const RAMReference freeKey(Board::Load32(refs + 8 * (EntryIndexOf(free) - 1)));
  Release(cache, freeKey, 0, free);
  destroyed.clear();
  // A yes means the cache has let go of the value: its entry index becomes 0 and its key no longer
  // finds it. Destroying it is not the cache's part here, so the log stays empty.
  EXPECT_TRUE(Send(cache, kPurgingOperation, free.Value()) & 0xFF);
  EXPECT_TRUE(destroyed.empty());
  EXPECT_EQ(EntryIndexOf(free), 0u);
  EXPECT_TRUE(Get(cache, freeKey, 0).IsNil());
  // While another operation holds the semaphore, purging declines.
  const RAMReference other = held[2];
  const RAMReference otherKey(Board::Load32(refs + 8 * (EntryIndexOf(other) - 1)));
  Release(cache, otherKey, 0, other);
  const RAMReference semaphore(Board::Load32(PeekFlavor(cache) + kSemaphoreField));
  Semaphore_Access(semaphore);
  // The refusal must leave the entry intact: the same value is given up once the semaphore is
  // released, which shows that the semaphore alone stood in the way.
  EXPECT_FALSE(Send(cache, kPurgingOperation, other.Value()) & 0xFF);
  Semaphore_Release(semaphore);
  EXPECT_TRUE(Send(cache, kPurgingOperation, other.Value()) & 0xFF);
}

TEST_F(CacheTest, FlushingAKeyOfFortyEntriesDestroysThemInTwoBatches) {
  const RAMReference cache = NewCache(64, 3);
  const RAMReference key = Key(), otherKey = Key();
  for (uint32_t subkey = 0; subkey < 40; ++subkey) Enter(cache, key, subkey, Value());
  const RAMReference kept = Value();
  Enter(cache, otherKey, 0, kept);
  std::vector<uint32_t> leftAtEachDestroy;
  // Counts the table entries that still carry the key at each destroy, which shows how many were
  // unlinked before the destroying began.
  onDestroy = [&](uint32_t) {
    const Address refs = Object_PeekExtra(cache);
    uint32_t left = 0;
    for (uint32_t i = 0; i < 64; ++i) left += Board::Load32(refs + 8 * i) == key.Value();
    leftAtEachDestroy.push_back(left);
  };
  Send(cache, kFlushByKeyOperation, key.Value());
  ASSERT_EQ(leftAtEachDestroy.size(), 40u);
  // A whole batch is unlinked before its first value is destroyed. The first batch leaves 8 of the
  // 40 entries, so each of its destroys sees 8; the second unlinks those, and its destroys see 0.
  for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(leftAtEachDestroy[i], i < kBatch ? 8u : 0u) << i;
  for (uint32_t subkey = 0; subkey < 40; ++subkey) EXPECT_TRUE(Get(cache, key, subkey).IsNil());
  EXPECT_EQ(Get(cache, otherKey, 0), kept);
}

TEST_F(CacheTest, TheTableIsStoredAsItsLayoutSays) {
  const RAMReference cache = NewCache(4, 1);  // S = 2
  const RAMReference key = Key(), value = Value();
  Enter(cache, key, 7, value);
  const uint32_t k = key.Value(), v = value.Value();
  // The slot comes from the key alone; the subkey plays no part. References such as 0x01000004 and
  // 0x0100000C differ by 8, so bit 3 is the lowest that tells neighbours apart: these two give
  // slots 0 and 1.
  const uint8_t slot = uint8_t((k >> 3) & 1);
  auto word = [](uint32_t w) {
    return std::vector<uint8_t>{uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
  };
  std::vector<uint8_t> expected;
  auto append = [&](const std::vector<uint8_t>& bytes) { expected.insert(expected.end(), bytes.begin(), bytes.end()); };
  append(word(k));
  append(word(v));
  append(std::vector<uint8_t>(24, 0));  // entries 2 to 4: free, nil
  // Indices are 16 bits wide, high byte first. Entry 1 is taken, so the free list starts at 2, and
  // the only live entry is both the first and the last in order of use.
  append({0, 0, 0, 2, /*firstFree*/ 0, 2, /*lruFirst*/ 0, 1, /*lruLast*/ 0, 1, /*unused*/ 0, 0});
  append({0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0});  // entry 1: chain alone, subkey 7, unlocked
  // A free entry's first index names the next free one, and 0 ends the list, which is why entry 4
  // is all zero.
  append({0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // free list 2 -> 3 -> 4
  append({0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  append({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // One 16-bit index per slot names the first entry of its chain, with 0 for an empty chain. Entry
  // 1 appears in whichever slot the key selects.
  append(slot == 0 ? std::vector<uint8_t>{0, 1, 0, 0} : std::vector<uint8_t>{0, 0, 0, 1});
  ASSERT_EQ(expected.size(), ExtraSize(4, 1));
  // An entry costs 24 bytes: 8 for its two references and 16 for its links, subkey and use count.
  // With the 12-byte header and two slots of 2 bytes, that makes 96 + 12 + 4 = 112.
  EXPECT_EQ(ExtraSize(4, 1), 24u * 4 + 12 + 2 * 2);
  const Address extra = Object_PeekExtra(cache);
  std::vector<uint8_t> stored;
  for (uint32_t i = 0; i < expected.size(); ++i) stored.push_back(Board::Load8(extra + i));
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(EntryIndexOf(value), 1u);
  // The entry references are the object's extra list of strong words.
  EXPECT_EQ(Object_PeekExtraList(cache), extra);
}

TEST_F(CacheTest, RenumberedKeysAreFoundAgainAfterFinishRenumbering) {
  const RAMReference cache = NewCache(8, 2);
  std::vector<RAMReference> oldKeys, newKeys, values;
  for (int i = 0; i < 8; ++i) {
    oldKeys.push_back(Key());
    newKeys.push_back(Key());
    values.push_back(Value());
    Enter(cache, oldKeys[i], uint32_t(i), values[i]);
  }
  // The renumbering pass rewrites the keys in the extra list.
  Address refs = Object_BeginModifyExtra(cache);
  for (uint32_t e = 0; e < 8; ++e)
    for (int i = 0; i < 8; ++i)
      if (Board::Load32(refs + 8 * e) == oldKeys[i].Value()) Board::Store32(refs + 8 * e, newKeys[i].Value());
  Object_EndModifyExtra(cache);
  // The slot depends on the key's value, so after the rewrite the entries still hang in the chains
  // of their old keys. Until this operation rebuilds the chains, a lookup by a new key may search
  // the wrong one.
  Send(cache, kFinishRenumberingOperation);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(Get(cache, newKeys[i], uint32_t(i)), values[i]) << i;
    Release(cache, newKeys[i], uint32_t(i), values[i]);
  }
}

// Each way of removing an entry runs against a fresh cache with the value held twice. Removal must
// hide the value from lookups at once, yet put off destroying it until the second release.
TEST_F(CacheTest, AValueStillInUseOutlivesItsEntrysDeletionUntilItsLastRelease) {
  struct Case {
    const char* name;
    std::function<void(RAMReference cache, RAMReference key)> remove;
  };
  const Case cases[] = {
      {"replaced", [this](RAMReference c, RAMReference k) { Enter(c, k, 3, Value()); }},
      {"flushed by key", [](RAMReference c, RAMReference k) { Send(c, kFlushByKeyOperation, k.Value()); }},
      {"flushed by key and subkey",
       [](RAMReference c, RAMReference k) { Send(c, kFlushByKeyAndSubkeyOperation, k.Value(), 3); }},
      {"cleared", [](RAMReference c, RAMReference) { Send(c, kClearOperation); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference cache = NewCache(4, 2);
    const RAMReference key = Key(), value = Value();
    Enter(cache, key, 3, value);
    ASSERT_EQ(Get(cache, key, 3), value);
    Get(cache, key, 3);  // in use twice
    destroyed.clear();
    c.remove(cache, key);
    EXPECT_FALSE(Destroyed(value));
    const RAMReference now = Get(cache, key, 3);
    EXPECT_NE(now, value);  // gone from the lookups
    // In the replaced case the lookup found the new value and took hold of it. Without this
    // release the replacement would stay in use, and the flush below could not free its entry.
    if (!now.IsNil()) Release(cache, key, 3, now);
    // The release names the value as well as the key, so it counts against the old value even when
    // the key now leads to a replacement.
    Release(cache, key, 3, value);
    EXPECT_FALSE(Destroyed(value));
    Release(cache, key, 3, value);
    EXPECT_TRUE(Destroyed(value));
    // The entry is free again: four new values fit without evicting.
    destroyed.clear();
    // After a replacement the new value is still cached under this key. Flushing it leaves all
    // four entries free, and the log is cleared again so that this destroy is not taken for an
    // eviction.
    Send(cache, kFlushByKeyOperation, key.Value());
    destroyed.clear();
    for (int i = 0; i < 4; ++i) Enter(cache, Key(), 0, Value());
    EXPECT_TRUE(destroyed.empty());
  }
  // Finalize destroys a value still in use, and says so.
  const RAMReference cache = NewCache(4, 2);
  const RAMReference key = Key(), value = Value();
  Enter(cache, key, 0, value);
  Get(cache, key, 0);
  // Emptied first so that a message from an earlier step cannot satisfy the check below.
  ClearDebugLog();
  destroyed.clear();
  Send(cache, kFinalizeOperation);
  EXPECT_TRUE(Destroyed(value));
  // The message is expected only in a simulator build, so the result is compared with that
  // constant instead of with true.
  EXPECT_EQ(DebugLogContains("Attempting to delete a locked Cache entry"), kSimulatorBuild);
  // A release of a value that is not in use changes nothing, and says so.
  const RAMReference other = NewCache(4, 2);
  const RAMReference v = Value();
  Enter(other, key, 1, v);
  ClearDebugLog();
  Release(other, key, 1, v);
  EXPECT_EQ(DebugLogContains("Unbalanced ReleaseCacheEntry call"), kSimulatorBuild);
  // The surplus release must neither drop the entry nor destroy the value: a lookup still finds
  // it.
  EXPECT_EQ(Get(other, key, 1), v);
}

}  // namespace
