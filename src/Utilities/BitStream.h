// A read cursor over simulated memory in the big-endian bit order of
// readBits: an aligned base and a bit offset from it.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/Numbers/Doubleword.h"

class BitStream {
 public:
  // Starts at the first bit of the byte at `pointer`, on the word below it.
  explicit BitStream(Address pointer);

  uint32_t readBits(int32_t n);
  int32_t readSignedBits(int32_t n);
  // A 64-bit big-endian value: the high word first.
  void readDoubleword(Doubleword& out);

  // The bits from the other cursor up to this one. The bases count as well,
  // so cursors started on different words of one buffer compare correctly.
  int32_t subBitStreams(const BitStream& other) const;
  // The first byte not yet touched.
  Address nextBytePtr() const;

  Address srcBase;
  int32_t srcOffset;
};
