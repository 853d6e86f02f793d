#include "Underpinnings/Volumes/DataStructureTests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ClassWorldFixture/CliqueTableWorld.h"
#include "Underpinnings/DataStructures/Assertion.h"
#include "Underpinnings/DataStructures/RangeMapTests.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/Kernel/HashTableTests.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/ObjectFramework/CliqueTable.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"
#include "Utilities/Random.h"

namespace {

// The shared generator, with every draw noted, and the busy cursor counted.
std::vector<int32_t> draws;
uint32_t busyCursorDrives = 0;
const DataStructureTestServices kServices{
    [](int32_t n) {
      int32_t r = RandomBelow(n);
      draws.push_back(r);
      return r;
    },
    &ReseedRandom, [] { ++busyCursorDrives; }};

// Seeded faults, one behaviour broken each.

// A range map giving a range that touches an equal run a node of its own.
class UnmergedRangeMap : public RangeMap {
 public:
  bool AddRange(uint32_t begin, uint32_t count, uint32_t value) {
    uint32_t end = begin + (count - 1), neighbour = 0;
    bool touches = (begin != 0 && uncachedMap(begin - 1, neighbour) && neighbour == value) ||
                   (end != kLastNumber && uncachedMap(end + 1, neighbour) && neighbour == value);
    if (!touches) return RangeMap::AddRange(begin, count, value);
    bool result = RangeMap::AddRange(begin, count, value | 0x100);
    MakeExclusive(findNodeAtOrBelow(begin))->value.value = value;
    ForgetCache();
    return result;
  }
};

// A range map whose clear keeps the lookup cache of the runs it dropped.
class CacheKeepingRangeMap : public RangeMap {
 public:
  void clear() {
    RangeCache cache = LoadCache();
    RangeMap::clear();
    StoreCache(cache);
  }
};

FastenedStackOperations UnfastenKeepingEntries() {
  FastenedStackOperations operations = kFastenedStackOperations;
  operations.unfasten = [](FastenedStack, uint32_t) {};
  return operations;
}

// A clique walk that passes over every third entry of the key.
struct SkippingWalk {
  MatchingCliqueEntryFunction function;
  void* parameters;
  uint32_t calls = 0;
};
CliqueTableOperations CliqueWalkSkippingEntries() {
  CliqueTableOperations operations = kCliqueTableOperations;
  operations.eachMatchingCliqueEntry = [](RAMReference table, uint8_t kind, const uint8_t* name, bool modify,
                                          bool functionCanMoveMemory, MatchingCliqueEntryFunction function,
                                          void* parameters) {
    SkippingWalk walk{function, parameters};
    return CliqueTable_EachMatchingCliqueEntry(
        table, kind, name, modify, functionCanMoveMemory,
        [](uint32_t index, HashEntryAccess entry, void* p) -> uint32_t {
          auto* w = static_cast<SkippingWalk*>(p);
          if (++w->calls % 3 == 0) return erContinue;
          return w->function(index, entry, w->parameters);
        },
        &walk);
  };
  return operations;
}

// A FindClique that knows a locator run by its first component only.
DynamicInterchangeTableOperations FindCliqueIgnoringLocatorSpacing() {
  DynamicInterchangeTableOperations operations = kDynamicInterchangeTableOperations;
  operations.findClique = [](RAMReference table, uint8_t kind, uint32_t component, uint8_t* name,
                             uint32_t* quantity, uint32_t* index, uint32_t* first) {
    DynamicInterchangeState state =
        DynamicInterchangeTable_FindClique(table, kind, component, name, quantity, index, first);
    if (kind != dkLocator || state == dsNone || component == *first) return state;
    name[0] = 0;
    return dsNone;
  };
  return operations;
}

// A rehash that loses the table's last key.
const HashTableTestOperations kRehashDroppingAnEntry = {[](RAMReference table, uint32_t newLgCount) {
  kHashTableTestOperations.rehashTable(table, newLgCount);
  uint8_t key[4];
  StoreEntryWord(key, kSimpleHashTableTestData.keys[kSimpleHashTableTestData.count - 1]);
  list_support::Send(table, kRemoveHashEntryForKeyOperation, Arguments(HostWord(key)));
}};

class DataStructureTestsTest : public ::testing::Test {
 protected:
  DataStructureTestsTest() {
    cliques.world.classes.World().InstallNativeHeap(0x8000, cliques.world.container);
    previousReporter = SetAssertionReporter(
        [](const char* text, const char* file, int line) { ReportFailedCheck(file, uint32_t(line), text); });
  }
  ~DataStructureTestsTest() override { SetAssertionReporter(previousReporter); }

