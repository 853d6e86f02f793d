#include "BuildingBlocks/Graphics/PathScanConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PathWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"

namespace {

// What the procedures saw, in order: "lock", "unlock", or a band.
struct Event {
  std::string kind;
  uint32_t rows = 0;
  std::vector<int16_t> inversions;
  bool nilList = false;

  friend bool operator==(const Event&, const Event&) = default;
};

Event Band(uint32_t rows, std::vector<int16_t> inversions) {
  bool nil = inversions.empty();
  return {"band", rows, std::move(inversions), nil};
}
Event Lock() { return {"lock", 0, {}, false}; }
Event Unlock() { return {"unlock", 0, {}, false}; }

void PrintTo(const Event& e, std::ostream* os) {
  *os << e.kind;
  if (e.kind != "band") return;
  *os << " " << e.rows << (e.nilList ? " nil" : "") << " [";
  for (int16_t x : e.inversions) *os << x << " ";
  *os << "]";
}

struct Recorder {
  std::vector<Event> events;

  static void Blit(Address inversions, uint32_t runs, uint32_t rows, void* context) {
    Event e{"band", rows, {}, inversions.IsNil()};
    for (uint32_t i = 0; i < 2 * runs; ++i) e.inversions.push_back(int16_t(Board::Load16(inversions + 2 * i)));
    static_cast<Recorder*>(context)->events.push_back(e);
  }
  static void LockProc(void* context) { static_cast<Recorder*>(context)->events.push_back(Lock()); }
  static void UnlockProc(void* context) { static_cast<Recorder*>(context)->events.push_back(Unlock()); }

