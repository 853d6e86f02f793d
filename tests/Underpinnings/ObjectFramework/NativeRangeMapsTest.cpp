// The range maps the system keeps in simulated memory: their bytes, their
// agreement with the host's maps, and what a full heap does to them.
#include "Underpinnings/ObjectFramework/NativeRangeMaps.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <random>
#include <tuple>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ClassWorldFixture/OutOfMemoryClass.h"
#include "Underpinnings/DataStructures/IncrementalRangeMap.h"
#include "Underpinnings/DataStructures/RangeMap.h"
#include "Underpinnings/DataStructures/RangeSet.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes BytesAt(Address address, uint32_t count) {
  Bytes bytes(count);
  Board::ReadBytes(address, bytes.data(), count);
  return bytes;
}

// A word as the system stores it, most significant byte first.
Bytes WordBytes(uint32_t word) { return {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)}; }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

const Bytes kZeroWord = {0, 0, 0, 0};

using StoredRun = std::tuple<uint32_t, uint32_t, uint32_t>;  // begin, end, value

// Lists the runs from the lowest up as plain tuples, so that a map in simulated memory and a host
// map, whose nodes are of different types, can be compared with one check.
std::vector<StoredRun> RunsOf(const NativeRangeMap& map) {
  std::vector<StoredRun> runs;
  for (RangeNode node = map.FirstNode(); node; node = NativeRangeMap::NextNode(node))
    runs.emplace_back(node.SrcBegin(), node.SrcEnd(), node.Value());
  return runs;
}

std::vector<StoredRun> RunsOf(const RangeMap& map) {
  std::vector<StoredRun> runs;
  for (const RangeMap::Node* node = map.firstNode(); node; node = node->nextNode())
    runs.emplace_back(node->value.srcBegin, node->value.srcEnd, node->value.value);
  return runs;
}

// What a walk reports, gaps with the value ~0.
struct Piece {
  uint32_t begin;
  uint32_t end;
  uint32_t value;
  bool operator==(const Piece&) const = default;
};

// The walk hands the context pointer through untyped; it must be the vector of pieces that Walk
// passes, for this callback and for the gap one.
uint8_t NoteMapped(uint32_t begin, uint32_t end, uint32_t value, void* pieces) {
  static_cast<std::vector<Piece>*>(pieces)->push_back({begin, end, value});
  return 1;
}
uint8_t NoteGap(uint32_t begin, uint32_t end, void* pieces) {
  static_cast<std::vector<Piece>*>(pieces)->push_back({begin, end, ~0u});
  return 1;
}

// Both callbacks add to one vector, so mapped pieces and gaps stay in the order the walk reports
// them. As a template it runs the same walk over a native map and a host map.
template <class Map>
std::vector<Piece> Walk(const Map& map, uint32_t begin, uint32_t end) {
  std::vector<Piece> pieces;
  map.EachRangeIn(begin, end, NoteMapped, &pieces, NoteGap, &pieces);
  return pieces;
}

class NativeRangeMapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DefineOutOfMemoryClass(world);
    container = world.World().NewObject(ClassNumber(1), 8);
    // One mebibyte, ample for the tests that are not about a full heap; the one that is installs
    // its own heaps.
    world.World().InstallNativeHeap(1u << 20, container);
  }
  void TearDown() override { Native::set_new_handler(nullptr); }

  ObjectWorldFixture& Objects() { return world.World(); }

  ClassWorldFixture world;
  RAMReference container;
};

