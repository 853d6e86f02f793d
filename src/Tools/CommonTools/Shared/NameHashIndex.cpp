#include "Tools/CommonTools/Shared/NameHashIndex.h"

#include <cstring>

namespace {

constexpr uint32_t kFirstCapacity = 16;

}  // namespace

HashedName::HashedName(const char* name) : name(name), hash(NameHashIndex::hashOf(name)) {}

NameHashIndex::~NameHashIndex() { clear(); }

// FNV-1a over the bytes of the name.
uint32_t NameHashIndex::hashOf(const char* name) {
  uint32_t hash = 2166136261u;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
    hash = (hash ^ *p) * 16777619u;
  return hash;
}

// The slot holding the name, or the empty slot where it would go (linear
// probing; the table is never more than half full).
uint32_t NameHashIndex::slotOf(const HashedName& key) const {
  uint32_t hash = storedHash(key.hash);
  uint32_t slot = hash & mask;
  for (; hashes[slot]; slot = (slot + 1) & mask)
    if (hashes[slot] == hash && std::strcmp(entries[slot].name, key.name) == 0) break;
  return slot;
}

NameHashIndex::Entry* NameHashIndex::find(const HashedName& key) const {
  if (!hashes) return nullptr;
  uint32_t slot = slotOf(key);
  return hashes[slot] ? &entries[slot] : nullptr;
}

bool NameHashIndex::add(const HashedName& key, uintptr_t value) {
  if (!hashes || 2 * (used + 1) > mask + 1) grow();
  uint32_t slot = slotOf(key);
  if (hashes[slot]) return false;
  hashes[slot] = storedHash(key.hash);
  entries[slot] = {key.name, value};
  ++used;
  return true;
}

// Removal closes the gap: each later entry of the probe run that would no
// longer be found moves back into it.
bool NameHashIndex::remove(const HashedName& key) {
  if (!hashes) return false;
  uint32_t gap = slotOf(key);
  if (!hashes[gap]) return false;
  for (uint32_t slot = (gap + 1) & mask; hashes[slot]; slot = (slot + 1) & mask) {
    uint32_t home = hashes[slot] & mask;
    // The entry stays when its home lies cyclically in (gap, slot].
    bool staysPut = gap <= slot ? (gap < home && home <= slot) : (gap < home || home <= slot);
    if (staysPut) continue;
    hashes[gap] = hashes[slot];
    entries[gap] = entries[slot];
    gap = slot;
  }
  hashes[gap] = 0;
  --used;
  return true;
}

void NameHashIndex::clear() {
  delete[] hashes;
  delete[] entries;
  hashes = nullptr;
  entries = nullptr;
  mask = 0;
  used = 0;
}

void NameHashIndex::grow() {
  uint32_t* oldHashes = hashes;
  Entry* oldEntries = entries;
  uint32_t oldCapacity = hashes ? mask + 1 : 0;
  uint32_t capacity = oldCapacity ? 2 * oldCapacity : kFirstCapacity;
  hashes = new uint32_t[capacity]();
  entries = new Entry[capacity];
  mask = capacity - 1;
  for (uint32_t i = 0; i < oldCapacity; ++i) {
    if (!oldHashes[i]) continue;
    uint32_t slot = oldHashes[i] & mask;
    while (hashes[slot]) slot = (slot + 1) & mask;
    hashes[slot] = oldHashes[i];
    entries[slot] = oldEntries[i];
  }
  delete[] oldHashes;
  delete[] oldEntries;
}
