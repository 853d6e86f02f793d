#include "Platform/Board/HeldMemoryBase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

constexpr Address kX = Board::kMainRAM.base + 0x2000;

struct ReadCase {
  Address base;
  int32_t offset;
  uint32_t word;
  uint8_t byte;
};

// The bytes 10 11 12 ... 1F written one by one at kX: every read through the
// held base is the big-endian word or the byte at base plus offset, offsets
// before the base included (a flags word before a reference).
TEST(HeldMemoryBaseTest, ReadsTheBytesAtBasePlusOffsetInStoredOrder) {
  Board::AddressSpace::Clear(Board::kMainRAM);
  for (uint32_t i = 0; i < 16; ++i) Board::Store8(kX + i, uint8_t(0x10 + i));
  const std::array<ReadCase, 4> cases = {{
      {kX, 0, 0x10111213, 0x10},
      {kX, 4, 0x14151617, 0x14},
      {kX + 8, -4, 0x14151617, 0x14},
      {kX + 12, 0, 0x1C1D1E1F, 0x1C},
  }};
  Board::HeldMemoryBase memory;
  for (const ReadCase& c : cases) {
    EXPECT_EQ(memory.Load32(c.base, c.offset), c.word) << c.offset;
    EXPECT_EQ(memory.Load8(c.base, c.offset), c.byte) << c.offset;
    EXPECT_TRUE(memory.Holds32(c.base, c.offset, c.word)) << c.offset;
    EXPECT_FALSE(memory.Holds32(c.base, c.offset, c.word ^ 1)) << c.offset;
    EXPECT_FALSE(memory.Holds32(c.base, c.offset, __builtin_bswap32(c.word))) << c.offset;
  }
  EXPECT_EQ(memory.Load32(kX + 4), Board::Load32(kX + 4));
}

}  // namespace
