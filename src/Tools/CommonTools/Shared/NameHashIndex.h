// A hash table from names to values, beside the structures that keep the
// names in their own order (a dictionary's tree, a class's member lists):
// it answers "which value has this name" in one probe where those would
// compare names along a path or a list. Names are compared byte for byte.
// The index points at the names it is given and never copies them; a
// name's hash is computed once by the caller and handed in, so that a
// search that asks many tables for one name hashes it once.
#pragma once

#include <cstdint>
#include <cstring>

// A name with its hash, as every query takes it.
struct HashedName {
  explicit HashedName(const char* name);
  const char* name;
  uint32_t hash;
};

class NameHashIndex {
 public:
  struct Entry {
    const char* name;
    uintptr_t value;
  };

  NameHashIndex() = default;
  ~NameHashIndex();
  NameHashIndex(const NameHashIndex&) = delete;
  NameHashIndex& operator=(const NameHashIndex&) = delete;

  static uint32_t hashOf(const char* name);

  // Null when the name is absent. The entry's name pointer may be replaced
  // by another pointer to the same characters. Inline: most searches of the
  // tools end here, many of them at the first empty slot.
  Entry* find(const HashedName& key) const {
    if (!hashes) return nullptr;
    uint32_t hash = storedHash(key.hash);
    for (uint32_t slot = hash & mask; hashes[slot]; slot = (slot + 1) & mask)
      if (hashes[slot] == hash && std::strcmp(entries[slot].name, key.name) == 0) return &entries[slot];
    return nullptr;
  }
  // False, and nothing changed, when the name is present.
  bool add(const HashedName& key, uintptr_t value);
  bool remove(const HashedName& key);
  void clear();
  uint32_t count() const { return used; }

 private:
  // A stored hash is never 0, the mark of an empty slot.
  static uint32_t storedHash(uint32_t hash) { return hash ? hash : 1; }
  uint32_t slotOf(const HashedName& key) const;
  void grow();

  // The probes read only the hashes, a quarter of the bytes of the
  // entries; an entry is read when its hash matches.
  uint32_t* hashes = nullptr;
  Entry* entries = nullptr;
  uint32_t mask = 0;  // capacity - 1; the capacity is a power of two
  uint32_t used = 0;
};
