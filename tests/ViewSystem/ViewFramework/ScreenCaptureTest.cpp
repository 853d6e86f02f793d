// The captured scene area on a cluster world at 2 bits per pixel: a
// capture and its restore byte for byte, the box of the dirty part written
// first (against bytes written out by hand), the cases that answer nil or
// false, and the screen after waking from the pixels kept at power-down.
#include <gtest/gtest.h>

#include <vector>

#include "Boot/DeviceIndependent/SetUpScreens.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/System/System.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "ViewSystem/ViewFramework/ScreenCapture.h"
#include "ViewWorld.h"

#define TAVEL_GENERATED_HEADER "System.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Coordinates count 256 to a pixel, so the 480 by 320 display spans 122880 by 81920 units.
constexpr int32_t P = 256;

class ScreenCaptureTest : public ViewWorld, public ::testing::Test {
 protected:
  ScreenCaptureTest() {
    world.classes.DefineClass(kCapturedScreenBufferClass, {.precedence = {kBufferClass.Value(), 11, 1}});
    world.SetFixedWords(kCapturedScreenBufferClass, 0);
    // The origin is the middle of the screen, so a 480 by 320 view centred at (240, 160) has its
    // top left corner at (0, 0).
    Dot centre{240 * P, 160 * P};
    ObjectMethod(screen.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&centre)));
    screenCanvas = NewMapOf(480, 320, 2);
    bufferCanvas = NewMapOf(480, 320, 2);
    dragBufferCanvas = NewMapOf(480, 320, 2);
    SetRedrawNowSemaphore(NewSemaphore(1));
    // The system object, with scene captures on.
    world.SetFixedWords(ClassNumber(82), (_System_fixedOffset_ + _System_leafSize_) / 4);
    iSystem = Object_NewTransient(ClassNumber(82), 0);
    SetCaptures(true);
    // Something on every row: a stripe a row, of changing colours.
    for (int32_t v = 0; v < 320; ++v) {
      // Row v starts v % 7 pixels in and stops v % 5 short of the right edge, in one of four
      // greys: row 24 runs from 3 to 476 in black, row 25 from 4 to 480 in 0xFF555555.
      // Neighbouring rows differ, so a row put back in the wrong place shows.
      Box row{(v % 7) * P, v * P, (480 - v % 5) * P, (v + 1) * P};
      FillBox(bufferCanvas, nilObject, &row, 0xFF000000 | uint32_t(v % 4) * 0x555555, 0);
    }
    // The tests count entries in the dirty table, so it must start empty whatever the set-up put
    // there.
    ClearDirtyBoxes();
  }
  // These references outlast a single test, so they are dropped here before the next fixture
  // builds its own.
  ~ScreenCaptureTest() override {
    screenCanvas = bufferCanvas = dragBufferCanvas = nilObject;
    iSystem = iPowerDownScreenCache = nilObject;
    ResetRedrawEngine();
  }

  // The flag as the system's automatic setter stores it: the last of the
  // system's first byte.
  static void SetCaptures(bool on) {
    AutomaticBitSet(iSystem, _System_sceneCapturesEnabled_fixedOffset_, on);
    // Reading the byte back pins the flag to bit 0x01. Were another bit set, the refusal with
    // captures off would prove nothing.
    EXPECT_EQ(ReadByteField(iSystem, TAVEL_FIELD_BYTE(_System_sceneCapturesEnabled_fixedOffset_)) & 0x01u, on ? 1u : 0u);
  }
  // Copies whole rows, portRow bytes each, out of simulated memory. The result is a snapshot that
  // later fills do not change, which is what the before and after comparisons need.
  std::vector<uint8_t> Rows(RAMReference map, uint32_t first, uint32_t count) {
    const PixelMapRecord f = Fields(map);
    std::vector<uint8_t> bytes(size_t(f.portRow) * count);
    const Address at = PixelsOf(map) + first * f.portRow;
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = Board::Load8(at + uint32_t(i));
    return bytes;
  }
  RAMReference Capture() { return RAMReference(uint32_t(Intrinsic(intrinsic_CaptureScreen, screen.Value()))); }
  // The Boolean is in the low byte of the answer, so the rest is masked off before the test.
  bool Restore(RAMReference buffer) { return (Intrinsic(intrinsic_RestoreScreen, buffer.Value()) & 0xFF) != 0; }
};

