#include "Utilities/ByteCopying.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

constexpr Address kBuffer = Board::kMainRAM.base + 0x4000;

class ByteCopyingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Board::AddressSpace::Clear(Board::kMainRAM);
    for (uint32_t i = 0; i < 256; ++i) Board::Store8(kBuffer + i, uint8_t(i * 7 + 3));
  }
  void TearDown() override { Board::StopCountingStores(); }

  static std::vector<uint8_t> Bytes(Address at, uint32_t count) {
    std::vector<uint8_t> bytes(count);
    Board::ReadBytes(at, bytes.data(), count);
    return bytes;
  }

  static uint64_t StoresOf(void (*copy)(Address, Address, uint32_t), Address from, Address to, uint32_t n) {
    Board::StartCountingStores();
    copy(from, to, n);
    uint64_t stores = Board::StoresCounted();
    Board::StopCountingStores();
    return stores;
  }
};

// Overlapping moves give what a move through a separate buffer gives.
TEST_F(ByteCopyingTest, OverlappingMovesInEitherDirection) {
  struct Case {
    uint32_t from, to, count;
  } cases[] = {{0, 1, 100}, {1, 0, 100}, {0, 4, 100}, {4, 0, 100}, {3, 7, 64}, {8, 0, 33}, {0, 2, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " x" << c.count);
    SetUp();
    std::vector<uint8_t> expected = Bytes(kBuffer, 256);
    std::vector<uint8_t> moved(expected.begin() + c.from, expected.begin() + c.from + c.count);
    std::copy(moved.begin(), moved.end(), expected.begin() + c.to);
    CopyBytesWithoutDispatching(kBuffer + c.from, kBuffer + c.to, c.count);
    EXPECT_EQ(Bytes(kBuffer, 256), expected);
  }
}

TEST_F(ByteCopyingTest, WordsWhenBothEndsAllowHalfwordsOrBytesOtherwise) {
  // Forward copies (the source above the destination) align on their starts.
  Address low = kBuffer - 0x1000;
  // 33 bytes, both 4-aligned: 8 words and one byte.
  EXPECT_EQ(StoresOf(CopyBytesWithoutDispatching, kBuffer, low, 33), 9u);
  EXPECT_EQ(Bytes(low, 33), Bytes(kBuffer, 33));
  // Both even but not both 4-aligned: 16 halfwords and the odd byte.
  EXPECT_EQ(StoresOf(CopyBytesWithoutDispatching, kBuffer + 2, low + 0x100, 33), 17u);
  EXPECT_EQ(Bytes(low + 0x100, 33), Bytes(kBuffer + 2, 33));
  // An even and an odd address: byte by byte.
  EXPECT_EQ(StoresOf(CopyBytesWithoutDispatching, kBuffer, low + 0x201, 33), 33u);
  EXPECT_EQ(Bytes(low + 0x201, 33), Bytes(kBuffer, 33));
  // Below 32 bytes: byte by byte whatever the alignment.
  EXPECT_EQ(StoresOf(CopyBytesWithoutDispatching, kBuffer, low, 31), 31u);
  // Backward copies align on their ends: aligned starts with an odd length
  // go byte by byte, aligned ends go by words (9 words and the first byte).
  EXPECT_EQ(StoresOf(CopyBytesWithoutDispatching, low, kBuffer + 0x100, 33), 33u);
  EXPECT_EQ(StoresOf(CopyBytesWithoutDispatching, kBuffer + 3, kBuffer + 7, 37), 10u);
}

TEST_F(ByteCopyingTest, ACountOfZeroTouchesNothing) {
  EXPECT_EQ(StoresOf(CopyBytesWithoutDispatching, kBuffer, kBuffer + 1, 0), 0u);
  EXPECT_EQ(Board::Load8(kBuffer + 1), uint8_t(1 * 7 + 3));
}

TEST_F(ByteCopyingTest, WordAndDoubleWordCopiesMoveWholeUnits) {
  std::vector<uint8_t> source = Bytes(kBuffer, 64);
  EXPECT_EQ(StoresOf(CopyWordsWithoutDispatching, kBuffer, kBuffer + 0x200, 44), 11u);
  EXPECT_EQ(Bytes(kBuffer + 0x200, 44), std::vector<uint8_t>(source.begin(), source.begin() + 44));
  EXPECT_EQ(StoresOf(CopyDoubleWordsWithoutDispatching, kBuffer, kBuffer + 0x300, 48), 12u);
  EXPECT_EQ(Bytes(kBuffer + 0x300, 48), std::vector<uint8_t>(source.begin(), source.begin() + 48));
  // Overlapping upward by one word.
  CopyDoubleWordsWithoutDispatching(kBuffer, kBuffer + 8, 48);
  EXPECT_EQ(Bytes(kBuffer + 8, 48), std::vector<uint8_t>(source.begin(), source.begin() + 48));
}

// Clearing reaches exactly its bytes, whether the stores are one block (no
// store watched) or counted one by one: bytes one at a time, words whole.
TEST_F(ByteCopyingTest, ClearingTouchesOnlyItsBytesWatchedOrNot) {
  struct Case {
    uint32_t offset, count;
    bool words;
  } cases[] = {{0, 1, false}, {3, 37, false}, {17, 200, false}, {0, 0, false},
               {4, 9, true},  {0, 1, true},   {8, 0, true}};
  for (bool watched : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (watched ? "watched " : "") << c.offset << " x" << c.count
                                        << (c.words ? " words" : " bytes"));
      SetUp();
      std::vector<uint8_t> expected = Bytes(kBuffer, 256);
      const uint32_t bytes = c.words ? 4 * c.count : c.count;
      std::fill(expected.begin() + c.offset, expected.begin() + c.offset + bytes, 0);
      if (watched) Board::StartCountingStores();
      if (c.words) ZeroLongs(kBuffer + c.offset, c.count);
      else ZeroMem(kBuffer + c.offset, c.count);
      if (watched) {
        EXPECT_EQ(Board::StoresCounted(), c.count);
        Board::StopCountingStores();
      }
      EXPECT_EQ(Bytes(kBuffer, 256), expected);
    }
  }
}

}  // namespace
