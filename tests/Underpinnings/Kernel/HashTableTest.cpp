#include "Underpinnings/Kernel/HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "ClassWorldFixture/PoweredOnBoard.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

namespace {

template <class... Values>
uint32_t Send(RAMReference object, OperationNumber operation, Values... values) {
  return uint32_t(ObjectMethod(object.Value(), operation, Arguments(values...)));
}
std::vector<uint8_t> Bytes(Address from, uint32_t count) {
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < count; ++i) bytes.push_back(Board::Load8(from + i));
  return bytes;
}

// An entry of the default size: key, then value, in memory order.
struct Entry {
  uint8_t bytes[8];
  Entry(uint32_t key, uint32_t value) {
    StoreEntryWord(bytes, key);
    StoreEntryWord(bytes + 4, value);
  }
  uint32_t Key() const { return LoadEntryWord(bytes); }
  uint32_t Value() const { return LoadEntryWord(bytes + 4); }
};

class HashTableTest : public ::testing::Test {
 protected:
  HashTableTest() {
    world.classes.DefineClass(ClassNumber(600), {.precedence = {1}});  // the exceptions' class
    world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
    world.SetFixedWords(kHashTableClass, HashTableFields::size / 4);
    gCurrentCluster = world.NewCluster();
    iCannotFindIndex = world.classes.World().NewObject(ClassNumber(600), 8);
    iCannotFindElement = world.classes.World().NewObject(ClassNumber(600), 8);
    iCannotUseParameters = world.classes.World().NewObject(ClassNumber(600), 8);
    ClearDebugLog();
  }
  ~HashTableTest() override { DeleteAllVolumeRosters(); }

  RAMReference NewTable(const NewHashTableParameters* parameters = nullptr) {
    // Nil parameters: Init with the defaults.
    return RAMReference(uint32_t(ClassMethod(kHashTableClass, kNewClassOperation, Arguments(HostWord(parameters)))));
  }
  uint32_t Add(RAMReference table, uint32_t key, uint32_t value) {
    Entry entry(key, value);
    return Send(table, kAddHashEntryOperation, HostWord(entry.bytes));
  }
  // The value stored with the key, or `absent`.
  uint32_t Find(RAMReference table, uint32_t key, uint32_t absent = 0xEEEEEEEE) {
    Entry buffer(0xEEEEEEEE, absent);
    uint8_t keyBytes[4];
    StoreEntryWord(keyBytes, key);
    Send(table, kFindMatchingHashEntryOperation, HostWord(keyBytes), HostWord(buffer.bytes));
    return buffer.Value();
  }
  void RemoveOne(RAMReference table, uint32_t key) {
    uint8_t keyBytes[4];
    StoreEntryWord(keyBytes, key);
    Send(table, kRemoveHashEntryForKeyOperation, HostWord(keyBytes));
  }
  void RemoveAll(RAMReference table, uint32_t key) {
    uint8_t keyBytes[4];
    StoreEntryWord(keyBytes, key);
    Send(table, kRemoveHashEntriesForKeyOperation, HostWord(keyBytes));
  }
  RAMReference Entries(RAMReference table) { return RAMReference(Send(table, kHashEntriesOperation)); }
  uint32_t LgCount(RAMReference table) { return ReadWordField(table, HashTableFields::lgCountOffset); }
  uint32_t Heads(RAMReference table) { return Send(table, kCountOperation); }
  uint32_t EntryCount(RAMReference table) { return Send(table, kEntryCountOperation); }

  DebuggerOutputCapture quiet;
  PoweredOnBoard board_;
  ClusterWorld world{ClusterWorld::kLinkedClasses};
};

TEST_F(HashTableTest, ANewTableHasTheDefaultsAndAnEmptyEntriesListNearIt) {
  RAMReference table = NewTable();
  EXPECT_EQ(Heads(table), 16u);
  EXPECT_EQ(LgCount(table), 4u);
  EXPECT_EQ(Send(table, kHashEntrySizeOperation), 8u);
  EXPECT_EQ(ReadHalfwordField(table, HashTableFields::minPercentFullOffset), 25u);
  EXPECT_EQ(ReadHalfwordField(table, HashTableFields::maxPercentFullOffset), 200u);
  EXPECT_EQ(EntryCount(table), 0u);
  RAMReference entries = Entries(table);
  EXPECT_EQ(Send(entries, kStrideOperation), 12u);  // header word + 8 bytes
  EXPECT_EQ(Send(entries, kCountOperation), 0u);
  EXPECT_EQ(Object_Cluster(entries), Object_Cluster(table));

  // Given parameters, zero fields still take the defaults.
  NewHashTableParameters parameters{.entrySize = 12, .initialLgTableSize = 0, .minPercentFull = 10, .maxPercentFull = 0};
  RAMReference other = NewTable(&parameters);
  EXPECT_EQ(Heads(other), 16u);
  EXPECT_EQ(Send(other, kHashEntrySizeOperation), 12u);
  EXPECT_EQ(ReadHalfwordField(other, HashTableFields::minPercentFullOffset), 10u);
  EXPECT_EQ(ReadHalfwordField(other, HashTableFields::maxPercentFullOffset), 200u);
  EXPECT_EQ(Send(Entries(other), kStrideOperation), 16u);
  parameters.initialLgTableSize = 6;
  EXPECT_EQ(Heads(NewTable(&parameters)), 64u);
}

