// The page decoder's constant tables, written at build time from the code
// lists by MakeFaxDecodeTables (entry layout described there).
#pragma once

#include <cstdint>

namespace FaxDecodeTables {

// Decode-table entry fields.
inline constexpr uint16_t kLengthMask = 0x000F;
inline constexpr uint32_t kRunShift = 4;
inline constexpr uint16_t kRunMask = 0x7FF0;
inline constexpr uint16_t kMakeUp = 0x8000;

extern const uint16_t whiteDecodeTable[512];
extern const uint16_t blackDecodeTable[512];
extern const uint16_t blackDecodeTableZeros[512];
extern const uint8_t zerosTable[256];

}  // namespace FaxDecodeTables