// The layouts of NativeRangeMaps.h: the record of an incremental map, a
// lone run, the cache a lookup leaves, and a second run hung red on the
// root's right.
TEST_F(NativeRangeMapsTest, RecordsAndRunsHoldTheBytesWrittenOutByHand) {
  Address record = Native::New(NativeIncrementalRangeMap::recordSize);
  NativeIncrementalRangeMap map(record);
  // The flag given here is kept in byte 24 of the record; the rest starts as zeros, which means no
  // root, no runs and no cached lookup.
  map.Initialize(true);
  EXPECT_EQ(BytesAt(record, 28), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                         0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));

  map.AddRange(5, 5, 12);  // 5 ... 9 to 12 ... 16: the offset 7
  // The record's first word is the address of the root node.
  const uint32_t first = Board::Load32(record);
  ASSERT_NE(first, 0u);
  // The first 16 bytes hold links and colour, all zero for a lone root. Then come the first number
  // 5, the last number 9 (inclusive) and the offset 12 - 5 = 7, not the target itself.
  EXPECT_EQ(BytesAt(Address(first), 28), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                                 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0, 7}));
  EXPECT_EQ(map.Map(6), 13u);  // a lookup leaves the run in the cache
  // After the root come the run count 1 and the cache: state 1 for a mapped run, its bounds 5 and
  // 9, and its offset 7. The flag in byte 24 stays as it was.
  EXPECT_EQ(BytesAt(record, 28), Join({WordBytes(first),
                                       {0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0, 7, 1, 0, 0, 0}}));
  EXPECT_EQ(map.Map(3), 0u);  // and a gap, as unmapped, from 0 to 4
  // State 2 marks a cached gap, which ends at 4 because the first run begins at 5.
  EXPECT_EQ(BytesAt(record + 8, 16), (Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0}));

  map.AddRange(20, 1, 30);  // offset 10
  const uint32_t second = Board::Load32(Address(first) + 8);
  ASSERT_NE(second, 0u);
  // The node's first word leads back to its parent, the root; the top bits of its fourth word
  // carry the colour.
  EXPECT_EQ(BytesAt(Address(second), 28), Join({WordBytes(first), kZeroWord, kZeroWord,
                                                {0xC0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 20, 0, 0, 0, 10}}));
  EXPECT_EQ(BytesAt(Address(first), 16), Join({kZeroWord, kZeroWord, WordBytes(second), kZeroWord}));
  // Two runs, the cache forgotten by the change.
  EXPECT_EQ(BytesAt(record, 9), Join({WordBytes(first), {0, 0, 0, 2, 0}}));
}

// The component maps hold one record per kind in kind order; references
// are stored by their keys (rotated right by 3 bits).
TEST_F(NativeRangeMapsTest, ComponentRecordsHoldAMapPerKindInKindOrder) {
  Address mapRecord = Native::New(NativeComponentRangeMap::size);
  NativeComponentRangeMap map(mapRecord);
  map.Initialize(true);
  // Five map records of 28 bytes make 140, and a last word with the flag makes 144.
  ASSERT_EQ(NativeComponentRangeMap::size, 144u);
  for (uint32_t kind = 0; kind < 5; ++kind)
    EXPECT_EQ(BytesAt(mapRecord + 28 * kind + 24, 4), (Bytes{1, 0, 0, 0})) << kind;
  EXPECT_EQ(BytesAt(mapRecord + 140, 4), (Bytes{1, 0, 0, 0}));
  map.AddRange(dkLocator, 0x1004, 2, 0x2004);
  map.AddRange(dkOperation, 100, 3, 200);
  const uint32_t locatorRun = Board::Load32(mapRecord);
  const uint32_t operationRun = Board::Load32(mapRecord + 28 * 2);
  ASSERT_NE(locatorRun, 0u);
  ASSERT_NE(operationRun, 0u);
  // 0x1004 rotated right by 3 is 0x80000200. The next key, 0x80000201, is the reference 0x100C, so
  // a run of two references covers 0x1004 and 0x100C. The target 0x2004 has the key 0x80000400,
  // which gives the offset 0x200.
  EXPECT_EQ(BytesAt(Address(locatorRun) + 16, 12), (Bytes{0x80, 0, 0x02, 0, 0x80, 0, 0x02, 0x01, 0, 0, 0x02, 0}));
  // Operation numbers are stored without rotation: 100 to 102, with offset 200 - 100 = 100.
  EXPECT_EQ(BytesAt(Address(operationRun) + 16, 12), (Bytes{0, 0, 0, 100, 0, 0, 0, 102, 0, 0, 0, 100}));
  for (uint32_t kind : {1u, 3u, 4u}) EXPECT_EQ(Board::Load32(mapRecord + 28 * kind), 0u) << kind;
  EXPECT_EQ(map.Map(dkLocator, 0x100C), 0x200Cu);
  // 0x1014 has the key 0x80000202, one past the run's end.
  EXPECT_EQ(map.Map(dkLocator, 0x1014), 0u);

  Address setRecord = Native::New(NativeComponentRangeSet::size);
  NativeComponentRangeSet set(setRecord);
  set.Initialize();
  // Five set records of 24 bytes, with no flag word behind them.
  ASSERT_EQ(NativeComponentRangeSet::size, 120u);
  set.AddRange(dkClass, 7, 2);
  const uint32_t classRun = Board::Load32(setRecord + 24);
  ASSERT_NE(classRun, 0u);
  // A set is stored as runs that all carry the value 1.
  EXPECT_EQ(BytesAt(Address(classRun) + 16, 12), (Bytes{0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 1}));
  EXPECT_EQ(BytesAt(setRecord + 28, 4), (Bytes{0, 0, 0, 1}));
  EXPECT_TRUE(set.TestRange(dkClass, 8, 1));
  EXPECT_FALSE(set.TestRange(dkOperation, 8, 1));

  const uint32_t inUse = Objects().NativeBlocksInUse();
  map.clear();
  set.clear();
  // The three runs go back, two of the map and one of the set; the two records are not freed by
  // clearing.
  EXPECT_EQ(Objects().NativeBlocksInUse(), inUse - 3);
  EXPECT_TRUE(set.empty());
  EXPECT_EQ(map.Map(dkOperation, 101), 0u);
}

