// The simulated screen over the real pixel classes: host points and units,
// the screen object the high boot makes once a power cycle with its three
// canvases, what CopyPixelsToWindow and a drawing hand to the host's blit,
// and the pen on a screen turned upside down.
#include "Environments/Windows/HostPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HostPixelsWorld.h"
#include "Boot/DeviceIndependent/SetUpScreens.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/SimulatorSettings.h"
#include "Environments/Windows/WindowsDisplay.h"
#include "Environments/Windows/WindowsMouseInput.h"
#include "Environments/Windows/WindowsScreenWindow.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Platform/Host/HostWindow.h"
#include "TestSupport/PicturePng.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

// The search covers every line since the last ClearDebugLog, so a test that expects a text to be
// absent has to clear the log first.
bool Logged(const std::string& text) {
  return std::any_of(DebugLogLines().begin(), DebugLogLines().end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// The canvases, the display, the settings and the log are global and outlive a test, so the
// fixture resets them around each one. The window is its own member, lent to the screen code by
// pointer.
class HostPixelsTest : public HostPixelsWorld, public ::testing::Test {
 protected:
  HostPixelsTest() {
    PlaceLoggingSwitches();
    Forget();
    ClearValidatedRects();
    ClearDebugLog();
    // The fill is neither white, black nor any gray, so a pixel the blit never reached can be told
    // from one it painted.
    std::fill(window.Pixels().begin(), window.Pixels().end(), kUntouched);
    SetScreenImageWindow(&window);
  }
  ~HostPixelsTest() override {
    Forget();
    // The pointer must be withdrawn here: the destructor's body runs before the members are
    // destroyed, so the screen code never holds a window that is gone.
    SetScreenImageWindow(nullptr);
    TearDownDisplay();
    ResetSettings();
  }
  static constexpr uint32_t kUntouched = 0x123456;
  // Whether the window shows black exactly inside `black`, white in the
  // rest of `drawn` and nothing elsewhere.
  ::testing::AssertionResult Shows(const HostRect& black, const HostRect& drawn) {
    // Right and bottom are exclusive, so an empty rectangle holds no pixel. That is how a test
    // says that no black, or nothing at all, was drawn.
    auto inside = [](const HostRect& r, int32_t h, int32_t v) {
      return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
    };
    for (int32_t v = 0; v < 320; ++v)
      for (int32_t h = 0; h < 480; ++h) {
        // Black is tested first, so `drawn` may overlap `black` and is usually given as the whole
        // block around it.
        const uint32_t expected = inside(black, h, v) ? 0 : inside(drawn, h, v) ? 0xFFFFFF : kUntouched;
        const uint32_t shown = window.Pixels()[size_t(v) * 480 + size_t(h)];
        if (shown != expected)
          return ::testing::AssertionFailure() << "(" << h << ", " << v << ") shows " << std::hex << shown;
      }
    return ::testing::AssertionSuccess();
  }
  Host::HeadlessWindow window{{"screen", 0, 0, 480, 320}};
  // This clears only the three global canvases. ForgetScreenWindow is a separate step, and a new
  // power cycle needs both before SetUpScreens.
  static void Forget() { screenCanvas = bufferCanvas = dragBufferCanvas = nilObject; }
  static ClassNumber ClassOf(RAMReference object) { return Object_ClassNumberOfObject(object); }
  // The boot's screen, as a new power cycle makes it.
  static RAMReference BootScreen() {
    SetUpScreens();
    return screenCanvas;
  }
};

TEST_F(HostPixelsTest, UnitsAndHostPointsMapWithTheOneRowOffsetAndRoundHalvesUp) {
  const RAMReference map = NewHostPixels();
  struct Row {
    Dot unit;
    HostPoint host;  // v first
    Dot back;
  } rows[] = {
      {{0, 0}, {1, 0}, {0, 0}},
      {{128, 128}, {2, 1}, {256, 256}},
      {{-128, -128}, {1, 0}, {0, 0}},
      {{-129, -129}, {0, -1}, {-256, -256}},
      {{479 * 256 + 127, 319 * 256}, {320, 479}, {479 * 256, 319 * 256}},
  };
  // A pixel is 256 units. Each coordinate is divided with rounding and the row then moves down by
  // one: 128 gives column 1 and row 2, while -129 gives column -1 and row 0. The way back yields
  // whole pixels, so 128 returns as 256.
  for (const Row& row : rows) {
    HostPoint host;
    // Both operations take the host point first, so it is the result of this call and the input of
    // the next one.
    Ask(map, kWindowsPointFromDotOperation, HostWord(&host), HostWord(&row.unit));
    EXPECT_EQ(host, row.host) << row.unit.h << ", " << row.unit.v;
    Dot back;
    Ask(map, kWindowsPointToDotOperation, HostWord(&host), HostWord(&back));
    EXPECT_EQ(back, row.back) << row.unit.h << ", " << row.unit.v;
  }
  struct Division {
    int32_t n, d, q;
  } divisions[] = {{128, 256, 1}, {127, 256, 0}, {0, 256, 0}, {-128, 256, 0}, {-129, 256, -1}, {-384, 256, -1},
                   {-385, 256, -2}, {5, 2, 3}, {-5, 2, -2}, {7, 3, 2}};
  // Halves go up, towards positive infinity, also below zero: -384 / 256 is -1.5 and gives -1,
  // while -385 / 256 lies just past the half and gives -2. Likewise 5 / 2 gives 3 and -5 / 2 gives
  // -2.
  for (const Division& d : divisions) EXPECT_EQ(DivideRounded(d.n, d.d), d.q) << d.n << " / " << d.d;
  int32_t width = 0, height = 0;
  GetSimulatedScreenSize(&width, &height);
  EXPECT_EQ(width, 480);
  EXPECT_EQ(height, 320);
}

TEST_F(HostPixelsTest, TheBootMakesOneScreenWindowAPowerCycleWithItsThreeCanvases) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  const RAMReference screen = BootScreen();
  ASSERT_FALSE(screen.IsNil());
  EXPECT_EQ(ClassOf(screen), kWindowsScreenWindowClass);
  const PixelMapRecord f = Fields(screen);
  EXPECT_EQ(f.portDepth, 4u);
  EXPECT_EQ(f.portRes, (PixelDot{256, 256}));
  EXPECT_EQ(f.portBounds, (PixelBox{0, 0, 480, 320}));
  EXPECT_EQ(ClassOf(f.portPixels), kIndirectPixelsClass);
  EXPECT_EQ(HostPixels_Cookie(screen), kMainWindowHandle);
  EXPECT_EQ(bufferCanvas, WindowsScreenWindow_Buffer(screen));
  EXPECT_EQ(dragBufferCanvas, WindowsScreenWindow_DragBuffer(screen));
  for (RAMReference buffer : {bufferCanvas, dragBufferCanvas}) {
    const PixelMapRecord b = Fields(buffer);
    EXPECT_EQ(ClassOf(buffer), kPixelMapClass);
    EXPECT_EQ(ClassOf(b.portPixels), kPixelsClass);
    EXPECT_EQ(b.portBounds, f.portBounds);
    EXPECT_EQ(b.portDepth, 4u);
  }
  EXPECT_NE(bufferCanvas, dragBufferCanvas);
  EXPECT_EQ(Raw(screen, 0, 0), 0u) << "erased";
  EXPECT_TRUE(DisplaySetUp()) << "the screen object set the display up first";
  // Raster row 0 appears in window row 1, so window row 0 keeps its fill and the raster's last
  // row, 319, has no place in the window.
  EXPECT_TRUE(Shows({}, {0, 1, 480, 320})) << "the erase was shown, one row down";

  EXPECT_EQ(BootScreen(), screen) << "a second call does nothing";

  // The next power cycle: the boot starts the canvases afresh.
  ForgetScreenWindow();
  // With the globals nil again the boot's checks find nothing to report. The log is cleared next,
  // so that the absence tested below speaks of this boot alone.
  Forget();
  ClearDebugLog();
  const RAMReference next = BootScreen();
  EXPECT_NE(next, screen);
  EXPECT_EQ(ClassOf(next), kWindowsScreenWindowClass);
  EXPECT_FALSE(Logged("screenCanvas == nilObject"));

  // A screen made over canvases still set is a fault the checks name.
  ForgetScreenWindow();
  // Forget is left out on purpose here: the three canvases of the boot before are still set, and
  // each must be named in the log.
  BootScreen();
  EXPECT_TRUE(Logged("screenCanvas == nilObject"));
  EXPECT_TRUE(Logged("bufferCanvas == nilObject"));
  EXPECT_TRUE(Logged("dragBufferCanvas == nilObject"));
}

// After the pixel map's 40 bytes the screen window stores the window's
// handle, then the buffer's and the drag buffer's references, each a
// big-endian word; words written there by hand read back through the calls.
TEST_F(HostPixelsTest, TheScreenWindowsFieldsAreTheHandWrittenBytes) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  const RAMReference screen = BootScreen();
  ASSERT_FALSE(screen.IsNil());
  auto bytes = [](uint32_t v) { return std::vector<uint8_t>{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; };
  std::vector<uint8_t> expected;
  for (uint32_t word : {kMainWindowHandle, bufferCanvas.Value(), dragBufferCanvas.Value()}) {
    const std::vector<uint8_t> b = bytes(word);
    expected.insert(expected.end(), b.begin(), b.end());
  }
  const Address fields = PeekFlavor(screen);
  std::vector<uint8_t> stored;
  // Bytes 40 to 51 are the three words, read one at a time so that the byte order itself is tested
  // and not the accessors.
  for (uint32_t i = 40; i < 52; ++i) stored.push_back(Board::Load8(fields + i));
  EXPECT_EQ(stored, expected);

  const uint8_t written[] = {0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0x21, 0, 0, 0, 0x41};
  // The stores go to the address this call returns, not to the one peeked at before, and the
  // change must be ended before the fields are read back. The references 0x21 and 0x41 are only
  // compared, never followed.
  const Address open = BeginModifyFlavor(screen);
  for (uint32_t i = 0; i < sizeof written; ++i) Board::Store8(open + 40 + i, written[i]);
  Object_EndModifyFields(screen);
  EXPECT_EQ(HostPixels_Cookie(screen), 0x12345678u);
  EXPECT_EQ(WindowsScreenWindow_Buffer(screen), RAMReference(0x21));
  EXPECT_EQ(WindowsScreenWindow_DragBuffer(screen), RAMReference(0x41));
}

TEST_F(HostPixelsTest, CopyPixelsToWindowClampsToTheRasterAndShowsItOneRowDown) {
  const RAMReference map = NewHostPixels();
  // Two pixels share a byte, and 0xFF makes both black. The whole raster is black, so white in the
  // window can only come from the part of the drawn block that lies outside the copied box.
  const std::vector<uint8_t> black(480 * 320 / 2, 0xFF);
  Board::WriteBytes(PixelsOf(map), black.data(), uint32_t(black.size()));
  struct Row {
    const char* what;
    Box box;
    bool withPoint;
    Dot point;
    HostRect black, drawn;  // in the window: the box's pixels, and the block drawn (whole bytes, white here)
  } rows[] = {
      {"inside", {10 * 256, 5 * 256, 20 * 256, 8 * 256}, false, {}, {10, 6, 20, 9}, {8, 6, 23, 9}},
      {"partly left and above", {-30 * 256, -4 * 256, 6 * 256, 3 * 256}, false, {}, {0, 1, 6, 4}, {0, 1, 7, 4}},
      {"partly right and below: the last row falls below the bitmap", {470 * 256, 310 * 256, 500 * 256, 400 * 256},
       false, {}, {470, 311, 480, 320}, {464, 311, 480, 320}},
      {"with a point: its row is the line offset; the copy takes whole bytes", {0, 0, 256, 256}, true,
       {3 * 256, 2 * 256}, {0, 3, 2, 4}, {0, 3, 7, 4}},
      {"wholly left", {-40 * 256, 0, -1 * 256, 256}, false, {}, {}, {}},
      {"wholly below", {0, 320 * 256, 256, 330 * 256}, false, {}, {}, {}},
  };
  // A box is clamped to the raster before it moves down a row. Columns 470 to 500 and rows 310 to
  // 400 become 470 to 480 and 310 to 320, and in the window rows 311 to 320, the end being
  // exclusive. With a point at (3, 2) only the 2 counts: the copy lands in row 3 but still starts
  // at column 0.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The display is set up afresh and the window filled again for each row, so that one copy's
    // pixels cannot pass for the next one's.
    TearDownDisplay();
    SetUpDisplay();
    std::fill(window.Pixels().begin(), window.Pixels().end(), kUntouched);
    Ask(map, kCopyPixelsToWindowOperation, HostWord(&row.box), row.withPoint ? HostWord(&row.point) : 0);
    EXPECT_TRUE(Shows(row.black, row.drawn));
  }

  const Box box{0, 0, 256, 256};
  ClearDebugLog();
  // The same copy is made with the switch off and then on, so the switch alone accounts for the
  // line. Only the line's end is compared, with an elapsed time of zero.
  Ask(map, kCopyPixelsToWindowOperation, HostWord(&box), 0);
  EXPECT_FALSE(Logged("DrawPixelsInDIB"));
  SetLogSwitchByName("logScreenUpdateTimings", 1);
  Ask(map, kCopyPixelsToWindowOperation, HostWord(&box), 0);
  ASSERT_FALSE(DebugLogLines().empty());
  const std::string& line = DebugLogLines().back();
  EXPECT_TRUE(line.ends_with("(0mS) DrawPixelsInDIB")) << line;
}

