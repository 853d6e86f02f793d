/*
 * Runs each sample through two resonators, A and B, multiplies their outputs and correlates the
 * products with the symbol rate over the block. The resonator states carry over from call to call,
 * but the correlation phase restarts at sample 0, hence the block lengths the header asks for.
 */
#include "softmodem/src/Util/Timing/BETiming.h"

namespace {

using modem_arithmetic::Wrap32;

// The 64-bit intermediate cannot overflow, so Wrap32 alone decides how a result too big for 32
// bits comes back.
int32_t Add(int32_t a, int32_t b) { return Wrap32(int64_t(a) + b); }
int32_t Sub(int32_t a, int32_t b) { return Wrap32(int64_t(a) - b); }
int32_t Mul(int32_t a, int32_t b) { return Wrap32(int64_t(a) * b); }

// 2 y1 - y1/16 - y1/64 (1.921875 y1) and the pole term 2 y1 - y1/16 - 2 y1/64
// (1.90625 y1), by shifts.
int32_t ZeroTerm(int32_t y1) { return Sub(Sub(Mul(2, y1), y1 >> 4), y1 >> 6); }
// Doubling after the shift is not the same as y1 >> 5: for y1 = 100 it subtracts 2, not 3, giving
// 192.
int32_t PoleTerm(int32_t y1) { return Sub(Sub(Mul(2, y1), y1 >> 4), Mul(2, y1 >> 6)); }
int32_t Damping(int32_t y2) { return Sub(y2, y2 >> 4); }

}  // namespace

void BasebandBETiming(uint32_t n, const ComplexShort* x, int32_t* A, int32_t* B, int32_t* re, int32_t* im) {
  int32_t sumRe = 0, sumIm = 0;
  for (uint32_t k = 0; k < n; ++k) {
    // A' = x + (31/32) j A and B' = x - (31/32) j B.
    const int32_t aRe = Add(Sub(x[k].x, A[1]), A[1] >> 5);
    const int32_t aIm = Sub(Add(x[k].y, A[0]), A[0] >> 5);
    const int32_t bRe = Sub(Add(x[k].x, B[1]), B[1] >> 5);
    const int32_t bIm = Add(Sub(x[k].y, B[0]), B[0] >> 5);
    // u = (A' + j A) / 32 and w = (B' - j B) / 32 with the old states.
    const int32_t uRe = Sub(aRe, A[1]) >> 5, uIm = Add(A[0], aIm) >> 5;
    const int32_t wRe = Add(B[1], bRe) >> 5, wIm = Sub(bIm, B[0]) >> 5;
    // The states change only now because u and w above need the old ones.
    A[0] = aRe;
    A[1] = aIm;
    B[0] = bRe;
    B[1] = bIm;
    // conj(u) w, demodulated at the symbol rate.
    const int32_t tRe = Add(Mul(uRe, wRe), Mul(uIm, wIm));
    const int32_t tIm = Sub(Mul(uRe, wIm), Mul(uIm, wRe));
    if (k % 2 == 0) {
      sumRe = Add(sumRe, tRe);
      sumIm = Add(sumIm, tIm);
    } else {
      sumRe = Sub(sumRe, tRe);
      sumIm = Sub(sumIm, tIm);
    }
  }
  *re = sumRe;
  *im = sumIm;
}

void PassbandBETiming(uint32_t n, const int16_t* x, int32_t* A, int32_t* B, int32_t* re, int32_t* im) {
  int32_t sumRe = 0, sumIm = 0;
  int32_t products[3] = {};
  for (uint32_t k = 0; k < n; ++k) {
    const int32_t v = Mul(256, x[k]);
    const int32_t yA = Sub(Add(v, PoleTerm(A[1])), Damping(A[0]));
    const int32_t pA = Add(Add(yA, ZeroTerm(A[1])), A[0]);
    A[0] = A[1];
    A[1] = yA;
    // B is A with the sign of the newer-output terms flipped, which mirrors its resonance about
    // fs/4.
    const int32_t yB = Sub(Sub(v, PoleTerm(B[1])), Damping(B[0]));
    const int32_t pB = Add(Sub(yB, ZeroTerm(B[1])), B[0]);
    B[0] = B[1];
    B[1] = yB;
    products[k % 3] = Mul(pA >> 12, pB >> 12);
    // A sum needs a full triple: with n = 4 the last sample moves A and B but adds nothing. The
    // weights are 1, -1/2, -1/2 and 0, 1, -1.
    if (k % 3 == 2) {
      sumRe = Sub(Sub(Add(sumRe, products[0]), products[1] >> 1), products[2] >> 1);
      sumIm = Add(sumIm, Sub(products[1], products[2]));
    }
  }
  *re = sumRe;
  *im = sumIm;
}
