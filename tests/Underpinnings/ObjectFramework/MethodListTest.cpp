/*
 * Checks SearchMethodList and MethodListIsSound against method lists laid out byte by byte in
 * simulated RAM. WriteList builds a well-formed list from sorted numbers, and LinearSearch works
 * out from the same numbers the address that a search must return. Two tests store the hint by
 * hand instead, to choose exactly which numbers its bits and bounds admit. Each test sets up an
 * ObjectWorldFixture before it stores anything, since the lists live in that world's memory.
 */
#include "Underpinnings/ObjectFramework/MethodList.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"

namespace {

// Writes a stored method list at `at`: header, an optional hint over
// [minimum, largest] with a bit per number present, then the entries.
uint32_t WriteList(Address at, const std::vector<uint32_t>& numbers, bool tiny, uint32_t hintSize) {
  Board::Store32(at, MethodData::MakeHeader(tiny, uint32_t(numbers.size()), hintSize));
  if (hintSize != 0) {
    uint32_t minimum = numbers.front(), maximum = numbers.back();
    // Three halfwords take 6 bytes of the hint and the rest are bits, so a hint of 8 bytes covers
    // 16 numbers: from minimum 0x10, largest is 0x1F. The numbers must be sorted and not empty, as
    // front and back serve as the bounds.
    uint32_t largest = minimum + 8 * (hintSize - 6) - 1;
    Board::Store16(at + 4, uint16_t(minimum));
    Board::Store16(at + 6, uint16_t(maximum));
    Board::Store16(at + 8, uint16_t(largest));
    for (uint32_t i = 6; i < hintSize; ++i) Board::Store8(at + 4 + i, 0);
    for (uint32_t n : numbers) {
      // A number past the bit array gets no bit; only maximum tells a search that it may still be
      // present.
      if (n > largest) continue;
      uint32_t d = n - minimum;
      Address byte = at + 4 + 6 + d / 8;
      // Bits run from the high end of each byte: a number 9 above the minimum sets 0x40 in the
      // second byte.
      Board::Store8(byte, uint8_t(Board::Load8(byte) | (0x80 >> (d % 8))));
    }
  }
  Address entries = at + 4 + hintSize;
  for (size_t i = 0; i < numbers.size(); ++i) {
    // The number shares its word with a top byte of 0x41, so it must fit in 24 bits.
    Board::Store32(entries + 8 * uint32_t(i), (0x41u << 24) | numbers[i]);
    Board::Store32(entries + 8 * uint32_t(i) + 4, 0x10000000u + numbers[i]);
  }
  return 4 + hintSize + 8 * uint32_t(numbers.size());
}

Address LinearSearch(Address at, const std::vector<uint32_t>& numbers, uint32_t hintSize, uint32_t n) {
  for (size_t i = 0; i < numbers.size(); ++i)
    if (numbers[i] == n) return at + 4 + hintSize + 8 * uint32_t(i);
  return kNilAddress;
}

TEST(MethodListTest, EveryLengthAndHintAnswersLikeALinearSearch) {
  ObjectWorldFixture world;
  Address at = world.NewNonrelocatableBlock(2048, 0, nilObject, ClassNumber(1));
  at = AllocatableBlock(at).Data();
  std::mt19937 random(1234);
  for (uint32_t count = 1; count <= 40; ++count) {
    for (uint32_t hintSize : {0u, 8u, 12u, 40u}) {
      for (bool tiny : {true, false}) {
        std::vector<uint32_t> numbers;
        // The large numbers start above 0xFFFF, so they need more than the halfword a tiny list
        // compares.
        uint32_t n = tiny ? 0x10 + random() % 4 : 0x1FF00 + random() % 4;
        for (uint32_t i = 0; i < count; ++i) {
          numbers.push_back(n);
          n += 1 + random() % 5;
        }
        if (hintSize != 0 && !tiny) continue;  // hints hold 16-bit numbers
        WriteList(at, numbers, tiny, hintSize);
        MethodData list(at);
        // Asks for absent numbers below, between and above the entries too. The smallest first
        // number is 0x10, so subtracting 3 can't wrap.
        for (uint32_t q = numbers.front() - 3; q <= numbers.back() + 3; ++q) {
          ASSERT_EQ(SearchMethodList(list, q), LinearSearch(at, numbers, hintSize, q))
              << "count " << count << " hint " << hintSize << " tiny " << tiny << " number " << q;
        }
      }
    }
  }
}

TEST(MethodListTest, TinyListsCompareOnlyTheLowHalfwordButHoldNoLargeNumbers) {
  ObjectWorldFixture world;
  Address at = AllocatableBlock(world.NewNonrelocatableBlock(64, 0, nilObject, ClassNumber(1))).Data();
  WriteList(at, {0x21, 0x35}, true, 0);
  EXPECT_EQ(SearchMethodList(MethodData(at), 0x21), at + 4);
  // The low halfword of 0x10021 equals the entry 0x21, so comparing halfwords alone would wrongly
  // find it.
  EXPECT_EQ(SearchMethodList(MethodData(at), 0x10021), kNilAddress);
  EXPECT_EQ(SearchMethodList(MethodData(at), 0), kNilAddress);
}

TEST(MethodListTest, AClearHintBitAnswersNoneWithoutReadingTheEntries) {
  ObjectWorldFixture world;
  // Header and hint in the last 12 bytes of RAM: the entries would lie in
  // the guard beyond it, which faults when read.
  Address at = Board::kMainRAM.base + Board::AddressSpace::MainRAMSize() - 12;
  ASSERT_FALSE(Board::AddressSpace::IsCommitted(at + 12));
  Board::Store32(at, MethodData::MakeHeader(true, 2, 8));
  Board::Store16(at + 4, 0x20);   // minOperationNumber
  Board::Store16(at + 6, 0x40);   // maxOperationNumber
  Board::Store16(at + 8, 0x2F);   // largestBitArrayIndex
  Board::Store8(at + 10, 0x40);   // 0x21 is present: bit 6 of the first byte
  Board::Store8(at + 11, 0x00);
  MethodData list(at);
  // These are outside 0x20 to 0x40 or have a clear bit. 0x21 and 0x30 to 0x40 are left out,
  // because the hint can't rule them out and the search would go on to the entries.
  for (uint32_t n : {0x1Fu, 0x20u, 0x22u, 0x28u, 0x2Fu, 0x41u, 0x1000u}) EXPECT_EQ(SearchMethodList(list, n), kNilAddress) << n;
}

TEST(MethodListTest, AHintAcceptsNumbersPastItsBitArray) {
  ObjectWorldFixture world;
  Address at = AllocatableBlock(world.NewNonrelocatableBlock(64, 0, nilObject, ClassNumber(1))).Data();
  Board::Store32(at, MethodData::MakeHeader(true, 2, 8));
  Board::Store16(at + 4, 0x20);
  Board::Store16(at + 6, 0x40);
  Board::Store16(at + 8, 0x2F);
  Board::Store8(at + 10, 0x40);
  Board::Store8(at + 11, 0x00);
  Board::Store32(at + 12, (0x41u << 24) | 0x21);
  Board::Store32(at + 20, (0x41u << 24) | 0x40);
  EXPECT_EQ(SearchMethodList(MethodData(at), 0x21), at + 12);
  EXPECT_EQ(SearchMethodList(MethodData(at), 0x40), at + 20);
  // Like 0x40 it lies between largest and maximum, but here the entries themselves settle that it
  // is absent.
  EXPECT_EQ(SearchMethodList(MethodData(at), 0x30), kNilAddress);
}

TEST(MethodListTest, SoundnessRejectsListsOutsideTheirObject) {
  ObjectWorldFixture world;
  Address data = AllocatableBlock(world.NewNonrelocatableBlock(128, 0, nilObject, ClassNumber(1))).Data();
  WriteList(data + 16, {1, 2, 3}, true, 0);  // 28 bytes at offset 16
  struct Case {
    uint32_t offset, objectSize;
    // The 28 bytes at 16 end exactly at 44, so 43 is one byte short. Offset 18 would fit by size
    // but is not a multiple of 4. The list read is the one at data + 16 in each case; only the
    // numbers passed change.
    bool sound;
  } cases[] = {
      {16, 44, true}, {16, 43, false}, {18, 64, false}, {6000, 7000, false}, {16, 16, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MethodListIsSound(c.offset, c.objectSize, MethodData(data + 16)), c.sound) << c.offset << "/" << c.objectSize;
  // A count that runs past the object.
  Board::Store32(data + 16, MethodData::MakeHeader(true, 0x7FFF, 0));
  EXPECT_FALSE(MethodListIsSound(16, 128, MethodData(data + 16)));
  // A hint whose bit array reaches past the hint.
  Board::Store32(data + 16, MethodData::MakeHeader(true, 1, 8));
  Board::Store16(data + 20, 1);
  Board::Store16(data + 22, 1);
  // Bits for 1 to 100 would take 13 bytes, while a hint of 8 has 2.
  Board::Store16(data + 24, 100);
  EXPECT_FALSE(MethodListIsSound(16, 128, MethodData(data + 16)));
}

}  // namespace