TEST_F(ScreenCaptureTest, ACaptureHoldsTheDirtyBoxThenThePackedRowsAndRestoresThemByteForByte) {
  const Box dirty{10 * P, 30 * P, 20 * P, 40 * P};
  AccumulateDirtyBox(dirty, nilObject, 0, nilObject);
  // The captured area is rows 24 to 280: 257 rows, which is 24 * P to 281 * P in the boxes below.
  const std::vector<uint8_t> before = Rows(bufferCanvas, 24, 257);
  const RAMReference buffer = Capture();
  ASSERT_FALSE(buffer.IsNil());
  EXPECT_EQ(Object_ClassNumberOfObject(buffer), kCapturedScreenBufferClass);
  // The box, most significant byte first: (2560, 7680, 5120, 10240).
  const uint8_t box[16] = {0, 0, 0x0A, 0, 0, 0, 0x1E, 0, 0, 0, 0x14, 0, 0, 0, 0x28, 0};
  // The box is four 32-bit numbers in the order left, top, right, bottom. The left edge, 10 * 256
  // = 2560, is 0x00000A00 and so reads 0, 0, 0x0A, 0.
  const Address extra = Object_PeekExtra(buffer);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(Board::Load8(extra + i), box[i]) << i;
  EXPECT_GT(Object_ExtraSize(buffer), 16u);
  // The packed length depends on the pixels, so it is bounded and not fixed. The 257 rows hold 480
  // * 2 / 8 = 120 bytes of pixels each, 30840 unpacked, and the limit leaves some room for rows
  // that grow in packing.
  EXPECT_LE(Object_ExtraSize(buffer), 16u + 31820u);

  // Spoil the rows, then take the capture back.
  Box all{0, 0, 480 * P, 320 * P};
  FillBox(bufferCanvas, nilObject, &all, 0xFFFFFFFF, 0);
  // Taken after the spoiling fill, so the rows above the area must still be spoiled once the
  // capture is back.
  const std::vector<uint8_t> outside = Rows(bufferCanvas, 0, 24);
  // The box accumulated before the capture has to leave the table, or finding it there after the
  // restore would not show that it came from the buffer.
  ClearDirtyBoxes();
  AccumulateDirtyBox({0, 20 * P, 480 * P, 100 * P}, nilObject, 0, nilObject);  // partly in the area
  AccumulateDirtyBox({0, 200 * P, 480 * P, 210 * P}, nilObject, 0, nilObject);  // inside it
  SetScreenDirtyBox(Box{});
  ASSERT_TRUE(Restore(buffer));
  EXPECT_EQ(Rows(bufferCanvas, 24, 257), before);
  EXPECT_EQ(Rows(bufferCanvas, 0, 24), outside) << "nothing above the area";
  EXPECT_EQ(ScreenDirtyBox(), (Box{0, 24 * P, 480 * P, 281 * P})) << "the area is copied to the screen";
  // What the table held inside the area is gone; the part above stays, and
  // the part that was dirty at the capture is to be drawn.
  ASSERT_EQ(NumDirtyBoxes(), 2u);
  EXPECT_EQ(DirtyBoxAt(0).box, (Box{0, 20 * P, 480 * P, 24 * P}));
  EXPECT_EQ(DirtyBoxAt(1).box, dirty);
}

TEST_F(ScreenCaptureTest, NoCaptureWhenItCouldNotBeRestoredOrNothingOfItIsValid) {
  const struct {
    const char* what;
    void (*set)(ScreenCaptureTest&);
  } cases[] = {
      {"the whole area dirty",
       [](ScreenCaptureTest&) { AccumulateDirtyBox({0, 0, 480 * P, 320 * P}, nilObject, 0, nilObject); }},
      {"dirtying off", [](ScreenCaptureTest&) { dontDrawLevel = 1; }},
      {"captures off", [](ScreenCaptureTest&) { SetCaptures(false); }},
      {"a buffer of 4 bits", [](ScreenCaptureTest& t) { bufferCanvas = t.NewMapOf(480, 320, 4); }},
      {"no buffer", [](ScreenCaptureTest&) { bufferCanvas = nilObject; }},
  };
  const RAMReference buffer = bufferCanvas;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(*this);
    EXPECT_TRUE(Capture().IsNil());
    // The four resets undo whichever case ran, so each case starts from a state in which a capture
    // succeeds.
    ClearDirtyBoxes();
    dontDrawLevel = 0;
    SetCaptures(true);
    bufferCanvas = buffer;
  }
  EXPECT_FALSE(Capture().IsNil()) << "and with none of these, a capture";
}

