/*
 * Keeps a fixed number of values, found by key and subkey, in one block of extra data, and evicts
 * the least recently used when room is needed. The block holds, in turn, the key and value
 * references, an info record, the per-entry links and counts, and the hash chain heads. A live
 * entry is in its chain, and also in the recency list while nobody uses it; one deleted while in
 * use is in neither until its last release. A value carries its entry's index, so a release or
 * purge needs no search. Values are destroyed only after the table is closed.
 */
#include "Underpinnings/Kernel/Cache.h"

#include <vector>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Cachable.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

namespace {

using namespace cache_layout;

void Report(const char* text) {
  if constexpr (kSimulatorBuild) {
    NoteDebugMessageLocation(__FILE__, __LINE__);
    DebugWarning("%s", text);
  }
}

uint32_t Field(RAMReference self, uint32_t offset) { return Board::Load32(PeekFlavor(self) + offset); }
void SetField(RAMReference self, uint32_t offset, uint32_t value) {
  Board::Store32(BeginModifyFlavor(self) + offset, value);
  Object_EndModifyFields(self);
}

// The table while its extra data is open for modification; every address
// is taken anew for each opening, since the block may move in between.
class CacheProxy {
 public:
  // The entry count is read before the extra data is opened, and the address of every part but the
  // first depends on it. It must therefore be stored in the cache's field before a proxy is made.
  explicit CacheProxy(RAMReference cache)
      : cache_(cache), entries_(Field(cache, kEntryCountField)), extra_(Object_BeginModifyExtra(cache)) {}
  ~CacheProxy() { Object_EndModifyExtra(cache_); }
  CacheProxy(const CacheProxy&) = delete;
  CacheProxy& operator=(const CacheProxy&) = delete;

  uint32_t Entries() const { return entries_; }
  uint32_t SlotCount() const { return Board::Load32(Info()); }
  void SetSlotCount(uint32_t count) { Board::Store32(Info(), count); }
  // Entries are numbered from 1, and 0 ends every list. An index that comes from outside the table
  // must pass this test before it is used to compute an address.
  bool Valid(uint32_t i) const { return i >= 1 && i <= entries_; }

  uint32_t Key(uint32_t i) const { return Board::Load32(Ref(i)); }
  uint32_t Value(uint32_t i) const { return Board::Load32(Ref(i) + 4); }
  void SetKey(uint32_t i, uint32_t key) { Board::Store32(Ref(i), key); }
  void SetValue(uint32_t i, uint32_t value) { Board::Store32(Ref(i) + 4, value); }

  uint16_t FirstFree() const { return Board::Load16(Info() + 4); }
  uint16_t LruFirst() const { return Board::Load16(Info() + 6); }
  uint16_t LruLast() const { return Board::Load16(Info() + 8); }
  // Indexes and links are stored in 16 bits, so an entry number above 65535 would be cut short;
  // Init checks the entry count against `kMaxEntries`.
  void SetFirstFree(uint32_t i) { Board::Store16(Info() + 4, uint16_t(i)); }
  void SetLruFirst(uint32_t i) { Board::Store16(Info() + 6, uint16_t(i)); }
  void SetLruLast(uint32_t i) { Board::Store16(Info() + 8, uint16_t(i)); }

  uint16_t Next(uint32_t i) const { return Board::Load16(Entry(i)); }
  uint16_t Prev(uint32_t i) const { return Board::Load16(Entry(i) + 2); }
  uint32_t Subkey(uint32_t i) const { return Board::Load32(Entry(i) + 4); }
  uint16_t LruNext(uint32_t i) const { return Board::Load16(Entry(i) + 8); }
  uint16_t LruPrev(uint32_t i) const { return Board::Load16(Entry(i) + 10); }
  uint32_t LockCount(uint32_t i) const { return Board::Load32(Entry(i) + 12); }
  void SetNext(uint32_t i, uint32_t n) { Board::Store16(Entry(i), uint16_t(n)); }
  void SetPrev(uint32_t i, uint32_t n) { Board::Store16(Entry(i) + 2, uint16_t(n)); }
  void SetSubkey(uint32_t i, uint32_t s) { Board::Store32(Entry(i) + 4, s); }
  void SetLruNext(uint32_t i, uint32_t n) { Board::Store16(Entry(i) + 8, uint16_t(n)); }
  void SetLruPrev(uint32_t i, uint32_t n) { Board::Store16(Entry(i) + 10, uint16_t(n)); }
  void SetLockCount(uint32_t i, uint32_t n) { Board::Store32(Entry(i) + 12, n); }

