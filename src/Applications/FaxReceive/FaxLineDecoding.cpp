#include "Applications/FaxReceive/FaxLineDecoding.h"

#include "Applications/FaxReceive/FaxDecodeTables.h"
#include "Platform/Board/SimulatedMemory.h"

using Board::Address;
using namespace FaxDecodeTables;

const uint8_t blackPixelTable[42] = {
    0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF, 0x00, 0x00, 0x00,
    0x00, 0xC0, 0xF0, 0xFC, 0xFF,  // starts and ends on pair boundaries
    0x00, 0x80, 0xE0, 0xF8, 0xFE,  // ends inside a pair
    0x00, 0x80, 0xB0, 0xBC, 0xBF,  // starts inside a pair
    0x00, 0x80, 0xA0, 0xB8, 0xBE,  // starts and ends inside pairs
    0x00, 0xC0, 0xF0, 0xFC, 0xFF,  // starts inside a pair already inked
    0x00, 0xC0, 0xE0, 0xF8, 0xFE,  // the same, ends inside a pair
};

namespace {

constexpr uint32_t kPatternRows = 12;
constexpr uint32_t kEndOfLineZeros = 11;

// The reading position: a byte pointer and a bit offset of 0 to 15, so that
// a code of up to 13 bits always lies inside the next four bytes.
class CodeReader {
 public:
  CodeReader(Address start, Address limit) : pointer_(start), limit_(limit) {}

  // The next 32 code bits, the first in the most significant bit.
  uint32_t Window() const {
    uint32_t word = 0;
    if (pointer_ < limit_ && limit_ - pointer_ >= 4) {
      word = Board::Load32(pointer_);
    } else {
      for (uint32_t k = 0; k < 4; ++k) {
        Address at = pointer_ + k;
        if (at < limit_) word |= uint32_t(Board::Load8(at)) << (24 - 8 * k);
      }
    }
    return word << offset_;
  }
  void Advance(uint32_t bits) {
    offset_ += bits;
    if (offset_ >= 16) {
      pointer_ += 2;
      offset_ -= 16;
    }
  }
  Address Pointer() const { return pointer_; }
  uint32_t Offset() const { return offset_; }

 private:
  Address pointer_;
  Address limit_;
  uint32_t offset_ = 0;
};

// The decode-table entry of the code at the front of `window`, 0 for none.
uint16_t WhiteEntry(uint32_t window) {
  const uint32_t index = window >> 23;
  return index == 0 ? 0 : whiteDecodeTable[index];
}
uint16_t BlackEntry(uint32_t window) {
  if ((window >> 28) == 0) return blackDecodeTableZeros[(window >> 19) & 0x1FF];
  return blackDecodeTable[window >> 23];
}

void OrByte(Address at, uint8_t bits) { Board::Store8(at, uint8_t(Board::Load8(at) | bits)); }

template <bool kDraw>
uint32_t DecodeLine(Address line, Address limit, Address row, uint32_t width) {
  CodeReader reader(line, limit);
  uint32_t pels = 0;
  bool white = true;
  for (;;) {
    const uint32_t window = reader.Window();
    const uint16_t entry = white ? WhiteEntry(window) : BlackEntry(window);
    if (entry == 0) return FindTheEndOfTheLine(line, reader.Pointer(), reader.Offset(), 0, limit);
    const uint32_t run = uint32_t(entry & kRunMask) >> kRunShift;
    const bool makeUp = (entry & kMakeUp) != 0;
    reader.Advance(entry & kLengthMask);
    if (white) {
      pels += run;
      if (pels >= width) break;
    } else {
      if (pels + run > width) break;
      if constexpr (kDraw) DrawBlackRun(row, pels, run);
      pels += run;
      if (pels == width) break;
    }
    if (!makeUp) white = !white;
  }
  return FindTheEndOfTheLine(line, reader.Pointer(), reader.Offset(), kEndOfLineZeros, limit);
}

}  // namespace

uint32_t FindTheEndOfTheLine(Address lineStart, Address pointer, uint32_t bitOffset, uint32_t minimumZeros,
                             Address limit) {
  if (bitOffset >= 8) {
    pointer += 1;
    bitOffset -= 8;
  }
  if (!(pointer < limit)) return limit - lineStart;
  // The zeros after the last one bit of what is left of the current byte.
  const uint8_t rest = uint8_t(Board::Load8(pointer) << bitOffset);
  uint32_t zeros = uint32_t(zerosTable[rest] >> 4) - bitOffset;
  for (pointer += 1; pointer < limit; pointer += 1) {
    const uint8_t byte = Board::Load8(pointer);
    if (byte == 0) {
      zeros += 8;
      continue;
    }
    zeros += zerosTable[byte] & 0x0F;
    if (zeros >= minimumZeros) return pointer - lineStart + 1;
    zeros = zerosTable[byte] >> 4;
  }
  return limit - lineStart;
}

uint32_t DecodeFaxLine(Address line, Address limit, uint32_t width) {
  return DecodeLine<false>(line, limit, Address(), width);
}

uint32_t DecodeUnscaledFaxLine(Address line, Address limit, Address row, uint32_t width) {
  Board::FillBytes(row, 0, width / 8);
  return DecodeLine<true>(line, limit, row, width);
}

void DrawBlackRun(Address row, uint32_t x, uint32_t run) {
  // A run of no pels (a terminating code of 0 after a make-up) has no ink.
  if (run == 0) return;
  const uint32_t shift = 2 * ((x >> 1) & 3);
  const Address first = row + (x >> 3);
  if (run < 3) {
    OrByte(first, uint8_t(0xC0 >> shift));
    return;
  }
  const uint32_t end = x + run - 1;
  const Address last = row + (end >> 3);
  const bool startsInside = (x & 1) != 0;
  const bool endsInside = (end & 1) == 0;
  const bool inked = (Board::Load8(first) & (0xC0 >> shift)) != 0;
  if (first == last) {
    const uint32_t pairs = (end >> 1) - (x >> 1) + 1;
    const uint32_t kind = (startsInside ? (inked ? 4 : 2) : 0) + (endsInside ? 1 : 0);
    OrByte(first, uint8_t(blackPixelTable[kPatternRows + 5 * kind + pairs] >> shift));
    return;
  }
  OrByte(first, uint8_t((startsInside && !inked ? 0xBF : 0xFF) >> shift));
  for (Address at = first + 1; at < last; at += 1) Board::Store8(at, 0xFF);
  const uint32_t pairs = ((end & 7) >> 1) + 1;
  OrByte(last, blackPixelTable[kPatternRows + (endsInside ? 5 : 0) + pairs]);
}
