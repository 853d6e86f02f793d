#include "Tools/CommonTools/Shared/NameHashIndex.h"

#include <cstring>

namespace {

constexpr uint32_t kFirstCapacity = 16;

}  // namespace

HashedName::HashedName(const char* name) : name(name), hash(NameHashIndex::hashOf(name)) {}

NameHashIndex::~NameHashIndex() { clear(); }

// Eight bytes of the name at a time, each mixed in by a multiplication,
// and the sum folded by the finishing steps of a well-mixing 64-bit hash,
// so that the low bits that pick a slot depend on every byte. The last one
// to seven bytes are read as two overlapping words (or three single bytes)
// rather than one by one.
uint32_t NameHashIndex::hashOf(const char* name) {
  size_t length = std::strlen(name);
  uint64_t hash = 0x9E3779B97F4A7C15u ^ length;
  for (; length >= 8; name += 8, length -= 8) {
    uint64_t word;
    std::memcpy(&word, name, 8);
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDu;
    hash ^= hash >> 29;
  }
  uint64_t tail = 0;
  if (length >= 4) {
    uint32_t low;
    uint32_t high;
    std::memcpy(&low, name, 4);
    std::memcpy(&high, name + length - 4, 4);
    tail = low | static_cast<uint64_t>(high) << 32;
  } else if (length > 0) {
    auto byteAt = [&](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(name[i])); };
    tail = byteAt(0) | byteAt(length / 2) << 8 | byteAt(length - 1) << 16;
  }
  hash = (hash ^ tail) * 0xC4CEB9FE1A85EC53u;
  hash ^= hash >> 32;
  hash *= 0xFF51AFD7ED558CCDu;
  hash ^= hash >> 29;
  return static_cast<uint32_t>(hash);
}

// The slot holding the name, or the empty slot where it would go (linear
// probing over the hashes alone; the table is never more than three
// quarters full).
uint32_t NameHashIndex::slotOf(const HashedName& key) const {
  uint32_t hash = storedHash(key.hash);
  uint32_t slot = hash & mask;
  for (; hashes[slot]; slot = (slot + 1) & mask)
    if (hashes[slot] == hash && std::strcmp(entries[slot].name, key.name) == 0) break;
  return slot;
}

bool NameHashIndex::add(const HashedName& key, uintptr_t value) {
  if (!hashes || 4 * (used + 1) > 3 * (mask + 1)) grow();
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