  // Bands only, each row of a band once per row.
  std::vector<std::vector<int16_t>> Rows() const {
    std::vector<std::vector<int16_t>> rows;
    for (const Event& e : events)
      if (e.kind == "band")
        for (uint32_t i = 0; i < e.rows; ++i) rows.push_back(e.inversions);
    return rows;
  }
  std::vector<Event> Bands() const {
    std::vector<Event> bands;
    for (const Event& e : events)
      if (e.kind == "band") bands.push_back(e);
    return bands;
  }
};

class PathScanConversionTest : public PathWorld, public ::testing::Test {
 protected:
  // At resolution 256 from origin 0, raster offset 0, with lock and unlock.
  Recorder Convert(RAMReference path, PixelBox clip, bool locks = true) {
    Recorder r;
    ScanConvert(path, {0, 0}, {256, 256}, {0, 0}, clip, Recorder::Blit, locks ? Recorder::LockProc : nullptr,
                locks ? Recorder::UnlockProc : nullptr, &r);
    return r;
  }
  static Box Pixels(int32_t l, int32_t t, int32_t r, int32_t b) { return {l * 256, t * 256, r * 256, b * 256}; }
};

TEST_F(PathScanConversionTest, RectanglesGiveOneBandBetweenOneLockAndUnlock) {
  struct Case {
    const char* name;
    Box box;
    PixelBox clip;
    std::vector<Event> events;
  };
  const Case cases[] = {
      {"above the clip", Pixels(2, 0, 8, 4), {0, 5, 20, 20}, {}},
      {"below the clip top", Pixels(2, 7, 8, 10), {0, 5, 20, 20}, {Lock(), Band(2, {}), Band(3, {2, 8}), Unlock()}},
      {"at the clip top, cut at its sides", Pixels(-3, 5, 30, 6), {0, 5, 20, 20}, {Lock(), Band(1, {0, 20}), Unlock()}},
      {"beside the clip", Pixels(21, 5, 30, 6), {0, 5, 20, 20}, {}},
  };
  for (const Case& c : cases) {
    Recorder r = Convert(BoxPath(c.box), c.clip);
    EXPECT_EQ(r.events, c.events) << c.name;
  }
}

TEST_F(PathScanConversionTest, AxisAlignedRegionsComeAsBandsAndDiagonalsRowByRow) {
  // An L: 0..4 wide for rows 0..2, then 0..8 for rows 2..5.
  RAMReference l = Build({}, {{{0, 0}, {1024, 0}, {1024, 512}, {2048, 512}, {2048, 1280}, {0, 1280}}});
  EXPECT_EQ(Convert(l, {0, 0, 20, 20}).Bands(), (std::vector<Event>{Band(2, {0, 4}), Band(3, {0, 8})}));
  // A right triangle, its diagonal from (0, 0) to (4, 4).
  RAMReference triangle = Build({}, {{{0, 0}, {1024, 1024}, {0, 1024}}});
  std::vector<Event> bands = Convert(triangle, {0, 0, 20, 20}).Bands();
  ASSERT_EQ(bands.size(), 4u);
  for (uint32_t row = 0; row < 4; ++row) EXPECT_EQ(bands[row], Band(1, {0, int16_t(row + 1)})) << row;
}

TEST_F(PathScanConversionTest, AVertexOnARowCentreCountsItsSideOnce) {
  // The diamond's side corners lie on row 2's centre (640 = 2.5 pixels):
  // the edge ending there and the one beginning there are one boundary.
  RAMReference diamond = Build({}, {{{512, 0}, {1024, 640}, {512, 1280}, {0, 640}}});
  std::vector<std::vector<int16_t>> rows = Convert(diamond, {0, 0, 10, 10}).Rows();
  EXPECT_EQ(rows, (std::vector<std::vector<int16_t>>{{}, {1, 3}, {0, 4}, {1, 3}, {}}));
}

TEST_F(PathScanConversionTest, EdgesOnOneColumnCancelAndRunsStopAtTheClip) {
  // Two boxes side by side share the column 4 (two edges there).
  RAMReference pair = Build({Pixels(0, 0, 4, 3), Pixels(4, 0, 9, 3)});
  EXPECT_EQ(Convert(pair, {0, 0, 20, 20}).Bands(), (std::vector<Event>{Band(3, {0, 9})}));
  // A frame (a box with a hole), clipped at columns 2 and 7 and row 1.
  RAMReference frame = Build({Pixels(0, 0, 10, 6), Pixels(3, 2, 6, 4)});
  EXPECT_EQ(Convert(frame, {2, 1, 7, 20}).Bands(),
            (std::vector<Event>{Band(1, {2, 7}), Band(2, {2, 3, 6, 7}), Band(2, {2, 7})}));
  // Clip boundaries landing on the hole's columns leave no empty runs.
  EXPECT_EQ(Convert(frame, {3, 2, 6, 4}).Bands(), (std::vector<Event>{Band(2, {}), }));
}

TEST_F(PathScanConversionTest, MoreActiveEdgesThanTheFirstRecordUnlockAroundTheAllocation) {
  RAMReference l = Build({}, {{{0, 0}, {1024, 0}, {1024, 512}, {2048, 512}, {2048, 1280}, {0, 1280}}});
  Recorder r = Convert(l, {0, 0, 20, 20});
  // The first record is taken before the lock; the second edge's record
  // comes between an unlock and a lock, before the first band.
  ASSERT_GE(r.events.size(), 4u);
  EXPECT_EQ(r.events[0], Lock());
  EXPECT_EQ(r.events[1], Unlock());
  EXPECT_EQ(r.events[2], Lock());
  EXPECT_EQ(r.events.back(), Unlock());
  int depth = 0;
  for (const Event& e : r.events) {
    depth += e.kind == "lock" ? 1 : e.kind == "unlock" ? -1 : 0;
    EXPECT_TRUE(depth == 0 || depth == 1);
    if (e.kind == "band") {
      EXPECT_EQ(depth, 1);
    }
  }
  EXPECT_EQ(depth, 0);
}

TEST_F(PathScanConversionTest, ALockWithoutAnUnlockIsRefused) {
  RAMReference box = BoxPath(Pixels(0, 0, 4, 4));
  Recorder r;
  ScanConvert(box, {0, 0}, {256, 256}, {0, 0}, {0, 0, 8, 8}, Recorder::Blit, Recorder::LockProc, nullptr, &r);
  EXPECT_TRUE(r.events.empty());
  if constexpr (kSimulatorBuild) {
    bool reported = DebugLogContains("ScanConvert must have both lock and unlock functions, or neither");
    EXPECT_TRUE(reported);
  }
}

TEST_F(PathScanConversionTest, ScanConvert2DeliversTheIntersection) {
  RAMReference triangle = Build({}, {{{0, 0}, {2048, 2048}, {0, 2048}}});
  RAMReference band = BoxPath(Pixels(0, 2, 20, 5));
  Recorder both, direct;
  ScanConvert2(triangle, band, {0, 0}, {256, 256}, {0, 0}, {0, 0, 20, 20}, Recorder::Blit, nullptr, nullptr, &both);
  ScanConvert(triangle, {0, 0}, {256, 256}, {0, 0}, {0, 2, 20, 5}, Recorder::Blit, nullptr, nullptr, &direct);
  std::vector<std::vector<int16_t>> rows = both.Rows();
  // Rows above the band come empty; the rest are the triangle's rows 2 to 4.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_TRUE(rows[0].empty());
  EXPECT_TRUE(rows[1].empty());
  EXPECT_EQ(std::vector(rows.begin() + 2, rows.end()), direct.Rows());
  EXPECT_EQ(direct.Rows()[0], (std::vector<int16_t>{0, 3}));
}

TEST_F(PathScanConversionTest, ACombOfThreeHundredTeethGivesEveryRun) {
  // 300 teeth one pixel wide with one-pixel gaps, on a spine below them,
  // as one outline.
  std::vector<Dot> outline;
  for (int32_t i = 0; i < 300; ++i) {
    outline.push_back({2 * i * 256, 0});
    outline.push_back({(2 * i + 1) * 256, 0});
    outline.push_back({(2 * i + 1) * 256, 4 * 256});
    if (i < 299) outline.push_back({(2 * i + 2) * 256, 4 * 256});
  }
  outline.insert(outline.end(), {{600 * 256, 4 * 256}, {600 * 256, 5 * 256}, {0, 5 * 256}});
  RAMReference comb = Empty();
  Send(comb, kOpenPathOperation);
  AddPolygon(comb, outline);
  Send(comb, kClosePathOperation);
  uint32_t before = ScanConvertAllocations();
  std::vector<Event> bands = Convert(comb, {0, 0, 700, 10}, false).Bands();
  EXPECT_GT(ScanConvertAllocations(), before);
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[0].rows, 4u);
  ASSERT_EQ(bands[0].inversions.size(), 600u);
  for (int16_t i = 0; i < 300; ++i) {
    EXPECT_EQ(bands[0].inversions[2 * i], 2 * i);
    EXPECT_EQ(bands[0].inversions[2 * i + 1], 2 * i + 1);
  }
  EXPECT_EQ(bands[1], Band(1, {0, 600}));
  EXPECT_EQ(SegmentCount(comb), 1202u);
}

