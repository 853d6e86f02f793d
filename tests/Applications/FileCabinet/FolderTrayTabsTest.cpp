// The tab walk of the main tray's layout: where tabs lie, which tab a dot
// hits (hit boxes 2048 units wider than the label on each side, no taller;
// the lower number wins where two overlap), and that the seventh row holds
// tab 19 alone.
#include <gtest/gtest.h>

#include <vector>

#include "Applications/FileCabinet/FolderTray.h"

namespace {

constexpr TabLayout kMainTray{.tabOffset = {20480, 40192},
                              .tabDelta = {26880, -2048},
                              .tabSize = {23040, 6144},
                              .slantOffset = 3149,
                              .tabsPerRow = 3,
                              .numberOfRows = 7,
                              .maxTab = 19};

std::vector<std::pair<uint32_t, Dot>> Walk(const TabLayout& layout, Dot origin = {}) {
  std::vector<std::pair<uint32_t, Dot>> visited;
  WalkTabs(layout, origin, [&](uint32_t tab, Dot at) {
    visited.push_back({tab, at});
    return false;
  });
  return visited;
}

TEST(FolderTrayTabsTest, TheWalkSlantsEachRowAndStepsEachTabUp) {
  const auto visited = Walk(kMainTray);
  ASSERT_EQ(visited.size(), 19u);
  struct Row {
    uint32_t tab;
    Dot at;
  };
  const Row rows[] = {
      {1, {20480, 40192}},  {2, {47360, 38144}},  {3, {74240, 36096}},
      // Row 2 starts 3149 further right, one tab step above tab 3.
      {4, {23629, 34048}},  {7, {26778, 27904}},  {18, {89985, 5376}},
      {19, {39374, 3328}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tab);
    EXPECT_EQ(visited[row.tab - 1].first, row.tab);
    EXPECT_EQ(visited[row.tab - 1].second, row.at);
  }
  // The walk is relative to the content box's corner.
  EXPECT_EQ(Walk(kMainTray, {100, -50})[18].second, (Dot{39474, 3278}));
}

TEST(FolderTrayTabsTest, LabelAndHitBoxesOfTabOne) {
  const Dot at = Walk(kMainTray)[0].second;
  EXPECT_EQ(TabLabelBox(kMainTray, at), (Box{.left = 8960, .top = 37120, .right = 32000, .bottom = 43264}));
  EXPECT_EQ(TabHitBox(kMainTray, at), (Box{.left = 6912, .top = 37120, .right = 34048, .bottom = 43264}));
  EXPECT_EQ(IndexToBox(kMainTray, {}, 1), TabHitBox(kMainTray, at));
  EXPECT_FALSE(IndexToBox(kMainTray, {}, 20).has_value()) << "no tab 20";
  EXPECT_FALSE(IndexToBox(kMainTray, {}, 0).has_value());
}

TEST(FolderTrayTabsTest, WhichTabADotHits) {
  struct Row {
    const char* what;
    Dot dot;
    uint32_t tab;
  };
  const Row rows[] = {
      {"tab 1's centre", {20480, 40192}, 1},
      {"2048 left of tab 1's label box", {8960 - 2048, 40192}, 1},
      {"2049 left of it", {8960 - 2049, 40192}, 0},
      // 33792..34048 across lies in the hit boxes of tabs 1 and 2.
      {"where tabs 1 and 2 overlap", {33900, 39000}, 1},
      {"just right of the overlap", {34048, 39000}, 2},
      {"tab 19's centre", {39374, 3328}, 19},
      {"just right of tab 19", {39374 + 11520 + 2048, 3328}, 0},
      {"below every tab", {20480, 43264}, 0},
  };
  for (const Row& row : rows) EXPECT_EQ(HitTab(kMainTray, {}, row.dot), row.tab) << row.what;
  // Just above tab 1's label box the dot is no longer on tab 1 (it lies on
  // tab 4 of the row above).
  EXPECT_NE(HitTab(kMainTray, {}, {20480, 37119}), 1u);
  EXPECT_EQ(HitTab(kMainTray, {}, {20480, 37119}), 4u);
}

TEST(FolderTrayTabsTest, AShortLastRowEndsTheWalkButEveryRowStillSlants) {
  TabLayout layout = kMainTray;
  layout.maxTab = 4;
  const auto visited = Walk(layout);
  ASSERT_EQ(visited.size(), 4u);
  EXPECT_EQ(visited[3].second, (Dot{23629, 34048}));
  layout.maxTab = 0;
  EXPECT_TRUE(Walk(layout).empty());
}

}  // namespace
