/*
 * Checks conversions between one and two bits a pixel, word by word, against worked results. Tests
 * load source words into one locked buffer, run a conversion through Convert and compare the
 * leading words of a second buffer. The match conversions also depend on the colour code in vars_,
 * so it has to be set before Convert runs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/DepthConversion.h"
#include "PixelWorld.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

namespace {

class DepthConversionTest : public PixelWorld, public ::testing::Test {
 protected:
  DepthConversionTest() : source_(NewLockedBuffer(64)), buffer_(NewLockedBuffer(64)) {}
  ~DepthConversionTest() override {
    DestroyLockedBuffer(buffer_);
    DestroyLockedBuffer(source_);
  }
  // The buffer words after converting the source words.
  std::vector<uint32_t> Convert(ScaleFunction scale, std::vector<uint32_t> words, int16_t rotate, uint16_t count,
                                uint32_t shown) {
    // Presetting all 16 words lets a case that lists 0xDEADBEEF last show that the conversion
    // stopped before that word.
    for (uint32_t i = 0; i < 64; i += 4) Board::Store32(buffer_ + i, 0xDEADBEEF);
    for (size_t i = 0; i < words.size(); ++i) Board::Store32(source_ + uint32_t(4 * i), words[i]);
    scale(&vars_, source_, buffer_, rotate, count);
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < shown; ++i) out.push_back(Board::Load32(buffer_ + 4 * i));
    return out;
  }
  BitBlitVars vars_;
  Address source_, buffer_;
};

TEST_F(DepthConversionTest, DepthsGiveThePowerOfTheirStorageBits) {
  struct Case {
    uint32_t depth;
    int16_t power;
  };
  // Depths between powers round up: 5 gives 3 and 9 gives 4. 0x108 gives 3, as its low byte 8
  // would, whereas 200 gives 5.
  for (Case c : {Case{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {7, 3}, {0x108, 3}, {9, 4}, {16, 5}, {200, 5}})
    EXPECT_EQ(DepthToPower(c.depth), c.power) << c.depth;
  // 0x81 is 1000 0001; doubling each bit gives 1100 0000 0000 0011, which is 0xC003.
  EXPECT_EQ(Table1To2()[0x81], 0xC003);
  EXPECT_EQ(Table1To2()[0xFF], 0xFFFF);
  // By address, most significant byte first: entry 0x81 is C0 03.
  Address table(uint32_t(Call(kGet1To2BitBlitTableIntrinsic, 0)));
  EXPECT_EQ(Board::Load8(table + 2 * 0x81), 0xC0);
  EXPECT_EQ(Board::Load8(table + 2 * 0x81 + 1), 0x03);
  for (uint32_t b = 0; b < 256; ++b) ASSERT_EQ(Board::Load16(table + 2 * b), Table1To2()[b]) << b;
}

TEST_F(DepthConversionTest, ConversionsWriteTheWordsTheirRulesGive) {
  struct Case {
    const char* what;
    ScaleFunction scale;
    std::vector<uint32_t> source;
    int16_t rotate;
    uint16_t count;
    std::vector<uint32_t> buffer;
  };
  // With count n a widening writes n + 1 words, so count 2 stops after the high half of the second
  // source word. Rotating by 1 turns 0x00000001 followed by 0x80000000 into 0x00000003, which
  // widens to 0x0000000F.
  const Case cases[] = {
      {"one bit widened", Scale1To2, {0x80000001}, 0, 1, {0xC0000000, 0x00000003, 0xDEADBEEF}},
      {"a count that ends inside a source word", Scale1To2, {0xFFFF0000, 0x80000000}, 0, 2,
       {0xFFFFFFFF, 0, 0xC0000000, 0xDEADBEEF}},
      {"one bit widened from a rotated stream", Scale1To2, {0x00000001, 0x80000000}, 1, 1,
       {0, 0x0000000F, 0xDEADBEEF}},
      // Pixels 1, 2, 3, 0 then a word ending in 3: bits 31..28 are 0, 1, 1, 0, bit 0 is 1.
      {"two bits narrowed", Scale2To1, {0x6C000000, 0x00000003}, 0, 1, {0x60000001, 0xDEADBEEF}},
      {"an odd count leaves the low half 0", Scale2To1, {0xFFFFFFFF, 0xFFFFFFFF, 0xAAAAAAAA}, 0, 2,
       {0xFFFFFFFF, 0xFFFF0000, 0xDEADBEEF}},
      {"a rotated narrowing writes its carry as one word more", Scale2To1, {0xFFFFFFFF, 0xFFFFFFFF}, 4, 1,
       {0x0FFFFFFF, 0xF0000000, 0xDEADBEEF}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Convert(c.scale, c.source, c.rotate, c.count, uint32_t(c.buffer.size())), c.buffer) << c.what;
}

TEST_F(DepthConversionTest, MatchConversionsMarkThePixelsOfTheCode) {
  // Pixels 0, 1, 2, 3, then 0 to the end; then eight of 0 and eight of 3.
  vars_.matchColor = ~MatchColorCode(0xFF000000, 1);  // inverted white: where the source is 0
  EXPECT_EQ(Convert(Match2To1, {0x1B000000, 0x0000FFFF}, 0, 1, 1), (std::vector<uint32_t>{0x8FFFFF00}));
  vars_.matchColor = MatchColorCode(0xFF000000, 1);  // not inverted: where it is not 0
  EXPECT_EQ(Convert(NotMatch2To1, {0x1B000000, 0x0000FFFF}, 0, 1, 1), (std::vector<uint32_t>{0x700000FF}));
  vars_.matchColor = MatchColorCode(0xFFFFFFFF, 0);
  EXPECT_EQ(vars_.matchColor, 0xFFFFFFFFu);
  // A count of 0 still converts one word.
  EXPECT_EQ(Convert(Match1To1, {0xF0F0F0F0}, 0, 0, 1), (std::vector<uint32_t>{0x0F0F0F0F}));
  // The code is the pixel value repeated across the word: 0x80 becomes 2 in two bits, and binary
  // 10 repeated is 0xAAAAAAAA.
  EXPECT_EQ(MatchColorCode(0xFF808080, 1), 0xAAAAAAAAu);
  EXPECT_EQ(MatchColorCode(0xFF404040, 1), 0x55555555u);
  EXPECT_EQ(MatchColorCode(0xFF000000, 2), 0u);
}

}  // namespace