TEST_F(PathScanConversionTest, ResolutionOriginAndRasterOffsetPlaceTheRuns) {
  // At resolution 128 a 256-unit box is two pixels; the origin moves it
  // one pixel left and the raster offset three right.
  RAMReference box = BoxPath({256, 0, 512, 256});
  RAMReference triangle = Build({}, {{{256, 0}, {512, 0}, {256, 256}}});
  for (RAMReference path : {box, triangle}) {
    Recorder r;
    ScanConvert(path, {128, 0}, {128, 128}, {3, 0}, {0, 0, 20, 20}, Recorder::Blit, nullptr, nullptr, &r);
    std::vector<std::vector<int16_t>> rows = r.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].front(), 4);
    EXPECT_EQ(path == box ? rows[1] : rows[0], (std::vector<int16_t>{4, 6}));
  }
}

// Paths taken while no actor ran, one held by the host and one as the
// current clip, live through a recycle of what nobody uses and the new
// paths made after it, and still draw themselves.
TEST_F(PathScanConversionTest, PathsTakenWithNoActorRunningDrawAfterARecycle) {
  ASSERT_TRUE(currentActor.IsNil());
  const RAMReference box = BoxPath(Pixels(2, 1, 6, 3));
  const RAMReference triangle = Build({}, {{{0, 0}, {1024, 1024}, {0, 1024}}});
  const RAMReference savedClip = gCurrentClip;
  gCurrentClip = triangle;
  currentActor = RAMReference(0x1004);  // an actor with no stack, whose paths stay
  RecycleUnusedEphemerals();
  for (int32_t i = 0; i < 4; ++i) Build({Pixels(10 + i, 10, 12 + i, 12)});
  currentActor = nilObject;
  EXPECT_EQ(Convert(box, {0, 0, 20, 20}).Bands(), (std::vector<Event>{Band(1, {}), Band(2, {2, 6})}));
  std::vector<Event> bands = Convert(gCurrentClip, {0, 0, 20, 20}).Bands();
  ASSERT_EQ(bands.size(), 4u);
  for (uint32_t row = 0; row < 4; ++row) EXPECT_EQ(bands[row], Band(1, {0, int16_t(row + 1)})) << row;
  gCurrentClip = savedClip;
}