TEST_F(HashTableTest, HeadsEntriesAndTheFreeListAreStoredAsTheLayoutSays) {
  RAMReference table = NewTable();
  RAMReference entries = Entries(table);
  // 0x11 and 0x21 share slot 2 (key AND 15, plus 1).
  EXPECT_EQ(Add(table, 0x11, 0xAABBCCDD), 1u);
  EXPECT_EQ(Add(table, 0x21, 0x01020304), 2u);
  Address heads = Object_PeekExtra(table) - 4;
  Address list = Object_PeekExtra(entries) - 4;
  EXPECT_EQ(Bytes(heads, 12), (std::vector<uint8_t>{0x04, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 2}));
  EXPECT_EQ(Bytes(list, 28), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x02,  // list header: count 2
                                                   0x00, 0x00, 0x00, 0x00,  // entry 1: ends the chain
                                                   0x00, 0x00, 0x00, 0x11, 0xAA, 0xBB, 0xCC, 0xDD,
                                                   0x00, 0x00, 0x00, 0x01,  // entry 2: then entry 1
                                                   0x00, 0x00, 0x00, 0x21, 0x01, 0x02, 0x03, 0x04}));
  RemoveOne(table, 0x21);
  EXPECT_EQ(Bytes(list + 16, 4), (std::vector<uint8_t>{0x80, 0, 0, 0}));  // deleted, free list ends
  EXPECT_EQ(Board::Load32(heads + 8), 1u);
  RemoveOne(table, 0x11);
  EXPECT_EQ(Bytes(list + 4, 4), (std::vector<uint8_t>{0x80, 0, 0, 0x02}));  // deleted, then entry 2
  EXPECT_EQ(Board::Load32(heads + 8), 0u);
  EXPECT_EQ(ReadWordField(table, HashTableFields::firstFreeEntryOffset), 1u);
  EXPECT_EQ(EntryCount(table), 0u);
  // The free list is used from its head: entry 1, then entry 2.
  EXPECT_EQ(Add(table, 0x5, 1), 1u);
  EXPECT_EQ(Add(table, 0x6, 2), 2u);
  EXPECT_EQ(Add(table, 0x7, 3), 3u);
}

TEST_F(HashTableTest, FindAnswersTheLatestEntryOfAKeyAndLeavesTheBufferWhenNoneMatches) {
  RAMReference table = NewTable();
  for (uint32_t key = 0; key < 20; ++key) Add(table, key * 16, key + 100);  // one chain
  Add(table, 3, 7);
  for (uint32_t key = 0; key < 20; ++key) EXPECT_EQ(Find(table, key * 16), key + 100) << key;
  EXPECT_EQ(Find(table, 3), 7u);
  for (uint32_t absent : {1u, 19u * 16 + 1, 0x80000000u}) {
    Entry buffer(0x12345678, 0x9ABCDEF0);
    uint8_t key[4];
    StoreEntryWord(key, absent);
    Send(table, kFindMatchingHashEntryOperation, HostWord(key), HostWord(buffer.bytes));
    EXPECT_EQ(buffer.Key(), 0x12345678u) << absent;
    EXPECT_EQ(buffer.Value(), 0x9ABCDEF0u) << absent;
  }
  Add(table, 3, 8);
  EXPECT_EQ(Find(table, 3), 8u);  // a new entry goes to the front of its chain
}

