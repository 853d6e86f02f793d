// Stand-ins for the two hash tables an object cluster keeps its shared
// objects in (their entries kept by the test, in the stored byte order),
// and for the CRC and sharing-state intrinsics and an IsEqual that compares
// a word, for tests that make objects shared in a cluster world.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"

namespace shared_object_tables {

// Routines registered as system code from kCodes upward answer the hash-table operations by
// looking up gTables under the receiver's reference, so the table object itself holds no entries.
// DefineSharedObjectTables links the two, and a test must run it before it sends anything to a
// cluster. The state is global and shared by every test in the program. Tests set gCRCs and
// gShared directly, then read the tables and counters to see what the cluster did.
inline constexpr uint32_t kCodes = 4320;

using Entry = std::vector<uint8_t>;
inline std::map<uint32_t, std::vector<Entry>> gTables;  // by table reference
// An object not entered here has CRC 0.
inline std::map<uint32_t, uint32_t> gCRCs;              // by object
inline std::set<uint32_t> gShared;
inline uint32_t gCRCCalls = 0;
// Counts walks by key only; EachHashEntry leaves it alone.
inline uint32_t gWalks = 0;

// Big-endian whatever the host: 00 C0 FF EE gives 0x00C0FFEE.
inline uint32_t WordAt(const uint8_t* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}
// Twelve bytes hold {object, crc, count}, eight hold {crc, object}.
inline uint32_t EntrySize(uint32_t table) {
  return Object_ClassNumberOfObject(RAMReference(table)) == kObjectKeyHashTableClass ? 12 : 8;
}

// Appends without looking for the key, so entries of equal CRC stay side by side in the order they
// were added.
inline ArgumentWord AddHashEntry(ArgumentWord table, const ArgumentWords& a, uint32_t) {
  const uint8_t* entry = HostPointer<const uint8_t*>(a.words[0]);
  gTables[uint32_t(table)].emplace_back(entry, entry + EntrySize(uint32_t(table)));
  return gTables[uint32_t(table)].size();
}
// The result is 0 for a hit and a miss alike. On a miss the caller's buffer keeps what it held.
inline ArgumentWord FindMatchingHashEntry(ArgumentWord table, const ArgumentWords& a, uint32_t) {
  uint32_t key = WordAt(HostPointer<const uint8_t*>(a.words[0]));
  for (const Entry& e : gTables[uint32_t(table)])
    if (WordAt(e.data()) == key) {
      std::copy(e.begin(), e.end(), reinterpret_cast<uint8_t*>(a.words[1]));
      break;
    }
  return 0;
}
// The callback's result steers the walk: bit 0 goes on, bit 1 deletes the entry if modify is set.
// So 3 deletes and continues, while 2 deletes and stops with 0.
inline ArgumentWord EachMatchingHashEntry(ArgumentWord table, const ArgumentWords& a, uint32_t) {
  ++gWalks;
  uint32_t key = WordAt(HostPointer<const uint8_t*>(a.words[0]));
  bool modify = a.words[1] != 0;
  auto function = reinterpret_cast<HashEntryFunction>(a.words[3]);
  auto& entries = gTables[uint32_t(table)];
  for (size_t i = 0; i < entries.size();) {
    if (WordAt(entries[i].data()) != key) {
      ++i;
      continue;
    }
    // The callback gets a copy, so its changes reach the table only through the write-back under
    // modify.
    Entry copy = entries[i];
    uint32_t result = function(uint32_t(i + 1), HashEntryAccess(copy.data()), reinterpret_cast<void*>(a.words[4]));
    if (modify) entries[i] = copy;
    // After an erase the next entry has moved to position i, so i must not advance or that entry
    // would be skipped.
    if ((result & 2) != 0 && modify)
      entries.erase(entries.begin() + long(i));
    else
      ++i;
    if ((result & 1) == 0) return 0;
  }
  return 1;
}
inline ArgumentWord EachHashEntry(ArgumentWord table, const ArgumentWords& a, uint32_t) {
  auto function = reinterpret_cast<HashEntryFunction>(a.words[1]);
  // Walks a snapshot, so a callback may add or remove entries in the table; changes it makes to an
  // entry's bytes are lost.
  auto entries = gTables[uint32_t(table)];
  for (size_t i = 0; i < entries.size(); ++i)
    if ((function(uint32_t(i + 1), HashEntryAccess(entries[i].data()), reinterpret_cast<void*>(a.words[2])) & 1) == 0)
      return 0;
  return 1;
}
// Removes just the first entry with the key.
inline ArgumentWord RemoveHashEntryForKey(ArgumentWord table, const ArgumentWords& a, uint32_t) {
  uint32_t key = WordAt(HostPointer<const uint8_t*>(a.words[0]));
  auto& entries = gTables[uint32_t(table)];
  for (auto it = entries.begin(); it != entries.end(); ++it)
    if (WordAt(it->data()) == key) {
      entries.erase(it);
      break;
    }
  return 0;
}
inline ArgumentWord ComputeFullCRC(ArgumentWord object, const ArgumentWords&, uint32_t) {
  ++gCRCCalls;
  return gCRCs[uint32_t(object)];
}
inline ArgumentWord SharedState(ArgumentWord object, const ArgumentWords&, uint32_t) {
  return gShared.contains(uint32_t(object)) ? kObjectIsShared : 0;
}
inline ArgumentWord IsEqual(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  auto word = [](ArgumentWord o) { return Board::Load32(Locator::Of(RAMReference(uint32_t(o))).BlockPointer()); };
  return word(self) == word(a.words[0]);
}

inline CodeWord StandInCode(uint32_t i) { return SystemCode(kCodes + i); }

// Forgets the stand-ins' entries and counts, enters their routines (the
// CRC's is code 4, the sharing state's 5 and IsEqual's 6) and gives both
// hash-table classes the stand-in tables.
inline void DefineSharedObjectTables(ClassWorldFixture& classes) {
  gTables.clear();
  gCRCs.clear();
  gShared.clear();
  gCRCCalls = gWalks = 0;
  // The position in this array is the code number used below and by the tests, so new routines go
  // at the end. Code 10 is already taken by a test.
  const NativeRoutine routines[] = {&AddHashEntry, &FindMatchingHashEntry, &EachMatchingHashEntry,
                                    &RemoveHashEntryForKey, &ComputeFullCRC, &SharedState, &IsEqual,
                                    &EachHashEntry};
  for (uint32_t i = 0; i < std::size(routines); ++i) NativeCodeTable::RegisterSystemRoutine(StandInCode(i), routines[i]);
  for (ClassNumber k : {kObjectKeyHashTableClass, kObjectValueHashTableClass})
    classes.DefineClass(k, {.precedence = {1},
                            .operations = {NativeEntry(0xce1, StandInCode(0)), NativeEntry(0xce2, StandInCode(3)),
                                           NativeEntry(0xce4, StandInCode(1)), NativeEntry(0xce5, StandInCode(7)),
                                           NativeEntry(0xce6, StandInCode(2))}});
}

}  // namespace shared_object_tables
