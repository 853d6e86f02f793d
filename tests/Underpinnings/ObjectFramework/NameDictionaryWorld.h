// The persistent-cluster world with names: its persistent cluster keeps a
// name dictionary, object clusters with one can be made, and a stand-in text class
// (its extra data is its characters, two bytes each, high byte first) with
// the operations and intrinsics the text heap asks of texts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "PersistentClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ClosedObjectHashTable.h"
#include "Underpinnings/Kernel/ClosedShadowedHashTable.h"
#include "Underpinnings/Kernel/TextHeap.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectNameDictionary.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace name_test {

using namespace persistent_test;

inline constexpr ClassNumber kTextClass{1395};

// The routines registered for the text class are static functions without an object to work on, so
// they reach the world through gTextWorld. Only one such world can therefore be in use at a time.
class NameDictionaryWorld : public PersistentClusterWorld {
 public:
  NameDictionaryWorld() {
    gTextWorld = this;
    // The first two routines are reached as operations of the text class, the last two through the
    // intrinsic list below; each code must match the one registered here.
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4320), &TextLength);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4321), &HasCharacters);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4322), &CopyTextRangeToBuffer);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4323), &NewTextFromCharacters);
    world.classes.DefineClass(kTextClass, {.precedence = {1},
                                           .operations = {NativeEntry(0xfe7, SystemCode(4321)),
                                                          NativeEntry(0x102e, SystemCode(4320))}});
    // With no fixed words, a text's extra data is nothing but characters, and its extra size gives
    // the length directly.
    world.SetFixedWords(kTextClass, 0);
    IntrinsicList().SetEntry(kCopyTextRangeToBufferIntrinsic.Value(), {SystemCode(4322), 0});
    IntrinsicList().SetEntry(kNewTextFromCharactersIntrinsic.Value(), {SystemCode(4323), 0});
    world.SetFixedWords(kObjectClusterClass, ObjectClusterFields::size / 4);
    // The world's cluster is given its dictionary by a second Init, which
    // makes only what is missing; the reboot below then covers it.
    NewPersistentClusterParameters parameters = Parameters();
    parameters.object.createNameDictionary = 1;
    // The parameters travel as a host pointer in an argument word, so they must stay alive until
    // the call returns.
    ObjectMethod(cluster.Value(), kInitOperation, Arguments(reinterpret_cast<ArgumentWord>(&parameters)));
    named = cluster;
  }
  ~NameDictionaryWorld() { gTextWorld = nullptr; }

  // Makes a further object cluster from the world's roster, without sharing tables. A nil result
  // fails the test but is still returned, as EXPECT_FALSE does not stop the caller.
  RAMReference NewNamedObjectCluster(uint8_t createNameDictionary = 1) {
    NewObjectClusterParameters parameters{.block = {.sourceRoster = world.roster.GetAddress()},
                                          .createNameDictionary = createNameDictionary,
                                          .createSharingTables = 0};
    RAMReference c(uint32_t(ClassMethod(kObjectClusterClass, kNewClusterClassOperation,
                                        Arguments(world.heap.GetAddress().Value(), &parameters))));
    EXPECT_FALSE(c.IsNil());
    return c;
  }
  static RAMReference Dictionary(RAMReference c) { return ObjectClusterFields(c).NameDictionary(); }

  // A text of the stand-in class holding the characters of `s`.
  RAMReference Text(const std::string& s) {
    // Two bytes per character: "ab" is stored as 00 61 00 62. An empty string gives a text without
    // extra data, for which HasCharacters answers 0.
    RAMReference text = world.AddObject(plain, uint32_t(2 * s.size()), kTextClass);
    Address extra = Object_PeekExtra(text);
    for (size_t i = 0; i < s.size(); ++i) {
      Board::Store8(extra + uint32_t(2 * i), 0);
      Board::Store8(extra + uint32_t(2 * i + 1), uint8_t(s[i]));
    }
    return text;
  }
  // The characters of a text, "<nil>" for nil.
  static std::string String(RAMReference text) {
    // Keeps a missing name apart from an empty text, which yields "".
    if (text.IsNil()) return "<nil>";
    std::string s;
    Address extra = Object_PeekExtra(text);
    // Takes the low byte of each pair, which undoes Text. Testing i + 1 keeps the read inside the
    // extra data even when its size is 0 or odd.
    for (uint32_t i = 0; i + 1 < Object_ExtraSize(text); i += 2) s.push_back(char(Board::Load8(extra + i + 1)));
    return s;
  }

  // Makes a new text at each call, so a test that must not create objects at that point makes its
  // texts beforehand and sends the operation itself.
  void SetName(RAMReference c, RAMReference object, const std::string& name) {
    ObjectMethod(c.Value(), kSetObjectNameOperation, Arguments(object.Value(), Text(name).Value()));
  }
  static std::string Name(RAMReference c, RAMReference object) {
    return String(RAMReference(uint32_t(ObjectMethod(c.Value(), kObjectNameOperation, Arguments(object.Value())))));
  }
  // Differs from Name only in the operation sent; comparing the two shows whether a change of name
  // is still uncommitted.
  static std::string CommittedName(RAMReference c, RAMReference object) {
    return String(
        RAMReference(uint32_t(ObjectMethod(c.Value(), kCommittedObjectNameOperation, Arguments(object.Value())))));
  }

  // Every live entry of a dictionary's table is found again where it lies.
  static void ExpectEntriesFindable(RAMReference dictionary) {
    RAMReference table = ObjectNameDictionary_HashTable(dictionary);
    // The two kinds of table have their own lookup, so the table's class decides which one is
    // called.
    bool shadowed = Object_ClassNumberOfObject(table) == kClosedShadowedHashTableClass;
    for (uint32_t i = 0; i < TableSize(table); ++i) {
      DoubleWord entry = SlotAt(table, i);
      // Slots without a live entry, and those with key 0, hold nothing to look up.
      if (!HashTableEntry::IsLive(entry.word1) || HashTableEntry::Key(entry.word1) == 0) continue;
      uint32_t key = HashTableEntry::Key(entry.word1);
      // The entry's own generation bit goes into the shadowed lookup, so that the search is for
      // this entry's generation of the key.
      bool latest = (entry.word1 & HashTableEntry::kLatestGenerationBit) != 0;
      int32_t found = shadowed ? ClosedShadowedHashTable_LookUpEntryWithGenerations(table, key, false, latest)
                               : ClosedObjectHashTable_LookUpEntry(table, key, false);
      // The index must match, not just the key: a live entry that the lookup misses, or for which
      // it stops at another slot, fails here.
      EXPECT_EQ(found, int32_t(i)) << "hash table lookup problem";
    }
  }

  // The same reference as cluster, set once its second Init has returned.
  RAMReference named;

 private:
  static inline NameDictionaryWorld* gTextWorld = nullptr;

  static ArgumentWord TextLength(ArgumentWord text, const ArgumentWords&, uint32_t) {
    // Counts characters, not bytes: 6 bytes of extra data make a length of 3.
    return Object_ExtraSize(RAMReference(uint32_t(text))) / 2;
  }
  static ArgumentWord HasCharacters(ArgumentWord text, const ArgumentWords&, uint32_t) {
    return Object_ExtraSize(RAMReference(uint32_t(text))) != 0;
  }
  // Both arguments are host pointers, while the text is a reference into simulated memory, hence
  // the byte-by-byte load.
  static ArgumentWord CopyTextRangeToBuffer(ArgumentWord text, const ArgumentWords& a, uint32_t) {
    auto* range = reinterpret_cast<TextRange*>(a.words[0]);
    auto* buffer = reinterpret_cast<uint8_t*>(a.words[1]);
    Address extra = Object_PeekExtra(RAMReference(uint32_t(text)));
    // Start and length count characters, so both are doubled: start 1 and length 2 copy bytes 2 to
    // 5. The range must lie within the text, and the buffer must hold twice its length.
    for (uint32_t i = 0; i < 2 * range->length; ++i)
      buffer[i] = Board::Load8(extra + 2 * range->start + i);
    return 0;
  }
  // The first argument is here the host buffer rather than a text, and the first word is the
  // number of characters.
  static ArgumentWord NewTextFromCharacters(ArgumentWord buffer, const ArgumentWords& a, uint32_t) {
    uint32_t count = uint32_t(a.words[0]);
    RAMReference text = gTextWorld->world.AddObject(gTextWorld->plain, 2 * count, kTextClass);
    Address extra = Object_PeekExtra(text);
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffer);
    // The bytes are kept in the order in which CopyTextRangeToBuffer delivers them, so a text
    // copied out and made anew has the same characters.
    for (uint32_t i = 0; i < 2 * count; ++i) Board::Store8(extra + i, bytes[i]);
    return text.Value();
  }
};

}  // namespace name_test