// The same changes to a map in simulated memory and to a host map give the
// same answers and the same runs, near 0 and near the last number; every
// run is one block, and clearing gives them all back.
TEST_F(NativeRangeMapsTest, ChangesMatchTheHostMaps) {
  // Each base opens a window of 64 numbers, 0 to 63 and 0xFFFFFFC0 to 0xFFFFFFFF, so that runs
  // touch both ends of the number range, where a bound one too low or too high would wrap.
  for (uint32_t base : {0u, 0xFFFFFFFFu - 63}) {
    SCOPED_TRACE(base);
    // A fixed seed gives the same changes on every run, so the step printed with a failure can be
    // reached again.
    std::mt19937 random(base + 11);
    NativeRangeMap map(Native::New(NativeRangeMap::recordSize));
    map.Initialize();
    NativeIncrementalRangeMap shifts(Native::New(NativeIncrementalRangeMap::recordSize));
    // The flag differs between the two bases, so both of its settings are compared with the host.
    shifts.Initialize(base != 0);
    NativeRangeSet set(Native::New(NativeRangeSet::recordSize));
    set.Initialize();
    RangeMap hostMap;
    IncrementalRangeMap hostShifts(base != 0);
    RangeSet hostSet;
    // Counted once the three records exist, so that whatever is above this number later is tree
    // nodes.
    const uint32_t records = Objects().NativeBlocksInUse();
    for (int step = 0; step < 800; ++step) {
      uint32_t first = base + random() % 64;
      // The count is cut off at the window's end: from base + 60 at most 4 numbers are left. It
      // may also be 0, so empty changes are compared too.
      uint32_t count = std::min<uint32_t>(random() % 10, base + 63 - first + 1);
      // With only three values, neighbouring runs often have the same one and must join.
      uint32_t value = random() % 3;
      switch (random() % 3) {
        case 0:
        case 1:
          ASSERT_EQ(map.AddRange(first, count, value), hostMap.AddRange(first, count, value)) << step;
          // The target is first + value, so the offset is just 0, 1 or 2 and adjoining runs of
          // this map can join as well.
          ASSERT_EQ(shifts.AddRange(first, count, first + value), hostShifts.AddRange(first, count, first + value));
          ASSERT_EQ(set.AddRange(first, count), hostSet.AddRange(first, count));
          break;
        default:
          ASSERT_EQ(map.RemoveRange(first, count), hostMap.RemoveRange(first, count)) << step;
          ASSERT_EQ(shifts.RemoveRange(first, count), hostShifts.RemoveRange(first, count));
          ASSERT_EQ(set.RemoveRange(first, count), hostSet.RemoveRange(first, count));
      }
      ASSERT_TRUE(map.validate() && shifts.validate() && set.validate()) << step;
      ASSERT_EQ(RunsOf(map), RunsOf(hostMap)) << step;
      // Checked after every step, so a node that is leaked or freed too early shows at the change
      // that caused it.
      ASSERT_EQ(Objects().NativeBlocksInUse(), records + map.nTreeNodes() + shifts.nTreeNodes() + set.nTreeNodes());
      uint32_t x = base + random() % 64;
      // Both start from the same number, so they also agree for an unmapped x if neither map
      // writes a value.
      uint32_t got = 7, expected = 7;
      ASSERT_EQ(map.Map(x, got), hostMap.Map(x, expected));
      ASSERT_EQ(got, expected);
      ASSERT_EQ(shifts.Map(x), hostShifts.Map(x));
      uint32_t begin[2], end[2], target[2] = {0, 0};
      ASSERT_EQ(shifts.EnclosingRange(x, begin[0], end[0], target[0]),
                hostShifts.EnclosingRange(x, begin[1], end[1], target[1]));
      ASSERT_EQ(std::tie(begin[0], end[0], target[0]), std::tie(begin[1], end[1], target[1]));
      ASSERT_EQ(Walk(shifts, base, base + 63), Walk(hostShifts, base, base + 63));
      // One more than count, so the search never asks for an empty range of length 0; value serves
      // here only as a varying last argument.
      uint32_t start[2] = {0, 0};
      ASSERT_EQ(set.FindEmptyRange(base, base + 63, count + 1, uint8_t(value), start[0]),
                hostSet.FindEmptyRange(base, base + 63, count + 1, uint8_t(value), start[1]));
      ASSERT_EQ(start[0], start[1]);
    }
    map.clear();
    shifts.clear();
    set.clear();
    EXPECT_EQ(Objects().NativeBlocksInUse(), records);
    EXPECT_TRUE(map.empty() && shifts.empty() && set.empty());
  }
}

