// What a user of Tavelsim sees, end to end on the linked system image: the
// program runs in-process on a headless window that is shown, as the
// desktop shows it, so its paint comes once the loop has nothing else to
// do. The boot picture stays while the system boots; the paint then shows
// the system's screen, what the system draws into its screen canvas shows
// at once and nowhere else, and a tap reaches the system as one pen input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BootedNameBar.h"
#include "DeskOracle.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Environments/Windows/WindowsDisplay.h"
#include "Environments/Windows/WindowsMouseInput.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/System/SystemServices.h"
#include "TestSupport/PicturePng.h"
#include "Platform/Host/HostLocalClock.h"
#include "TestSupport/TempDir.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kWhite = 0xFFFFFF;
// The light grey of a scene's line along the top of its area on the host's
// 16 greys.
constexpr uint32_t kSceneLineGrey = 0xA0A0A0;
// The boot picture's place in the 480 × 320 client.
constexpr int32_t kPictureLeft = 202, kPictureTop = 115, kPictureWidth = 76, kPictureHeight = 90;

using Pixels = std::vector<uint32_t>;

Pixels WindowPixels() {
  const std::span<uint32_t> pixels = MainWindow()->Pixels();
  return {pixels.begin(), pixels.end()};
}
uint32_t At(const Pixels& pixels, int32_t h, int32_t v) { return pixels[size_t(v) * 480 + size_t(h)]; }

void Picture(const char* name, const Pixels& pixels) {
  if (!testsupport::PicturesWanted()) return;
  std::vector<uint8_t> ink;
  for (uint32_t p : pixels) ink.push_back(uint8_t(255 - (p & 0xFF)));  // ink: 255 is black
  testsupport::WritePicturePng(name, 480, 320, ink);
}

// What the run saw, taken by the callbacks on the program's own loop.
struct Seen {
  Pixels whileBooting, afterPaint, afterBox;
  Pixels bar;  // the name bar's expected colours, 480 x 16
  desk_oracle::BootedDesk desk;  // the desk the boot shows under the bar
  uint32_t paints = 0;
  uint32_t touches = 0;
  ClassNumber inputClass{0};
  Dot start{};
  bool doneAtRelease = false;
};
Seen gSeen;

// The view system's tools, until they exist: every touch lands on the
// screen canvas, and its tracking asks Done until the input is done.
void OnTheScreen(RAMReference, RAMReference* tool, RAMReference* target) { *tool = *target = screenCanvas; }
void TrackTheTouch(RAMReference, RAMReference, RAMReference input) {
  ++gSeen.touches;
  gSeen.inputClass = Object_ClassNumberOfObject(input);
  ObjectMethod(input.Value(), kStartPointOperation, Arguments(HostWord(&gSeen.start)));
  for (int calls = 0; calls < 8 && !gSeen.doneAtRelease; ++calls)
    gSeen.doneAtRelease = (ObjectMethod(input.Value(), kDoneOperation) & 0xFF) != 0;
}

// The name bar's expected top rows, worked out in the running system.
void ExpectTheBar() {
  SimulatorEntry entry(true);
  gSeen.bar = booted_name_bar::ExpectedBarColours();
  gSeen.desk = desk_oracle::TheBootedDesk();
}

// Below the grey line the window shows the desk's surface (the screen's
// row v in the window's row v + 1), its entrances and the control bar
// aside; the answer is the count of pixels that differ.
size_t DeskDifferences(const Pixels& pixels) {
  const desk_oracle::BootedDesk& desk = gSeen.desk;
  if (!desk.found) {
    ADD_FAILURE() << "the booted system has no desk";
    return 1;
  }
  size_t wrong = 0;
  for (int32_t v = booted_name_bar::kGreyLineRow + 1; v < 319; ++v)
    for (int32_t h = 0; h < 480; ++h) {
      if (desk_oracle::InAnEntrance(desk, h, v) || desk_oracle::UnderTheControlBar(v)) continue;
      const uint32_t expected = desk_oracle::HostGrey(desk.levels[size_t(v) * 480 + size_t(h)]);
      if (At(pixels, h, v + 1) != expected && wrong++ < 5)
        ADD_FAILURE() << "not the desk at " << h << ", " << v + 1 << ": " << std::hex << At(pixels, h, v + 1)
                      << " not " << expected;
    }
  return wrong;
}

// The window's rows 1 to 16 (the screen's 0 to 15, as the screen does not
// reach the window's first row) show the name bar naming the boot scene;
// the answer is the count of pixels that differ.
size_t BarDifferences(const Pixels& pixels) {
  size_t wrong = 0;
  for (int32_t v = 0; v < booted_name_bar::kBarHeight; ++v)
    for (int32_t h = 0; h < 480; ++h)
      if (At(pixels, h, v + 1) != gSeen.bar[size_t(v) * 480 + size_t(h)] && wrong++ < 5)
        ADD_FAILURE() << "not the name bar at " << h << ", " << v + 1 << ": " << std::hex << At(pixels, h, v + 1);
  return wrong;
}

