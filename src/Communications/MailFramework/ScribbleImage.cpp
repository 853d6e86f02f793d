/*
 * Converts the ink header between its struct and its 28 bytes, and shifts an origin by half a
 * card's size. Bytes and From are inverses and must be changed together.
 */
#include "Communications/MailFramework/ScribbleImage.h"

namespace {

void PutBig(uint8_t* at, uint32_t value) {
  // The top byte goes first: 0x01020304 becomes 01 02 03 04.
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (24 - 8 * i));
}

uint32_t Big(const uint8_t* at) { return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3]; }

}  // namespace

std::array<uint8_t, ScribbleImageHeader::kBytes> ScribbleImageHeader::Bytes() const {
  std::array<uint8_t, kBytes> out{};
  // This order fixes the offsets that From reads: word i stands at byte 4 * i.
  const uint32_t words[] = {scribbleDataSize, nibDataSize,        uint32_t(origin.h),    uint32_t(origin.v),
                            color,            uint32_t(lineWidth), uint32_t(lineHeight)};
  for (uint32_t i = 0; i < 7; ++i) PutBig(&out[4 * i], words[i]);
  return out;
}

ScribbleImageHeader ScribbleImageHeader::From(const uint8_t* b) {
  ScribbleImageHeader h;
  h.scribbleDataSize = Big(b);
  h.nibDataSize = Big(b + 4);
  // The casts bring negative coordinates back: FF FF FF FF reads as -1.
  h.origin = {int32_t(Big(b + 8)), int32_t(Big(b + 12))};
  h.color = Big(b + 16);
  h.lineWidth = int32_t(Big(b + 20));
  h.lineHeight = int32_t(Big(b + 24));
  return h;
}

Dot ShiftedByHalf(const Dot& origin, const Dot& cardSize, int32_t sign) {
  // In 64 bits: a damaged header's origin must not overflow.
  auto shift = [&](int32_t at, int32_t size) {
    const int64_t moved = int64_t(at) + int64_t(sign) * (size / 2);
    // Keeps the low 32 bits, so an origin near the limit wraps.
    return int32_t(uint32_t(uint64_t(moved)));
  };
  return {shift(origin.h, cardSize.h), shift(origin.v, cardSize.v)};
}
