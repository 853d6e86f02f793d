/*
 * Maps Shift JIS characters to one-byte codes by testing code ranges, and converts a whole reading
 * by repeating that step into a 0-ended buffer.
 */
#include "Testing/KKCEngine/InternalCode.h"

namespace kkc {

uint8_t InternalCodeOf(const uint8_t* symbolMap, const uint8_t* p, const uint8_t* end, size_t* used) {
  const uint8_t lead = p[0];
  if (!IsLeadByte(lead) || end - p < 2) {
    *used = 1;
    return kSingleByteCode;
  }
  *used = 2;
  const unsigned code = (unsigned{lead} << 8) | p[1];
  if (code >= 0x824F && code <= 0x8258) return static_cast<uint8_t>(0x10 + (code - 0x824F));
  if (code >= 0x8260 && code <= 0x8279) return static_cast<uint8_t>(0x1A + (code - 0x8260));
  if (code >= 0x8281 && code <= 0x829A) return static_cast<uint8_t>(0x34 + (code - 0x8281));
  // Both codes run without gaps here: 0x82F1 gives 0x4E + 0x52 = 0xA0, and the three katakana
  // follow from 0xA1.
  if (code >= 0x829F && code <= 0x82F1) return static_cast<uint8_t>(kFirstHiraganaCode + (code - 0x829F));
  if (code >= 0x8394 && code <= 0x8396) return static_cast<uint8_t>(0xA1 + (code - 0x8394));
  if (code >= 0x8140 && code <= 0x81AC) return symbolMap[code - 0x8140];
  return kOtherTwoByteCode;
}

int ToInternalReading(const uint8_t* symbolMap, const uint8_t* sjis, size_t length, uint8_t* out,
                      size_t capacity) {
  const uint8_t* p = sjis;
  const uint8_t* const end = sjis + length;
  size_t count = 0;
  while (p < end) {
    // One place stays free for the ending 0: a capacity of 4 takes three codes.
    if (count + 1 >= capacity) return -1;
    size_t used = 0;
    out[count++] = InternalCodeOf(symbolMap, p, end, &used);
    p += used;
  }
  // An empty reading skips the loop, so zero capacity must be caught before the 0 is written.
  if (capacity == 0) return -1;
  out[count] = 0;
  return static_cast<int>(count);
}

}  // namespace kkc