// The box the test draws, in units (resolution 256) and in the window: the
// screen's raster row r shows in window row r + 1.
constexpr Box kBox{100 * 256, 50 * 256, 140 * 256, 60 * 256};
bool InBox(int32_t h, int32_t v) { return h >= 100 && h < 140 && v >= 51 && v < 61; }
constexpr Box kGray{200 * 256, 100 * 256, 202 * 256, 101 * 256};
bool InGray(int32_t h, int32_t v) { return h >= 200 && h < 202 && v == 101; }

void DrawAndTap() {
  {
    SimulatorEntry entry(true);
    ObjectMethod(screenCanvas.Value(), kPaintBoxOperation, Arguments(nilObject.Value(), &kBox));
    ObjectMethod(screenCanvas.Value(), kFillBoxOperation, Arguments(nilObject.Value(), &kGray, 0xFF808080u, 0u));
  }
  gSeen.afterBox = WindowPixels();
  // A tap in the box's middle, then the window's close.
  MainLoop()->Post({Host::MessageKind::kButtonDown, 0, 120, 56, Host::kLeftButtonFlag});
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, 120, 56, 0});
  MainLoop()->Post({Host::MessageKind::kClose});
}

class TavelsimScreenTest : public ::testing::Test {
 protected:
  TavelsimScreenTest() {
    fs::copy_file(std::string(TAVEL_BIN_DIR) + "/Tavelsim.image", dir / "Tavelsim.image");
    fs::copy_file(std::string(TAVEL_BIN_DIR) + "/System.o", dir / "System.o");
    setenv("TAVEL_REGISTRY", (dir / "registry").c_str(), 1);
    // Noon on Monday 4 January 2027, whatever day the tests run.
    Host::SetLocalClockSource([]() -> int64_t { return (int64_t(20822) * 86400 + 12 * 3600) * 1000; });
    gSeen = {};
  }
  ~TavelsimScreenTest() override {
    SetTouchToolHooks({});
    Host::SetLocalClockSource(nullptr);
    unsetenv("TAVEL_REGISTRY");
  }

  testsupport::TempDir dir;
};

TEST_F(TavelsimScreenTest, TheBootPictureGivesWayToTheSystemsScreenWhichShowsWhatItDrawsAndTakesATap) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  TavelsimStart start;
  start.programPath = dir / "Tavelsim";
  start.headless = true;  // a headless window, shown
  start.poweredOn = [] {
    gSeen.whileBooting = WindowPixels();
    SetTouchToolHooks({&OnTheScreen, &TrackTheTouch});  // over the ones the program entered
  };
  start.painted = [] {
    if (++gSeen.paints != 1) return;
    gSeen.afterPaint = WindowPixels();
    ExpectTheBar();
    DrawAndTap();
  };
  ASSERT_EQ(RunTavelsim(start), 0);
  ASSERT_EQ(gSeen.paints, 1u) << "one paint: the window was shown once and nothing uncovered it";
  Picture("tavelsim-booting", gSeen.whileBooting);
  Picture("tavelsim-screen", gSeen.afterPaint);
  Picture("tavelsim-box", gSeen.afterBox);

  // By the time the loop runs, the booted system's first redraw has
  // brought its screen, white where nothing is drawn, over the boot picture.
  const Pixels& booting = gSeen.whileBooting;
  EXPECT_EQ(At(booting, 0, 0), kWhite);
  size_t ink = 0;
  for (int32_t v = kPictureTop; v < kPictureTop + kPictureHeight; ++v)
    for (int32_t h = kPictureLeft; h < kPictureLeft + kPictureWidth; ++h)
      ink += At(booting, h, v) != At(gSeen.afterPaint, h, v);
  EXPECT_EQ(ink, 0u) << "the system's screen covers the boot picture";

  // The paint shows the system's screen: the boot erased it, the name bar
  // along its top names the boot scene, and the boot scene drew its grey
  // line along the top of its area, the row under the bar; the desk's
  // surface lies below.
  ASSERT_EQ(gSeen.bar.size(), size_t(480 * booted_name_bar::kBarHeight));
  EXPECT_GT(std::count(gSeen.bar.begin(), gSeen.bar.end(), 0u), 0) << "the name has ink";
  EXPECT_EQ(BarDifferences(gSeen.afterPaint), 0u);
  constexpr int32_t kLineRow = booted_name_bar::kGreyLineRow + 1;
  const uint32_t line = At(gSeen.afterPaint, 0, kLineRow);
  EXPECT_EQ(line, kSceneLineGrey);
  for (int32_t h = 0; h < 480; ++h)
    if (At(gSeen.afterPaint, h, kLineRow) != line) {
      ADD_FAILURE() << "not the scene's grey line at " << h << ", " << kLineRow;
      break;
    }
  EXPECT_EQ(DeskDifferences(gSeen.afterPaint), 0u);

  // The box and the gray, and nothing else changed.
  const uint32_t gray = At(gSeen.afterBox, 200, 101);
  EXPECT_NE(std::find(std::begin(kScreenGrayTable), std::end(kScreenGrayTable), uint8_t(gray & 0xFF)),
            std::end(kScreenGrayTable));
  EXPECT_EQ(gray, (gray & 0xFF) * 0x010101u);
  EXPECT_NE(gray, 0u);
  EXPECT_NE(gray, kWhite);
  size_t changed = 0;
  for (int32_t v = 0; v < 320; ++v)
    for (int32_t h = 0; h < 480; ++h) {
      const uint32_t now = At(gSeen.afterBox, h, v);
      const uint32_t expected = InBox(h, v) ? 0u : InGray(h, v) ? gray : At(gSeen.afterPaint, h, v);
      if (now != expected && changed++ < 5) ADD_FAILURE() << h << ", " << v << ": " << std::hex << now;
    }
  EXPECT_EQ(changed, 0u);

  // The tap: one pen input, from the press's point to the release.
  EXPECT_EQ(gSeen.touches, 1u);
  EXPECT_EQ(gSeen.inputClass, kWindowsMouseInputClass);
  EXPECT_EQ(gSeen.start, (Dot{120 * 256, 55 * 256}));
  EXPECT_TRUE(gSeen.doneAtRelease);
}

