/*
 * Transforms run by decimation in frequency: an FFT pass splits its block into halved sums and
 * turned, halved differences, then hands both halves on until they are 8 points long and Radix8
 * finishes them. The bins come out bit-reversed, so ComplexFFT and RealFFT have IndexBitReversal
 * run next. RealFFT ends with Unpack, which pairs bins by their natural position and so has to
 * come last. The routines reach one another through CallSlot and share two constant tables but no
 * changing state.
 */
#include "softmodem/src/Util/FFT/FFT.h"

#include <initializer_list>

#include "softmodem/src/Main/Context/SoftModemRoutines.h"

// Half a turn is enough: FFT reads entry i * step with i below n / 2 and step 256 / n, so the
// index stays under 128.
const ComplexShort gTwiddleFactorTable[128] = {
    {32767, 0}, {32758, -804}, {32729, -1608}, {32679, -2411}, {32610, -3212}, {32522, -4011},
    {32413, -4808}, {32286, -5602}, {32138, -6393}, {31972, -7180}, {31786, -7962}, {31581, -8740},
    {31357, -9512}, {31114, -10279}, {30853, -11039}, {30572, -11793}, {30274, -12540}, {29957, -13279},
    {29622, -14010}, {29269, -14733}, {28899, -15447}, {28511, -16151}, {28106, -16846}, {27684, -17531},
    {27246, -18205}, {26791, -18868}, {26320, -19520}, {25833, -20160}, {25330, -20788}, {24812, -21403},
    {24279, -22006}, {23732, -22595}, {23170, -23170}, {22595, -23732}, {22006, -24279}, {21403, -24812},
    {20788, -25330}, {20160, -25833}, {19520, -26320}, {18868, -26791}, {18205, -27246}, {17531, -27684},
    {16846, -28106}, {16151, -28511}, {15447, -28899}, {14733, -29269}, {14010, -29622}, {13279, -29957},
    {12540, -30274}, {11793, -30572}, {11039, -30853}, {10279, -31114}, {9512, -31357}, {8740, -31581},
    {7962, -31786}, {7180, -31972}, {6393, -32138}, {5602, -32286}, {4808, -32413}, {4011, -32522},
    {3212, -32610}, {2411, -32679}, {1608, -32729}, {804, -32758}, {0, -32767}, {-804, -32758},
    {-1608, -32729}, {-2411, -32679}, {-3212, -32610}, {-4011, -32522}, {-4808, -32413}, {-5602, -32286},
    {-6393, -32138}, {-7180, -31972}, {-7962, -31786}, {-8740, -31581}, {-9512, -31357}, {-10279, -31114},
    {-11039, -30853}, {-11793, -30572}, {-12540, -30274}, {-13279, -29957}, {-14010, -29622}, {-14733, -29269},
    {-15447, -28899}, {-16151, -28511}, {-16846, -28106}, {-17531, -27684}, {-18205, -27246}, {-18868, -26791},
    {-19520, -26320}, {-20160, -25833}, {-20788, -25330}, {-21403, -24812}, {-22006, -24279}, {-22595, -23732},
    {-23170, -23170}, {-23732, -22595}, {-24279, -22006}, {-24812, -21403}, {-25330, -20788}, {-25833, -20160},
    {-26320, -19520}, {-26791, -18868}, {-27246, -18205}, {-27684, -17531}, {-28106, -16846}, {-28511, -16151},
    {-28899, -15447}, {-29269, -14733}, {-29622, -14010}, {-29957, -13279}, {-30274, -12540}, {-30572, -11793},
    {-30853, -11039}, {-31114, -10279}, {-31357, -9512}, {-31581, -8740}, {-31786, -7962}, {-31972, -7180},
    {-32138, -6393}, {-32286, -5602}, {-32413, -4808}, {-32522, -4011}, {-32610, -3212}, {-32679, -2411},
    {-32729, -1608}, {-32758, -804},
};

