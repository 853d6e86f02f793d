/*
 * A bit cursor is followed from construction through reads, and its position is checked both as a
 * bit offset and as a byte address. The position is srcBase plus srcOffset bits, so each read only
 * has to raise the offset, and distances must take both fields into account.
 */
#include "Utilities/BitStream.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Utilities/BitModel.h"

namespace {

using namespace bitmodel;

TEST(BitStreamTest, StartsOnTheWordBelowItsPointer) {
  for (uint32_t skew = 0; skew < 4; ++skew) {
    const BitStream stream(kBase + skew);
    EXPECT_EQ(stream.srcBase, kBase);
    // The bytes skipped by rounding the base down reappear in the offset: a skew of 3 starts at
    // bit 24.
    EXPECT_EQ(stream.srcOffset, int32_t(8 * skew));
    EXPECT_EQ(stream.nextBytePtr(), kBase + skew);
  }
}

TEST(BitStreamTest, ReadsAdvanceAcrossWords) {
  std::mt19937 random(30);
  for (uint32_t skew = 0; skew < 4; ++skew) {
    fill(random);
    BitStream stream(kBase + skew);
    int32_t offset = int32_t(8 * skew);
    for (int i = 0; i < 20; ++i) {
      const int32_t n = int32_t(random() % 33);
      const uint32_t expected = field(kBase, offset, n, true);
      if (i % 2) {
        EXPECT_EQ(stream.readBits(n), expected) << skew << "," << offset << "," << n;
      } else {
        const int32_t signedValue = n == 0 ? 0 : int32_t(expected << (32 - n)) >> (32 - n);
        EXPECT_EQ(stream.readSignedBits(n), signedValue) << skew << "," << offset << "," << n;
      }
      offset += n;
      EXPECT_EQ(stream.srcOffset, offset);
      // A partly read byte counts as used: at offset 13 the next whole byte is (13 + 7) / 8 = 2.
      EXPECT_EQ(stream.nextBytePtr(), kBase + uint32_t((offset + 7) / 8));
    }
  }
}

TEST(BitStreamTest, ReadsADoublewordHighWordFirst) {
  put(kBase, {0x00, 0x80, 0x00, 0x00, 0x00, 0x01, 0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF});
  BitStream stream(kBase + 1);
  Doubleword d;
  stream.readDoubleword(d);
  EXPECT_EQ(d.high, int32_t(0x80000000));
  EXPECT_EQ(d.low, 0x01123456u);
  // Reading began at bit 8, and the doubleword's 64 bits bring the offset to 72, or byte 9.
  EXPECT_EQ(stream.srcOffset, 72);
  EXPECT_EQ(stream.nextBytePtr(), kBase + 9);
}

TEST(BitStreamTest, DistancesBetweenCursors) {
  BitStream start(kBase + 1), later(kBase + 1);
  later.readBits(5);
  later.readBits(30);
  EXPECT_EQ(later.subBitStreams(start), 35);
  EXPECT_EQ(start.subBitStreams(later), -35);
  // Cursors started on different words of the buffer.
  BitStream far(kBase + 6);
  // Here far is based one word higher with offset 16, while start has offset 8, so the distance is
  // 32 + 16 - 8 = 40.
  EXPECT_EQ(far.subBitStreams(start), 40);
  EXPECT_EQ(start.subBitStreams(far), -40);
}

TEST(BitStreamTest, NextBytePointerRoundsUpBeforeTheBase) {
  BitStream stream(kBase);
  stream.srcOffset = -9;  // bit 7 of the byte two below the base
  // Before the base the division must round down: -9 + 7 = -2 gives byte -1, whereas truncation
  // would give 0 and answer kBase.
  EXPECT_EQ(stream.nextBytePtr(), kBase - 1);
  stream.srcOffset = -8;
  EXPECT_EQ(stream.nextBytePtr(), kBase - 1);
  stream.srcOffset = -1;
  EXPECT_EQ(stream.nextBytePtr(), kBase);
}

}  // namespace