TEST_F(HashTableTest, RemovingForAKeyTakesOneOrEveryEntryOfIt) {
  struct Case {
    const char* name;
    bool all;
    uint32_t remaining;
  };
  for (Case c : {Case{"RemoveHashEntryForKey", false, 1}, Case{"RemoveHashEntriesForKey", true, 0}}) {
    SCOPED_TRACE(c.name);
    RAMReference table = NewTable();
    Add(table, 9, 1);
    Add(table, 25, 5);  // same chain, other key
    Add(table, 9, 2);
    c.all ? RemoveAll(table, 9) : RemoveOne(table, 9);
    EXPECT_EQ(EntryCount(table), 1 + c.remaining);
    EXPECT_EQ(Find(table, 9, 0), c.all ? 0u : 1u);  // the later entry goes first
    EXPECT_EQ(Find(table, 25), 5u);
  }
}

TEST_F(HashTableTest, TheThirtyThirdAdditionRehashesToSixtyFourHeadsAndTracksTheNewIndex) {
  RAMReference table = NewTable();
  for (uint32_t i = 1; i <= 32; ++i) EXPECT_EQ(Add(table, i, i), i);
  EXPECT_EQ(Heads(table), 16u);  // 200 % is not above the maximum
  // Two holes that a rehash in place takes off the free list but keeps.
  RemoveOne(table, 3);
  RemoveOne(table, 5);
  Send(table, kRehashTableOperation, kKeepHashTableSize, 0);
  EXPECT_EQ(ReadWordField(table, HashTableFields::firstFreeEntryOffset), 0u);
  EXPECT_EQ(Send(Entries(table), kCountOperation), 32u);
  EXPECT_EQ(Add(table, 100, 100), 33u);
  EXPECT_EQ(Add(table, 101, 101), 34u);
  // The 33rd live entry: 206 %, ideal size 6; the holes are dropped.
  uint32_t index = Add(table, 102, 102);
  EXPECT_EQ(Heads(table), 64u);
  EXPECT_EQ(LgCount(table), 6u);
  EXPECT_EQ(index, 33u);
  EXPECT_EQ(Send(Entries(table), kCountOperation), 33u);
  Entry stored(0, 0);
  uint32_t link = 0;
  EXPECT_EQ(Send(table, kReadHashEntryAtOperation, index, HostWord(stored.bytes), HostWord(&link)), 0u);
  EXPECT_EQ(stored.Key(), 102u);
  for (uint32_t key : {1u, 2u, 4u, 6u, 32u, 100u, 101u, 102u}) EXPECT_EQ(Find(table, key), key) << key;
  EXPECT_EQ(Find(table, 3, 0), 0u);
  EXPECT_EQ(FastenedObjects().NRefs(), 0u);
}

TEST_F(HashTableTest, ReadingAnEntryOutsideTheEntriesOrIntoNoBufferReadsNothing) {
  RAMReference table = NewTable();
  for (uint32_t i = 1; i <= 3; ++i) Add(table, i, i);
  Entry stored(7, 7);
  uint32_t link = 99;
  struct Case {
    uint32_t index;
    bool buffer;
  } cases[] = {{0, true}, {4000, true}, {0x7FFFFFFF, true}, {2, false}};
  for (const Case& c : cases) {
    link = 99;
    EXPECT_NE(Send(table, kReadHashEntryAtOperation, c.index, c.buffer ? HostWord(stored.bytes) : 0, HostWord(&link)), 0u)
        << c.index;
    EXPECT_EQ(link, 0u) << c.index;
    EXPECT_EQ(stored.Key(), 7u) << c.index;
  }
  // A real entry still reads.
  EXPECT_EQ(Send(table, kReadHashEntryAtOperation, 2, HostWord(stored.bytes), HostWord(&link)), 0u);
  EXPECT_EQ(stored.Key(), 2u);
}

TEST_F(HashTableTest, ARehashThatMovesEntriesTellsTheTableOfEachMove) {
  // A hash table whose HashEntryIndexChanged is a recording test method.
  constexpr ClassNumber kTracking{1384};
  world.classes.DefineClass(kTracking, {.precedence = {376, 693, 486, 1},
                                        .operations = {NativeEntry(0x9b2, MethodCode<1>())}});
  world.SetFixedWords(kTracking, HashTableFields::size / 4);
  RAMReference table(uint32_t(ClassMethod(kTracking, kNewClassOperation, Arguments(0))));
  for (uint32_t i = 1; i <= 8; ++i) Add(table, i, i);
  RemoveOne(table, 3);
  RemoveOne(table, 5);
  ClassWorldFixture::ClearCalls();
  Send(table, kRehashTableOperation, kKeepHashTableSize, 0);
  EXPECT_TRUE(ClassWorldFixture::Calls().empty());  // in place nothing moves
  Send(table, kRehashTableOperation, 4, 0);
  std::vector<std::pair<uint32_t, uint32_t>> moves;
  for (const RecordedCall& call : ClassWorldFixture::Calls()) {
    moves.emplace_back(uint32_t(call.arguments.words[1]), uint32_t(call.arguments.words[2]));
  }
  EXPECT_EQ(moves, (std::vector<std::pair<uint32_t, uint32_t>>{{4, 3}, {6, 4}, {7, 5}, {8, 6}}));
  EXPECT_EQ(Send(Entries(table), kCountOperation), 6u);
  EXPECT_EQ(EntryCount(table), 6u);
}

