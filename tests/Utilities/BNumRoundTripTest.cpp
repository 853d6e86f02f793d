// Numbers the kit's encoder writes decode to the same values, consuming the
// bytes it wrote.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "../Tools/CommonTools/Shared/WebBytes.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Utilities/BNums.h"

namespace {

const Address kScript = Board::kMainRAM.base + 0x20001;  // BNums lie at any byte

TEST(BNumRoundTripTest, TheKitsBNumsDecodeToTheirValues) {
  std::vector<int32_t> values = {0,     1,      239,    240,   255,     256,     1023,    1024,    -1,
                                 -1024, -1025,  32767,  32768, -32768,  -32769,  0x7FFFFF, 0x800000,
                                 INT_MAX, INT_MIN, INT_MIN + 1};
  std::mt19937 random(31);
  // The arithmetic shift by 0 to 31 spreads the magnitudes from full 32-bit values down to 0 or
  // -1, so short encodings turn up as well as long ones.
  for (int i = 0; i < 300; ++i) values.push_back(int32_t(random()) >> (random() % 32));

  ByteWeb web(1);
  for (int32_t value : values) web.emitBNum(value);
  const std::vector<uint8_t> bytes = WebBytes(web);
  for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(kScript + uint32_t(i), bytes[i]);

  Address pointer = kScript;
  for (int32_t value : values) {
    const Address start = pointer;
    // The length is checked against the encoder's own bit count before anything is decoded, so a
    // wrong length is told apart from a wrong value.
    EXPECT_EQ(skipBNum(start) - start, uint32_t(bnumEncodedBits(value) / 8)) << value;
    // getBNum moves pointer past the number, and the next pass starts there; one wrong length
    // would therefore derail the values after it.
    EXPECT_EQ(getBNum(pointer), value);
    EXPECT_EQ(pointer, skipBNum(start)) << value;
  }
  EXPECT_EQ(pointer - kScript, bytes.size());
}

}  // namespace
