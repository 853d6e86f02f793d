#include "Applications/FaxReceive/FaxPageWalk.h"

#include <algorithm>
#include <bit>

#include "Platform/Board/SimulatedMemory.h"

using Board::Address;

namespace {

constexpr uint32_t kEndOfLineZeros = 11;
constexpr uint8_t kCodedLine = 0x00;
constexpr uint8_t kWhiteLine = 0x02;
constexpr uint8_t kWhiteLineCode[4] = {0x4D, 0x9A, 0x80, 0x01};
constexpr uint8_t kEndOfPage[4] = {0x0F, 0x00, 0x01, 0x0F};
// The line buffer keeps room for the two bytes that complete a record.
constexpr uint32_t kLineBitsLimit = (FaxPageWalk::kLineBufferSize - 2) * 8;

}  // namespace

uint16_t BitReverseEntry(uint8_t octet) {
  if (octet == 0) return 0x8800;
  uint32_t reversed = 0;
  for (uint32_t k = 0; k < 8; ++k)
    if (octet & (1u << k)) reversed |= 0x80u >> k;
  const uint32_t before = uint32_t(std::countr_zero(uint32_t(octet)));
  const uint32_t after = uint32_t(std::countl_zero(uint32_t(octet))) - 24;
  return uint16_t((before << 12) | (after << 8) | reversed);
}

void WriteBitReverseTable(Address table) {
  for (uint32_t k = 0; k < 256; ++k) Board::Store16(table + 2 * k, BitReverseEntry(uint8_t(k)));
}

FaxPageWalk::FaxPageWalk(Address image, uint32_t capacity, Address bitReverseTable)
    : image_(image), capacity_(capacity), table_(bitReverseTable) {}

bool FaxPageWalk::Take(uint8_t octet) {
  if (octets_ < kSkippedOctets) {
    ++octets_;
    return false;
  }
  if (!stored_ && !full_ && octet == 0xFF) return false;
  const uint16_t entry = Board::Load16(table_ + 2 * uint32_t(octet));
  const uint8_t reversed = uint8_t(entry);
  const uint32_t leading = entry >> 12;
  const uint32_t trailing = (entry >> 8) & 0x0F;
  if (octet == 0) {
    if (zeros_ < kEndOfLineZeros) Append(0, 8);
    zeros_ += 8;
    return false;
  }
  if (zeros_ + leading < kEndOfLineZeros) {
    Append(reversed, 8);
    zeros_ = trailing;
    return false;
  }
  return EndLine(reversed, leading, trailing);
}

// The octet holds the one bit that ends the line: the line is stored, and
// the octet's bits after that one bit begin the next line.
bool FaxPageWalk::EndLine(uint8_t reversed, uint32_t leadingZeros, uint32_t trailingZeros) {
  ++lineCount_;
  // A full page stores nothing more but goes on counting its lines.
  const bool becameFull = !full_ && [&] {
    uint32_t length = (lineBits_ + 7) / 8;
    while (length < 2) line_[length++] = 0x00;
    line_[length++] = 0x01;
    const bool white = length >= 4 && std::equal(kWhiteLineCode, kWhiteLineCode + 4, line_.begin());
    const uint32_t record = white ? 1 : 1 + length;
    if (used_ + record + kPageReserve > capacity_) {
      full_ = true;
      return true;
    }
    const uint8_t tag = white ? kWhiteLine : kCodedLine;
    Store(&tag, 1);
    if (!white) Store(line_.data(), length);
    stored_ = true;
    return false;
  }();
  lineBits_ = 0;
  const uint32_t used = (leadingZeros + 1) % 8;
  if (used != 0) Append(uint8_t(reversed << used), 8 - used);
  zeros_ = trailingZeros;
  return becameFull;
}

// Appends the top `count` bits of `bits` to the line; past the buffer's end
// bits are dropped, so that an over-long line keeps its start.
void FaxPageWalk::Append(uint8_t bits, uint32_t count) {
  if (full_ || lineBits_ + count > kLineBitsLimit) return;
  const uint32_t index = lineBits_ / 8;
  const uint32_t shift = lineBits_ % 8;
  if (shift == 0) {
    line_[index] = bits;
  } else {
    line_[index] = uint8_t(line_[index] | (bits >> shift));
    if (shift + count > 8) line_[index + 1] = uint8_t(bits << (8 - shift));
  }
  lineBits_ += count;
}

void FaxPageWalk::Store(const uint8_t* bytes, uint32_t count) {
  Board::WriteBytes(image_ + used_, bytes, count);
  used_ += count;
}

uint32_t FaxPageWalk::Finish() {
  if (used_ + sizeof kEndOfPage <= capacity_) Store(kEndOfPage, sizeof kEndOfPage);
  return used_;
}