  // The mask works only because the slot count is a power of two. With 8 slots, key 0x128 gives
  // 0x25, and 0x25 & 7 is slot 5.
  uint32_t SlotOf(uint32_t key) const { return (key >> 3) & (SlotCount() - 1); }
  uint16_t SlotHead(uint32_t slot) const { return Board::Load16(Slots() + 2 * slot); }
  void SetSlotHead(uint32_t slot, uint32_t i) { Board::Store16(Slots() + 2 * slot, uint16_t(i)); }

  // Entries with the same key and different subkeys share a chain, so both have to match. 0 means
  // not found.
  uint32_t Find(uint32_t key, uint32_t subkey) const {
    for (uint32_t i = SlotHead(SlotOf(key)); i != 0; i = Next(i))
      if (Key(i) == key && Subkey(i) == subkey) return i;
    return 0;
  }

  // The slot comes from the stored key, so the key must be set before the entry is linked.
  void LinkChain(uint32_t i) {
    const uint32_t slot = SlotOf(Key(i));
    const uint32_t head = SlotHead(slot);
    SetNext(i, head);
    SetPrev(i, 0);
    if (head != 0) SetPrev(head, i);
    SetSlotHead(slot, i);
  }
  // The key must still be the one the entry was linked under: when the entry is the head of its
  // chain, the slot to correct is found from the key.
  void UnlinkChain(uint32_t i) {
    const uint32_t next = Next(i), prev = Prev(i);
    if (prev != 0) SetNext(prev, next);
    else SetSlotHead(SlotOf(Key(i)), next);
    if (next != 0) SetPrev(next, prev);
    SetNext(i, 0);
    SetPrev(i, 0);
  }
  // The front is the most recently used end. In an empty list the entry becomes the last one too,
  // and so the first candidate for eviction.
  void LinkFront(uint32_t i) {
    const uint32_t first = LruFirst();
    SetLruNext(i, first);
    SetLruPrev(i, 0);
    if (first != 0) SetLruPrev(first, i);
    else SetLruLast(i);
    SetLruFirst(i);
  }
  // With the order 3, 5, 2, removing 2 finds prev 5 and next 0, so 5 ends the list and `LruLast`
  // becomes 5. The entry must be in the list: one with both links 0 would be taken for the sole
  // member and both ends would be cleared.
  void UnlinkRecency(uint32_t i) {
    const uint32_t next = LruNext(i), prev = LruPrev(i);
    if (prev != 0) SetLruNext(prev, next);
    else SetLruFirst(next);
    if (next != 0) SetLruPrev(next, prev);
    else SetLruLast(prev);
    SetLruNext(i, 0);
    SetLruPrev(i, 0);
  }
  // The free list is threaded through the chain's `Next` link, so the entry has to be out of its
  // chain and the recency list first. Clearing the value also drops the table's reference to it.
  void PushFree(uint32_t i) {
    SetKey(i, 0);
    SetValue(i, 0);
    SetSubkey(i, 0);
    SetLockCount(i, 0);
    SetNext(i, FirstFree());
    SetFirstFree(i);
  }
  // Answers 0 when nothing is free. The old `Next` stays in the entry until LinkChain overwrites
  // it.
  uint32_t PopFree() {
    const uint32_t i = FirstFree();
    if (i != 0) SetFirstFree(Next(i));
    return i;
  }

  // Deletes a live entry: a free one is freed and its value answered (to be
  // destroyed once the table is closed); one in use leaves its chain but
  // keeps its value until the last release (nil answered).
  uint32_t Delete(uint32_t i) {
    const uint32_t value = Value(i);
    // Comes before the key is cleared on either path below, since unlinking finds the slot from
    // the key.
    UnlinkChain(i);
    if (LockCount(i) != 0) {
      // Key 0 with a nonzero lock count marks an entry deleted while in use, which
      // ReleaseCacheEntry looks for. Such an entry left the recency list when it was first locked,
      // so UnlinkRecency must not run on it.
      SetKey(i, 0);
      return 0;
    }
    UnlinkRecency(i);
    PushFree(i);
    return value;
  }