TEST_F(HostPixelsTest, DrawingIntoTheScreenHandsExactlyThatRasterBoxToTheBlit) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  const RAMReference screen = BootScreen();
  // The boot's erase has already drawn on the window and may have left validated rectangles, so
  // both are reset to leave only what the box adds.
  ClearValidatedRects();
  std::fill(window.Pixels().begin(), window.Pixels().end(), kUntouched);
  const Box box{10 * 256, 5 * 256, 20 * 256, 8 * 256};
  Ask(screen, kPaintBoxOperation, 0, HostWord(&box));
  EXPECT_TRUE(Shows({10, 6, 20, 9}, {8, 6, 23, 9})) << "only that box was drawn, one row down";
  // The validated rectangle is the box itself, although the block drawn is wider, columns 8 to 23
  // against 10 to 20.
  EXPECT_EQ(ValidatedRects(), (std::vector<HostRect>{{10, 6, 20, 9}})) << "in window points, one row down";
  // The screen's own pixels: black inside the box, white around it.
  const Address pixels = PixelsOf(screen);
  for (int32_t v = 4; v <= 8; ++v)
    for (int32_t h = 9; h <= 20; ++h) {
      const bool inside = h >= 10 && h < 20 && v >= 5 && v < 8;
      // A raster row is 240 bytes, and the even pixel sits in the high half of its byte: pixel
      // (10, 5) is the high half of byte 1205. The loops go one pixel beyond the box on every side
      // to catch spilling.
      const uint8_t byte = Board::Load8(pixels + uint32_t(v) * 240 + uint32_t(h) / 2);
      EXPECT_EQ(h % 2 == 0 ? byte >> 4 : byte & 15, inside ? 15 : 0) << h << ", " << v;
    }
  Picture("simulated-screen-box", screen);
}

