/*
 * Half of the shaping filter is written out and the rest is mirrored from it at compile time. The
 * other tables form a chain for the encoder: a bit group selects a phase change, and the
 * accumulated phase selects a point.
 */
#include "softmodem/src/FaxModem/V27/V27Tables.h"

namespace v27_tables {
namespace {
constexpr int16_t kRows[9][kShapingTaps] = {
    {-271, -369, -1331, 20762, -1494, -390, -275, 245}, {-235, -307, -1049, 20290, -1487, -363, -247, 664},
    {-170, -214, -701, 19370, -1261, -286, -191, 253},  {-81, -102, -336, 18047, -775, -164, -113, 512},
    {23, 14, 4, 16384, 0, -7, -21, 492},                {137, 121, 291, 14462, 1074, 168, 73, 557},
    {250, 208, 500, 12368, 2449, 344, 161, 558},        {354, 265, 622, 10196, 4098, 499, 232, 549},
    {442, 289, 655, 8039, 5981, 609, 277, 507},
};

struct Shaping {
  int16_t rows[kShapingPhases][kShapingTaps];
};

constexpr Shaping MakeShaping() {
  Shaping s{};
  for (uint32_t p = 0; p < 9; ++p) {
    for (uint32_t k = 0; k < kShapingTaps; ++k) {
      s.rows[p][k] = kRows[p][k];
      // Row 17 is row 0 backwards: its tap 4 is 20762, tap 3 of row 0.
      s.rows[kShapingPhases - 1 - p][kShapingTaps - 1 - k] = kRows[p][k];
    }
  }
  return s;
}
constexpr Shaping kShaping = MakeShaping();
}  // namespace


const int16_t gV27ModulatorCoeff[kShapingPhases][kShapingTaps] = {
#define ROW(p) {kShaping.rows[p][0], kShaping.rows[p][1], kShaping.rows[p][2], kShaping.rows[p][3], \
                kShaping.rows[p][4], kShaping.rows[p][5], kShaping.rows[p][6], kShaping.rows[p][7]}
    ROW(0),  ROW(1),  ROW(2),  ROW(3),  ROW(4),  ROW(5),  ROW(6),  ROW(7),  ROW(8),
    ROW(9),  ROW(10), ROW(11), ROW(12), ROW(13), ROW(14), ROW(15), ROW(16), ROW(17),
#undef ROW
};

const uint8_t kPhaseChange4800[8] = {1, 6, 2, 5, 0, 7, 3, 4};
// The four entries repeat so that three-bit groups can be looked up too: in both tables 4 gives no
// change and 7 half a turn, which training relies on.
const uint8_t kPhaseChange2400[8] = {0, 6, 2, 4, 0, 6, 2, 4};

const ComplexByte kTxPoints[8] = {{79, 0}, {56, 56}, {0, 79}, {-56, 56}, {-79, 0}, {-56, -56}, {0, -79}, {56, -56}};
const ComplexByte kSilentPoints[8] = {};
const ComplexByte kDecisionPoints[8] = {{47, 19},   {19, 47},   {-19, 47}, {-47, 19},
                                        {-47, -19}, {-19, -47}, {19, -47}, {47, -19}};

// Three bytes make eight tribits. In sending order 0x24, 0x49, 0x92 read 001 throughout, the value
// 4; 0xF3 makes only the seventh tribit a 4.
const uint8_t kIdlePatterns[6][3] = {
    {0xFF, 0xFF, 0xFF},  // silence
    {0x24, 0x49, 0x92},  // unmodulated carrier: no phase change
    {0xFF, 0xFF, 0xFF},  // reversals
    {0xFF, 0xFF, 0xF3},  // the reversals' end: one symbol without a change
    {0xFF, 0xFF, 0xFF},  // ones, scrambled
    {0xFF, 0xFF, 0xFF},
};
}  // namespace v27_tables