 private:
  Address Ref(uint32_t i) const { return extra_ + kEntryRefSize * (i - 1); }
  Address Info() const { return extra_ + kEntryRefSize * entries_; }
  Address Entry(uint32_t i) const { return Info() + kInfoSize + kEntrySize * (i - 1); }
  Address Slots() const { return Info() + kInfoSize + kEntrySize * entries_; }

  RAMReference cache_;
  uint32_t entries_;
  Address extra_;
};

RAMReference AccessSemaphore(RAMReference self) { return RAMReference(Field(self, kSemaphoreField)); }

// Runs the body with the cache's semaphore held.
template <class Body>
auto Serialised(RAMReference self, Body&& body) {
  // The body's own locals, its proxy among them, are gone before `releaser` runs, so the table is
  // closed before the semaphore is given up. The release also happens when the body throws.
  // Without a semaphore object the body simply runs.
  const RAMReference semaphore = AccessSemaphore(self);
  const bool held = Object_HasObject(semaphore.Value());
  if (held) Semaphore_Access(semaphore);
  struct Releaser {
    RAMReference semaphore;
    bool held;
    ~Releaser() {
      if (held) Semaphore_Release(semaphore);
    }
  } releaser{semaphore, held};
  return body();
}

void Destroy(uint32_t value) {
  // Zero is accepted because Delete answers 0 for an entry still in use.
  if (value != 0 && Object_HasObject(value)) Intrinsic(kDestroyIntrinsic, value);
}
void DestroyAll(const std::vector<uint32_t>& values) {
  for (uint32_t value : values) Destroy(value);
}

void SetEntryIndex(RAMReference value, uint32_t index) {
  if (Object_HasObject(value.Value())) ObjectMethod(value.Value(), kSetCachableCacheEntryOperation, Arguments(index));
}

// A value the cache holds may be taken back when memory runs low (after
// the cache is asked); a block already purgeable keeps its level.
void MakePurgeable(RAMReference value) {
  if (!Object_HasObject(value.Value())) return;
  const CommonHeader header = CommonHeader::OfData(PeekFlavor(value));
  if (header.PurgeLevel() == kNotPurgeable) header.SetPurgeableBlock(true);
}

// Empties the cache in batches; in-use values are kept unless `destroyInUse`.
void ClearAll(RAMReference self, bool destroyInUse) {
  // Kept across batches so that each round goes on from the slot where the last one stopped.
  uint32_t slot = 0;
  for (;;) {
    std::vector<uint32_t> batch;
    bool more = false;
    {
      CacheProxy proxy(self);
      if (destroyInUse) {
        for (uint32_t i = 1; i <= proxy.Entries() && batch.size() < kBatch; ++i) {
          if (proxy.LockCount(i) == 0 || proxy.Value(i) == 0) continue;
          Report("Attempting to delete a locked Cache entry");
          // An entry already deleted while in use has key 0 and is in no chain. None of the locked
          // entries is in the recency list, so no unlinking is needed there.
          if (proxy.Key(i) != 0) proxy.UnlinkChain(i);
          batch.push_back(proxy.Value(i));
          proxy.PushFree(i);
        }
      }
      for (; slot < proxy.SlotCount() && batch.size() < kBatch; ++slot) {
        while (proxy.SlotHead(slot) != 0 && batch.size() < kBatch) {
          // Delete takes the head out of the chain even when it answers 0 for a value in use, so
          // this loop always moves on.
          const uint32_t value = proxy.Delete(proxy.SlotHead(slot));
          if (value != 0) batch.push_back(value);
        }
        if (batch.size() == kBatch) break;
      }
      // A batch that fills up breaks out before `slot` advances, so the same slot is looked at
      // again next round, even if it was the last one.
      more = slot < proxy.SlotCount();
    }
    DestroyAll(batch);
    if (!more && batch.size() < kBatch) return;
  }
}

}  // namespace

uint32_t Cache_InitialExtraSize(ExtraBehest& behest, const NewCacheParameters* parameters) {
  const uint32_t entries = parameters == nullptr ? 0 : parameters->entryCount;
  const uint32_t lgSlots = parameters == nullptr ? 0 : parameters->lgSlotCount;
  behest.extraIsList = 1;
  behest.clearExtraList = 1;
  behest.clearExtra = 1;
  // Two references for each entry, its key and its value; the info record, links and slots after
  // them are not list elements.
  behest.format.numElements = 2 * entries;
  behest.format.wordsFormat = kOwningListFormat;
  return ExtraSize(entries, lgSlots);
}