TEST_F(ScreenCaptureTest, OnlyACaptureOnAScreenOfTwoBitsIsRestored) {
  const RAMReference buffer = Capture();
  ASSERT_FALSE(buffer.IsNil());
  const std::vector<uint8_t> before = Rows(bufferCanvas, 0, 320);
  EXPECT_FALSE(Restore(nilObject));
  EXPECT_FALSE(Restore(screen)) << "no buffer";
  const RAMReference two = bufferCanvas;
  bufferCanvas = NewMapOf(480, 320, 4);
  EXPECT_FALSE(Restore(buffer)) << "another depth";
  bufferCanvas = two;
  // These refusals come before anything is touched: the pixels are as they were and no box has
  // been added.
  EXPECT_EQ(Rows(bufferCanvas, 0, 320), before);
  EXPECT_EQ(NumDirtyBoxes(), 0u);
  // A damaged capture puts nothing back whole: the area is drawn again.
  Object_SetExtraSize(buffer, 20);
  EXPECT_FALSE(Restore(buffer));
  EXPECT_EQ(DirtyBoxAt(0).box, (Box{0, 24 * P, 480 * P, 281 * P}));
}

TEST_F(ScreenCaptureTest, AfterWakingTheKeptPixelsAreTakenOnlyWhenTheyFitTheBufferExactly) {
  const RAMReference storage = Fields(bufferCanvas).portPixels;
  const uint32_t count = Object_ExtraSize(storage);
  const struct {
    const char* what;
    uint32_t bytes;  // 0: no cache
    bool copied;
  } cases[] = {{"of the buffer's size", count, true}, {"too short", count - 4, false}, {"too long", count + 4, false},
               {"no cache", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Box all{0, 0, 480 * P, 320 * P};
    // Black is stored as zero bytes, so a zero read back below means that nothing was copied over
    // it.
    FillBox(bufferCanvas, nilObject, &all, 0xFF000000, 0);
    ClearDirtyBoxes();
    RAMReference cache;
    // With no cache to make, the reference is still nil from the case before, which checked that
    // it had been cleared.
    if (c.bytes != 0) {
      cache = Buffer_NewBufferNear(kBufferClass, screen, c.bytes);
      const Address at = Object_BeginModifyExtra(cache);
      // Byte i holds i * 7 modulo 256, so byte 3 is 21. The first and last checks together tell a
      // full copy from none, and a short cache copied in part would fail at byte 3.
      for (uint32_t i = 0; i < c.bytes; ++i) Board::Store8(at + i, uint8_t(i * 7));
      Object_EndModifyExtra(cache);
      iPowerDownScreenCache = cache;
    }
    Intrinsic(intrinsic_RestoreScreenAfterBooting);
    EXPECT_TRUE(iPowerDownScreenCache.IsNil());
    if (!cache.IsNil()) {
      // The local reference still carries the old object number, which serves here to ask whether
      // that object exists.
      EXPECT_FALSE(Object_HasObject(cache.Value())) << "destroyed either way";
    }
    const Address pixels = PixelsOf(bufferCanvas);
    EXPECT_EQ(Board::Load8(pixels + 3), c.copied ? uint8_t(21) : uint8_t(0));
    EXPECT_EQ(Board::Load8(pixels + count - 1), c.copied ? uint8_t((count - 1) * 7) : uint8_t(0));
    if (c.copied) {
      EXPECT_EQ(NumDirtyBoxes(), 0u);
    } else {
      EXPECT_EQ(DirtyBoxAt(0), (DirtyEntry{0, 0, 0, {0, 0, 480 * P, 320 * P}})) << "everything is drawn";
    }
  }
}

}  // namespace
