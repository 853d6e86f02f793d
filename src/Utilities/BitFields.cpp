/*
 * Reads, writes and moves bit fields by splitting an offset into a word address and a bit
 * position, then masking one or two words. The big-endian moves are built on readBits and
 * writeBits, and choose their direction so that source bits are read before they are overwritten.
 * The little-endian routines mirror the same split from the other end of the word, assembling
 * their words from bytes.
 */
#include "Utilities/BitFields.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

int32_t clampedWidth(int32_t n) { return n < 0 ? 0 : n > 32 ? 32 : n; }

// 2^n - 1 for 0 <= n <= 32, without shifting by 32.
uint32_t mask(int32_t n) { return n >= 32 ? 0xFFFFFFFF : (uint32_t(1) << n) - 1; }

// The word holding the bit at offset: arithmetic shift, so that negative
// offsets reach back before the base.
Address wordOf(Address base, int32_t offset) { return base + static_cast<uint32_t>(offset >> 5) * 4; }

// Stays within 0 to 31 for negative offsets too, matching wordOf: offset -1 is bit 31 of the word
// just before the base.
int32_t bitOf(int32_t offset) { return offset & 31; }

int32_t signExtended(uint32_t field, int32_t n) {
  // A zero width has no sign bit, and the shift by n - 1 below would be undefined.
  if (n == 0) return 0;
  const uint32_t sign = uint32_t(1) << (n - 1);
  return static_cast<int32_t>((field ^ sign) - sign);
}

uint32_t loadLE(Address at) {
  return uint32_t(Board::Load8(at)) | uint32_t(Board::Load8(at + 1)) << 8 | uint32_t(Board::Load8(at + 2)) << 16 |
         uint32_t(Board::Load8(at + 3)) << 24;
}

void storeLE(Address at, uint32_t word) {
  for (uint32_t i = 0; i < 4; ++i) Board::Store8(at + i, static_cast<uint8_t>(word >> (8 * i)));
}

// The byte of value that lies `index` bytes above its least significant one.
uint8_t byteOf(uint32_t value, int32_t index) { return index < 4 ? static_cast<uint8_t>(value >> (8 * index)) : 0; }

// The two halves of the shifts, each moving `count` bits.
void copyField(Address base, int32_t from, int32_t to, int32_t count) {
  // The whole field is read before anything is stored, so source and destination may overlap
  // within one call; count must not exceed 32.
  writeBits(base, to, readBits(base, from, count), count);
}

// alignedTo must be a multiple of 32, as its bit position is dropped; the source may start at any
// bit.
void copyWord(Address base, int32_t from, int32_t alignedTo) {
  Board::Store32(wordOf(base, alignedTo), readBits(base, from, 32));
}

}  // namespace

// Counts above 4 put the zero bytes first here and last in the little-endian version: 0x1234 with
// count 6 is stored as 00 00 00 00 12 34.
Address writeBytes(Address destination, uint32_t value, int32_t count) {
  for (int32_t i = count - 1; i >= 0; --i, destination += 1) Board::Store8(destination, byteOf(value, i));
  return destination;
}

Address writeBytesLE(Address destination, uint32_t value, int32_t count) {
  for (int32_t i = 0; i < count; ++i, destination += 1) Board::Store8(destination, byteOf(value, i));
  return destination;
}

uint32_t readBits(Address base, int32_t offset, int32_t n) {
  n = clampedWidth(n);
  if (n == 0) return 0;
  const Address at = wordOf(base, offset);
  const int32_t bit = bitOf(offset);
  const uint32_t first = Board::Load32(at);
  // A field that ends exactly at the word's end stays in this case, so the next word is not
  // loaded.
  if (bit + n <= 32) return (first >> (32 - bit - n)) & mask(n);
  const int32_t spill = bit + n - 32;  // 1 to 31 bits from the next word
  // Offset 28 with n = 8 has spill 4: the low 4 bits of the first word become the upper half of
  // the result and the top 4 bits of the next word the lower half.
  return (first & mask(32 - bit)) << spill | Board::Load32(at + 4) >> (32 - spill);
}

int32_t readSignedBits(Address base, int32_t offset, int32_t n) {
  // The sign position must come from the same clamped width that readBits used.
  return signExtended(readBits(base, offset, n), clampedWidth(n));
}

int32_t writeBits(Address base, int32_t offset, uint32_t value, int32_t n) {
  const int32_t width = clampedWidth(n);
  if (width == 0) return offset + n;
  const Address at = wordOf(base, offset);
  const int32_t bit = bitOf(offset);
  if (bit + width <= 32) {
    const int32_t shift = 32 - bit - width;
    const uint32_t field = mask(width) << shift;
    Board::Store32(at, (Board::Load32(at) & ~field) | ((value << shift) & field));
    return offset + width;
  }
  // The upper bits of value go to the end of the first word and the rest to the top of the second:
  // 0xAB at offset 28 stores 0xA, then 0xB.
  const int32_t head = 32 - bit, spill = width - head;
  Board::Store32(at, (Board::Load32(at) & ~mask(head)) | ((value >> spill) & mask(head)));
  const uint32_t field = mask(spill) << (32 - spill);
  Board::Store32(at + 4, (Board::Load32(at + 4) & ~field) | ((value << (32 - spill)) & field));
  return offset + width;
}