void Cache_Init(RAMReference self, const NewCacheParameters* parameters) {
  TAVEL_CHECK(parameters != nullptr);
  const RAMReference semaphore = NewSemaphore(0);
  SetField(self, kSemaphoreField, semaphore.Value());
  InheritedObjectMethod(kCacheClass, self.Value(), kInitOperation, Arguments(0));
  const uint32_t entries = parameters == nullptr ? 0 : parameters->entryCount;
  const uint32_t lgSlots = parameters == nullptr ? 0 : parameters->lgSlotCount;
  TAVEL_CHECK(entries <= kMaxEntries);
  // Keeps the average chain between one and eight entries when the cache is full. With
  // `lgSlotCount` 3 there are 8 slots, and 8 to 64 entries are accepted.
  TAVEL_CHECK((1u << lgSlots) <= entries && entries <= 8 * (1u << lgSlots));
  SetField(self, kLgSlotCountField, lgSlots);
  // Must precede the proxy below, which reads this field to find where the info record starts.
  SetField(self, kEntryCountField, entries);
  {
    CacheProxy proxy(self);
    proxy.SetSlotCount(1u << lgSlots);
    proxy.SetFirstFree(0);
    // Pushing from the highest number down leaves entry 1 on top, so entries are first handed out
    // as 1, 2, 3 and so on.
    for (uint32_t i = entries; i >= 1; --i) proxy.PushFree(i);
    proxy.SetLruFirst(0);
    proxy.SetLruLast(0);
    for (uint32_t slot = 0; slot < proxy.SlotCount(); ++slot) proxy.SetSlotHead(slot, 0);
    for (uint32_t i = 1; i <= entries; ++i) {
      proxy.SetPrev(i, 0);
      proxy.SetLruNext(i, 0);
      proxy.SetLruPrev(i, 0);
    }
  }
  Semaphore_Release(semaphore);
}

// The cache takes over `value` in every case: it is either stored or destroyed here, so the caller
// must not destroy it when no entry was available.
void Cache_NewCacheEntry(RAMReference self, RAMReference key, uint32_t subkey, RAMReference value) {
  if (key.IsNil()) {  // nil keys are never found: the value would only be lost in the table
    Destroy(value.Value());
    return;
  }
  const uint32_t index = Serialised(self, [&]() -> uint32_t {
    std::vector<uint32_t> doomed;
    uint32_t i = 0;
    {
      CacheProxy proxy(self);
      // The old entry goes before one is popped, so its place can be reused at once. If it is in
      // use, its value lives on until the last release and 0 is put in `doomed`.
      if (const uint32_t old = proxy.Find(key.Value(), subkey); old != 0) doomed.push_back(proxy.Delete(old));
      i = proxy.PopFree();
      if (i == 0 && proxy.LruLast() != 0) {  // evict the least recently used entry not in use
        // The recency list holds only entries not in use, so this deletion really frees an entry
        // and the second pop succeeds.
        doomed.push_back(proxy.Delete(proxy.LruLast()));
        i = proxy.PopFree();
      }
      if (i != 0) {
        proxy.SetKey(i, key.Value());
        proxy.SetValue(i, value.Value());
        proxy.SetSubkey(i, subkey);
        proxy.SetLockCount(i, 0);
        proxy.LinkChain(i);
        proxy.LinkFront(i);
      }
    }
    for (uint32_t old : doomed) Destroy(old);
    return i;
  });
  if (index == 0) {  // every entry in use
    Destroy(value.Value());
    return;
  }
  SetEntryIndex(value, index);
  MakePurgeable(value);
}

// A value found is in use until it is given back, once for each successful call. Two lookups leave
// a lock count of 2, and only the second release makes the entry evictable again.
RAMReference Cache_GetCacheEntry(RAMReference self, RAMReference key, uint32_t subkey) {
  return Serialised(self, [&]() -> RAMReference {
    CacheProxy proxy(self);
    const uint32_t i = key.IsNil() ? 0 : proxy.Find(key.Value(), subkey);
    if (i == 0) return nilObject;
    proxy.SetLockCount(i, proxy.LockCount(i) + 1);
    // Only the step from 0 to 1 leaves the recency list; on later lookups the entry is no longer
    // in it.
    if (proxy.LockCount(i) == 1) proxy.UnlinkRecency(i);
    return RAMReference(proxy.Value(i));
  });
}

