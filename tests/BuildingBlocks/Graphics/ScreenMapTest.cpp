// The screen as the boot sets it up: a pixel map over the frame buffer and
// a buffer canvas aligned with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PixelWorld.h"
#include "TestSupport/PicturePng.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Utilities/ByteCopying.h"

namespace {

// The tests drive a pixel map made by PixelWorld and check it against DisplayServer, which reads
// the same frame buffer by another route. Agreement between the two shows that both use one
// layout.
class ScreenMapTest : public PixelWorld, public ::testing::Test {
 protected:
  // The frame buffer belongs to DisplayServer and not to the fixture, so pixels left by one test
  // would reach the next. It is cleared before and after each test, and the checks for pixel value
  // 0 rely on that.
  ScreenMapTest() {
    DisplayServer::Reset();
    ZeroMem(DisplayServer::FrameBuffer(), kScreenRowBytes * kScreenHeight);
  }
  ~ScreenMapTest() override {
    ZeroMem(DisplayServer::FrameBuffer(), kScreenRowBytes * kScreenHeight);
    DisplayServer::Reset();
  }

  static void WriteScreenPicture(const char* name) {
    std::vector<uint8_t> ink(kScreenWidth * kScreenHeight);
    // Pixel values 0 to 3 become 0, 85, 170 and 255, which spreads them over the whole byte.
    for (uint32_t v = 0; v < kScreenHeight; ++v)
      for (uint32_t h = 0; h < kScreenWidth; ++h) ink[v * kScreenWidth + h] = uint8_t(85 * DisplayServer::PixelAt(h, v));
    testsupport::WritePicturePng(name, kScreenWidth, kScreenHeight, ink);
  }
};

TEST_F(ScreenMapTest, TheScreenMapDrawsIntoTheFrameBufferAndReadsWhatTheBootDrew) {
  RAMReference screen = NewScreenMap();
  PixelMapRecord f = Fields(screen);
  EXPECT_EQ(Object_ClassNumberOfObject(f.portPixels), kScreenPixelsClass);
  EXPECT_EQ(f.portRow, kScreenRowBytes);
  EXPECT_EQ(f.portBounds, (PixelBox{0, 0, 480, 320}));
  EXPECT_EQ(f.portDepth, 2u);

  SetPixel(screen, At(10, 5), 0xFFFFFFFF);
  EXPECT_EQ(DisplayServer::PixelAt(10, 5), 3u);
  EXPECT_EQ(DisplayServer::PixelAt(11, 5), 0u);
  // Four pixels share a byte, the leftmost in the top bits. Pixel 10 is the third one of byte 2,
  // so its 3 is shifted left by 2 and gives 0x0C.
  EXPECT_EQ(Board::Load8(DisplayServer::FrameBuffer() + 5 * kScreenRowBytes + 2), 0x0C);
  // A grey frame of pixels around the screen's edge, and a diagonal.
  for (int32_t i = 0; i < 480; ++i) {
    SetPixel(screen, At(i, 0), 0xFFAAAAAA);
    SetPixel(screen, At(i, 319), 0xFFAAAAAA);
    if (i < 320) {
      SetPixel(screen, At(0, i), 0xFF555555);
      SetPixel(screen, At(479, i), 0xFF555555);
      SetPixel(screen, At(80 + i, i), 0xFFFFFFFF);
    }
  }
  EXPECT_EQ(DisplayServer::PixelAt(479, 100), 1u);
  EXPECT_EQ(DisplayServer::PixelAt(200, 319), 2u);
  EXPECT_EQ(DisplayServer::PixelAt(180, 100), 3u);

  // What the boot draws straight into the frame buffer reads back: pixels
  // 0 1 2 3 1 / 3 2 1 0 2 at (300, 40).
  Address picture = NewLockedBuffer(4);
  // Each row takes two bytes: 0x1B is 00 01 10 11, and the top two bits of 0x40 hold the fifth
  // pixel, 1. The remaining six bits are padding.
  const uint8_t bytes[] = {0x1B, 0x40, 0xE4, 0x80};
  for (uint32_t i = 0; i < 4; ++i) Board::Store8(picture + i, bytes[i]);
  DisplayServer::BootBlit({picture, 5, 2, 300, 40, 2, 0});
  const uint32_t expected[2][5] = {{0, 1, 2, 3, 1}, {3, 2, 1, 0, 2}};
  const uint32_t colours[4] = {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF};
  for (int32_t v = 0; v < 2; ++v)
    for (int32_t h = 0; h < 5; ++h) EXPECT_EQ(GetPixel(screen, At(300 + h, 40 + v)), colours[expected[v][h]]) << h;
  DestroyLockedBuffer(picture);
  WriteScreenPicture("screen-map");

  // The buffer canvas: its own pixels, of the screen's row and phase.
  RAMReference buffer = NewAlignedMap(screen);
  PixelMapRecord b = Fields(buffer);
  EXPECT_EQ(Object_ClassNumberOfObject(b.portPixels), kPixelsClass);
  EXPECT_EQ(b.portRow, 120);
  EXPECT_EQ(b.portBounds.left, 0);
  EXPECT_EQ(b.portBounds, f.portBounds);
  EXPECT_EQ(b.portOrigin, f.portOrigin);
  EXPECT_EQ(Object_ExtraSize(b.portPixels), kScreenRowBytes * kScreenHeight);
  // Neither the frame, the diagonal nor the boot picture touches (20, 20), so a 0 on the screen
  // there shows that the buffer has storage of its own.
  SetPixel(buffer, At(20, 20), 0xFFFFFFFF);
  EXPECT_EQ(GetPixel(buffer, At(20, 20)), 0xFFFFFFFFu);
  EXPECT_EQ(DisplayServer::PixelAt(20, 20), 0u);
}

}  // namespace
