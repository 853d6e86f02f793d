#include "Underpinnings/Numbers/FixedPoint.h"

#include <cmath>
#include <limits>

namespace {

// Rounds half away from zero and pins what lies beyond 32 bits: converting
// such a double to an integer would be undefined.
Fixed RoundToFixed(double value) {
  const double rounded = value < 0 ? std::trunc(value - 0.5) : std::trunc(value + 0.5);
  if (rounded >= double(std::numeric_limits<Fixed>::max())) return std::numeric_limits<Fixed>::max();
  if (rounded <= double(std::numeric_limits<Fixed>::min())) return std::numeric_limits<Fixed>::min();
  return Fixed(rounded);
}

}  // namespace

Fixed FixedMul(Fixed a, Fixed b) { return RoundToFixed(double(a) * double(b) / double(kFixedOne)); }

Fixed FixedDiv(Fixed a, Fixed b) {
  if (b == 0) return a >= 0 ? std::numeric_limits<Fixed>::max() : std::numeric_limits<Fixed>::min();
  return RoundToFixed(double(a) / double(b) * double(kFixedOne));
}