// The entry is found from the index the value carries; the key and subkey are ignored. This still
// works after a flush has cleared the entry's key.
void Cache_ReleaseCacheEntry(RAMReference self, RAMReference, uint32_t, RAMReference value) {
  if (!Object_HasObject(value.Value())) return;
  const uint32_t index = uint32_t(ObjectMethod(value.Value(), kCachableCacheEntryOperation));
  const uint32_t doomed = Serialised(self, [&]() -> uint32_t {
    CacheProxy proxy(self);
    // The index is believed only if it is in range, its entry holds this very value and that entry
    // is in use. Otherwise nothing is changed.
    if (!proxy.Valid(index) || proxy.Value(index) != value.Value() || proxy.LockCount(index) == 0) {
      Report("Unbalanced ReleaseCacheEntry call");
      return 0;
    }
    proxy.SetLockCount(index, proxy.LockCount(index) - 1);
    if (proxy.LockCount(index) != 0) return 0;
    if (proxy.Key(index) == 0) {  // deleted while in use: its last use ends now
      proxy.PushFree(index);
      return value.Value();
    }
    // An entry returns at the front on its last release, so recency is counted from the end of use
    // and not from the lookup.
    proxy.LinkFront(index);
    return 0;
  });
  if (doomed != 0) {
    // The index is cleared while the value still exists, since it is set through the value's own
    // accessor.
    SetEntryIndex(value, 0);
    Destroy(doomed);
  }
}

void Cache_FlushByKey(RAMReference self, RAMReference key) {
  if (key.IsNil()) return;
  Serialised(self, [&] {
    for (;;) {
      std::vector<uint32_t> batch;
      bool more = false;
      {
        CacheProxy proxy(self);
        uint32_t i = proxy.SlotHead(proxy.SlotOf(key.Value()));
        while (i != 0) {
          // Read before Delete, which clears this link or reuses it for the free list.
          const uint32_t next = proxy.Next(i);
          if (proxy.Key(i) == key.Value()) {
            // A full batch closes the table so its values can be destroyed, then the walk starts
            // again from the slot head. Entries already deleted have left the chain, so each round
            // has fewer to do.
            if (batch.size() == kBatch) {
              more = true;
              break;
            }
            const uint32_t value = proxy.Delete(i);
            if (value != 0) batch.push_back(value);
          }
          i = next;
        }
      }
      DestroyAll(batch);
      if (!more) return 0;
    }
  });
}

void Cache_FlushByKeyAndSubkey(RAMReference self, RAMReference key, uint32_t subkey) {
  if (key.IsNil()) return;
  Serialised(self, [&] {
    uint32_t value = 0;
    {
      CacheProxy proxy(self);
      if (const uint32_t i = proxy.Find(key.Value(), subkey); i != 0) value = proxy.Delete(i);
    }
    Destroy(value);
    return 0;
  });
}

void Cache_Clear(RAMReference self) {
  Serialised(self, [&] {
    ClearAll(self, false);
    return 0;
  });
}

void Cache_Finalize(RAMReference self) {
  Serialised(self, [&] {
    // Values still in use are destroyed too, because the table that would track their release is
    // going away.
    ClearAll(self, true);
    return 0;
  });
  InheritedObjectMethod(kCacheClass, self.Value(), kFinalizeOperation);
}

// Answers true only when the value's entry was freed. The value itself is not destroyed here, only
// detached from the table with its index set to 0.
bool Cache_Purging(RAMReference self, RAMReference value) {
  const RAMReference semaphore = AccessSemaphore(self);
  // Refuses at once instead of waiting for the semaphore, so a purge asked for in the middle of a
  // cache operation leaves the table alone.
  if (Object_HasObject(semaphore.Value()) && Semaphore_Accessed(semaphore)) return false;
  if (!Object_HasObject(value.Value())) return false;
  const uint32_t index = uint32_t(ObjectMethod(value.Value(), kCachableCacheEntryOperation));
  bool freed = false;
  {
    CacheProxy proxy(self);
    if (proxy.Valid(index) && proxy.Value(index) == value.Value()) {
      // An entry in use is kept, and that includes one already deleted, whose key is 0.
      if (proxy.LockCount(index) == 0 && proxy.Key(index) != 0) {
        proxy.UnlinkChain(index);
        proxy.UnlinkRecency(index);
        proxy.PushFree(index);
        freed = true;
      }
    } else {
      Report("Calling Purging on an object that claims to be in a Cache but isn't");
    }
  }
  if (freed) SetEntryIndex(value, 0);
  return freed;
}

