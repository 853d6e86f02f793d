// The line's 16-bit frame check against the check value of its standard and
// a bit-at-a-time reference of the reflected polynomial.
#include "softmodem/src/Util/Block/BlockCRC.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

uint16_t BitwiseReference(uint16_t r, const std::vector<uint8_t>& bytes) {
  for (uint8_t byte : bytes) {
    r ^= byte;
    for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? uint16_t((r >> 1) ^ 0x8408) : uint16_t(r >> 1);
  }
  return r;
}

TEST(BlockCRCTest, TheCheckValueOfTheNineDigits) {
  const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  uint32_t crc = 0xFFFF;
  EXPECT_EQ(uint16_t(~BlockCRC(9, digits, &crc)), 0x906E);
  EXPECT_EQ(crc, uint32_t(uint16_t(~0x906E)));
}

TEST(BlockCRCTest, BlocksAgreeWithTheBitwiseReferenceAndChainAcrossCalls) {
  std::mt19937 random(3);
  for (int k = 0; k < 200; ++k) {
    std::vector<uint8_t> bytes(random() % 64);
    for (uint8_t& b : bytes) b = uint8_t(random());
    const uint16_t start = uint16_t(random());
    uint32_t crc = start | 0xABCD0000;  // only the low half is the register
    const size_t split = bytes.empty() ? 0 : random() % bytes.size();
    BlockCRC(uint32_t(split), bytes.data(), &crc);
    const uint16_t whole = BlockCRC(uint32_t(bytes.size() - split), bytes.data() + split, &crc);
    EXPECT_EQ(whole, BitwiseReference(start, bytes));
  }
}

}  // namespace