// Edges beyond the reach of a 16.16 column (more than 32,767 pixels away, or
// moving more than that from one row to the next) still bound the region
// on their side of the clip, and edges that come within reach on a later
// row are found where they are.
TEST_F(PathScanConversionTest, EdgesFartherThanAColumnReachesKeepTheirSide) {
  constexpr int32_t kPixel = 256;
  struct Case {
    const char* name;
    std::vector<Dot> corners;
    PixelBox clip;
    uint32_t filledRows;  // from the top, each the clip's width; the rest empty
  };
  auto triangle = [](int32_t f) { return std::vector<Dot>{{-f, -f / 4}, {f, -f / 4}, {0, f}}; };
  const Case cases[] = {
      {"triangle of 2^22", triangle(1 << 22), {0, 0, 40, 30}, 30},
      {"triangle of 2^24", triangle(1 << 24), {0, 0, 40, 30}, 30},
      {"triangle of 2^26", triangle(1 << 26), {0, 0, 40, 30}, 30},
      {"triangle of 2^28", triangle(1 << 28), {0, 0, 40, 30}, 30},
      // The right edge starts within reach and moves 3,333 pixels a row,
      // past it from row 10.
      {"an edge leaving the reach",
       {{0, 0}, {40 * kPixel, 0}, {100040 * kPixel, 30 * kPixel}, {0, 30 * kPixel}},
       {0, 0, 40, 30},
       30},
      // Edges crossing a million pixels and more in one row.
      {"edges faster than the reach",
       {{0, 0}, {40 * kPixel, 0}, {40 * kPixel + (1 << 30), 2 * kPixel}, {0, 30 * kPixel}},
       {0, 0, 40, 30},
       30},
      // The left edge comes from 39,500 pixels left at 1,000 pixels a row,
      // jumps over the clip between rows 39 and 40, and leaves the region
      // empty below; the right edge stands 40,000 pixels right.
      {"an edge coming within reach",
       {{-40000 * kPixel, 0}, {40000 * kPixel, 0}, {40000 * kPixel, 70 * kPixel}, {30000 * kPixel, 70 * kPixel}},
       {0, 0, 40, 70},
       40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RAMReference path = Empty();
    Send(path, kOpenPathOperation);
    AddPolygon(path, c.corners);
    Send(path, kClosePathOperation);
    const std::vector<std::vector<int16_t>> rows = Convert(path, c.clip).Rows();
    uint32_t filled = 0, row = 0;
    for (const std::vector<int16_t>& runs : rows) {
      const bool full = runs == std::vector<int16_t>{c.clip.left, c.clip.right};
      EXPECT_TRUE(row < c.filledRows ? full : runs.empty()) << "row " << row;
      filled += full ? uint32_t(c.clip.right - c.clip.left) : 0;
      ++row;
    }
    EXPECT_GE(rows.size(), c.filledRows);
    EXPECT_EQ(filled, c.filledRows * uint32_t(c.clip.right - c.clip.left));
  }
}

}  // namespace
