// The rate codes every stage of the V.32 pump switches on, and the bits of
// the rate words the two modems exchange.
#pragma once

#include <cstdint>

namespace v32 {
inline constexpr uint32_t kRateSilence = 0;
inline constexpr uint32_t kRatePattern = 1;
inline constexpr uint32_t kRateTwoPointTraining = 2;
inline constexpr uint32_t kRateFourPointTraining = 3;
inline constexpr uint32_t kRate4800 = 4;
inline constexpr uint32_t kRate9600Uncoded = 5;
inline constexpr uint32_t kRate7200 = 6;
inline constexpr uint32_t kRate9600 = 7;
inline constexpr uint32_t kRate12000 = 8;
inline constexpr uint32_t kRate14400 = 9;
inline constexpr uint32_t kRate16800 = 10;
inline constexpr uint32_t kRate19200 = 11;

// Rate words.
inline constexpr uint32_t kWordSync = 0x8880;
inline constexpr uint32_t kWordSyncMask = 0x888F;
inline constexpr uint32_t kWordOwn = 0x0010;
inline constexpr uint32_t kWordTrellis = 0x0100;
inline constexpr uint32_t kWord4800 = 0x0020;
inline constexpr uint32_t kWord9600 = 0x0040;
inline constexpr uint32_t kWord7200 = 0x0200;
inline constexpr uint32_t kWord12000 = 0x0400;
inline constexpr uint32_t kWord14400 = 0x1000;
inline constexpr uint32_t kWord16800 = 0x2000;
inline constexpr uint32_t kWord19200 = 0x4000;
inline constexpr uint32_t kWordRates = 0x7660;

// Margins are Q8.
inline constexpr uint32_t kUnitMargin = 0x100;
}  // namespace v32