TEST_F(HashTableTest, RemovalsBelowTheMinimumShrinkALargeTableButNeverBelowSixteenHeads) {
  NewHashTableParameters large{.entrySize = 0, .initialLgTableSize = 6, .minPercentFull = 0, .maxPercentFull = 0};
  RAMReference table = NewTable(&large);
  for (uint32_t i = 1; i <= 20; ++i) Add(table, i, i);
  EXPECT_EQ(Heads(table), 64u);
  for (uint32_t i = 1; i <= 4; ++i) RemoveOne(table, i);
  EXPECT_EQ(Heads(table), 64u);  // 16 entries: 25 %
  RemoveOne(table, 5);           // 15 entries: 23 %
  EXPECT_EQ(Heads(table), 16u);
  EXPECT_EQ(Send(Entries(table), kCountOperation), 15u);  // the deleted entries are gone
  for (uint32_t i = 6; i <= 20; ++i) EXPECT_EQ(Find(table, i), i) << i;

  RAMReference small = NewTable();
  for (uint32_t i = 1; i <= 10; ++i) Add(small, i, i);
  for (uint32_t i = 1; i <= 10; ++i) RemoveOne(small, i);
  EXPECT_EQ(Heads(small), 16u);
  EXPECT_EQ(Send(Entries(small), kCountOperation), 10u);
}

TEST_F(HashTableTest, AFreedEntryIsReusedAtItsIndex) {
  RAMReference table = NewTable();
  for (uint32_t i = 1; i <= 6; ++i) Add(table, i * 10, i);
  RemoveOne(table, 30);
  EXPECT_EQ(Add(table, 77, 7), 3u);
  EXPECT_EQ(Send(Entries(table), kCountOperation), 6u);
  EXPECT_EQ(Find(table, 77), 7u);
  EXPECT_EQ(Find(table, 30, 0), 0u);
}

TEST_F(HashTableTest, IdealSizesKeepTheLoadBetweenHalfAndFull) {
  struct Case {
    uint32_t entries, lgCount;
  };
  for (Case c : {Case{0, 4}, {15, 4}, {16, 5}, {31, 5}, {32, 6}, {33, 6}, {63, 6}, {64, 7}, {100000, 17}})
    EXPECT_EQ(IdealHashTableLgCount(c.entries), c.lgCount) << c.entries;
}

// Walk callbacks.
struct Visit {
  std::vector<uint32_t> keys;
  uint32_t stopAt = 0xFFFFFFFF;
};
uint32_t Record(uint32_t, HashEntryAccess entry, void* parameters) {
  auto* visit = static_cast<Visit*>(parameters);
  visit->keys.push_back(entry.Word(0));
  return entry.Word(0) == visit->stopAt ? erStop : erContinue;
}
uint32_t AddOneToValue(uint32_t, HashEntryAccess entry, void*) {
  entry.SetWord(4, entry.Word(4) + 1);
  return erContinue;
}
uint32_t RemoveOdd(uint32_t, HashEntryAccess entry, void*) {
  return (entry.Word(4) & 1) != 0 ? erRemoveContinue : erContinue;
}

