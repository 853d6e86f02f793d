#include "Underpinnings/DataStructures/IncrementalRangeMap.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "AssertionRecorder.h"

namespace {

using Piece = std::tuple<uint32_t, uint32_t, uint32_t>;

uint8_t Note(uint32_t begin, uint32_t end, uint32_t target, void* pieces) {
  static_cast<std::vector<Piece>*>(pieces)->emplace_back(begin, end, target);
  return 1;
}

TEST(IncrementalRangeMapTest, RunsMapByOffsetAndOtherNumbersToThemselves) {
  IncrementalRangeMap map;
  EXPECT_TRUE(map.MapIsIdentity());
  EXPECT_FALSE(map.AddRange(100, 10, 500));
  EXPECT_FALSE(map.MapIsIdentity());
  EXPECT_EQ(map.Map(100), 500u);
  EXPECT_EQ(map.Map(109), 509u);
  EXPECT_EQ(map.Map(110), 110u);
  EXPECT_EQ(map.Map(7), 7u);
  // A downward renumbering wraps the stored offset; the images are still right.
  map.AddRange(1000, 5, 10);
  EXPECT_EQ(map.Map(1004), 14u);
}

TEST(IncrementalRangeMapTest, ZeroingMapSendsUnmappedNumbersToZero) {
  IncrementalRangeMap map(true);
  EXPECT_FALSE(map.MapIsIdentity());
  EXPECT_EQ(map.Map(42), 0u);
  // In a zeroing map the identity must be stored.
  EXPECT_FALSE(map.AddRange(42, 2, 42));
  EXPECT_EQ(map.Map(43), 43u);
  EXPECT_EQ(map.Map(44), 0u);
}

TEST(IncrementalRangeMapTest, IdentityNeedsNoEntry) {
  IncrementalRangeMap map;
  EXPECT_FALSE(map.AddRange(5, 10, 5));
  EXPECT_TRUE(map.empty());
  map.AddRange(0, 20, 100);
  EXPECT_TRUE(map.AddRange(5, 10, 5));
  EXPECT_EQ(map.Map(4), 104u);
  EXPECT_EQ(map.Map(5), 5u);
  EXPECT_EQ(map.Map(14), 14u);
  EXPECT_EQ(map.Map(15), 115u);
  EXPECT_TRUE(map.validate());
}

TEST(IncrementalRangeMapTest, SplitRunsKeepTheirOffset) {
  IncrementalRangeMap map;
  map.AddRange(0, 100, 1000);
  map.AddSingleElement(50, 7);
  EXPECT_EQ(map.Map(49), 1049u);
  EXPECT_EQ(map.Map(50), 7u);
  EXPECT_EQ(map.Map(51), 1051u);
  // Consecutive targets of consecutive sources make one run.
  map.AddSingleElement(50, 1050);
  EXPECT_EQ(map.nTreeNodes(), 1u);
}

TEST(IncrementalRangeMapTest, EnclosingRangeAndWalksGiveImages) {
  IncrementalRangeMap map;
  map.AddRange(10, 10, 110);
  uint32_t begin, end, target;
  EXPECT_TRUE(map.EnclosingRange(15, begin, end, target));
  EXPECT_EQ(std::tuple(begin, end, target), std::tuple(10u, 19u, 115u));
  EXPECT_FALSE(map.EnclosingRange(25, begin, end, target));
  EXPECT_EQ(std::tuple(begin, end), std::tuple(20u, 0xFFFFFFFFu));
  std::vector<Piece> pieces;
  EXPECT_TRUE(map.EachRangeIn(12, 30, Note, &pieces, nullptr, nullptr));
  EXPECT_EQ(pieces, (std::vector<Piece>{{12, 19, 112}}));
  pieces.clear();
  EXPECT_TRUE(map.EachRange(Note, &pieces, nullptr, nullptr));
  EXPECT_EQ(pieces, (std::vector<Piece>{{10, 19, 110}}));
}

TEST(IncrementalRangeMapTest, ZeroUnmappedIsRefusedOnAFilledMap) {
  AssertionRecorder recorder;
  IncrementalRangeMap map;
  map.ZeroUnmapped(true);
  EXPECT_TRUE(map.zeroesUnmapped());
  map.ZeroUnmapped(false);
  map.AddRange(1, 1, 2);
  map.ZeroUnmapped(true);
  EXPECT_FALSE(map.zeroesUnmapped());
  EXPECT_EQ(AssertionRecorder::texts(), std::vector<std::string>{"empty()"});
}

TEST(IncrementalRangeMapTest, CopiesKeepTheSettingAndShareRuns) {
  IncrementalRangeMap map(true);
  map.AddRange(1, 3, 11);
  IncrementalRangeMap copy(map);
  EXPECT_TRUE(copy.isSharedWith(map));
  EXPECT_EQ(copy.Map(9), 0u);
  copy.AddRange(1, 1, 50);
  EXPECT_EQ(map.Map(1), 11u);
  EXPECT_EQ(copy.Map(1), 50u);
}

}  // namespace