// A change that needs more room than the heap has fails with the heap's
// out-of-memory exception, whether or not a new-handler is installed, and
// leaves the map's bytes and the heap as they were; given the room, it
// goes through. Changes that need no node go through on a full heap.
TEST_F(NativeRangeMapsTest, AChangeThatFindsTheHeapFullLeavesTheMapAsItWas) {
  // nodesNeeded is the number of new blocks the change must get, not the growth of the tree:
  // replacing 10 to 19 leaves one run as before, yet needs one node.
  struct Case {
    const char* what;
    std::vector<StoredRun> before;
    std::function<void(NativeRangeMap&)> change;
    uint32_t nodesNeeded;
    std::vector<StoredRun> after;
  };
  // Setting 10 to 14 inside 0 to 99 leaves three runs. One node is there already, so two are
  // needed. Changes that only move the bounds of a run need none, and a removal may reach past the
  // run's end: 90 to 109 cuts 0 to 99 back to 0 to 89.
  const Case cases[] = {
      {"a run of its own", {{0, 9, 1}}, [](NativeRangeMap& m) { m.AddRange(20, 5, 1); }, 1,
       {{0, 9, 1}, {20, 24, 1}}},
      {"a run of another value inside one", {{0, 99, 1}}, [](NativeRangeMap& m) { m.AddRange(10, 5, 2); }, 2,
       {{0, 9, 1}, {10, 14, 2}, {15, 99, 1}}},
      {"a run replacing one", {{10, 19, 1}}, [](NativeRangeMap& m) { m.AddRange(10, 10, 2); }, 1,
       {{10, 19, 2}}},
      {"a gap inside a run", {{0, 99, 1}}, [](NativeRangeMap& m) { m.RemoveRange(10, 5); }, 1,
       {{0, 9, 1}, {15, 99, 1}}},
      {"a run joining the one below", {{0, 9, 1}, {30, 39, 1}}, [](NativeRangeMap& m) { m.AddRange(10, 5, 1); }, 0,
       {{0, 14, 1}, {30, 39, 1}}},
      {"a run joining both neighbours", {{0, 9, 1}, {15, 19, 1}}, [](NativeRangeMap& m) { m.AddRange(8, 9, 1); }, 0,
       {{0, 19, 1}}},
      {"a run joining the one above", {{10, 19, 2}}, [](NativeRangeMap& m) { m.AddRange(5, 6, 2); }, 0,
       {{5, 19, 2}}},
      {"a gap at the end of a run", {{0, 99, 1}}, [](NativeRangeMap& m) { m.RemoveRange(90, 20); }, 0,
       {{0, 89, 1}}},
  };
  // A block takes up more than the node's own bytes, so the room is counted in physical lengths;
  // otherwise a heap meant for two nodes would not hold them.
  const uint32_t nodeRoom = NonrelocatablePhysicalLength(RangeNode::size);
  for (const Case& c : cases) {
    for (bool handler : {false, true}) {
      // Every room short of the need must fail, and the exact room must do. Where two nodes are
      // needed, room for one is the telling case: the first can be had and the second cannot.
      for (uint32_t room = 0; room <= c.nodesNeeded; ++room) {
        SCOPED_TRACE(testing::Message() << c.what << (handler ? ", boot handler" : ", no handler") << ", room for "
                                        << room);
        Objects().InstallNativeHeap(1u << 16, container);
        NativeRangeMap map(Native::New(NativeRangeMap::recordSize));
        map.Initialize();
        for (const auto& [begin, end, value] : c.before) map.AddRangeMinMax(begin, end, value);
        uint32_t value = 0;
        map.Map(std::get<0>(c.before.front()), value);  // the cache holds something
        // The bytes are saved, not just the runs, so that a changed link, colour or cache entry is
        // noticed as well.
        std::vector<Bytes> saved = {BytesAt(map.GetAddress(), NativeRangeMap::recordSize)};
        for (RangeNode node = map.FirstNode(); node; node = NativeRangeMap::NextNode(node))
          saved.push_back(BytesAt(node.GetAddress(), RangeNode::size));

        // The small heap comes in only after the map is built and saved, so the change alone draws
        // on it. The map's bytes can still be read, and the count of blocks in use starts again
        // from 0.
        Objects().InstallNativeHeap(room * nodeRoom, container);
        if (handler) InitializeNewHandler();
        RAMReference failure = Try([&] { c.change(map); });
        // Cleared before the next round, which may be one that expects no handler.
        Native::set_new_handler(nullptr);
        if (room < c.nodesNeeded) {
          EXPECT_EQ(failure, iCannotAllocateMemory);
          EXPECT_EQ(FailingContainer(), container);
          // A node obtained before the failure has been given back.
          EXPECT_EQ(Objects().NativeBlocksInUse(), 0u);
          // Gathered in the same order as the saved bytes, the record first and then the nodes
          // from the lowest run up.
          std::vector<Bytes> now = {BytesAt(map.GetAddress(), NativeRangeMap::recordSize)};
          for (RangeNode node = map.FirstNode(); node; node = NativeRangeMap::NextNode(node))
            now.push_back(BytesAt(node.GetAddress(), RangeNode::size));
          EXPECT_EQ(now, saved);
        } else {
          // Try answers nil when nothing failed.
          EXPECT_TRUE(failure.IsNil());
          EXPECT_EQ(RunsOf(map), c.after);
          EXPECT_TRUE(map.validate());
        }
      }
    }
  }
}

}  // namespace
