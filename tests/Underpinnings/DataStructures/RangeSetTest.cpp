#include "Underpinnings/DataStructures/RangeSet.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Stretch = std::pair<uint32_t, uint32_t>;

uint8_t Note(uint32_t begin, uint32_t end, void* stretches) {
  static_cast<std::vector<Stretch>*>(stretches)->emplace_back(begin, end);
  return 1;
}

TEST(RangeSetTest, MembersAndGaps) {
  RangeSet set;
  EXPECT_FALSE(set.AddRange(10, 5));
  EXPECT_FALSE(set.AddSingleElement(15));
  EXPECT_TRUE(set.AddSingleElement(12));
  EXPECT_TRUE(set.TestElement(15));
  EXPECT_FALSE(set.TestElement(16));
  EXPECT_EQ(set.nTreeNodes(), 1u);
  std::vector<Stretch> in, out;
  EXPECT_TRUE(set.EachRange(Note, &in, Note, &out));
  EXPECT_EQ(in, (std::vector<Stretch>{{10, 15}}));
  EXPECT_EQ(out, (std::vector<Stretch>{{0, 9}, {16, 0xFFFFFFFF}}));
  in.clear();
  EXPECT_TRUE(set.EachRangeIn(11, 13, Note, &in, nullptr, nullptr));
  EXPECT_EQ(in, (std::vector<Stretch>{{11, 13}}));
  EXPECT_TRUE(set.RemoveRange(10, 6));
  EXPECT_TRUE(set.empty());
}

TEST(RangeSetTest, FindEmptyRangeTakesTheHighestStretchThatFits) {
  RangeSet set;
  set.AddRange(100, 100);
  set.AddRange(300, 100);
  struct Case {
    uint32_t low, high, count;
    uint8_t power;
    bool found;
    uint32_t start;
  } cases[] = {
      {1, 1000, 10, 4, true, 400},
      {1, 310, 10, 4, true, 208},
      {1, 399, 10, 0, true, 200},
      // 200 ... 299 holds 92 numbers from 208: 91 fit, 92 do not.
      {1, 310, 91, 4, true, 208},
      {1, 310, 92, 4, false, 0},
      {1, 310, 99, 0, true, 200},
      {1, 310, 100, 0, false, 0},
      {1, 150, 50, 0, true, 1},
      {1, 150, 50, 4, true, 16},
      {1, 310, 150, 0, false, 0},
      {250, 399, 10, 0, true, 250},
      {1, 1000, 0, 0, false, 0},
      {500, 400, 1, 0, false, 0},
  };
  for (const Case& c : cases) {
    uint32_t start = 0;
    EXPECT_EQ(set.FindEmptyRange(c.low, c.high, c.count, c.power, start), c.found)
        << c.high << " " << c.count;
    if (c.found) {
      EXPECT_EQ(start, c.start) << c.high << " " << c.count;
    }
  }
  EXPECT_EQ(set.nTreeNodes(), 2u);
}

TEST(RangeSetTest, FindEmptyRangeAtTheEdgesOfTheNumbers) {
  RangeSet top;
  top.AddRange(0xFFFFFF00, 0x100);
  uint32_t start = 0;
  EXPECT_TRUE(top.FindEmptyRange(0, 0xFFFFFFFF, 16, 8, start));
  EXPECT_EQ(start, 0u);
  // Aligning up past the last number wraps to 0: that stretch is refused.
  RangeSet high;
  high.AddRange(0, 0xFFFFFFF0);
  EXPECT_FALSE(high.FindEmptyRange(0, 0xFFFFFFFF, 2, 8, start));
  EXPECT_TRUE(high.FindEmptyRange(0, 0xFFFFFFFF, 2, 2, start));
  EXPECT_EQ(start, 0xFFFFFFF0u);
  RangeSet all;
  all.AddRange(0, 0xFFFFFFFF);
  all.AddSingleElement(0xFFFFFFFF);
  EXPECT_FALSE(all.FindEmptyRange(0, 0xFFFFFFFF, 1, 0, start));
}

}  // namespace