// Without a visible window nothing asks for a paint: the window shows what
// the system brought to its screen (its first redraw covered the boot
// picture), and what it draws later shows in place.
TEST_F(TavelsimScreenTest, WithoutAVisibleWindowTheSystemsDrawingShowsOverTheBootPicture) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  TavelsimStart start;
  start.arguments = {"-no-visible-window"};
  start.programPath = dir / "Tavelsim";
  start.headless = true;
  start.poweredOn = [] {
    gSeen.whileBooting = WindowPixels();
    SetTouchToolHooks({&OnTheScreen, &TrackTheTouch});
    ExpectTheBar();
    DrawAndTap();
  };
  start.painted = [] { ++gSeen.paints; };
  ASSERT_EQ(RunTavelsim(start), 0);
  EXPECT_EQ(gSeen.paints, 0u);
  Picture("tavelsim-hidden-box", gSeen.afterBox);
  // The name bar and the boot scene's grey line under it are the screen's,
  // not the boot picture's.
  ASSERT_EQ(gSeen.bar.size(), size_t(480 * booted_name_bar::kBarHeight));
  EXPECT_EQ(BarDifferences(gSeen.whileBooting), 0u);
  constexpr int32_t kLineRow = booted_name_bar::kGreyLineRow + 1;
  size_t changed = 0, ink = 0;
  for (int32_t v = 0; v < 320; ++v)
    for (int32_t h = 0; h < 480; ++h) {
      const uint32_t before = At(gSeen.whileBooting, h, v), now = At(gSeen.afterBox, h, v);
      if (v == kLineRow) ink += before != kSceneLineGrey;
      else if (v < 1) ink += before != kWhite;
      if (InBox(h, v) || InGray(h, v)) continue;
      if (now != before && changed++ < 5) ADD_FAILURE() << h << ", " << v << ": " << std::hex << now;
    }
  EXPECT_EQ(changed, 0u) << "the screen stays as it was around the drawing";
  EXPECT_EQ(ink, 0u) << "the system's screen covers the boot picture";
  EXPECT_EQ(DeskDifferences(gSeen.whileBooting), 0u) << "the desk covers the boot picture";
  EXPECT_EQ(At(gSeen.afterBox, 120, 55), 0u);
  EXPECT_EQ(gSeen.touches, 1u);
  EXPECT_EQ(gSeen.inputClass, kWindowsMouseInputClass);
}

// The paint of a device that is off, or being switched on again, is the
// switched-off face.
TEST(RefreshSimulatedScreenTest, WhileTheDeviceIsOffOrRestartingThePaintIsBlack) {
  Host::HeadlessWindow window({"screen", 0, 0, 480, 320});
  SetScreenImageWindow(&window);
  SetSimulatorPowerOn(false);
  EXPECT_TRUE(RefreshSimulatedScreen());
  SetScreenImageWindow(nullptr);
  EXPECT_EQ(std::count(window.Pixels().begin(), window.Pixels().end(), 0u), 480 * 320);
  // So it is while a restart holds the door shut with the power on.
  std::fill(window.Pixels().begin(), window.Pixels().end(), kWhite);
  SetScreenImageWindow(&window);
  SetSimulatorPowerOn(true);
  SetTickHeld(true);
  EXPECT_TRUE(RefreshSimulatedScreen());
  SetSimulatorPowerOn(false);
  SetScreenImageWindow(nullptr);
  EXPECT_EQ(std::count(window.Pixels().begin(), window.Pixels().end(), 0u), 480 * 320);
}

}  // namespace
