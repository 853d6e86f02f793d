/*
 * Keeps a read position as an aligned base plus a growing bit offset, and leaves the extraction to
 * the free functions of the same names.
 */
#include "Utilities/BitStream.h"

#include "Utilities/BitFields.h"

// Pointer 0x1003 gives base 0x1000 and offset 24.
BitStream::BitStream(Address pointer)
    : srcBase(pointer.Value() & ~uint32_t(3)), srcOffset(static_cast<int32_t>(pointer.Value() & 3) * 8) {}

uint32_t BitStream::readBits(int32_t n) {
  const uint32_t value = ::readBits(srcBase, srcOffset, n);
  // Moves by n as passed, not by the clamped width.
  srcOffset += n;
  return value;
}

int32_t BitStream::readSignedBits(int32_t n) {
  const int32_t value = ::readSignedBits(srcBase, srcOffset, n);
  srcOffset += n;
  return value;
}

void BitStream::readDoubleword(Doubleword& out) {
  out.high = static_cast<int32_t>(readBits(32));
  out.low = readBits(32);
}

int32_t BitStream::subBitStreams(const BitStream& other) const {
  return static_cast<int32_t>((srcBase - other.srcBase) * 8) + srcOffset - other.srcOffset;
}

// Rounds up with an arithmetic shift, which stays right for negative offsets.
Address BitStream::nextBytePtr() const { return srcBase + static_cast<uint32_t>((srcOffset + 7) >> 3); }
