/*
 * Exercises tables whose entries pair the reference of a new generation with that of an old one,
 * held as a two-word header of counts followed by 8-byte entries. The tests fill a table through
 * AppendEntries or the add operation, send it one operation, then compare its entries, counts and
 * block size with what is expected. A zero new generation marks an emptied entry, and the first
 * free entry counts from 1, so a table holding n entries reports n + 1. Later tests replace the
 * counts, cut a compaction short or change the table during a walk, to check recovery and bounds.
 */
#include "Underpinnings/ObjectFramework/ShadowTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "ObjectWorldFixture/PowerLossSweep.h"
#include "PersistentWorld.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

namespace {

using namespace persistent_test;

// Gives each test its own world and an empty shadow table in the cluster `plain`. Tests that need
// another class, another cluster or an undisturbed block make further tables themselves.
class ShadowTableTest : public ::testing::Test, public PersistentWorld {
 protected:
  // The PersistentWorld base is constructed before this body runs, so `plain` can already be used
  // here.
  ShadowTableTest() { table = NewTable(kShadowTableClass, plain); }

  // n distinct references to put in entries (real objects of the cluster).
  std::vector<uint32_t> Refs(uint32_t n) {
    std::vector<uint32_t> refs;
    // Raw words are kept rather than references, so they compare directly with stored entry words
    // and can sit beside 0 for nil in the expected lists.
    for (uint32_t i = 0; i < n; ++i) refs.push_back(NewThing(plain).Value());
    return refs;
  }

