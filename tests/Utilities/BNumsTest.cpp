/*
 * Hand-written encodings are stored in simulated memory and decoded through three routines that
 * must agree on where a number ends. getBNum reads the first byte itself and advances its pointer,
 * getLargeBNum is handed that byte with a pointer already past it, and skipBNum only answers the
 * address after the number. The debug log is cleared before each test, because valid forms must
 * leave it empty while a bad first byte must be reported in it.
 */
#include "Utilities/BNums.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "Underpinnings/Debugging/DebugLog.h"
#include "Utilities/BitModel.h"

namespace {

using bitmodel::kBase;
using bitmodel::put;

struct Case {
  std::vector<uint8_t> bytes;
  int32_t value;
};

// First bytes up to 0xEF are their own value. For 0xF0 to 0xF7 the low three bits are a signed
// high part: 0xF7, 0x00 gives -1 * 256 + 0 = -256. After 0xF8, 0xF9 and 0xFA come two, three and
// four bytes, sign-extended. After 0xFB come eight, of which the low four give the value.
const Case kCases[] = {
    {{0x00}, 0},
    {{0x05}, 5},
    {{0xEF}, 239},
    {{0xF0, 0x00}, 0},
    {{0xF0, 0xFF}, 255},
    {{0xF3, 0xFF}, 1023},
    {{0xF4, 0x00}, -1024},
    {{0xF7, 0xFF}, -1},
    {{0xF7, 0x00}, -256},
    {{0xF8, 0x80, 0x00}, -32768},
    {{0xF8, 0x7F, 0xFF}, 32767},
    {{0xF8, 0x00, 0x05}, 5},
    {{0xF9, 0xFF, 0xFF, 0xFE}, -2},
    {{0xF9, 0x7F, 0xFF, 0xFF}, 0x7FFFFF},
    {{0xF9, 0x80, 0x00, 0x00}, -0x800000},
    {{0xFA, 0x7F, 0xFF, 0xFF, 0xFF}, INT_MAX},
    {{0xFA, 0x80, 0x00, 0x00, 0x00}, INT_MIN},
    {{0xFA, 0x12, 0x34, 0x56, 0x78}, 0x12345678},
    {{0xFB, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02}, 2},
    {{0xFB, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, -1},
};

class BNumsTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearDebugLog(); }
};

TEST_F(BNumsTest, EveryFormDecodesAndIsSkippedByItsLength) {
  for (uint32_t skew : {0u, 1u, 3u}) {
    for (const Case& c : kCases) {
      const Address at = kBase + skew;
      put(at, c.bytes);
      // The byte after the number is set to a known value, so a decoder that took in one byte too
      // many would give a wrong result.
      put(at + uint32_t(c.bytes.size()), {0xEE});
      Address pointer = at;
      EXPECT_EQ(getBNum(pointer), c.value) << std::hex << int(c.bytes[0]);
      EXPECT_EQ(pointer - at, c.bytes.size()) << std::hex << int(c.bytes[0]);
      EXPECT_EQ(skipBNum(at) - at, c.bytes.size()) << std::hex << int(c.bytes[0]);
      if (c.bytes[0] >= 0xF0) {
        pointer = at + 1;
        EXPECT_EQ(getLargeBNum(c.bytes[0], pointer), c.value);
        EXPECT_EQ(pointer - at, c.bytes.size());
      }
    }
  }
  EXPECT_TRUE(DebugLogLines().empty());
}

TEST_F(BNumsTest, TheTwoByteFormCoversMinus1024To1023) {
  for (int first = 0xF0; first <= 0xF7; ++first) {
    for (int second = 0; second < 256; ++second) {
      put(kBase, {uint8_t(first), uint8_t(second)});
      Address pointer = kBase;
      // Three bits hold 0 to 7, and 4 to 7 stand for -4 to -1: 0xF4 gives (4 - 8) * 256 = -1024.
      const int32_t high = first & 7;
      EXPECT_EQ(getBNum(pointer), (high < 4 ? high : high - 8) * 256 + second);
    }
  }
}

TEST_F(BNumsTest, AOneByteFormHandedToTheLargeDecoderIsItsOwnValue) {
  put(kBase, {0x11});
  for (int first : {0x00, 0x7F, 0xEF}) {
    Address pointer = kBase;
    EXPECT_EQ(getLargeBNum(uint8_t(first), pointer), first);
    // The value lies wholly in the byte passed in, so the 0x11 in memory must not be consumed.
    EXPECT_EQ(pointer, kBase);
  }
  EXPECT_TRUE(DebugLogLines().empty());
}

TEST_F(BNumsTest, ABadFirstByteReadsAsZeroAndIsReported) {
  DebuggerOutputCapture quiet;  // the reports are echoed to the debugger too
  for (int first = 0xFC; first <= 0xFF; ++first) {
    put(kBase, {uint8_t(first), 0x11, 0x22});
    Address pointer = kBase;
    EXPECT_EQ(getBNum(pointer), 0);
    EXPECT_EQ(pointer, kBase + 1);
    pointer = kBase + 1;
    EXPECT_EQ(getLargeBNum(uint8_t(first), pointer), 0);
    EXPECT_EQ(pointer, kBase + 1);
    // On a bad first byte skipBNum steps two bytes while getBNum consumes one; the two agree on
    // length only for valid forms.
    EXPECT_EQ(skipBNum(kBase), kBase + 2);
  }
  EXPECT_EQ(DebugLogContains("assertion failed: This code should never be reached"), kSimulatorBuild);
}

}  // namespace