TEST_F(HashTableTest, WalksVisitLiveEntriesAndStopWhenTheCallbackSays) {
  RAMReference table = NewTable();
  Visit none;
  EXPECT_EQ(Send(table, kEachHashEntryOperation, 0, HostWord(reinterpret_cast<void*>(&Record)), HostWord(&none)), 1u);
  EXPECT_TRUE(none.keys.empty());
  for (uint32_t key : {1u, 2u, 17u, 3u}) Add(table, key, key);
  RemoveOne(table, 2);
  Visit all;
  EXPECT_EQ(Send(table, kEachHashEntryOperation, 0, HostWord(reinterpret_cast<void*>(&Record)), HostWord(&all)), 1u);
  EXPECT_EQ(all.keys, (std::vector<uint32_t>{17, 1, 3}));  // slot by slot, each chain newest first
  Visit stopped;
  stopped.stopAt = 1;
  EXPECT_EQ(Send(table, kEachHashEntryOperation, 0, HostWord(reinterpret_cast<void*>(&Record)), HostWord(&stopped)),
            0u);
  EXPECT_EQ(stopped.keys, (std::vector<uint32_t>{17, 1}));

  // Removing from a walk keeps the chains whole.
  for (uint32_t i = 0; i < 6; ++i) Add(table, 4 + 16 * i, i);
  EXPECT_EQ(Send(table, kEachHashEntryOperation, 0, HostWord(reinterpret_cast<void*>(&RemoveOdd)), 0), 1u);
  // Odd values: 17, 1, 3 and three of the new chain's, first, middle and last of it.
  EXPECT_EQ(EntryCount(table), 3u);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(Find(table, 4 + 16 * i, 0), i % 2 == 0 ? i : 0) << i;
  EXPECT_EQ(Find(table, 17, 0), 0u);
}

// A table read from a damaged image may have links that loop or lead out
// of its entries: every walk and find ends, answering that it did not run
// to the end (finds: that nothing matched), and what lies before the
// damage is still found.
TEST_F(HashTableTest, WalksAndFindsOverADamagedChainEnd) {
  struct Case {
    const char* name;
    uint32_t entry, link;  // the entry whose link the damage rewrites
  };
  for (Case c : {Case{"a link back to the chain's first", 1, 3}, Case{"a link to itself", 2, 2},
                 Case{"a link just beyond the entries", 1, 4}, Case{"a link far beyond them", 1, 0x7FFFFFFF}}) {
    SCOPED_TRACE(c.name);
    RAMReference table = NewTable();
    // One chain in slot 2, newest first: 0x31, 0x21, 0x11.
    for (uint32_t key : {0x11u, 0x21u, 0x31u}) Add(table, key, key + 1);
    Address header = Object_PeekExtra(Entries(table)) + 12 * (c.entry - 1);
    Board::Store32(header, (Board::Load32(header) & ~kHashEntryLinkMask) | c.link);

    EXPECT_EQ(Find(table, 0x31), 0x32u);
    EXPECT_EQ(Find(table, 0x41), 0xEEEEEEEEu);  // the chain's slot, no such key
    uint8_t key[4];
    StoreEntryWord(key, 0x41);
    for (uint32_t slowOnly : {0u, 1u})
      for (uint32_t modify : {0u, 1u}) {
        Visit visit;
        EXPECT_EQ(Send(table, kEachMatchingHashEntryOperation, HostWord(key), modify, slowOnly,
                       HostWord(reinterpret_cast<void*>(&Record)), HostWord(&visit)),
                  0u)
            << slowOnly << modify;
        EXPECT_TRUE(visit.keys.empty());
      }
    Visit all;
    EXPECT_EQ(Send(table, kEachHashEntryOperation, 0, HostWord(reinterpret_cast<void*>(&Record)), HostWord(&all)), 0u);
    EXPECT_LE(all.keys.size(), 3u);
    EXPECT_EQ(all.keys.front(), 0x31u);
  }
}

// A damaged stride (one bit flipped high, or just too long) puts the
// entries beyond the list's block: the walks read none of them (nor take a
// buffer of the stride's size) and answer that they did not run to the
// end, and finds answer that nothing matched.
TEST_F(HashTableTest, WalksAndFindsReadNoEntryWhenTheEntriesDoNotFitTheirList) {
  struct Case {
    const char* name;
    uint32_t stride;  // 0: one unit more than the block holds
  };
  for (Case c : {Case{"a stride with a high bit set", 12 | 0x2000000}, Case{"a stride with the top bit set", 12 | 0x80000000},
                 Case{"a stride just too long", 0}}) {
    SCOPED_TRACE(c.name);
    RAMReference table = NewTable();
    for (uint32_t key : {0x11u, 0x21u, 0x31u}) Add(table, key, key + 1);
    const RAMReference entries = Entries(table);
    const uint32_t count = uint32_t(Send(entries, kCountOperation));
    WriteWordField(entries, kDataListStrideOffset, c.stride != 0 ? c.stride : Object_ExtraSize(entries) / count + 1);
    EXPECT_EQ(Find(table, 0x31), 0xEEEEEEEEu);
    uint8_t key[4];
    StoreEntryWord(key, 0x31);
    for (uint32_t slowOnly : {0u, 1u}) {
      Visit visit;
      EXPECT_EQ(Send(table, kEachMatchingHashEntryOperation, HostWord(key), 0u, slowOnly,
                     HostWord(reinterpret_cast<void*>(&Record)), HostWord(&visit)),
                0u)
          << slowOnly;
      EXPECT_TRUE(visit.keys.empty());
    }
    Visit all;
    EXPECT_EQ(Send(table, kEachHashEntryOperation, 0, HostWord(reinterpret_cast<void*>(&Record)), HostWord(&all)), 0u);
    EXPECT_TRUE(all.keys.empty());
  }
}