TEST_F(HostPixelsTest, TheBlitPaintsTheBoxInGraysOneRowDownInTheWindow) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  const RAMReference screen = BootScreen();
  const Box box{10 * 256, 5 * 256, 20 * 256, 8 * 256};
  Ask(screen, kPaintBoxOperation, 0, HostWord(&box));
  const Box bottom{30 * 256, 318 * 256, 33 * 256, 320 * 256};
  Ask(screen, kPaintBoxOperation, 0, HostWord(&bottom));  // its last row falls below the window
  // Pixel 11 is the low half of the byte that also holds pixel 10, which must therefore stay
  // white.
  const Box odd{11 * 256, 200 * 256, 14 * 256, 201 * 256};
  Ask(screen, kPaintBoxOperation, 0, HostWord(&odd));  // starts and ends inside a byte
  // SetRaw changes the raster only; the window shows the pixel after the refresh, at row 101 and
  // as 0xA0A0A0, which is gray 160.
  SetRaw(screen, 40, 100, 5);  // gray 160, shown by a whole refresh
  IndirectPixelMap_RefreshWindow(screen, true);
  auto at = [&](int32_t h, int32_t v) { return window.Pixels()[size_t(v) * 480 + size_t(h)]; };
  struct Row {
    int32_t h, v;
    uint32_t rgb;
  } rows[] = {{10, 6, 0x000000}, {19, 8, 0x000000}, {10, 5, 0xFFFFFF}, {20, 6, 0xFFFFFF},
              {9, 8, 0xFFFFFF},  {31, 319, 0x000000}, {40, 101, 0xA0A0A0}, {40, 100, 0xFFFFFF},
              {10, 201, 0xFFFFFF}, {11, 201, 0x000000}, {13, 201, 0x000000}, {14, 201, 0xFFFFFF}, {0, 0, 0x123456}};
  // The points are in window coordinates, so row 0 still has the fill, and the neighbours of each
  // box show that nothing spilled over.
  for (const Row& row : rows) EXPECT_EQ(at(row.h, row.v), row.rgb) << row.h << ", " << row.v;
  if (testsupport::PicturesWanted()) {
    std::vector<uint8_t> ink;
    // The three channels of a gray are equal, so the low byte is enough. A pixel still holding the
    // fill comes out as 255 - 0x56, which is 169.
    for (uint32_t p : window.Pixels()) ink.push_back(uint8_t(255 - (p & 0xFF)));  // ink: 255 is black
    testsupport::WritePicturePng("simulated-window", 480, 320, ink);
  }
}

TEST_F(HostPixelsTest, OnAScreenTurnedUpsideDownThePensTopLeftIsTheBottomRight) {
  const RAMReference screen = BootScreen();
  EXPECT_EQ(PenPointToDot(0, 1), (Dot{0, 0}));
  NewScaledPixelMapParameters parameters{screen};
  // Replacing the global canvas is all that changes between the two sets of calls, so the pen's
  // mapping has to follow whatever screenCanvas currently is.
  screenCanvas = Object_NewTransient(kUpsideDownPixelMapClass, HostWord(&parameters));
  struct Row {
    int32_t h, v;
    Dot unit;
  } rows[] = {{0, 1, {480 * 256, 320 * 256}}, {479, 320, {256, 256}}, {100, 51, {380 * 256, 270 * 256}}};
  // The row offset is taken off first and the point then turned about the 480 x 320 screen: (100,
  // 51) is pixel (100, 50), which gives 380 and 270. The top left gives the full 480 and 320, the
  // outer edge and not the last pixel.
  for (const Row& row : rows) EXPECT_EQ(PenPointToDot(row.h, row.v), row.unit) << row.h << ", " << row.v;
}

}  // namespace
