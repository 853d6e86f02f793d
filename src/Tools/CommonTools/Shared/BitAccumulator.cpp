/*
 * Packs bits into bytes from bit 7 down; nextBit is the place of the next bit and stays within 0
 * to 7 between calls.
 */
#include "Tools/CommonTools/Shared/BitAccumulator.h"

#include "Underpinnings/DataStructures/Assertion.h"

void BitAccumulator::completeByte() {
  bytes.append(byte);
  byte = 0;
}

void BitAccumulator::addBit(uint32_t bit) {
  byte |= (bit & 1) << nextBit;
  if (nextBit == 0) {
    completeByte();
    nextBit = 7;
  } else {
    --nextBit;
  }
}

void BitAccumulator::addBits(uint32_t bit, uint32_t count) {
  if (!DATA_STRUCTURE_CHECK(bit == 1 || bit == 0, "(bit == 1) || (bit == 0)")) return;
  while (count != 0) {
    // Takes as many bits as still fit: with nextBit 4, six ones fill bits 4 to 0 (mask 0x1F), then
    // bit 7 of the next byte.
    uint32_t n = count < static_cast<uint32_t>(nextBit + 1) ? count : static_cast<uint32_t>(nextBit + 1);
    if (bit) byte |= ((1u << n) - 1) << (nextBit + 1 - static_cast<int32_t>(n));
    count -= n;
    nextBit -= static_cast<int32_t>(n);
    if (nextBit < 0) {
      completeByte();
      nextBit += 8;
    }
  }
}