// A table from a damaged image can count more heads than its block holds
// (its list grown by a stride of nothing, or cut short) or have a mask
// wider than its heads: a key hashing past the stored heads is refused as
// a bad object format, leaving the bytes after the heads (the next block in
// the heap) as they were, and a find there answers that nothing matched.
TEST_F(HashTableTest, AKeyHashingPastTheStoredHeadsIsRefusedWithoutWritingPastThem) {
  iBadObjectFormat = world.classes.World().NewObject(ClassNumber(600), 8);
  struct Case {
    const char* name;
    uint32_t storedHeads, lgCount, key;  // key AND mask, plus 1, is past the stored heads
  };
  for (Case c : {Case{"no heads stored", 0, 4, 0x11}, Case{"the heads cut to four", 4, 4, 0x0F},
                 Case{"a mask wider than the heads", 16, 8, 0x3F}}) {
    SCOPED_TRACE(c.name);
    RAMReference table = NewTable();
    Add(table, 0x01, 2);  // slot 2
    Object_SetExtraSize(table, 4 * c.storedHeads);
    WriteWordField(table, HashTableFields::lgCountOffset, c.lgCount);
    // The word the key's head would be stored in, past the table's block.
    const Address head = Object_PeekExtra(table) + 4 * (c.key & ((1u << c.lgCount) - 1));
    const std::vector<uint8_t> before = Bytes(head, 4);

    EXPECT_EQ(Find(table, c.key), 0xEEEEEEEEu);
    EXPECT_EQ(Try([&] { Add(table, c.key, 7); }), iBadObjectFormat);
    EXPECT_EQ(Bytes(head, 4), before);
    EXPECT_EQ(MainRAMHeap().CheckConsistency(3), 0u);
  }
}

// A head count damaged to 2^31 or past 2^32 (no shift gives a mask for
// it): a walk visits the stored heads' chains and ends, and a find reads
// a slot past them as an empty chain.
TEST_F(HashTableTest, AHeadCountDamagedBeyondTheStoredHeadsWalksOnlyTheStoredOnes) {
  for (uint32_t lgCount : {31u, 32u, 40u}) {
    SCOPED_TRACE(lgCount);
    RAMReference table = NewTable();
    for (uint32_t key : {1u, 2u, 3u}) Add(table, key, key);
    WriteWordField(table, HashTableFields::lgCountOffset, lgCount);
    Visit all;
    EXPECT_EQ(Send(table, kEachHashEntryOperation, 0, HostWord(reinterpret_cast<void*>(&Record)), HostWord(&all)), 1u);
    EXPECT_EQ(all.keys, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(Find(table, 0x12345, 0), 0u);
    EXPECT_EQ(MainRAMHeap().CheckConsistency(3), 0u);
  }
}

// A free-list link damaged to point past the entries list would have the
// next addition written over whatever block follows the list: it is
// refused as a bad object format, and nothing outside the list changes.
TEST_F(HashTableTest, AFreeEntryPastTheEntriesIsRefusedWithoutWritingPastThem) {
  iBadObjectFormat = world.classes.World().NewObject(ClassNumber(600), 8);
  for (uint32_t index : {7u, 8u, 1000u}) {
    SCOPED_TRACE(index);
    RAMReference table = NewTable();
    for (uint32_t i = 1; i <= 6; ++i) Add(table, i * 10, i);
    RemoveOne(table, 30);
    WriteWordField(table, HashTableFields::firstFreeEntryOffset, index);
    const RAMReference entries = Entries(table);
    const uint32_t stride = ReadWordField(entries, kDataListStrideOffset);
    // The words entry `index` would take, past the list's stored bytes.
    const Address past = Object_PeekExtra(entries) + (index - 1) * stride;
    const std::vector<uint8_t> before = Bytes(past, 8);

    EXPECT_EQ(Try([&] { Add(table, 77, 7); }), iBadObjectFormat);
    EXPECT_EQ(Bytes(past, 8), before);
    EXPECT_EQ(MainRAMHeap().CheckConsistency(3), 0u);
    EXPECT_EQ(Find(table, 60), 6u) << "the table's own entries are untouched";
  }
}

// A stride damaged wider than an entry, with the entries still inside their
// list, copies no more than an entry each way: a read fills the caller's
// entry and nothing past it, a write stores the entry and leaves the
// stride's extra bytes as they were.
TEST_F(HashTableTest, AStrideWiderThanAnEntryCopiesOnlyAnEntryEachWay) {
  RAMReference table = NewTable();
  for (uint32_t key : {0x11u, 0x21u, 0x31u}) Add(table, key, key + 1);
  const RAMReference entries = Entries(table);
  const uint32_t wider = 16;  // 4 bytes more than the header and an 8-byte entry
  ASSERT_LE(wider, Object_ExtraSize(entries));
  WriteWordField(entries, kDataListStrideOffset, wider);
  const Address first = Object_PeekExtra(entries);
  const std::vector<uint8_t> beyond = Bytes(first + 4 + 8, 4);

  uint8_t buffer[12];
  std::fill(std::begin(buffer), std::end(buffer), uint8_t(0xAB));
  uint32_t link = 0;
  HashTable_ReadHashEntryAt(table, 1, buffer, &link);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 8), Bytes(first + 4, 8));
  EXPECT_EQ(std::vector<uint8_t>(buffer + 8, buffer + 12), std::vector<uint8_t>(4, 0xAB));

  uint8_t entry[12];
  Entry written(0x41, 0x42);
  std::copy(std::begin(written.bytes), std::end(written.bytes), entry);
  std::fill(entry + 8, entry + 12, uint8_t(0xCD));
  HashTable_WriteHashEntryAt(table, 1, entry);
  EXPECT_EQ(Bytes(first + 4, 8), std::vector<uint8_t>(written.bytes, written.bytes + 8));
  EXPECT_EQ(Bytes(first + 4 + 8, 4), beyond);
}

