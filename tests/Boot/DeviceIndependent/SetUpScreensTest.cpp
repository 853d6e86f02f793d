// The boot's screens, over the real pixel classes: the screen canvas on the
// frame buffer, turned when the setting is on, and the two buffers aligned
// with it; and the system object's upside-down setting swapping them.
#include "Boot/DeviceIndependent/SetUpScreens.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "BuildingBlocks/Graphics/PixelWorld.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Utilities/ByteCopying.h"

// The three generated headers come in through one shared header that is included three times, so
// the macro has to name the wanted one before each include and be undefined again before the next
// define gives it another name.
#define TAVEL_GENERATED_HEADER "PixelMap.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Pixels.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ScreenPixels.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// The boot names the graphics' classes and operations by the numbers of
// their definitions, which the graphics' own constants are.
static_assert(ClassNumber(PixelMap_) == kPixelMapClass && kPixelMapClass.Value() == 7);
// Each assertion checks two things at compile time: that the boot's constant equals the graphics'
// own, and that both still have the number written here. Changing one side alone stops the build.
static_assert(ClassNumber(ScreenPixels_) == kScreenPixelsClass && kScreenPixelsClass.Value() == 1144);
static_assert(ClassNumber(Pixels_) == kPixelsClass && kPixelsClass.Value() == 18);
static_assert(OperationNumber(operation_AllocPixels) == kAllocPixelsOperation && kAllocPixelsOperation.Value() == 0x1510);
static_assert(OperationNumber(operation_AllocAlignedPixels) == kAllocAlignedPixelsOperation &&
              kAllocAlignedPixelsOperation.Value() == 0x1514);
// Only the sizes are compared, so two fields that trade places within the same size would pass.
static_assert(sizeof(screen_services::NewScreenPixelsParameters) == sizeof(NewScreenPixelsParameters));

// The first of four consecutive codes, one for each routine the constructor stubs.
constexpr CodeWord kQuietFirst = SystemCode(5795);

// Every test starts and ends with nil canvases, the setting off and a zeroed frame buffer, since
// these are globals that outlast the fixture.
class SetUpScreensTest : public PixelWorld, public ::testing::Test {
 protected:
  SetUpScreensTest() {
    // What the setting's change asks of the views and the protection: it
    // finds nothing to redraw here, and constants are not protected.
    const IntrinsicNumber quiet[] = {system_services::kUnprotectConstantsIntrinsic,
                                     system_services::kProtectConstantsIntrinsic, system_services::kDirtyAllIntrinsic,
                                     system_services::kRedrawNowIntrinsic};
    // Each stub gets its own code and goes into the intrinsic's table entry: i = 2 registers
    // kQuietFirst + 2 and points kDirtyAllIntrinsic at it. All of them just return 0.
    for (uint32_t i = 0; i < std::size(quiet); ++i) {
      NativeCodeTable::RegisterSystemRoutine(kQuietFirst + i, [](ArgumentWord, const ArgumentWords&, uint32_t) {
        return ArgumentWord(0);
      });
      IntrinsicList().SetEntry(quiet[i].Value(), TransitionVector{kQuietFirst + i, 0});
    }
    DisplayServer::Reset();
    ZeroMem(DisplayServer::FrameBuffer(), kScreenRowBytes * kScreenHeight);
    Forget();
  }
  ~SetUpScreensTest() override {
    Forget();
    ZeroMem(DisplayServer::FrameBuffer(), kScreenRowBytes * kScreenHeight);
    DisplayServer::Reset();
  }
  // SetUpScreens leaves an existing screen canvas alone, so a canvas left from an earlier test
  // would keep the next one from building its own.
  static void Forget() {
    screenCanvas = bufferCanvas = dragBufferCanvas = nilObject;
    upsideDownScreen = 0;
  }
  static ClassNumber ClassOf(RAMReference object) { return Object_ClassNumberOfObject(object); }
  static void ExpectAlignedWithTheScreen(RAMReference map) {
    const PixelMapRecord f = Fields(map);
    EXPECT_EQ(ClassOf(map), kPixelMapClass);
    EXPECT_EQ(ClassOf(f.portPixels), kPixelsClass);
    EXPECT_EQ(f.portBounds, (PixelBox{0, 0, 480, 320}));
    EXPECT_EQ(f.portOrigin, (Dot{0, 0}));
    EXPECT_EQ(f.portRes, (PixelDot{256, 256}));
    EXPECT_EQ(f.portDepth, 2u);
  }
};

