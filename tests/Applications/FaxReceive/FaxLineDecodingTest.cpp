/*
 * Tests the line decoder from its lookup tables up to whole coded lines, with the end-of-line
 * search and the drawing of black runs also called on their own. The fixture's Decode runs the
 * drawing decoder and the one that only finds the length over the same bytes, and expects the same
 * answer from both. Lengths count bytes from the line's start through the byte that ends it.
 */
#include "Applications/FaxReceive/FaxLineDecoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Applications/FaxReceive/FaxDecodeTables.h"
#include "Applications/FaxReceive/FaxTestBits.h"
#include "Platform/Board/BoardReset.h"

namespace {

using faxtest::Get;
using faxtest::kPage;
using faxtest::kRows;
using faxtest::Pack;
using faxtest::Put;

// 1728 pels, two to a pixel of 2 bits: 864 pixels in 216 bytes.
constexpr uint32_t kRowBytes = 216;
const std::string kEndOfLine = " 000000000001";

class FaxLineDecodingTest : public ::testing::Test {
 protected:
  void SetUp() override { Board::PowerOnBoard(); }
  void TearDown() override { Board::RestartBoard(); }

  // Decodes `bytes` placed at the page with its limit at their end; the row
  // is first filled with ink so that the clearing shows.
  static uint32_t Decode(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& row) {
    Put(kPage, bytes);
    Board::FillBytes(kRows, 0xFF, kRowBytes + 4);
    const uint32_t length =
        DecodeUnscaledFaxLine(kPage, kPage + uint32_t(bytes.size()), kRows, kFaxLineWidth);
    EXPECT_EQ(DecodeFaxLine(kPage, kPage + uint32_t(bytes.size()), kFaxLineWidth), length)
        << "finding the end and drawing disagree";
    row = Get(kRows, kRowBytes);
    EXPECT_EQ(Board::Load8(kRows + kRowBytes), 0xFF) << "the row was overrun";
    return length;
  }
};

// A code entry holds the run above a 4-bit code length, and 0x8000 marks a make-up code. A code
// shorter than the 9-bit index fills each slot it begins: 00110101 takes both 0x06A and 0x06B.
// After four zeros the length still counts those zeros, so 110111 gives 10.
TEST_F(FaxLineDecodingTest, TablesHoldTheCodesAsSentAndTheZeroCounts) {
  using namespace FaxDecodeTables;
  // white make-up 1728 is 010011011; white 0 is 00110101; black 0 is
  // 0000110111, found after its four zeros at 110111xxx.
  EXPECT_EQ(whiteDecodeTable[0x09B], 0x8000 | (1728 << 4) | 9);
  EXPECT_EQ(whiteDecodeTable[0x06A], (0 << 4) | 8);
  EXPECT_EQ(whiteDecodeTable[0x06B], (0 << 4) | 8);
  EXPECT_EQ(whiteDecodeTable[0], 0);
  EXPECT_EQ(blackDecodeTableZeros[0x1B8], (0 << 4) | 10);
  EXPECT_EQ(blackDecodeTableZeros[0], 0);
  EXPECT_EQ(blackDecodeTable[0x180], (2 << 4) | 2);  // 11
  EXPECT_EQ(blackDecodeTable[0], 0);
  // zerosTable: zeros before the first one bit low, after the last high.
  EXPECT_EQ(zerosTable[0x00], 0x88);
  EXPECT_EQ(zerosTable[0x01], 0x07);
  EXPECT_EQ(zerosTable[0x80], 0x70);
  EXPECT_EQ(zerosTable[0x24], 0x22);
  // Every 9-bit pattern but those of seven leading zeros begins a white code.
  int invalid = 0;
  for (uint32_t k = 0; k < 512; ++k) invalid += whiteDecodeTable[k] == 0;
  EXPECT_EQ(invalid, 4) << "only 000000000 to 000000011 begin no white code";
}

// Lengths round up to whole bytes: white 3, black 5, white 1720 (1664 + 56) takes 4 + 4 + 6 + 8
// bits and 12 for the end of line, 34 in all, so 5 bytes. A run that would pass pel 1728 is
// dropped whole, not cut, as 1700 + 30 shows.
TEST_F(FaxLineDecodingTest, CodedLinesDecodeToTheirRows) {
  struct Case {
    const char* what;
    std::string bits;
    std::vector<std::pair<uint32_t, uint8_t>> inked;  // row bytes that are not 0
    uint32_t length;
  };
  const std::vector<Case> cases = {
      {"all white: make-up 1728, white 0", "010011011 00110101 0000000 00000001", {}, 4},
      {"white 3, black 5, white 1720: a half pixel, then black",
       "1000 0011 011000 01011001" + kEndOfLine, {{0, 0x2F}}, 5},
      {"white 10, black 1, white 1717: one black pixel",
       "00111 010 011000 00100100" + kEndOfLine, {{1, 0x30}}, 5},
      {"white 0, black 2, white 1726: the first pixel black",
       "00110101 11 011000 00110011" + kEndOfLine, {{0, 0xC0}}, 5},
      {"white 4, black 6 (pels 4-9), white 1718: over two bytes, ends on a boundary",
       "1011 0010 011000 00100101" + kEndOfLine, {{0, 0x0F}, {1, 0xC0}}, 5},
      {"white 5, black 12 (pels 5-16), white 1711: starts inside, ends inside",
       "1100 0000111 011000 00001010" + kEndOfLine, {{0, 0x0B}, {1, 0xFF}, {2, 0x80}}, 5},
      {"white 1700, black 30 would pass pel 1728: not drawn",
       "011000 00010101 000001101000" + kEndOfLine, {}, 5},
      {"black make-up 64 then 0: pels 8-71, nothing drawn for the 0",
       "10011 0000001111 0000110111 010011010 01011001" + kEndOfLine,
       {{1, 0xFF}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}, {7, 0xFF}, {8, 0xFF}}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> row;
    EXPECT_EQ(Decode(Pack(c.bits), row), c.length);
    std::vector<uint8_t> expected(kRowBytes, 0);
    for (auto [index, value] : c.inked) expected[index] = value;
    EXPECT_EQ(row, expected);
  }
}

TEST_F(FaxLineDecodingTest, TheStoredWhiteLineIsFourBytesAndLeavesTheRowWhite) {
  std::vector<uint8_t> row;
  // The codes take 17 bits, then 14 zeros and a one bit complete the fourth byte; the 0xFF bytes
  // behind it must not be counted.
  EXPECT_EQ(Decode({0x4D, 0x9A, 0x80, 0x01, 0xFF, 0xFF}, row), 4u);
  EXPECT_EQ(row, std::vector<uint8_t>(kRowBytes, 0));
}

// In {0x01, 0x00, 0x04} the first nine bits, 000000010, begin no white code. The one bit left in
// that byte is passed over, 0x00 has none, and 0x04 ends the line at 3 bytes.
TEST_F(FaxLineDecodingTest, ABadCodeEndsTheLineAtTheNextByteHoldingAOneBit) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint32_t length;
  };
  const std::vector<Case> cases = {
      {"nine zeros where a white code belongs", {0x00, 0x00, 0x00, 0x20, 0x80}, 4},
      {"white 3, then thirteen zeros where a black code belongs", {0x80, 0x00, 0x00, 0x40, 0xFF}, 4},
      {"a one bit left in the current byte does not end it", {0x01, 0x00, 0x04}, 3},
      {"no one bit before the data ends: the line runs to the end", {0x00, 0x00, 0x00}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> row;
    EXPECT_EQ(Decode(c.bytes, row), c.length);
  }
}

