/*
 * Builds the transmit constellation from one quadrant by quarter turns and lists the six carrier
 * phasors.
 */
#include "softmodem/src/DataModem/V22/V22Tables.h"

namespace v22_tables {
namespace {
// One quarter turn takes (x, y) to (-y, x), so (256, 768) becomes (-768, 256).
constexpr ComplexShort Turn(ComplexShort p, uint32_t quarters) {
  for (uint32_t i = 0; i < quarters; ++i) p = {int16_t(-p.y), p.x};
  return p;
}
constexpr ComplexShort kQuadrant0[4] = {{256, 256}, {256, 768}, {768, 256}, {768, 768}};
}  // namespace

// Turning keeps w's amplitude in each quadrant, so a phase step changes only q.
const ComplexShort kTxPoints[4][4] = {
    {Turn(kQuadrant0[0], 0), Turn(kQuadrant0[1], 0), Turn(kQuadrant0[2], 0), Turn(kQuadrant0[3], 0)},
    {Turn(kQuadrant0[0], 1), Turn(kQuadrant0[1], 1), Turn(kQuadrant0[2], 1), Turn(kQuadrant0[3], 1)},
    {Turn(kQuadrant0[0], 2), Turn(kQuadrant0[1], 2), Turn(kQuadrant0[2], 2), Turn(kQuadrant0[3], 2)},
    {Turn(kQuadrant0[0], 3), Turn(kQuadrant0[1], 3), Turn(kQuadrant0[2], 3), Turn(kQuadrant0[3], 3)},
};

const ComplexShort kCarrier[6] = {{16384, 0},  {8192, 14189},   {-8192, 14189},
                                  {-16384, 0}, {-8192, -14189}, {8192, -14189}};
}  // namespace v22_tables
