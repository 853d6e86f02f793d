#include "Underpinnings/DataStructures/RangeMap.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <tuple>
#include <vector>

#include "AssertionRecorder.h"

namespace {

constexpr uint32_t kLast = 0xFFFFFFFF;

using StoredRun = std::tuple<uint32_t, uint32_t, uint32_t>;  // begin, end, value

std::vector<StoredRun> RunsOf(const RangeMap& map) {
  std::vector<StoredRun> runs;
  for (const RangeMap::Node* node = map.firstNode(); node; node = node->nextNode())
    runs.emplace_back(node->value.srcBegin, node->value.srcEnd, node->value.value);
  return runs;
}

// What a walk reports: mapped pieces carry their value, gaps carry nothing.
struct Piece {
  uint32_t begin;
  uint32_t end;
  std::optional<uint32_t> value;
  bool operator==(const Piece&) const = default;
};

struct Walk {
  std::vector<Piece> pieces;
  size_t stopAfter = SIZE_MAX;
  uint8_t note(Piece piece) {
    pieces.push_back(piece);
    return pieces.size() < stopAfter;
  }
};

uint8_t NoteMapped(uint32_t begin, uint32_t end, uint32_t value, void* walk) {
  return static_cast<Walk*>(walk)->note({begin, end, value});
}

uint8_t NoteUnmapped(uint32_t begin, uint32_t end, void* walk) {
  return static_cast<Walk*>(walk)->note({begin, end, std::nullopt});
}

std::vector<Piece> WalkIn(const RangeMap& map, uint32_t begin, uint32_t end) {
  Walk walk;
  EXPECT_TRUE(map.EachRangeIn(begin, end, NoteMapped, &walk, NoteUnmapped, &walk));
  return walk.pieces;
}

TEST(RangeMapTest, AddRangeOfNothingChangesNothing) {
  RangeMap map;
  EXPECT_FALSE(map.AddRange(5, 0, 1));
  EXPECT_TRUE(map.empty());
  EXPECT_FALSE(map.TestRange(0, 0));
}

TEST(RangeMapTest, TouchingRunsOfOneValueMerge) {
  RangeMap map;
  EXPECT_FALSE(map.AddRange(0, 5, 'A'));
  EXPECT_FALSE(map.AddRange(10, 3, 'A'));
  EXPECT_FALSE(map.AddRange(5, 5, 'A'));
  EXPECT_EQ(RunsOf(map), (std::vector<StoredRun>{{0, 12, 'A'}}));
  EXPECT_FALSE(map.AddRange(13, 2, 'B'));
  EXPECT_EQ(RunsOf(map), (std::vector<StoredRun>{{0, 12, 'A'}, {13, 14, 'B'}}));
  EXPECT_TRUE(map.validate());
}

TEST(RangeMapTest, AddingInsideARunSplitsIt) {
  RangeMap map;
  map.AddRange(0, 100, 'A');
  EXPECT_TRUE(map.AddRange(10, 11, 'B'));
  EXPECT_EQ(RunsOf(map), (std::vector<StoredRun>{{0, 9, 'A'}, {10, 20, 'B'}, {21, 99, 'A'}}));
  EXPECT_TRUE(map.AddRange(10, 11, 'B'));
  EXPECT_EQ(RunsOf(map), (std::vector<StoredRun>{{0, 9, 'A'}, {10, 20, 'B'}, {21, 99, 'A'}}));
  EXPECT_TRUE(map.AddRange(5, 20, 'A'));
  EXPECT_EQ(RunsOf(map), (std::vector<StoredRun>{{0, 99, 'A'}}));
  EXPECT_TRUE(map.validate());
}

TEST(RangeMapTest, AddingOverSeveralRunsReplacesThem) {
  RangeMap map;
  map.AddRange(0, 3, 1);
  map.AddRange(5, 3, 2);
  map.AddRange(10, 3, 3);
  map.AddRange(20, 3, 4);
  EXPECT_TRUE(map.AddRangeMinMax(1, 11, 9));
  EXPECT_EQ(RunsOf(map), (std::vector<StoredRun>{{0, 0, 1}, {1, 11, 9}, {12, 12, 3}, {20, 22, 4}}));
  EXPECT_FALSE(map.AddRangeMinMax(13, 19, 7));
  EXPECT_TRUE(map.validate());
}

TEST(RangeMapTest, RemoveRange) {
  RangeMap map;
  map.AddRange(0, 100, 'A');
  EXPECT_TRUE(map.RemoveRange(10, 11));
  EXPECT_EQ(RunsOf(map), (std::vector<StoredRun>{{0, 9, 'A'}, {21, 99, 'A'}}));
  EXPECT_FALSE(map.RemoveRange(10, 11));
  EXPECT_FALSE(map.RemoveRange(200, 5));
  EXPECT_FALSE(map.RemoveRange(0, 0));
  EXPECT_TRUE(map.RemoveRange(5, 30));
  EXPECT_EQ(RunsOf(map), (std::vector<StoredRun>{{0, 4, 'A'}, {35, 99, 'A'}}));
  EXPECT_TRUE(map.RemoveRange(0, 1000));
  EXPECT_TRUE(map.empty());
}

TEST(RangeMapTest, RemovingWhatIsNotMappedLeavesACopyShared) {
  RangeMap map;
  map.AddRange(10, 10, 1);
  RangeMap copy(map);
  EXPECT_FALSE(copy.RemoveRange(30, 5));
  EXPECT_TRUE(copy.AddRange(12, 3, 1));
  EXPECT_TRUE(copy.isSharedWith(map));
  EXPECT_TRUE(copy.RemoveRange(12, 1));
  EXPECT_FALSE(copy.isSharedWith(map));
  EXPECT_EQ(RunsOf(map), (std::vector<StoredRun>{{10, 19, 1}}));
}

TEST(RangeMapTest, TestRangeAndElement) {
  RangeMap map;
  map.AddRange(10, 5, 1);
  struct Case {
    uint32_t begin, count;
    bool mapped;
  } cases[] = {{0, 10, false}, {0, 11, true}, {14, 1, true}, {15, 100, false},
               {12, 0, false}, {5, 20, true}, {kLast, 1, false}};
  for (const Case& c : cases) EXPECT_EQ(map.TestRange(c.begin, c.count), c.mapped) << c.begin;
  EXPECT_TRUE(map.TestElement(10));
  EXPECT_FALSE(map.TestElement(9));
}

TEST(RangeMapTest, MapAnswersFromRunsAndGaps) {
  RangeMap map;
  map.AddRange(10, 5, 77);
  map.AddRange(kLast - 1, 2, 3);
  uint32_t value = 1234;
  EXPECT_FALSE(map.Map(9, value));
  EXPECT_EQ(value, 1234u);
  EXPECT_TRUE(map.Map(12, value));
  EXPECT_EQ(value, 77u);
  EXPECT_TRUE(map.Map(13, value));  // from the cache
  EXPECT_EQ(value, 77u);
  EXPECT_FALSE(map.Map(20, value));
  EXPECT_FALSE(map.Map(21, value));  // a gap from the cache
  EXPECT_TRUE(map.Map(kLast, value));
  EXPECT_EQ(value, 3u);
  // A change must not leave a stale cache behind.
  map.AddRange(21, 1, 5);
  EXPECT_TRUE(map.Map(21, value));
  EXPECT_EQ(value, 5u);
}

TEST(RangeMapTest, EnclosingRangeGivesTheWholeRunOrGap) {
  RangeMap empty;
  uint32_t begin = 1, end = 1, value = 99;
  EXPECT_FALSE(empty.EnclosingRange(12345, begin, end, value));
  EXPECT_EQ(begin, 0u);
  EXPECT_EQ(end, kLast);
  EXPECT_EQ(value, 99u);

  RangeMap map;
  map.AddRange(10, 5, 7);
  map.AddRange(30, 5, 8);
  struct Case {
    uint32_t x;
    bool mapped;
    uint32_t begin, end;
  } cases[] = {{0, false, 0, 9},   {9, false, 0, 9},   {12, true, 10, 14}, {15, false, 15, 29},
               {34, true, 30, 34}, {35, false, 35, kLast}, {kLast, false, 35, kLast}};
  for (const Case& c : cases) {
    EXPECT_EQ(map.EnclosingRange(c.x, begin, end, value), c.mapped) << c.x;
    EXPECT_EQ(begin, c.begin) << c.x;
    EXPECT_EQ(end, c.end) << c.x;
  }
}

TEST(RangeMapTest, EachRangeInClipsPiecesToTheRange) {
  RangeMap map;
  map.AddRange(10, 5, 7);
  map.AddRange(20, 5, 8);
  EXPECT_EQ(WalkIn(map, 12, 22),
            (std::vector<Piece>{{12, 14, 7}, {15, 19, std::nullopt}, {20, 22, 8}}));
  EXPECT_EQ(WalkIn(map, 0, kLast),
            (std::vector<Piece>{{0, 9, std::nullopt},
                                {10, 14, 7},
                                {15, 19, std::nullopt},
                                {20, 24, 8},
                                {25, kLast, std::nullopt}}));
  EXPECT_EQ(WalkIn(map, 16, 18), (std::vector<Piece>{{16, 18, std::nullopt}}));
  EXPECT_EQ(WalkIn(map, 5, 4), std::vector<Piece>{});
}

TEST(RangeMapTest, EachRangeEndsAtARunReachingTheLastNumber) {
  RangeMap map;
  map.AddRange(kLast - 9, 10, 4);
  Walk walk;
  EXPECT_TRUE(map.EachRange(NoteMapped, &walk, NoteUnmapped, &walk));
  EXPECT_EQ(walk.pieces,
            (std::vector<Piece>{{0, kLast - 10, std::nullopt}, {kLast - 9, kLast, 4}}));
  map.AddRange(0, 1, 4);
  EXPECT_EQ(WalkIn(map, 0, kLast),
            (std::vector<Piece>{{0, 0, 4}, {1, kLast - 10, std::nullopt}, {kLast - 9, kLast, 4}}));
}

TEST(RangeMapTest, EachRangeStopsWhenACallbackSaysSo) {
  RangeMap map;
  map.AddRange(10, 5, 7);
  map.AddRange(20, 5, 8);
  Walk walk;
  walk.stopAfter = 2;
  EXPECT_FALSE(map.EachRange(NoteMapped, &walk, NoteUnmapped, &walk));
  EXPECT_EQ(walk.pieces, (std::vector<Piece>{{0, 9, std::nullopt}, {10, 14, 7}}));
  Walk mappedOnly;
  EXPECT_TRUE(map.EachRange(NoteMapped, &mappedOnly, nullptr, nullptr));
  EXPECT_EQ(mappedOnly.pieces, (std::vector<Piece>{{10, 14, 7}, {20, 24, 8}}));
  EXPECT_TRUE(map.EachRange(nullptr, nullptr, nullptr, nullptr));
}

TEST(RangeMapTest, MergeLetsTheOtherMapWin) {
  RangeMap map, other;
  map.AddRange(0, 10, 1);
  other.AddRange(5, 10, 2);
  other.AddRange(30, 1, 1);
  map.Merge(other);
  EXPECT_EQ(RunsOf(map), (std::vector<StoredRun>{{0, 4, 1}, {5, 14, 2}, {30, 30, 1}}));
  RangeMap empty;
  empty.Merge(other);
  EXPECT_TRUE(empty.isSharedWith(other));
  map.Merge(map);
  EXPECT_EQ(map.nTreeNodes(), 3u);
}

TEST(RangeMapTest, MisuseIsReportedAndRefused) {
  AssertionRecorder recorder;
  RangeMap map;
  map.AddRange(kLast - 4, 5, 1);
  EXPECT_FALSE(map.AddRangeMinMax(5, 4, 1));
  EXPECT_FALSE(map.AddRange(kLast - 1, 5, 1));
  EXPECT_TRUE(map.TestRange(kLast - 1, 5));
  EXPECT_TRUE(map.RemoveRange(kLast - 1, 5));
  EXPECT_EQ(AssertionRecorder::texts(),
            (std::vector<std::string>{"srcEnd>=srcBegin", "srcEnd>=srcBegin", "srcEnd>=source",
                                      "srcEnd>=source"}));
  EXPECT_EQ(RunsOf(map), (std::vector<StoredRun>{{kLast - 4, kLast - 2, 1}}));
}

// Random changes within a window of numbers against a plain table of what
// each number maps to. The window lies at the bottom or the top of the
// number space, so that the edges at 0 and 0xFFFFFFFF are exercised.
class RangeMapRandomTest : public ::testing::TestWithParam<uint32_t> {
 protected:
  static constexpr uint32_t kWindow = 96;
  using Model = std::vector<std::optional<uint32_t>>;

