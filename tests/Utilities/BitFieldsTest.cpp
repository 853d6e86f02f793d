/*
 * Word-based bit routines are compared with the bit-by-bit model over the same region of memory,
 * in both bit orders. The write and move tests follow one pattern: the model produces the expected
 * region, the memory is put back or spoiled, and then the routine under test runs and the whole
 * region is compared. That comparison also catches changes outside the field. The random
 * generators have fixed seeds, so a failure repeats with the same data.
 */
#include "Utilities/BitFields.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "Underpinnings/Debugging/DebugLog.h"
#include "Utilities/BitModel.h"

namespace {

using namespace bitmodel;

constexpr bool kBigEndian = true, kLittleEndian = false;

// Offsets around the word boundaries at -32, 0, 32 and 64, and random ones.
std::vector<int32_t> offsets(std::mt19937& random) {
  std::vector<int32_t> list;
  // Seven offsets around each boundary make fields start just before, on and just after a word
  // edge, on both sides of the base.
  for (int32_t boundary : {-32, 0, 32, 64})
    for (int32_t d = -3; d <= 3; ++d) list.push_back(boundary + d);
  list.push_back(31);
  list.push_back(63);
  // These run from -400 to 399; with the widest field of 32 bits the last bit touched is 430,
  // still inside the region's limit of 511.
  for (int i = 0; i < 20; ++i) list.push_back(int32_t(random() % 800) - 400);
  return list;
}

// The widths sit at and next to byte, halfword and word sizes. 0 and 32 matter most, since a shift
// by 32 - n or by n would then reach the full word size.
const int32_t kWidths[] = {0, 1, 2, 3, 7, 8, 15, 16, 17, 24, 31, 32};

TEST(BitFieldsTest, ReadsMatchTheBitModelInBothOrders) {
  std::mt19937 random(21);
  for (int round = 0; round < 4; ++round) {
    fill(random);
    for (int32_t offset : offsets(random)) {
      for (int32_t n : kWidths) {
        const uint32_t be = field(kBase, offset, n, kBigEndian), le = field(kBase, offset, n, kLittleEndian);
        EXPECT_EQ(readBits(kBase, offset, n), be) << offset << "," << n;
        EXPECT_EQ(readBitsLE(kBase, offset, n), le) << offset << "," << n;
        // The field's top bit is moved to bit 31 and shifted back arithmetically to extend the
        // sign: for n = 4, 8 becomes 0x80000000 and then -8. Width 0 is kept apart because
        // shifting a 32-bit value by 32 is undefined.
        const int32_t beSigned = n == 0 ? 0 : int32_t(be << (32 - n)) >> (32 - n);
        const int32_t leSigned = n == 0 ? 0 : int32_t(le << (32 - n)) >> (32 - n);
        EXPECT_EQ(readSignedBits(kBase, offset, n), beSigned) << offset << "," << n;
        EXPECT_EQ(readSignedBitsLE(kBase, offset, n), leSigned) << offset << "," << n;
      }
    }
  }
}

TEST(BitFieldsTest, WritesChangeOnlyTheirFieldInBothOrders) {
  std::mt19937 random(22);
  for (bool bigEndian : {kBigEndian, kLittleEndian}) {
    for (int32_t offset : offsets(random)) {
      for (int32_t n : kWidths) {
        fill(random);
        const uint32_t value = random();
        setField(kBase, offset, value, n, bigEndian);
        const std::vector<uint8_t> expected = region();
        // After the snapshot the field holds the complement, so the routine must change each of
        // its bits; without this step a write that did nothing would pass.
        setField(kBase, offset, ~value, n, bigEndian);  // make the write visible
        const int32_t next = bigEndian ? writeBits(kBase, offset, value, n) : writeBitsLE(kBase, offset, value, n);
        // The returned offset is where the next field starts, which lets a caller chain writes.
        EXPECT_EQ(next, offset + n);
        EXPECT_EQ(region(), expected) << (bigEndian ? "BE " : "LE ") << offset << "," << n;
      }
    }
  }
}

TEST(BitFieldsTest, LittleEndianFieldsTakeAnyBase) {
  std::mt19937 random(23);
  fill(random);
  // The bases are one to three bytes off kBase, so the little-endian routines may not rely on a
  // word-aligned base.
  for (uint32_t skew : {1u, 2u, 3u}) {
    const Address base = kBase + skew;
    for (int32_t offset : {-5, 0, 27, 30, 33, 61}) {
      EXPECT_EQ(readBitsLE(base, offset, 13), field(base, offset, 13, kLittleEndian));
      // 0x1ABC fits in 13 bits, whose largest value is 0x1FFF, so nothing is cut off.
      setField(base, offset, 0x1ABC, 13, kLittleEndian);
      const std::vector<uint8_t> expected = region();
      setField(base, offset, 0, 13, kLittleEndian);
      writeBitsLE(base, offset, 0x1ABC, 13);
      EXPECT_EQ(region(), expected) << skew << "," << offset;
    }
  }
}

TEST(BitFieldsTest, Examples) {
  put(kBase, {0x12, 0x34, 0x56, 0x78, 0x9A, 0, 0, 0});
  // Bits 28 to 31 are the low half of 0x78 and bits 32 to 35 the high half of 0x9A, so the field
  // 0x89 straddles two words.
  EXPECT_EQ(readBits(kBase, 28, 8), 0x89u);

  put(kBase, {0x80, 0, 0, 0});
  EXPECT_EQ(readSignedBits(kBase, 0, 4), -8);
  EXPECT_EQ(readSignedBits(kBase, 0, 0), 0);
  EXPECT_EQ(readBits(kBase, 0, 0), 0u);
  EXPECT_EQ(readSignedBits(kBase, 0, 32), INT_MIN);

  put(kBase, {0, 0, 0, 0, 0, 0, 0, 0});
  // The bits 1, 0, 1 land at 30, 31 and 32: the first sets 0x02 in byte 3 and the last sets 0x80
  // in byte 4, across the word edge.
  EXPECT_EQ(writeBits(kBase, 30, 0b101, 3), 33);
  const std::vector<uint8_t> bytes = region();
  const std::vector<uint8_t> words(bytes.begin() + kRegionBytes / 2, bytes.begin() + kRegionBytes / 2 + 8);
  EXPECT_EQ(words, (std::vector<uint8_t>{0, 0, 0, 0x02, 0x80, 0, 0, 0}));
}

TEST(BitFieldsTest, NothingIsWrittenBelowOneBit) {
  std::mt19937 random(24);
  fill(random);
  const std::vector<uint8_t> before = region();
  EXPECT_EQ(writeBits(kBase, 5, 0xFFFFFFFF, 0), 5);
  // The width is added to the offset even when it is negative, so 5 - 3 = 2 comes back although no
  // bit is written.
  EXPECT_EQ(writeBits(kBase, 5, 0xFFFFFFFF, -3), 2);
  EXPECT_EQ(writeBitsLE(kBase, 5, 0xFFFFFFFF, 0), 5);
  EXPECT_EQ(readBits(kBase, 5, -3), 0u);
  EXPECT_EQ(readSignedBitsLE(kBase, 5, -3), 0);
  EXPECT_EQ(region(), before);
}

TEST(BitFieldsTest, WidthsAbove32AreTakenAs32) {
  std::mt19937 random(25);
  fill(random);
  EXPECT_EQ(readBits(kBase, 7, 40), readBits(kBase, 7, 32));
  EXPECT_EQ(readBitsLE(kBase, 7, INT_MAX), readBitsLE(kBase, 7, 32));
  setField(kBase, 7, 0xCAFEF00D, 32, kBigEndian);
  const std::vector<uint8_t> expected = region();
  setField(kBase, 7, 0, 32, kBigEndian);
  // The returned offset uses the limited width, 7 + 32 = 39, and not the 33 that was asked for.
  EXPECT_EQ(writeBits(kBase, 7, 0xCAFEF00D, 33), 39);
  EXPECT_EQ(region(), expected);
}

// The count selects the value's low bytes, so 3 drops the 0x11 of 0x11223344. Beyond four bytes
// the value is extended with zeros, which come first in big-endian order and last in little-endian
// order.
TEST(BitFieldsTest, WriteBytesInBothOrders) {
  struct Case {
    uint32_t value;
    int32_t count;
    std::vector<uint8_t> be, le;
  };
  const Case cases[] = {
      {0x11223344, 4, {0x11, 0x22, 0x33, 0x44}, {0x44, 0x33, 0x22, 0x11}},
      {0x11223344, 3, {0x22, 0x33, 0x44}, {0x44, 0x33, 0x22}},
      {0x11223344, 1, {0x44}, {0x44}},
      {0x11223344, 0, {}, {}},
      {0x11223344, 6, {0, 0, 0x11, 0x22, 0x33, 0x44}, {0x44, 0x33, 0x22, 0x11, 0, 0}},
  };
  for (const Case& c : cases) {
    for (bool bigEndian : {kBigEndian, kLittleEndian}) {
      put(kBase, std::vector<uint8_t>(8, 0xEE));
      const Address end = bigEndian ? writeBytes(kBase + 1, c.value, c.count) : writeBytesLE(kBase + 1, c.value, c.count);
      const std::vector<uint8_t>& want = bigEndian ? c.be : c.le;
      EXPECT_EQ(end, kBase + 1 + uint32_t(want.size()));
      // One byte more than was written is read back, to show that the 0xEE after the end survives.
      std::vector<uint8_t> got(want.size() + 1);
      Board::ReadBytes(kBase + 1, got.data(), uint32_t(got.size()));
      std::vector<uint8_t> expected = want;
      expected.push_back(0xEE);
      EXPECT_EQ(got, expected) << c.count;
    }
  }
  EXPECT_EQ(writeBytes(kBase, 1, -1), kBase);
}

TEST(BitFieldsTest, MoveBitsCopiesAnAlignedSource) {
  std::mt19937 random(26);
  // The longest move, 127 bits, reads these 16 bytes, while the destination starts at kBase, 64
  // bytes higher. Source and destination never overlap here, so the model can set bits without
  // disturbing what it read.
  const Address source = kRegion;  // 16 bytes, below the destination's reach
  for (int32_t n : {0, 1, 5, 31, 32, 33, 64, 70, 96, 127}) {
    for (int32_t offset : {0, 1, 13, 31, 32, 45}) {
      fill(random);
      std::vector<uint32_t> bits;
      for (int32_t i = 0; i < n; ++i) bits.push_back(bitAt(source, i, kBigEndian));
      for (int32_t i = 0; i < n; ++i) setBit(kBase, offset + i, bits[i], kBigEndian);
      const std::vector<uint8_t> expected = region();
      for (int32_t i = 0; i < n; ++i) setBit(kBase, offset + i, !bits[i], kBigEndian);
      moveBits(kBase, offset, source, n);
      EXPECT_EQ(region(), expected) << n << "," << offset;
    }
  }
}

// The bits expected after moving n bits from src to dst, as if through a
// separate buffer.
std::vector<uint8_t> modelShift(int32_t src, int32_t dst, int32_t n) {
  // All source bits are collected before the first is set, so an overlap cannot feed moved bits
  // back into the source.
  std::vector<uint32_t> bits;
  for (int32_t i = 0; i < n; ++i) bits.push_back(bitAt(kBase, src + i, kBigEndian));
  const std::vector<uint8_t> before = region();
  for (int32_t i = 0; i < n; ++i) setBit(kBase, dst + i, bits[i], kBigEndian);
  std::vector<uint8_t> after = region();
  // Memory is put back as it was, because the routine under test must start from the same contents
  // as the model did.
  for (uint32_t i = 0; i < kRegionBytes; ++i) Board::Store8(kRegion + i, before[i]);
  return after;
}

TEST(BitFieldsTest, ShiftBitsMovesOverlappingRangesBothWays) {
  std::mt19937 random(27);
  const int32_t lengths[] = {0, 1, 7, 31, 32, 33, 63, 64, 65, 100, 200};
  for (int round = 0; round < 400; ++round) {
    const int32_t n = lengths[round % std::size(lengths)];
    // Sources run from -250 to 49 and destinations lie at most 40 bits away on either side, so
    // even 200 bits stay within the region and the longer moves overlap.
    const int32_t src = int32_t(random() % 300) - 250, dst = src + int32_t(random() % 81) - 40;
    fill(random);
    const std::vector<uint8_t> expected = modelShift(src, dst, n);
    shiftBits(kBase, src, dst, n);
    EXPECT_EQ(region(), expected) << "src " << src << " dst " << dst << " n " << n;
  }
}

TEST(BitFieldsTest, ShiftBitsWithNothingToDoChangesNothing) {
  std::mt19937 random(28);
  fill(random);
  const std::vector<uint8_t> before = region();
  ClearDebugLog();
  shiftBits(kBase, 17, 17, 100);
  shiftBits(kBase, 17, 40, 0);
  shiftBits(kBase, 40, 17, -5);
  // Equal offsets meet neither strict comparison named in the next test, yet neither directional
  // routine may report them.
  shiftBitsLeft(kBase, 17, 17, 100);
  shiftBitsRight(kBase, 17, 17, 100);
  EXPECT_EQ(region(), before);
  EXPECT_TRUE(DebugLogLines().empty());
}

TEST(BitFieldsTest, AShiftInTheWrongDirectionIsReportedAndStillMovesCorrectly) {
  std::mt19937 random(29);
  struct Case {
    bool left;
    int32_t src, dst;
    const char* text;
  };
  // Each text is the condition that its routine expects and these offsets break: moving left from
  // 10 to 30 violates destOffset<srcOffset.
  const Case cases[] = {{true, 10, 30, "destOffset<srcOffset"}, {false, 30, 10, "destOffset>srcOffset"}};
  for (const Case& c : cases) {
    fill(random);
    const std::vector<uint8_t> expected = modelShift(c.src, c.dst, 90);
    ClearDebugLog();
    DebuggerOutputCapture quiet;  // the report is echoed to the debugger too
    if (c.left)
      shiftBitsLeft(kBase, c.src, c.dst, 90);
    else
      shiftBitsRight(kBase, c.src, c.dst, 90);
    EXPECT_EQ(region(), expected) << c.text;
    // The report must appear when kSimulatorBuild is true and must be absent when it is false; the
    // moved bits have to be right either way.
    EXPECT_EQ(DebugLogContains(c.text), kSimulatorBuild);
  }
}

}  // namespace