const uint8_t gIndexBitReversalTable[128] = {
    0, 64, 32, 96, 16, 80, 48, 112, 8, 72, 40, 104, 24, 88, 56, 120, 4, 68, 36, 100, 20, 84, 52, 116, 12, 76, 44, 108, 28, 92, 60, 124, 2, 66, 34, 98, 18, 82, 50, 114, 10, 74, 42, 106, 26, 90, 58, 122, 6, 70, 38, 102, 22, 86, 54, 118, 14, 78, 46, 110, 30, 94, 62, 126, 1, 65, 33, 97, 17, 81, 49, 113, 9, 73, 41, 105, 25, 89, 57, 121, 5, 69, 37, 101, 21, 85, 53, 117, 13, 77, 45, 109, 29, 93, 61, 125, 3, 67, 35, 99, 19, 83, 51, 115, 11, 75, 43, 107, 27, 91, 59, 123, 7, 71, 39, 103, 23, 87, 55, 119, 15, 79, 47, 111, 31, 95, 63, 127};

namespace {

using modem_arithmetic::Low16;

// (v x + 0x8000) >> 16 of a complex product with a Q15 twiddle: the product
// and a halving.
ComplexShort HalvedTurn(ComplexShort d, ComplexShort w) {
  // A difference of (1000, 0) turned by (23170, -23170) gives re = 23170000, and (23170000 +
  // 32768) >> 16 = 354, half of 707.
  const int32_t re = int32_t(d.x) * w.x - int32_t(d.y) * w.y;
  const int32_t im = int32_t(d.x) * w.y + int32_t(d.y) * w.x;
  return {Low16(int32_t((int64_t(re) + 0x8000) >> 16)), Low16(int32_t((int64_t(im) + 0x8000) >> 16))};
}

int16_t TimesRootHalf(int32_t v) { return Low16((v * 23170 + 16384) >> 15); }

// a + b and a - b, unscaled.
void Butterfly(ComplexShort& a, ComplexShort& b) {
  const ComplexShort sum{Low16(a.x + b.x), Low16(a.y + b.y)};
  const ComplexShort difference{Low16(a.x - b.x), Low16(a.y - b.y)};
  a = sum;
  b = difference;
}

uint32_t Log2(uint32_t n) {
  uint32_t log = 0;
  while ((1u << log) < n) ++log;
  return log;
}

}  // namespace

// Works in place, as the recursion needs: element i and its partner i + half are both read before
// either is written. n has to be a power of two from 16 up, because only half == 8 ends the
// recursion.
void FFT(uint32_t n, uint32_t step, const ComplexShort* in, ComplexShort* out) {
  const uint32_t half = n / 2;
  for (uint32_t i = 0; i < half; ++i) {
    const ComplexShort a = in[i], b = in[i + half];
    const ComplexShort d{Low16(a.x - b.x), Low16(a.y - b.y)};
    out[i] = {Low16((a.x + b.x + 1) >> 1), Low16((a.y + b.y + 1) >> 1)};
    out[i + half] = HalvedTurn(d, gTwiddleFactorTable[i * step]);
  }
  if (half == 8) {
    CallSlot<decltype(Radix8)>(Slot::Radix8, out);
    CallSlot<decltype(Radix8)>(Slot::Radix8, out + half);
  } else {
    // Halving n doubles step, so their product stays 256 and the same table serves the next stage.
    CallSlot<decltype(FFT)>(Slot::FFT, half, 2 * step, static_cast<const ComplexShort*>(out), out);
    CallSlot<decltype(FFT)>(Slot::FFT, half, 2 * step, static_cast<const ComplexShort*>(out + half), out + half);
  }
}

