#include "Hardware/Basics/DisplayServer.h"

#include <gtest/gtest.h>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

// A picture of 5 x 2 pixels at depth 2 (rows padded to 2 bytes) placed in
// low globals: pixels 0 1 2 3 1 / 3 2 1 0 2.
Address WritePicture() {
  const Address at = Board::kLowGlobalsBase + 0x100;
  const uint8_t bytes[] = {0x1B, 0x40, 0xE4, 0x80};
  for (uint32_t i = 0; i < 4; ++i) Board::Store8(at + i, bytes[i]);
  return at;
}

TEST(DisplayServerTest, BootBlitDrawsAtItsOriginClipsAtTheEdgesAndClearsFirstWhenAsked) {
  Board::PowerOnBoard();
  DisplayServer::Reset();
  const Address pixels = WritePicture();
  BootBlitParameters p{pixels, 5, 2, 10, 20, 2, 0};
  DisplayServer::BootBlit(p);
  const uint32_t expected[2][5] = {{0, 1, 2, 3, 1}, {3, 2, 1, 0, 2}};
  for (uint32_t v = 0; v < 2; ++v)
    for (uint32_t h = 0; h < 5; ++h) EXPECT_EQ(DisplayServer::PixelAt(10 + h, 20 + v), expected[v][h]) << h << "," << v;
  // Bytes written by hand: pixel (10, 20) is the third of byte 2 of row 20.
  EXPECT_EQ(Board::Load8(DisplayServer::FrameBuffer() + 20 * kScreenRowBytes + 2), 0x01);

  // Across the right and bottom edges only what is on the screen is drawn;
  // a picture of another depth is left out.
  p.originH = 478;
  p.originV = 319;
  DisplayServer::BootBlit(p);
  EXPECT_EQ(DisplayServer::PixelAt(478, 319), 0u);
  EXPECT_EQ(DisplayServer::PixelAt(479, 319), 1u);
  p.imageDepth = 1;
  p.originH = p.originV = 0;
  p.clearScreenFirst = 1;
  DisplayServer::BootBlit(p);
  EXPECT_EQ(DisplayServer::PixelAt(11, 20), 0u);  // cleared, nothing drawn
  EXPECT_EQ(DisplayServer::BootBlitCount(), 3u);
  DisplayServer::SetDisplayEnabled(true);
  EXPECT_TRUE(DisplayServer::DisplayEnabled());
  DisplayServer::Reset();
  Board::RestartBoard();
}

}  // namespace