  uint32_t base() const { return GetParam(); }

  static size_t ModelRuns(const Model& model) {
    size_t runs = 0;
    for (size_t i = 0; i < model.size(); ++i)
      if (model[i] && (i == 0 || model[i - 1] != model[i])) ++runs;
    return runs;
  }

  // Every piece of the full walk, built from the table.
  std::vector<Piece> ModelPieces(const Model& model) const {
    std::vector<Piece> pieces;
    auto add = [&](uint32_t number, std::optional<uint32_t> value) {
      if (!pieces.empty() && pieces.back().value == value && pieces.back().end + 1 == number)
        pieces.back().end = number;
      else
        pieces.push_back({number, number, value});
    };
    if (base() != 0) pieces.push_back({0, base() - 1, std::nullopt});
    for (uint32_t i = 0; i < kWindow; ++i) add(base() + i, model[i]);
    if (base() + (kWindow - 1) != kLast) {
      add(base() + kWindow, std::nullopt);
      pieces.back().end = kLast;
    }
    return pieces;
  }

  void Check(const RangeMap& map, const Model& model, std::mt19937& random) const {
    ASSERT_TRUE(map.validate());
    ASSERT_EQ(map.nTreeNodes(), ModelRuns(model));
    for (uint32_t i = 0; i < kWindow; ++i) {
      uint32_t value = 0;
      ASSERT_EQ(map.Map(base() + i, value), model[i].has_value()) << i;
      if (model[i]) {
        ASSERT_EQ(value, *model[i]) << i;
      }
    }
    std::vector<Piece> pieces = ModelPieces(model);
    ASSERT_EQ(WalkIn(map, 0, kLast), pieces);
    uint32_t x = base() + random() % kWindow;
    for (const Piece& piece : pieces) {
      if (x < piece.begin || x > piece.end) continue;
      uint32_t begin, end, value = 0;
      ASSERT_EQ(map.EnclosingRange(x, begin, end, value), piece.value.has_value());
      ASSERT_EQ(begin, piece.begin);
      ASSERT_EQ(end, piece.end);
      if (piece.value) {
        ASSERT_EQ(value, *piece.value);
      }
    }
  }
};

TEST_P(RangeMapRandomTest, ChangesMatchAPlainTable) {
  std::mt19937 random(base() + 3);
  RangeMap map;
  Model model(kWindow);
  RangeMap snapshot;
  Model snapshotModel(kWindow);
  for (int step = 0; step < 1500; ++step) {
    uint32_t first = random() % kWindow;
    uint32_t count = random() % 12 + (random() % 8 == 0 ? 0 : 1);
    if (first + count > kWindow) count = kWindow - first;
    bool anyMapped = false;
    for (uint32_t i = first; i < first + count; ++i) anyMapped |= model[i].has_value();
    switch (random() % 4) {
      case 0:
      case 1: {
        uint32_t value = random() % 3;
        ASSERT_EQ(map.AddRange(base() + first, count, value), anyMapped) << step;
        for (uint32_t i = first; i < first + count; ++i) model[i] = value;
        break;
      }
      case 2:
        ASSERT_EQ(map.RemoveRange(base() + first, count), anyMapped) << step;
        for (uint32_t i = first; i < first + count; ++i) model[i].reset();
        break;
      default:
        ASSERT_EQ(map.TestRange(base() + first, count), anyMapped) << step;
    }
    if (random() % 50 == 0) {
      snapshot = map;
      snapshotModel = model;
    }
    if (random() % 97 == 0) {
      snapshot.AddRange(base() + first, 1, 9);
      snapshotModel[first] = 9;
    }
    ASSERT_NO_FATAL_FAILURE(Check(map, model, random)) << "step " << step;
    ASSERT_NO_FATAL_FAILURE(Check(snapshot, snapshotModel, random)) << "snapshot, step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(BottomAndTop, RangeMapRandomTest,
                         ::testing::Values(0u, 1000u, kLast - 95));

}  // namespace