TEST_F(SetUpScreensTest, AnUprightBootDrawsStraightIntoTheFrameBufferWithTwoBuffersBesideIt) {
  SetUpScreens();
  const PixelMapRecord screen = Fields(screenCanvas);
  EXPECT_EQ(ClassOf(screenCanvas), kPixelMapClass);
  EXPECT_EQ(ClassOf(screen.portPixels), kScreenPixelsClass);
  EXPECT_EQ(screen.portBounds, (PixelBox{0, 0, 480, 320}));
  EXPECT_EQ(screen.portRow, kScreenRowBytes);
  EXPECT_EQ(screen.portDepth, 2u);
  EXPECT_EQ(screen.portRes, (PixelDot{256, 256}));
  ExpectAlignedWithTheScreen(bufferCanvas);
  ExpectAlignedWithTheScreen(dragBufferCanvas);
  EXPECT_NE(bufferCanvas, dragBufferCanvas);
  EXPECT_EQ(Call(kScreenCanvasIntrinsic, 0), screenCanvas.Value());
  EXPECT_EQ(Call(kBufferCanvasIntrinsic, 0), bufferCanvas.Value());

  // Box coordinates count 256 to the pixel, so this box covers exactly the pixel at column 10, row
  // 5.
  const Box pixel{10 * 256, 5 * 256, 11 * 256, 6 * 256};
  Ask(screenCanvas, kPaintBoxOperation, 0, HostWord(&pixel));
  EXPECT_EQ(DisplayServer::PixelAt(10, 5), 3u);
  // A half turn would put that pixel at 479 - 10 = 469, 319 - 5 = 314, so a zero here shows that
  // the canvas is not turned.
  EXPECT_EQ(DisplayServer::PixelAt(469, 314), 0u);

  const RAMReference first = screenCanvas;
  SetUpScreens();  // once a boot
  EXPECT_EQ(screenCanvas, first);
}

TEST_F(SetUpScreensTest, TheGraphicsStartBeforeTheScreensOnceABoot) {
  // The hook's lambda captures nothing and can reach these only because they are static. They are
  // set again below because statics keep their values when the test is repeated in one process.
  static uint32_t starts;
  static bool screenYet;
  starts = 0;
  gStartGraphics = [] {
    ++starts;
    screenYet = !screenCanvas.IsNil();
  };
  SetUpScreens();
  SetUpScreens();
  // The hook outlives the test, so it is cleared to keep later boots from calling this lambda.
  gStartGraphics = nullptr;
  EXPECT_EQ(starts, 1u);
  EXPECT_FALSE(screenYet);
}

TEST_F(SetUpScreensTest, AnUpsideDownBootTurnsTheScreenAndTheSettingSwapsTheCanvasBack) {
  // The setting has to be on before the call, which chooses the canvas class by it.
  upsideDownScreen = 1;
  SetUpScreens();
  EXPECT_EQ(ClassOf(screenCanvas), kUpsideDownPixelMapClass);
  // The turned canvas wraps an ordinary pixel map, its target, and that map holds the screen's
  // pixels.
  const RAMReference upright(Ask(screenCanvas, kTargetOperation));
  EXPECT_EQ(ClassOf(upright), kPixelMapClass);
  EXPECT_EQ(ClassOf(Fields(upright).portPixels), kScreenPixelsClass);
  ExpectAlignedWithTheScreen(bufferCanvas);
  ExpectAlignedWithTheScreen(dragBufferCanvas);
  const Box pixel{0, 0, 256, 256};
  Ask(screenCanvas, kPaintBoxOperation, 0, HostWord(&pixel));
  // The top left pixel lands in the opposite corner: 479 - 0, 319 - 0.
  EXPECT_EQ(DisplayServer::PixelAt(479, 319), 3u);
  EXPECT_EQ(DisplayServer::PixelAt(0, 0), 0u);

  // Off and on twice: the canvas the boot made comes back each time off.
  const RAMReference turned = screenCanvas;
  for (int round = 0; round < 2; ++round) {
    System_SetUpsideDownScreen(nilObject, false);
    EXPECT_EQ(screenCanvas, upright) << round;
    System_SetUpsideDownScreen(nilObject, true);
    EXPECT_EQ(ClassOf(screenCanvas), kUpsideDownPixelMapClass) << round;
    EXPECT_EQ(RAMReference(Ask(screenCanvas, kTargetOperation)), upright) << round;
  }
  // Turning the screen on again makes a new turned canvas, while the upright one is kept, so a
  // reference to a turned canvas goes stale once the setting changes.
  EXPECT_NE(screenCanvas, turned);
  System_SetUpsideDownScreen(nilObject, false);
  EXPECT_EQ(screenCanvas, upright);
}

// This test does not use the fixture, so it makes its own world first, removes the two classes
// from it and clears the canvases by hand. Otherwise a canvas from an earlier test could be
// mistaken for one made here.
TEST(SetUpScreensWithoutGraphicsTest, ASystemWithoutPixelMapsGetsNoCanvases) {
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  ClassWorldFixture::ForgetClass(PixelMap_);
  ClassWorldFixture::ForgetClass(ScreenPixels_);
  screenCanvas = bufferCanvas = dragBufferCanvas = nilObject;
  SetUpScreens();
  EXPECT_EQ(screenCanvas, nilObject);
  EXPECT_EQ(bufferCanvas, nilObject);
  EXPECT_EQ(dragBufferCanvas, nilObject);
}

}  // namespace
