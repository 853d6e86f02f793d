/*
 * Turns a phasor by the small angle s / 65536 per sample, keeping 16 extra fraction bits within a
 * block, and measures how far one complex series leads another.
 */
#include "softmodem/src/Util/Pll/Pll.h"

namespace {

using modem_arithmetic::Wrap32;

int16_t Rounded(int32_t value) { return int16_t(uint16_t(uint32_t(Wrap32(int64_t(value) + 0x8000) >> 16))); }

}  // namespace

void PllGeneratePhaseAngles(uint32_t n, ComplexShort* phasor, int16_t s, ComplexShort* out) {
  int32_t pc = Wrap32(int64_t(phasor->x) * 65536), ps = Wrap32(int64_t(phasor->y) * 65536);
  // s = 1000 gives 1065536 >> 17 = 8.
  const int32_t k = (int32_t(s) * s + 0x10000) >> 17;  // 1 - cos of the step, Q16
  for (uint32_t i = 0; i < n; ++i) {
    out[i] = {Rounded(pc), Rounded(ps)};
    pc = Wrap32(int64_t(pc) - (int64_t(k) * out[i].x + int64_t(s) * out[i].y));
    ps = Wrap32(int64_t(ps) + (int64_t(s) * out[i].x - int64_t(k) * out[i].y));
  }
  *phasor = {Rounded(pc), Rounded(ps)};
}

// Sums the imaginary part of a times conj(b), positive when a leads.
int32_t PllGetPhaseError(uint32_t n, const ComplexShort* a, const ComplexShort* b) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < n; ++i)
    sum += uint32_t(int32_t(a[i].y) * b[i].x - int32_t(a[i].x) * b[i].y);
  return int32_t(sum);
}
