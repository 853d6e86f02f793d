/*
 * Holds the pump's constant tables and two lookups that choose by bits a symbol, where a value
 * other than 4 or 3 gets the two-bit set.
 */
#include "softmodem/src/FaxModem/V29/V29Tables.h"

namespace v29_tables {
// Entries 0 to 7 are the low amplitude in steps of 45 degrees and 8 to 15 the high one at the same
// angles, so the index is 8 * amplitude bit + phase.
const ComplexByte kPoints9600[16] = {{48, 0},  {16, 16},  {0, 48},  {-16, 16}, {-48, 0}, {-16, -16},
                                     {0, -48}, {16, -16}, {80, 0},  {48, 48},   {0, 80},  {-48, 48},
                                     {-80, 0}, {-48, -48}, {0, -80}, {48, -48}};
const ComplexByte kPoints7200[8] = {{75, 0}, {25, 25}, {0, 75}, {-25, 25}, {-75, 0}, {-25, -25}, {0, -75}, {25, -25}};
const ComplexByte kPoints4800[4] = {{60, 0}, {0, 60}, {-60, 0}, {0, -60}};
const ComplexByte kSilentPoints[16] = {};

TrainingPoints Training(uint32_t bitsPerSymbol) {
  // These index the table that Points gives for the same bits: A at 4 is (-48, 0), B at 15 is (48,
  // -48).
  if (bitsPerSymbol == 4) return {4, 15, 0, 11};
  if (bitsPerSymbol == 3) return {4, 7, 0, 3};
  return {2, 3, 0, 1};
}

const ComplexByte* Points(uint32_t bitsPerSymbol) {
  if (bitsPerSymbol == 4) return kPoints9600;
  if (bitsPerSymbol == 3) return kPoints7200;
  return kPoints4800;
}

const uint8_t kPhaseChange[8] = {1, 6, 2, 5, 0, 7, 3, 4};

// One row for each sample of a symbol. Row 2 is row 0 reversed and row 1 is symmetric; a changed
// tap needs its mirror changed too.
const int16_t kShaping[kShapingPhases][kShapingTaps] = {
    {-710, 1114, -2101, 11294, 1095, 24, -260, -7},
    {-525, 711, -1836, 6778, 6778, -1836, 711, -525},
    {-7, -260, 24, 1095, 11294, -2101, 1114, -710},
};

// Rounded values of 16384 sin(5 i degrees).
const int16_t kCarrier[90] = {
    0, 1428, 2845, 4240, 5604, 6924, 8192, 9397, 10531, 11585,
    12551, 13421, 14189, 14849, 15396, 15826, 16135, 16322, 16384, 16322,
    16135, 15826, 15396, 14849, 14189, 13421, 12551, 11585, 10531, 9397,
    8192, 6924, 5604, 4240, 2845, 1428, 0, -1428, -2845, -4240,
    -5604, -6924, -8192, -9397, -10531, -11585, -12551, -13421, -14189, -14849,
    -15396, -15826, -16135, -16322, -16384, -16322, -16135, -15826, -15396, -14849,
    -14189, -13421, -12551, -11585, -10531, -9397, -8192, -6924, -5604, -4240,
    -2845, -1428, 0, 1428, 2845, 4240, 5604, 6924, 8192, 9397,
    10531, 11585, 12551, 13421, 14189, 14849, 15396, 15826, 16135, 16322,
};
}  // namespace v29_tables
