// The byte-wise CRC against zlib's crc32 over random buffers: zlib starts
// from 0 and complements at the end, the system's primitive starts from
// 0xFFFFFFFF and does not, so the two answers are complements.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Utilities/Checksums.h"

namespace {

constexpr Address kBytes = Board::kMainRAM.base + 0x8000;

TEST(CRCOracleTest, ThePrimitiveIsTheComplementOfZlibsCRCOverRandomBuffers) {
  std::mt19937 random(20261228);
  for (uint32_t size : {1u, 2u, 3u, 7u, 64u, 255u, 256u, 1000u, 4099u}) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = uint8_t(random());
    for (uint32_t i = 0; i < size; ++i) Board::Store8(kBytes + i, bytes[i]);
    uint32_t oracle = uint32_t(crc32(0, bytes.data(), uInt(size)));
    EXPECT_EQ(CalcCRC32(kBytes, size), ~oracle) << size;
    // Fed in two parts, the running register gives the same.
    uint32_t running = 0xFFFFFFFF;
    AccumulateCRC32(kBytes, size / 2, running);
    AccumulateCRC32(kBytes + size / 2, size - size / 2, running);
    EXPECT_EQ(running, ~oracle) << size;
  }
}

}  // namespace