void moveBits(Address destination, int32_t destinationOffset, Address source, int32_t n) {
  for (; n >= 32; n -= 32, source += 4) destinationOffset = writeBits(destination, destinationOffset, Board::Load32(source), 32);
  // The last bits sit at the top of the source word, so they are shifted down to where writeBits
  // expects them; a whole source word is loaded even for one bit.
  if (n > 0) writeBits(destination, destinationOffset, Board::Load32(source) >> (32 - n), n);
}

void shiftBits(Address base, int32_t sourceOffset, int32_t destinationOffset, int32_t n) {
  if (destinationOffset <= sourceOffset)
    shiftBitsLeft(base, sourceOffset, destinationOffset, n);
  else
    shiftBitsRight(base, sourceOffset, destinationOffset, n);
}

void shiftBitsLeft(Address base, int32_t src, int32_t dst, int32_t n) {
  if (n <= 0 || src == dst) return;
  if (dst > src) {
    // A front-to-back copy upwards would overwrite source bits before it
    // reads them; the other direction is always right.
    if constexpr (kSimulatorBuild) ReportComplaint(__FILE__, __LINE__, "destOffset<srcOffset");
    shiftBitsRight(base, src, dst, n);
    return;
  }
  // Bring the destination to a word boundary, then move whole words.
  int32_t head = (32 - bitOf(dst)) & 31;
  // Destination offset 40 needs 24 bits to reach 64. A shorter move ends inside this head, leaving
  // n at 0, so copyWord never sees an unaligned destination.
  if (head > n) head = n;
  if (head > 0) copyField(base, src, dst, head);
  src += head, dst += head, n -= head;
  for (; n >= 32; n -= 32, src += 32, dst += 32) copyWord(base, src, dst);
  if (n > 0) copyField(base, src, dst, n);
}

void shiftBitsRight(Address base, int32_t src, int32_t dst, int32_t n) {
  if (n <= 0 || src == dst) return;
  if (dst < src) {
    if constexpr (kSimulatorBuild) ReportComplaint(__FILE__, __LINE__, "destOffset>srcOffset");
    shiftBitsLeft(base, src, dst, n);
    return;
  }
  // From the ends down: the bits in the destination's partial last word,
  // then whole words backwards, then what is left at the front.
  int32_t srcEnd = src + n, dstEnd = dst + n;
  int32_t tail = bitOf(dstEnd);
  if (tail > n) tail = n;
  // Each argument changes a different variable, so their evaluation order does not matter. A
  // dstEnd of 70 has a tail of 6 and drops to 64, a word boundary, as copyWord needs.
  if (tail > 0) copyField(base, srcEnd -= tail, dstEnd -= tail, tail);
  n -= tail;
  for (; n >= 32; n -= 32) copyWord(base, srcEnd -= 32, dstEnd -= 32);
  // The fewer than 32 bits left are the front of the range, hence the original starts.
  if (n > 0) copyField(base, src, dst, n);
}

uint32_t readBitsLE(Address base, int32_t offset, int32_t n) {
  n = clampedWidth(n);
  if (n == 0) return 0;
  const Address at = wordOf(base, offset);
  const int32_t bit = bitOf(offset);
  const uint32_t first = loadLE(at) >> bit;
  if (bit + n <= 32) return first & mask(n);
  const int32_t spill = bit + n - 32;
  // Getting here means bit is at least 1, so the shift is at most 31. The next word supplies the
  // upper bits of the result, the reverse of readBits.
  return first | (loadLE(at + 4) & mask(spill)) << (32 - bit);
}

int32_t readSignedBitsLE(Address base, int32_t offset, int32_t n) {
  return signExtended(readBitsLE(base, offset, n), clampedWidth(n));
}

int32_t writeBitsLE(Address base, int32_t offset, uint32_t value, int32_t n) {
  const int32_t width = clampedWidth(n);
  if (width == 0) return offset + n;
  const Address at = wordOf(base, offset);
  const int32_t bit = bitOf(offset);
  const int32_t head = bit + width <= 32 ? width : 32 - bit;
  const uint32_t field = mask(head) << bit;
  storeLE(at, (loadLE(at) & ~field) | ((value << bit) & field));
  const int32_t spill = width - head;
  // The first word took the low bits of value, so the remaining upper ones go to the bottom of the
  // next word: 0xAB at offset 28 stores 0xB, then 0xA.
  if (spill > 0) storeLE(at + 4, (loadLE(at + 4) & ~mask(spill)) | ((value >> head) & mask(spill)));
  return offset + width;
}