  // Runs the test; the failed checks it reported, and its whole log (with
  // its complaints, and the notes of the structures it drives).
  struct Reports {
    std::vector<std::string> failedChecks, log;
  };
  template <class Test>
  Reports Run(Test&& test) {
    ClearDebugLog();
    size_t before = FailedChecksReported().size();
    draws.clear();
    busyCursorDrives = 0;
    test();
    return {{FailedChecksReported().begin() + ptrdiff_t(before), FailedChecksReported().end()}, DebugLogLines()};
  }

  DebuggerOutputCapture quiet;
  CliqueTableWorld cliques{{{kDataListClass, kDataListFixedSize},
                            {kROMVolumeImportTableClass, CliqueTableFields::size},
                            {kDynamicInterchangeTableClass, DynamicInterchangeTableFields::size},
                            {kHashTableClass, HashTableFields::size}}};
  AssertionReporter previousReporter;
};

struct Emulation {
  const char* name;
  void (*run)();
  uint32_t busyCursorDrives;
  bool reseeds;
};
const Emulation kEmulations[] = {
    {"fastened stack", [] { TestFastenedStack(kServices); }, 3, false},
    {"range map", [] { TestRangeMap(kServices); }, 7, false},
    {"clique table", [] { TestCliqueTable(kServices); }, 3, true},
    {"dynamic interchange table", [] { TestDynamicInterchangeTable(kServices); }, 19, false},
};

TEST_F(DataStructureTestsTest, EachPassesOverTheRealStructureAndDrawsFromTheSharedGenerator) {
  for (const Emulation& e : kEmulations) {
    SCOPED_TRACE(e.name);
    ReseedRandom(4711);
    EXPECT_EQ(Run(e.run).failedChecks, std::vector<std::string>{});
    EXPECT_EQ(busyCursorDrives, e.busyCursorDrives);
    std::vector<int32_t> first = draws;
    uint32_t seedAfterFirst = gRandSeed;
    EXPECT_GT(first.size(), 1000u);
    // A second run in the same boot: the clique test starts over from seed
    // 2 and repeats its steps exactly; the others go on with the sequence.
    EXPECT_EQ(Run(e.run).failedChecks, std::vector<std::string>{});
    EXPECT_EQ(draws == first, e.reseeds);
    EXPECT_EQ(gRandSeed == seedAfterFirst, e.reseeds);
  }
}

// A fresh table of 16 slots holds the 20 entries without growing; the
// rehashes go to 32, 8 (250 percent full) and back to 16 slots, every key
// found with its value each time, and the halving keeps the other half.
TEST_F(DataStructureTestsTest, SimpleHashTableRehashesTo32And8And16SlotsKeepingEveryEntry) {
  std::vector<uint32_t> slotCounts;
  static std::vector<uint32_t>* counts = &slotCounts;
  const HashTableTestOperations noting = {[](RAMReference table, uint32_t newLgCount) {
    kHashTableTestOperations.rehashTable(table, newLgCount);
    counts->push_back(list_support::CountOf(table));
  }};
  EXPECT_EQ(Run([&] { TestSimpleHashTable(kSimpleHashTableTestData, noting); }).log, std::vector<std::string>{});
  EXPECT_EQ(slotCounts, (std::vector<uint32_t>{32, 8, 16, 16}));
}

TEST_F(DataStructureTestsTest, EachSeededFaultFailsAtLeastOneCheck) {
  struct Row {
    const char* fault;
    void (*run)();
    const char* expected;  // one of the texts reported
  };
  const Row rows[] = {
      {"touching equal ranges not merged", [] { range_map_tests::RunRangeMapEmulation<UnmergedRangeMap>(kServices); },
       "map.validate()"},
      {"Clear keeping the lookup cache",
       [] { range_map_tests::RunRangeMapEmulation<CacheKeepingRangeMap>(kServices); },
       "resultA == resultB && (!resultA || valueA==valueB)"},
      {"Unfasten keeping entries", [] { TestFastenedStack(kServices, UnfastenKeepingEntries()); },
       "(stack.IsFastened((Reference)n)) == (b)"},
      {"a clique walk skipping entries", [] { TestCliqueTable(kServices, CliqueWalkSkippingEntries()); },
       "params.expectedBitMap == params.seenBitMap"},
      {"FindClique ignoring the 8-spaced locator components",
       [] { TestDynamicInterchangeTable(kServices, FindCliqueIgnoringLocatorSpacing()); },
       "foundState == expectedState"},
      {"a rehash dropping an entry", [] { TestSimpleHashTable(kSimpleHashTableTestData, kRehashDroppingAnEntry); },
       "key 110 was not found in table, though it should have been"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    ReseedRandom(4711);
    std::vector<std::string> reported = Run(row.run).log;
    EXPECT_TRUE(std::any_of(reported.begin(), reported.end(), [&](const std::string& line) {
      return line.ends_with(std::string(" ") + row.expected);
    })) << (reported.empty() ? "nothing reported" : reported.front());
  }
}

}  // namespace