// With no scaling a bin can grow to eight times the input: eight values of 1000 give 8000 in x[0],
// while eight of 5000 would reach 40000 and wrap.
void Radix8(ComplexShort* x) {
  // First stage: the differences turned by 1, (1 - j)/sqrt2, -j and
  // (-1 - j)/sqrt2.
  for (uint32_t i = 0; i < 4; ++i) Butterfly(x[i], x[i + 4]);
  const ComplexShort d1 = x[5], d2 = x[6], d3 = x[7];
  x[5] = {TimesRootHalf(int32_t(d1.x) + d1.y), TimesRootHalf(int32_t(d1.y) - d1.x)};
  x[6] = {d2.y, Low16(-int32_t(d2.x))};
  x[7] = {TimesRootHalf(int32_t(d3.y) - d3.x), TimesRootHalf(-int32_t(d3.x) - d3.y)};
  // Second stage in each half: the second difference turned by -j.
  for (uint32_t base : {0u, 4u}) {
    Butterfly(x[base], x[base + 2]);
    Butterfly(x[base + 1], x[base + 3]);
    const ComplexShort d = x[base + 3];
    x[base + 3] = {d.y, Low16(-int32_t(d.x))};
  }
  // The last stage needs no turn and leaves the bins in the order 0, 4, 2, 6, 1, 5, 3, 7.
  for (uint32_t pair = 0; pair < 8; pair += 2) Butterfly(x[pair], x[pair + 1]);
}

void IndexBitReversal(uint32_t n, ComplexShort* data) {
  const uint32_t bits = Log2(n);
  for (uint32_t i = 0; i < n; ++i) {
    // The table reverses seven bits; the shift drops the low ones that a smaller n leaves zero.
    // For n = 16, index 1 gives 64 >> 3 = 8.
    const uint32_t j = gIndexBitReversalTable[i] >> (7 - bits);
    // Swaps each pair once; without the test the second visit would undo the first.
    if (i < j) {
      const ComplexShort kept = data[i];
      data[i] = data[j];
      data[j] = kept;
    }
  }
}

void ComplexFFT(uint32_t n, const ComplexShort* in, ComplexShort* out) {
  CallSlot<decltype(FFT)>(Slot::FFT, n, 256 / n, in, out);
  CallSlot<decltype(IndexBitReversal)>(Slot::IndexBitReversal, n, out);
}

// z[k] and z[m - k] together give the spectra of the even and the odd samples. The odd one, turned
// by w, is added for bin k; for bin m - k it is subtracted and the result conjugated.
void Unpack(uint32_t m, uint32_t step, ComplexShort* z) {
  z[0] = {Low16(z[0].x + z[0].y), 0};
  for (uint32_t k = 1; k < m / 2; ++k) {
    const ComplexShort x = z[k], y = z[m - k], w = gTwiddleFactorTable[k * step];
    const int32_t sr = Low16(x.x + y.x), dr = Low16(x.x - y.x);
    const int32_t di = Low16(x.y - y.y), si = Low16(x.y + y.y);
    const int32_t tr = (-si * w.x - dr * w.y + 0x4000) >> 15;
    const int32_t ti = (dr * w.x - si * w.y + 0x4000) >> 15;
    z[k] = {Low16((sr - tr + 1) >> 1), Low16((di - ti + 1) >> 1)};
    z[m - k] = {Low16((sr + tr + 1) >> 1), Low16((-ti - di + 1) >> 1)};
  }
  // The loop stops short of the middle bin, which is its own partner; there the formula comes down
  // to a conjugate.
  z[m / 2].y = Low16(-int32_t(z[m / 2].y));
}

// Even samples become real parts and odd ones imaginary parts. pairs holds 128 values, which
// limits n to 256. For n = 32, m is 16 and the steps are 16 for FFT and 8 for Unpack.
void RealFFT(uint32_t n, const int16_t* in, ComplexShort* out) {
  const uint32_t m = n / 2;
  ComplexShort pairs[128];
  for (uint32_t i = 0; i < m; ++i) pairs[i] = {in[2 * i], in[2 * i + 1]};
  CallSlot<decltype(FFT)>(Slot::FFT, m, 256 / m, static_cast<const ComplexShort*>(pairs), out);
  CallSlot<decltype(IndexBitReversal)>(Slot::IndexBitReversal, m, out);
  CallSlot<decltype(Unpack)>(Slot::Unpack, m, 128 / m, out);
}