  RAMReference table;
};

TEST_F(ShadowTableTest, ANewTableIsEmptyWithAStepOfRoomAndIsBeingModified) {
  struct Case {
    const char* name;
    bool inSystemCluster;
    ClassNumber k;
    uint32_t capacity;
  };
  // The first room depends on the cluster and not on which of the two classes is made: 8 entries
  // in the system cluster, 4 elsewhere.
  const Case cases[] = {
      {"a shadow table elsewhere", false, kShadowTableClass, 4},
      {"a pristine table elsewhere", false, kPristineTableClass, 4},
      {"a shadow table of the system cluster", true, kShadowTableClass, 8},
      {"a pristine table of the system cluster", true, kPristineTableClass, 8},
  };
  for (const Case& c : cases) {
    RAMReference cluster = world.NewCluster();
    // Set before the table is made, because the room is checked right after creation and depends
    // on whether the cluster is the system's.
    systemCluster = c.inSystemCluster ? cluster : nilObject;
    RAMReference t = NewTable(c.k, cluster);
    EXPECT_EQ(ShadowTable_NumEntries(t), c.capacity) << c.name;
    EXPECT_EQ(Send(t, kCountOperation), 0u) << c.name;
    EXPECT_EQ(ShadowTable_FirstFreeEntry(t), 1u) << c.name;
    // Two 4-byte counts and 8 bytes per entry: 8 + 8 * 4 = 40 bytes elsewhere, 8 + 8 * 8 = 72 in
    // the system cluster.
    EXPECT_EQ(Object_ObjectSize(t), 8 + 8 * c.capacity) << c.name;
    EXPECT_TRUE(CommonHeader::OfData(Locator::Of(t).BlockPointer()).ModifyingBlock()) << c.name;
  }
}

TEST_F(ShadowTableTest, RoomGrowsBySixteenWhenLessThanAStepIsLeft) {
  // Capacity after each of 40 additions to a 4-step table: the first grows
  // 4 to 20; the 17th (first free 17, 17 + 4 > 20) to 36; the 33rd to 52.
  std::vector<uint32_t> refs = Refs(40);
  for (uint32_t i = 0; i < refs.size(); ++i) {
    Send(table, kShadowEntryAddNewObjectOperation, refs[i]);
    // Here i is one less than the number of the addition. At i = 15 the first free entry is 16 and
    // 16 + 4 = 20 still fits, so the room stays 20; at i = 16 it is 17 and the table grows.
    uint32_t expected = i < 16 ? 20 : i < 32 ? 36 : 52;
    ASSERT_EQ(ShadowTable_NumEntries(table), expected) << "addition " << i + 1;
    ASSERT_EQ(Object_ObjectSize(table), 8 + 8 * expected);
  }
  EXPECT_EQ(Send(table, kCountOperation), 40u);
  // By now the table has grown three times, so this also shows that growth carries the earlier
  // entries over in order. EntryAt counts from 0, unlike the first free entry.
  for (uint32_t i = 0; i < refs.size(); ++i) {
    EXPECT_EQ(ShadowTable_EntryAt(table, i).NewGeneration().Value(), refs[i]);
    EXPECT_TRUE(ShadowTable_EntryAt(table, i).OldGeneration().IsNil());
  }
  // Room enough: nothing changes.
  RAMReference fresh = NewTable(kShadowTableClass, plain);
  // The fresh table has its first free entry at 1, and 1 + 4 passes its room of 4, so this call
  // grows it to 20. The second call finds 5 within 20 and leaves it alone.
  Send(fresh, kMakeRoomForEntryOperation);
  EXPECT_EQ(ShadowTable_NumEntries(fresh), 20u);
  Send(fresh, kMakeRoomForEntryOperation);
  EXPECT_EQ(ShadowTable_NumEntries(fresh), 20u);
}

TEST_F(ShadowTableTest, TheRecordIsTheCountsThenTheEntriesBigEndian) {
  std::vector<uint32_t> refs = Refs(3);
  Send(table, kShadowEntryAddNewObjectOperation, refs[0]);
  // The add operation stores a nil old generation, so a second entry with both words set is
  // appended to show the order of the two words.
  AppendEntries(table, {{refs[1], refs[2]}});
  auto be = [](uint32_t w) {
    return std::vector<uint8_t>{uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
  };
  std::vector<uint8_t> expected = {0x00, 0x00, 0x00, 0x03,   // firstFreeEntry: two entries held
                                   0x00, 0x00, 0x00, 0x14};  // numEntries: 20
  // Each entry is its new generation, then its old one; the 0 is the missing old generation of the
  // first entry.
  for (uint32_t w : {refs[0], 0u, refs[1], refs[2]})
    for (uint8_t b : be(w)) expected.push_back(b);
  Address data = Locator::Of(table).BlockPointer();
  std::vector<uint8_t> stored;
  for (uint32_t i = 0; i < expected.size(); ++i) stored.push_back(Board::Load8(data + i));
  EXPECT_EQ(stored, expected);

  // The other way: a record written byte by byte is read by the operations.
  RAMReference other = NewTable(kShadowTableClass, plain);
  // The block must really have 20 entries of room before a header that claims 20 is written into
  // it. The block pointer is fetched afterwards, since growing may move the block.
  Send(other, kMakeRoomForEntryOperation);
  Address otherData = Locator::Of(other).BlockPointer();
  for (uint32_t i = 0; i < expected.size(); ++i) Board::Store8(otherData + i, expected[i]);
  EXPECT_EQ(Send(other, kCountOperation), 2u);
  EXPECT_EQ(Send(other, kFindOldGenerationOperation, refs[1]), refs[2]);
  EXPECT_EQ(Send(other, kFindNewGenerationOperation, refs[2]), refs[1]);
  EXPECT_EQ(Entries(other), Entries(table));
}

TEST_F(ShadowTableTest, LookupsTakeTheFirstMatchAndAnswerNilForStrangers) {
  std::vector<uint32_t> r = Refs(6);
  // r[0] appears twice as a new generation and r[1] twice as an old one, so an operation that took
  // the last match would answer differently.
  AppendEntries(table, {{r[0], r[1]}, {r[2], 0}, {r[3], r[1]}, {r[0], r[4]}});
  struct Case {
    OperationNumber operation;
    uint32_t asked;
    uint32_t answer;
  };
  // A 0 from FindOldGeneration has two meanings, an entry without an old generation (r[2]) and no
  // entry at all (r[5]).
  const Case cases[] = {
      {kFindOldGenerationOperation, r[0], r[1]},  // the first of two entries for r0
      {kFindOldGenerationOperation, r[2], 0},     // a new object has no old generation
      {kFindOldGenerationOperation, r[5], 0},
      {kFindNewGenerationOperation, r[1], r[0]},  // the first of two entries with old r1
      {kFindNewGenerationOperation, r[4], r[0]},
      {kFindNewGenerationOperation, r[5], 0},
      {kNewGenerationHasEntryOperation, r[3], 1},
      {kNewGenerationHasEntryOperation, r[1], 0},  // an old generation only
      {kNewGenerationHasEntryOperation, r[5], 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Send(table, c.operation, c.asked), c.answer) << std::hex << c.operation.Value() << " " << c.asked;
}

TEST_F(ShadowTableTest, ClearingAnEntryEmptiesTheFirstWithThatOldGenerationOnly) {
  std::vector<uint32_t> r = Refs(5);
  AppendEntries(table, {{r[0], r[1]}, {r[2], r[3]}, {r[4], r[1]}});
  std::vector<DoubleWord> before = Entries(table);
  // r[0] is in the table, but only as a new generation, so the operation must match on the old
  // word alone.
  Send(table, kClearShadowTableEntryOperation, r[0]);  // nobody's old generation
  EXPECT_EQ(Entries(table), before);
  Send(table, kClearShadowTableEntryOperation, r[1]);
  // Both words of the match become 0 and the entry keeps its place; the third entry, with the same
  // old generation, is untouched.
  EXPECT_EQ(Entries(table), (std::vector<DoubleWord>{{0, 0}, {r[2], r[3]}, {r[4], r[1]}}));
  EXPECT_EQ(Send(table, kCountOperation), 3u);  // the used range stays
}

// The state a walk carries through its untyped pointer: what was met, what to add on the way and
// where to stop. The default stopAt of 0 matches only an emptied entry, so a walk that failed to
// skip one would answer 0x77 and fail the test.
struct Visit {
  std::vector<uint32_t> seen = {};
  RAMReference table;
  std::vector<uint32_t> toAdd = {};  // added (one each) on the first visits
  uint32_t stopAt = 0;
  bool entryMatchedIndex = true;
};

// Called by EachEntry for an entry: 0 lets the walk go on, and another value ends it and becomes
// its answer. While position->open is 1 the entry address must agree with the table and index in
// the position.
uint32_t VisitEntry(Address entry, ShadowTableEachEntryPointer* position, void* raw) {
  auto* visit = static_cast<Visit*>(raw);
  if (position->open != 1 || entry != ShadowTable_EntryAt(position->table, position->index).GetAddress())
    visit->entryMatchedIndex = false;
  // Read before the addition below, after which the entry's address may no longer point into the
  // table.
  uint32_t latest = ShadowTableEntry(entry).NewGeneration().Value();
  visit->seen.push_back(latest);
  if (!visit->toAdd.empty()) {
    // The addition may move the table's block: the position is closed.
    position->open = 0;
    // One reference is taken off the list per visit, so the additions end and the walk can finish.
    uint32_t next = visit->toAdd.front();
    visit->toAdd.erase(visit->toAdd.begin());
    ShadowTable_ShadowEntryAddNewObject(visit->table, RAMReference(next));
  }
  return latest == visit->stopAt ? 0x77 : 0;
}

TEST_F(ShadowTableTest, EachEntrySkipsEmptiedEntriesStartsOverOnAdditionsAndStopsOnAnAnswer) {
  std::vector<uint32_t> r = Refs(5);
  // The emptied entry lies between two live ones, so a walk that ended at it would miss r[1].
  AppendEntries(table, {{r[0], 0}, {0, 0}, {r[1], 0}});
  {
    Visit visit{.table = table};
    EXPECT_EQ(ShadowTable_EachEntry(table, &VisitEntry, &visit), 0u);
    EXPECT_EQ(visit.seen, (std::vector<uint32_t>{r[0], r[1]}));
    EXPECT_TRUE(visit.entryMatchedIndex);
  }
  {
    // The first visit adds r2: the walk starts again and meets every entry.
    Visit visit{.table = table, .toAdd = {r[2]}};
    EXPECT_EQ(Send(table, kEachEntryOperation, reinterpret_cast<ArgumentWord>(&VisitEntry), &visit), 0u);
    // r[0] is met, r[2] is added, and the restarted walk meets r[0], r[1] and r[2]. The list is
    // empty by then, so there is no second restart.
    EXPECT_EQ(visit.seen, (std::vector<uint32_t>{r[0], r[0], r[1], r[2]}));
    EXPECT_TRUE(visit.entryMatchedIndex);
  }
  {
    // The table still holds the r[2] added in the block before, so stopping at r[1] leaves an
    // entry unvisited.
    Visit visit{.table = table, .stopAt = r[1]};
    EXPECT_EQ(ShadowTable_EachEntry(table, &VisitEntry, &visit), 0x77u);
    EXPECT_EQ(visit.seen, (std::vector<uint32_t>{r[0], r[1]}));
  }
}

TEST_F(ShadowTableTest, AFunctionAddingAnEntryOnEveryCallStartsTheWalkOverOnlySoOften) {
  // Must exceed kShadowWalkRestarts; with fewer additions the list would run out before the limit
  // is reached and the count expected below would not hold.
  constexpr uint32_t kAdded = 100;
  std::vector<uint32_t> r = Refs(kAdded + 1);
  AppendEntries(table, {{r[0], 0}});
  Visit visit{.table = table, .toAdd = std::vector<uint32_t>(r.begin() + 1, r.end())};
  EXPECT_EQ(ShadowTable_EachEntry(table, &VisitEntry, &visit), 0u);
  // The first entry is met again after each of the first restarts; then
  // every added entry once, where it was added.
  EXPECT_EQ(visit.seen.size(), kShadowWalkRestarts + 1 + kAdded);
  // The number of visits alone could hide one entry met twice and another missed; the set shows
  // that each reference was met.
  EXPECT_EQ(std::set<uint32_t>(visit.seen.begin(), visit.seen.end()), std::set<uint32_t>(r.begin(), r.end()));
  EXPECT_TRUE(visit.entryMatchedIndex);
}

// An entry is dead here when its new generation is nil or names a free locator. A live entry whose
// old generation is free stays, with that word set to 0.
TEST_F(ShadowTableTest, RemovingFreeEntriesCompactsAndClearsFreeOldGenerations) {
  std::vector<uint32_t> r = Refs(8);
  // Tables are made before the free locators, which they would take.
  RAMReference tables[3];
  for (RAMReference& t : tables) t = NewTable(kShadowTableClass, plain);
  std::vector<uint32_t> freed = FreeLocators(plain, 2);
  uint32_t f1 = freed[0], f2 = freed[1];
  struct Case {
    const char* name;
    std::vector<DoubleWord> entries;
    std::vector<DoubleWord> after;
  };
  const Case cases[] = {
      {"no dead entries: only free old generations change",
       {{r[0], r[1]}, {r[2], f1}, {r[3], 0}},
       {{r[0], r[1]}, {r[2], 0}, {r[3], 0}}},
      {"only dead entries", {{0, r[1]}, {f1, r[2]}, {0, 0}, {f2, 0}}, {}},
      {"dead entries among live ones keep the order of the live ones",
       {{r[0], f2}, {0, r[1]}, {r[2], r[3]}, {f1, r[4]}, {r[5], f1}, {0, 0}},
       {{r[0], 0}, {r[2], r[3]}, {r[5], 0}}},
  };
  for (uint32_t i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    RAMReference t = tables[i];
    AppendEntries(t, c.entries);
    Send(t, kRemoveFreeEntriesOperation);
    EXPECT_EQ(Entries(t), c.after) << c.name;
    // The first free entry must follow the compaction: 4, 1 and 4 for the three cases.
    EXPECT_EQ(ShadowTable_FirstFreeEntry(t), c.after.size() + 1) << c.name;
    // The compaction must leave no write pending in the journal, which a later replay would
    // otherwise apply to the table.
    EXPECT_EQ(Journal().Selector(), kNoPendingAtomicWrites) << c.name;
  }
}

TEST_F(ShadowTableTest, CompactionGivesRoomBackOnlyWhenEnoughIsUnused) {
  // 36 entries of room: RemoveFreeEntries gives back at 16 unused, Shrink at 17.
  struct Case {
    const char* name;
    OperationNumber operation;
    uint32_t kept;
    uint32_t capacity;
  };
  // A table that gives room back keeps 16 unused entries: 19 + 16 = 35 and 1 + 16 = 17. With 20
  // kept, 20 + 16 is the 36 it already had, so the capacity is the same whether or not room was
  // given back.
  const Case cases[] = {
      {"remove free, 20 kept: 16 unused", kRemoveFreeEntriesOperation, 20, 36},
      {"remove free, 19 kept: 17 unused", kRemoveFreeEntriesOperation, 19, 35},
      {"remove free, 21 kept: 15 unused", kRemoveFreeEntriesOperation, 21, 36},
      {"shrink, 20 kept: 16 unused", kPristineShrinkOperation, 20, 36},
      {"shrink, 19 kept: 17 unused", kPristineShrinkOperation, 19, 35},
      {"shrink, 1 kept", kPristineShrinkOperation, 1, 17},
  };
  std::vector<uint32_t> r = Refs(22);
  for (const Case& c : cases) {
    RAMReference t = NewTable(kPristineTableClass, plain);
    std::vector<DoubleWord> entries;
    // The kept entries come first and the rest are {0, 0}, which both operations count as dead.
    for (uint32_t i = 0; i < 22; ++i) entries.push_back({i < c.kept ? r[i] : 0, 0});
    AppendEntries(t, {{0, 0}});  // a dead first entry, so that the compaction runs
    AppendEntries(t, entries);
    // With the dead first entry 23 are used, which takes the room past 20 to 36; the unused counts
    // in the case names rest on this.
    ASSERT_EQ(ShadowTable_NumEntries(t), 36u) << c.name;
    Send(t, c.operation);
    EXPECT_EQ(Send(t, kCountOperation), c.kept) << c.name;
    EXPECT_EQ(ShadowTable_NumEntries(t), c.capacity) << c.name;
    EXPECT_EQ(Object_ObjectSize(t), 8 + 8 * c.capacity) << c.name;
    // The dead first entry is gone, so each kept one has moved down by one and the last lies at
    // index kept - 1.
    EXPECT_EQ(ShadowTable_EntryAt(t, c.kept - 1).NewGeneration().Value(), r[c.kept - 1]) << c.name;
  }
}

TEST_F(ShadowTableTest, ShrinkDropsOnlyEmptiedEntriesAndCleanAndShrinkKeepsTheFirstOfTwins) {
  std::vector<uint32_t> r = Refs(6);
  RAMReference pristine = NewTable(kPristineTableClass, plain);
  RAMReference twins = NewTable(kPristineTableClass, plain);
  uint32_t f = FreeLocators(plain, 1)[0];
  // Shrink looks for a new generation of 0 only. The free locator f stays both as a new and as an
  // old generation, where RemoveFreeEntries would drop the one entry and clear the old word of the
  // other.
  AppendEntries(pristine, {{0, r[0]}, {f, r[1]}, {r[2], f}});
  Send(pristine, kPristineShrinkOperation);
  EXPECT_EQ(Entries(pristine), (std::vector<DoubleWord>{{f, r[1]}, {r[2], f}}));

  // Twins are told by the new generation alone: {r[0], r[4]} goes although its old generation
  // differs from that of {r[0], r[1]}.
  AppendEntries(twins, {{r[0], r[1]}, {r[2], r[3]}, {r[0], r[4]}, {r[2], r[3]}, {r[5], 0}});
  Send(twins, kCleanAndShrinkOperation);
  EXPECT_EQ(Entries(twins), (std::vector<DoubleWord>{{r[0], r[1]}, {r[2], r[3]}, {r[5], 0}}));
}

// A compaction cut at every store, then the next boot's recovery: the
// journal replayed and CleanAndShrink. Every live entry survives exactly
// once, in its order, and nothing dead comes back.
TEST_F(ShadowTableTest, ACompactionCutAnywhereIsRecoveredByCleanAndShrink) {
  std::vector<uint32_t> r = Refs(6);
  RAMReference t = NewTable(kPristineTableClass, plain);
  // Dead entries stand at the front, in the middle and near the end, so live ones have to move
  // down by different distances: {r[0], r[1]} by one place, {r[4], r[3]} by three.
  AppendEntries(t, {{0, r[5]}, {r[0], r[1]}, {0, 0}, {r[2], 0}, {r[3], r[4]}, {0, r[1]}, {r[4], r[3]}});
  const std::vector<DoubleWord> live = {{r[0], r[1]}, {r[2], 0}, {r[3], r[4]}, {r[4], r[3]}};
  // Taken once the table is filled, so each run of the sweep starts from the same memory.
  std::vector<std::byte> image = Snapshot();
  bool sawDuplicate = false;
  SweepPowerLosses([&] { Restore(image); }, [&] { Send(t, kPristineShrinkOperation); },
                   [&](uint64_t n, bool finished) {
                     SCOPED_TRACE(n);
                     if (!finished) {
                       // The replay comes before any reading of the table, as writes still pending
                       // in the journal belong to its contents.
                       ReplayJournal();
                       std::vector<uint32_t> news;
                       for (const DoubleWord& e : Entries(t))
                         if (e.word1 != 0) news.push_back(e.word1);
                       // An entry copied down but not yet cleared in its old place shows up twice
                       // with the same new generation. This is the state CleanAndShrink has to
                       // resolve, so the test records that it came up.
                       for (uint32_t i = 0; i < news.size(); ++i)
                         for (uint32_t j = i + 1; j < news.size(); ++j) sawDuplicate |= news[i] == news[j];
                       Send(t, kCleanAndShrinkOperation);
                     }
                     // The same list is expected from a run that finished, without CleanAndShrink,
                     // and from one that was cut and recovered.
                     EXPECT_EQ(Entries(t), live);
                     EXPECT_LE(ShadowTable_FirstFreeEntry(t), ShadowTable_NumEntries(t));
                   });
  EXPECT_TRUE(sawDuplicate);  // some cut fell between a copy and its clear
}

// A table whose counts say more than its block holds (a card's image with
// firstFreeEntry 0, or counts a reset left too large), followed in the heap
// by a block whose words look like entries naming real objects: every walk
// stops at the table's block, finds nothing of the bait and stores nothing
// into it.
TEST_F(ShadowTableTest, EveryWalkOfATableWhoseCountsPassItsBlockStopsAtTheBlock) {
  struct Counts {
    const char* name;
    uint32_t firstFreeEntry;
    uint32_t numEntries;
  };
  // Taking 1 from a first free entry of 0 gives 0xFFFFFFFF as an unsigned word, so the count sets
  // no limit at all. The 7 claims six entries where the block holds four, and the claimed room of
  // 20 does not reveal it.
  const Counts damaged[] = {{"firstFreeEntry 0", 0, 4}, {"7 used of 20 over a block of 4", 7, 20}};
  struct Walk {
    const char* name;
    // `latest` and `saved` are the two words of the bait's entries; a walk that finds either has
    // left the table.
    void (*run)(RAMReference table, uint32_t latest, uint32_t saved);
  };
  const Walk walks[] = {
      {"FindOldGeneration",
       [](RAMReference t, uint32_t latest, uint32_t) {
         EXPECT_TRUE(ShadowTable_FindOldGeneration(t, RAMReference(latest)).IsNil());
       }},
      {"FindNewGeneration",
       [](RAMReference t, uint32_t, uint32_t saved) {
         EXPECT_TRUE(ShadowTable_FindNewGeneration(t, RAMReference(saved)).IsNil());
       }},
      {"NewGenerationHasEntry",
       [](RAMReference t, uint32_t latest, uint32_t) {
         EXPECT_FALSE(ShadowTable_NewGenerationHasEntry(t, RAMReference(latest)));
       }},
      {"ClearShadowTableEntry",
       [](RAMReference t, uint32_t, uint32_t saved) { ShadowTable_ClearShadowTableEntry(t, RAMReference(saved)); }},
      {"EachEntry",
       [](RAMReference t, uint32_t latest, uint32_t) {
         struct Seen {
           uint32_t visits = 0;
           uint32_t latest;
           bool bait = false;
         } seen{.latest = latest};
         ShadowTable_EachEntry(
             t,
             [](Address entry, ShadowTableEachEntryPointer*, void* p) -> uint32_t {
               auto* s = static_cast<Seen*>(p);
               ++s->visits;
               s->bait |= ShadowTableEntry(entry).NewGeneration().Value() == s->latest;
               return 0;
             },
             &seen);
         // The block has room for four entries, so a fifth visit would lie outside it whatever it
         // held.
         EXPECT_LE(seen.visits, 4u);
         EXPECT_FALSE(seen.bait);
       }},
      {"RemoveFreeEntries", [](RAMReference t, uint32_t, uint32_t) { ShadowTable_RemoveFreeEntries(t); }},
      {"CleanAndShrink", [](RAMReference t, uint32_t, uint32_t) { PristineTable_CleanAndShrink(t); }},
  };
  const std::vector<uint32_t> r = Refs(6);
  // The image already contains the objects of r, so their references stay good after each Restore.
  const std::vector<std::byte> image = Snapshot();
  for (const Counts& c : damaged) {
    for (const Walk& w : walks) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << w.name);
      Restore(image);
      RAMReference t = NewTable(kPristineTableClass, plain);
      // Made right after the table so that its block comes next in the heap; the assertions below
      // check this, since without it the bait would prove nothing.
      RAMReference bait = NewThing(plain, 64);
      Address data = Locator::Of(t).BlockPointer();
      MovableBlock block = MovableBlock::FromData(data);
      ASSERT_EQ(block.LogicalLength(), 8u + 8 * 4);
      ASSERT_EQ(MovableBlock::FromData(Locator::Of(bait).BlockPointer()).GetAddress(),
                block.GetAddress() + block.PhysicalLength());
      for (uint32_t i = 0; i < 4; ++i) {
        // The entries use only r[0] to r[3], each with the next as its old generation, so r[4] and
        // r[5] can be found nowhere but in the bait.
        ShadowTable_EntryAt(t, i).SetNewGeneration(RAMReference(r[i]));
        ShadowTable_EntryAt(t, i).SetOldGeneration(RAMReference(r[(i + 1) % 4]));
      }
      // The counts are overwritten last, directly in memory, once the entries have been set under
      // the true ones.
      Board::Store32(data, c.firstFreeEntry);
      Board::Store32(data + 4, c.numEntries);
      // The bait's words: entries {r[4], r[5]}.
      for (uint32_t offset = 0; offset < 64; offset += 8) {
        Board::Store32(Locator::Of(bait).BlockPointer() + offset, r[4]);
        Board::Store32(Locator::Of(bait).BlockPointer() + offset + 4, r[5]);
      }
      auto baitBytes = [&] {
        std::vector<uint32_t> words;
        Address baitData = Locator::Of(bait).BlockPointer();
        // Starts 8 bytes before the data, so a store into the words just ahead of it is noticed
        // too: 18 words in all. The bait is located anew at each call, in case its block has
        // moved.
        for (Address a = baitData - 8; a < baitData + 64; a += 4) words.push_back(Board::Load32(a));
        return words;
      };
      const std::vector<uint32_t> before = baitBytes();
      w.run(t, r[4], r[5]);
      EXPECT_EQ(baitBytes(), before);
    }
  }
}

}  // namespace
