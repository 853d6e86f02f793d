#include "softmodem/src/Util/Equalizer/BasebandEqualizer.h"

namespace {

using modem_arithmetic::Low16;

// Every count takes the one loop: the order of wrapping 32-bit additions
// does not change a sum, so no separate path for multiples of eight is
// needed to give the same values.
int16_t Rounded(uint32_t sum, uint32_t s) { return Low16(int32_t(sum) >> s); }

}  // namespace

uint32_t BasebandEqualizer(uint32_t n, uint32_t nTaps, uint32_t s, const ComplexShort* x, const ComplexShort* c,
                           ComplexShort* y) {
  const uint32_t rounding = (1u << s) >> 1;
  for (uint32_t k = 0; k < n / 2; ++k) {
    uint32_t re = rounding, im = rounding;
    for (uint32_t j = 0; j < nTaps; ++j) {
      const ComplexShort v = x[2 * k + j], w = c[j];
      re += uint32_t(int32_t(v.x) * w.x) - uint32_t(int32_t(v.y) * w.y);
      im += uint32_t(int32_t(v.x) * w.y) + uint32_t(int32_t(v.y) * w.x);
    }
    y[k] = {Rounded(re, s), Rounded(im, s)};
  }
  return n / 2;
}

void BasebandEqualizerUpdate(uint32_t nErr, uint32_t nTaps, uint32_t s, const ComplexShort* x, ComplexShort* c,
                             const ComplexShort* e) {
  const uint32_t rounding = (1u << s) >> 1;
  for (uint32_t i = 0; i < nTaps; ++i) {
    uint32_t re = rounding, im = rounding;
    for (uint32_t j = 0; j < nErr; ++j) {
      const ComplexShort v = x[2 * j + i], w = e[j];
      re += uint32_t(int32_t(v.x) * w.x) + uint32_t(int32_t(v.y) * w.y);
      im += uint32_t(int32_t(v.x) * w.y) - uint32_t(int32_t(v.y) * w.x);
    }
    c[i] = {Low16(c[i].x + Rounded(re, s)), Low16(c[i].y + Rounded(im, s))};
  }
}