TEST_F(HashTableTest, ChangesMadeByAWalkReachTheTableOnlyWhenItModifies) {
  struct Case {
    const char* name;
    bool modify, slowOnly, changed;
  };
  for (Case c : {Case{"fast walk, in place", true, false, true}, Case{"slow walk, written back", true, true, true},
                 Case{"slow walk, not modifying", false, true, false}}) {
    SCOPED_TRACE(c.name);
    RAMReference table = NewTable();
    Add(table, 5, 10);
    Add(table, 21, 20);
    uint8_t key[4];
    StoreEntryWord(key, 5);
    EXPECT_EQ(Send(table, kEachMatchingHashEntryOperation, HostWord(key), uint32_t(c.modify), uint32_t(c.slowOnly),
                   HostWord(reinterpret_cast<void*>(&AddOneToValue)), 0),
              1u);
    EXPECT_EQ(Find(table, 5), c.changed ? 11u : 10u);
    EXPECT_EQ(Find(table, 21), 20u);  // same chain, other key
  }
}

uint32_t RemoveItselfThenAskAgain(uint32_t, HashEntryAccess entry, void* parameters) {
  uint8_t key[4];
  StoreEntryWord(key, entry.Word(0));
  Send(*static_cast<RAMReference*>(parameters), kRemoveHashEntryForKeyOperation, HostWord(key));
  return erRemoveStop;
}

TEST_F(HashTableTest, AnEntryTheCallbackRemovedItselfIsNotRemovedAgain) {
  RAMReference table = NewTable();
  Add(table, 5, 1);
  Add(table, 6, 2);
  uint8_t key[4];
  StoreEntryWord(key, 5);
  Send(table, kEachMatchingHashEntryOperation, HostWord(key), 0, 1,
       HostWord(reinterpret_cast<void*>(&RemoveItselfThenAskAgain)), HostWord(&table));
  EXPECT_EQ(EntryCount(table), 1u);
  EXPECT_EQ(ReadWordField(table, HashTableFields::firstFreeEntryOffset), 1u);
  uint32_t link = 99;
  Send(table, kReadHashEntryHeaderAtOperation, 1, HostWord(&link));
  EXPECT_EQ(link, 0u);  // not linked to itself
  EXPECT_EQ(DebugLogContains("function deleted the entry, but then returned an action code that said to delete it again"),
            kSimulatorBuild);
  EXPECT_EQ(Find(table, 6), 2u);
}

