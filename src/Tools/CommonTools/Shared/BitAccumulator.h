// A string of bits built before it is appended to a byte web. Bits fill
// each byte from the most significant (bit 7) down.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/List.h"

class BitAccumulator {
 public:
  void addBit(uint32_t bit);
  // count copies of a bit, which must be 0 or 1.
  void addBits(uint32_t bit, uint32_t count);

  List<uint32_t>& completedBytes() { return bytes; }
  uint32_t fillingByte() const { return byte; }
  // 7 when the byte being filled is empty.
  int32_t nextBitToFill() const { return nextBit; }

 private:
  void completeByte();

  List<uint32_t> bytes;
  uint32_t byte = 0;
  int32_t nextBit = 7;
};
