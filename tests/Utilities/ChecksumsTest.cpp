/*
 * Known check values pin down the CRC, and then the variants for bytes, halfwords, words and
 * doublewords are held to the byte-wise result. Each running register starts at 0xFFFFFFFF and is
 * updated in place, so equal registers mean that the same bytes were fed in the same order.
 */
#include "Utilities/Checksums.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

constexpr Address kBytes = Board::kMainRAM.base + 0x8000;

void Put(Address at, const char* text) {
  for (size_t i = 0; text[i] != 0; ++i) Board::Store8(at + uint32_t(i), uint8_t(text[i]));
}

TEST(ChecksumsTest, CalcCRC32IsTheComplementOfTheCommonCRC) {
  Put(kBytes, "123456789");
  // The common CRC-32 of these nine digits is 0xCBF43926, whose complement is 0x340BC6D9.
  EXPECT_EQ(CalcCRC32(kBytes, 9), 0x340BC6D9u);
  EXPECT_EQ(CalcCRC32(kBytes, 0), 0xFFFFFFFFu);
  EXPECT_EQ(cr3table[1], 0x77073096u);
}

TEST(ChecksumsTest, SizedValuesFeedTheirMostSignificantByteFirst) {
  Board::Store32(kBytes, 0x11223344);
  Board::Store32(kBytes + 4, 0x55667788);
  uint32_t fromBytes = 0xFFFFFFFF, fromWord = 0xFFFFFFFF;
  AccumulateCRC32(kBytes, 4, fromBytes);
  AccumulateWordCRC32(0x11223344, fromWord);
  EXPECT_EQ(fromWord, fromBytes);

  uint32_t halfwords = 0xFFFFFFFF, bytes8 = 0xFFFFFFFF, doubleword = 0xFFFFFFFF, words = 0xFFFFFFFF;
  // The count is in units, not bytes: 4 halfwords here and 2 words below both cover the same 8
  // bytes.
  AccumulateHalfwordsCRC32(kBytes, 4, halfwords);
  AccumulateCRC32(kBytes, 8, bytes8);
  AccumulateDoublewordCRC32(kBytes, doubleword);
  AccumulateWordsCRC32(kBytes, 2, words);
  EXPECT_EQ(halfwords, bytes8);
  EXPECT_EQ(doubleword, bytes8);
  EXPECT_EQ(words, bytes8);

  uint32_t one = 0xFFFFFFFF;
  AccumulateByteCRC32(0x11, one);
  EXPECT_EQ(one, UpdateCRC32(0x11, 0xFFFFFFFF));
  uint32_t half = 0xFFFFFFFF, two = 0xFFFFFFFF;
  AccumulateHalfwordCRC32(0x1122, half);
  AccumulateCRC32(kBytes, 2, two);
  EXPECT_EQ(half, two);
}

}  // namespace