// Zeros are counted across bytes from bitOffset, and a one bit ends the line only after at least
// `minimum` of them. In the second case 7 + 2 zeros fall short of 11; counting restarts after the
// last one bit of 0x21, and 8 + 8 + 1 zeros then suffice, in the fifth byte.
TEST_F(FaxLineDecodingTest, TheEndOfLineNeedsItsZeros) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint32_t bitOffset;
    uint32_t minimum;
    uint32_t length;
  };
  const std::vector<Case> cases = {
      {"seven zeros left in the first byte, seven in the next", {0x80, 0x01}, 1, 11, 2},
      {"a one bit too early restarts the count", {0x80, 0x21, 0x00, 0x00, 0x40}, 1, 11, 5},
      {"an offset of 8 or more starts a byte later", {0xFF, 0x00, 0x08}, 8, 11, 3},
      {"an offset past the data answers the data", {0xFF}, 9, 11, 1},
      {"a minimum of 0 ends at the next byte with a one bit", {0x00, 0x00, 0x10}, 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(kPage, c.bytes);
    EXPECT_EQ(FindTheEndOfTheLine(kPage, kPage, c.bitOffset, c.minimum, kPage + uint32_t(c.bytes.size())),
              c.length);
  }
}

// A pair is 11 when fully inked and 10 when a longer run starts or ends inside it: pels 1 to 4
// give 10 11 10 00, or 0xB8. A single pel inks its whole pair.
TEST_F(FaxLineDecodingTest, BlackRunsDrawByThePairsTheyCover) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint32_t>> runs;  // start pel, pels
    std::vector<uint8_t> firstBytes;
  };
  const std::vector<Case> cases = {
      {"a run of 0 draws nothing", {{4, 0}}, {0x00, 0x00}},
      {"one pel on an odd pel blackens its pair", {{3, 1}}, {0x30, 0x00}},
      {"two pels over a pair boundary blacken the first pair only", {{1, 2}}, {0xC0, 0x00}},
      {"boundaries both ends", {{0, 8}}, {0xFF, 0x00}},
      {"starts on a boundary, ends inside", {{0, 5}}, {0xF8, 0x00}},
      {"starts and ends inside", {{1, 4}}, {0xB8, 0x00}},
      {"starts inside an inked pair", {{0, 1}, {1, 4}}, {0xF8, 0x00}},
      {"over bytes, starting inside an uninked pair", {{7, 4}}, {0x02, 0xE0}},
      {"over bytes, starting inside an inked pair", {{6, 1}, {7, 4}}, {0x03, 0xE0}},
      {"whole bytes between", {{2, 22}}, {0x3F, 0xFF, 0xFF, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board::FillBytes(kRows, 0, kRowBytes);
    // The order of a case's runs matters: a run starting on an odd pel leaves 11 instead of 10 if
    // its pair is already inked.
    for (auto [x, r] : c.runs) DrawBlackRun(kRows, x, r);
    EXPECT_EQ(Get(kRows, uint32_t(c.firstBytes.size())), c.firstBytes);
  }
}

}  // namespace