// Rebuilds the chains after keys have changed number, since the slot depends on the number. With 8
// slots, a key going from 0x128 to 0x130 moves from slot 5 to slot 6. The recency list links entry
// indexes and needs no change.
void Cache_FinishRenumbering(RAMReference self) {
  Serialised(self, [&] {
    CacheProxy proxy(self);
    for (uint32_t slot = 0; slot < proxy.SlotCount(); ++slot) proxy.SetSlotHead(slot, 0);
    // Free entries must be skipped because their `Next` holds the free list, and entries deleted
    // while in use because they belong to no chain.
    for (uint32_t i = 1; i <= proxy.Entries(); ++i)
      if (proxy.Value(i) != 0 && proxy.Key(i) != 0) proxy.LinkChain(i);
    return 0;
  });
}

void InstallCacheRoutines() {
  using native_routine_table::A;
  using native_routine_table::Ref;
  using native_routine_table::W;
  using SystemRoutineCode::CacheCode;
  // Each adapter unpacks the receiver and argument words for one routine; those without a result
  // answer 0. The code numbers here and in the name table below must stay paired.
  static const native_routine_table::Routine routines[] = {
      {CacheCode(0), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Cache_Purging(Ref(s), Ref(a.words[0])); }},
      {CacheCode(1),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         Cache_FlushByKey(Ref(s), Ref(a.words[0]));
         return 0;
       }},
      {CacheCode(2),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         Cache_ReleaseCacheEntry(Ref(s), Ref(a.words[0]), W(a.words[1]), Ref(a.words[2]));
         return 0;
       }},
      {CacheCode(3),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         Cache_NewCacheEntry(Ref(s), Ref(a.words[0]), W(a.words[1]), Ref(a.words[2]));
         return 0;
       }},
      {CacheCode(4),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         return Cache_GetCacheEntry(Ref(s), Ref(a.words[0]), W(a.words[1])).Value();
       }},
      {CacheCode(5),
       [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
         Cache_Clear(Ref(s));
         return 0;
       }},
      {CacheCode(6),
       [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
         Cache_FinishRenumbering(Ref(s));
         return 0;
       }},
      {CacheCode(7),
       [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
         Cache_Finalize(Ref(s));
         return 0;
       }},
      {CacheCode(8),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         Cache_Init(Ref(s), reinterpret_cast<const NewCacheParameters*>(a.words[0]));
         return 0;
       }},
      {CacheCode(9),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         Cache_FlushByKeyAndSubkey(Ref(s), Ref(a.words[0]), W(a.words[1]));
         return 0;
       }},
      {CacheCode(10),  // InitialExtraSize (class operation)
       [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
         return Cache_InitialExtraSize(*reinterpret_cast<ExtraBehest*>(a.words[0]),
                                       reinterpret_cast<const NewCacheParameters*>(a.words[1]));
       }},
  };
  native_routine_table::RegisterSystemRoutines(routines);
  // The names the system image binds these routines by.
  static const native_routine_table::RoutineName names[] = {
      {"Cache_Purging", CacheCode(0)},       {"Cache_FlushByKey", CacheCode(1)},
      {"Cache_ReleaseCacheEntry", CacheCode(2)}, {"Cache_NewCacheEntry", CacheCode(3)},
      {"Cache_GetCacheEntry", CacheCode(4)}, {"Cache_Clear", CacheCode(5)},
      {"Cache_FinishRenumbering", CacheCode(6)},
      {"Cache_Finalize", CacheCode(7)},      {"Cache_Init", CacheCode(8)},
      {"Cache_FlushByKeyAndSubkey", CacheCode(9)}, {"Cache_InitialExtraSize", CacheCode(10)},
  };
  native_routine_table::RegisterRoutineNames(names);
}