// Additions and removals cut off at each of their stores: whatever
// survives, every other entry is still found exactly where it was, the new
// or removed one is either wholly there or wholly gone, and the chains and
// the free list stay well formed (at worst an entry is lost to both, a
// leak, never linked into two).
TEST_F(HashTableTest, AdditionsAndRemovalsCutOffByAPowerLossLeaveEveryOtherEntryFindable) {
  // Keys 16 apart share one chain; key 0x40 leaves a free entry behind.
  const std::vector<uint32_t> kept = {0x10, 0x20, 0x30, 0x50};
  struct Case {
    const char* name;
    bool add;
    uint32_t key;
  };
  for (Case c : {Case{"add into the free entry", true, 0x60}, Case{"remove from the middle of a chain", false, 0x30},
                 Case{"remove the chain's first", false, 0x50}}) {
    SCOPED_TRACE(c.name);
    RAMReference table;
    int cuts = 0;
    SweepPowerLosses(
        [&] {
          FastenedObjects().Reset();  // as the boot does
          table = NewTable();
          for (uint32_t key : {0x10u, 0x20u, 0x30u, 0x40u, 0x50u}) Add(table, key, key + 1);
          RemoveOne(table, 0x40);
        },
        [&] { c.add ? void(Add(table, c.key, c.key + 1)) : RemoveOne(table, c.key); },
        [&](uint64_t storesMade, bool finished) {
          SCOPED_TRACE(storesMade);
          ++cuts;
          FastenedObjects().Reset();
          for (uint32_t key : kept) {
            if (key != c.key) {
              EXPECT_EQ(Find(table, key), key + 1) << key;
            }
          }
          uint32_t found = Find(table, c.key, 0);
          EXPECT_TRUE(found == 0 || found == c.key + 1);
          if (finished) {
            EXPECT_EQ(found, c.add ? c.key + 1 : 0);
          }
          // Walk the chain and the free list: each index at most once.
          std::vector<int> seen(8, 0);
          Address heads = Object_PeekExtra(table);
          uint32_t link = 0, live = 0;
          for (uint32_t index = Board::Load32(heads); index != 0 && index < 8; index = link, ++live) {
            EXPECT_EQ(Send(table, kReadHashEntryHeaderAtOperation, index, HostWord(&link)), 0u) << index;
            EXPECT_EQ(++seen[index], 1) << index;
          }
          // Counted never below what is reachable, at most one above.
          EXPECT_GE(EntryCount(table), live);
          EXPECT_LE(EntryCount(table), live + 1);
          for (uint32_t index = ReadWordField(table, HashTableFields::firstFreeEntryOffset); index != 0 && index < 8;
               index = link) {
            EXPECT_EQ(Send(table, kReadHashEntryHeaderAtOperation, index, HostWord(&link)), 1u) << index;
            EXPECT_EQ(++seen[index], 1) << index;
          }
        });
    EXPECT_GT(cuts, 3);
  }
}

}  // namespace

namespace {

// A damaged method table can send a find (a key and an entry buffer) to
// the walks, which read their function from the argument words: a function
// that is a record on the caller's stack, in the system's memory or nil is
// refused as a bad object format before anything is called, and a walk
// with a real function still runs.
TEST_F(HashTableTest, AWalkWhoseFunctionIsARecordIsRefusedBeforeItCallsIt) {
  iBadObjectFormat = world.classes.World().NewObject(ClassNumber(600), 8);
  RAMReference table = NewTable();
  Add(table, 1, 1);
  uint8_t key[4] = {}, entry[8] = {};
  struct Case {
    const char* name;
    ArgumentWord function;
  };
  std::vector<Case> cases = {{"the caller's entry buffer", HostWord(entry)}, {"nil", 0}};
#if TAVEL_SPACE_IN_ONE_RESERVATION
  // (A host of 32-bit pointers maps the space in pieces: there only the
  // stack is told apart.)
  cases.push_back({"the system's memory", ArgumentWord(Board::HostAddress(Object_PeekExtra(table)))});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Try([&] { Send(table, kEachHashEntryOperation, 0, c.function, 0); }), iBadObjectFormat);
    EXPECT_EQ(Try([&] { Send(table, kEachMatchingHashEntryOperation, HostWord(key), 0, 0, c.function, 0); }),
              iBadObjectFormat);
  }
  Visit all;
  EXPECT_EQ(Send(table, kEachHashEntryOperation, 0, HostWord(reinterpret_cast<void*>(&Record)), HostWord(&all)), 1u);
  EXPECT_EQ(all.keys, (std::vector<uint32_t>{1}));
}

}  // namespace
