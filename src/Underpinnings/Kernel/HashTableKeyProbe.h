// The keyed walk's probe along a chain, without a send per entry for the
// tables whose keys the system's own routines hash, read and compare.
//
// A keyed walk hashes the key and, for each entry of the key's chain, reads
// the entry and asks whether the key matches it, every step sent to the
// table so that a subclass can store or compare its keys as it likes. When
// the table's class answers those operations with the system's routines
// (keys as the entry's first word in the entries list, or an object key in
// the side list of an ObjectKeyHashTable whose side list answers At with
// ObjectList's), the probe does what those routines do itself: the same
// hash, the entry's header and key word read where the routines read them,
// the same word compare. Any other class, a receiver reached through an
// indexical, or pending run-soon work (which the next send runs) takes the
// sends. A rehash reads its entries through the probe in the same way.
//
// What a class answers is looked up by the dispatcher's own search and
// kept per class for the dispatch epoch, so that a patch, a change of the
// class list or of a method list finds it again.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

class HashTableKeyProbe {
 public:
  enum class Shape : uint8_t { kSent, kFirstWord, kObjectKey };

  // The probe of a table (its class's shape in this epoch).
  explicit HashTableKeyProbe(RAMReference table);

  // True while the probe may stand in for the sends.
  bool Applies() const;
  // ComputeHashFromKey of the key bytes.
  uint32_t Hash(const uint8_t* key) const;
  // Entry `index`'s deleted flag and link, as ReadHashEntryAt answers them,
  // and whether its key word equals `keyWord`.
  bool KeyMatches(uint32_t index, uint32_t keyWord, bool& deleted, uint32_t& link);
  // ReadHashEntryAt of entry `index`, whose key KeyMatches found to be
  // `keyWord`, into the buffer.
  void Read(uint32_t index, uint32_t keyWord, uint8_t* buffer);
  // ReadHashEntryAt of entry `index` whole, as a rehash reads each entry:
  // its deleted flag and link, and its bytes into the buffer. False, with
  // nothing read, for a key that At would make usable from ROM (the sends
  // read that entry).
  bool ReadEntry(uint32_t index, uint8_t* buffer, uint32_t& link, bool& deleted);
  // Where the lists' words lie is taken once and kept while nothing but the
  // probe runs: after a callback (which may change the table, even give it
  // other lists) it is taken again, and the lists are read again too.
  void Forget() { placed_ = listsKnown_ = false; }

  Shape TableShape() const { return shape_; }

  // FindMatchingHashEntry whole. For a table whose class also answers
  // EachMatchingHashEntry and FastHashEntryAccess with the system's
  // routines, the probe walks the key's chain itself: the first live entry
  // whose key matches is copied to `out` (the table's entry size), as the
  // sent walk copies it, and nothing is copied when none does. Where the
  // sends must do it (also when the chain holds a ROM key, which At makes
  // usable), `sent` walks through them. Answers the operation's result (0).
  using SentFind = void (*)(RAMReference table, const uint8_t* key, uint8_t* out);
  static ArgumentWord FindMatching(RAMReference table, const uint8_t* key, uint8_t* out, SentFind sent);

 private:
  // The find keeps where a table's heads and lists lie between finds, and
  // believes it only while the table, its lists and their locators and
  // block headers read as they did (no block moved or grew, no class or
  // kind changed) in the same dispatch epoch.
  void KeepPlacing() const;
  // The probe's find without a kept placing, which it then keeps: false,
  // having changed nothing, when the sends must do it.
  [[gnu::noinline]] static bool FindAndKeep(RAMReference table, const uint8_t* key, uint8_t* out);

  HashTableKeyProbe(RAMReference table, Shape shape);
  void Take(Shape shape);
  void Place();
  // ObjectList_At of the side list, from the placed words.
  uint32_t KeyWordAt(uint32_t index) const;

  RAMReference table_;
  Shape shape_ = Shape::kSent;
  uint64_t epochKey_ = 0;  // the epoch the shape was found in | the class
  bool placed_ = false;
  bool listsKnown_ = false;  // entriesList_ and side_ as the constructor read them
  RAMReference entriesList_;
  Address entries_;        // entry 1's header word
  Address entriesHeader_;  // the entries list's header word, nil for an unmarked list
  uint32_t stride_ = 0;
  RAMReference side_;
  Address sideWords_;      // the side list's element 1, nil for an unmarked list
  uint32_t sideCount_ = 0;
};
