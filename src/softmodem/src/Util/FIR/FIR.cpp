/*
 * The filters slide a window over x, sum its products with the coefficients in a wrapping 32-bit
 * accumulator and shift the total down to 16 bits. The update routines turn this round: for one
 * coefficient they gather the products of the error block with the samples that met it, then add
 * the shifted total to c in place, so they need the x that the filtering pass read.
 * BlockCplxConvolve copies its input into zero-padded work blocks and leaves the sums to
 * BlockCplxFIR.
 */
#include "softmodem/src/Util/FIR/FIR.h"

#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {

using modem_arithmetic::Low16;

// A 32-bit accumulator that wraps, brought down by an arithmetic shift.
class Accumulator {
 public:
  explicit Accumulator(uint32_t start) : value_(start) {}
  // Unsigned addition lets an overflowing sum wrap; a signed one would be undefined.
  void Add(int32_t product) { value_ += uint32_t(product); }
  void Subtract(int32_t product) { value_ -= uint32_t(product); }
  int16_t Shifted(uint32_t s) const { return Low16(int32_t(value_) >> s); }

 private:
  uint32_t value_;
};

// s = 0 is answered apart, as s - 1 would wrap to an impossible shift count.
uint32_t Rounding(uint32_t s) { return s == 0 ? 0 : 1u << (s - 1); }

// sum x c for complex x and c, or conj(x) c.
struct ComplexAccumulator {
  Accumulator re, im;
  explicit ComplexAccumulator(uint32_t start) : re(start), im(start) {}
  void AddProduct(ComplexShort x, ComplexShort c) {
    re.Add(int32_t(x.x) * c.x);
    re.Subtract(int32_t(x.y) * c.y);
    im.Add(int32_t(x.x) * c.y);
    im.Add(int32_t(x.y) * c.x);
  }
  void AddConjugateProduct(ComplexShort x, ComplexShort e) {
    re.Add(int32_t(x.x) * e.x);
    re.Add(int32_t(x.y) * e.y);
    im.Add(int32_t(x.x) * e.y);
    im.Subtract(int32_t(x.y) * e.x);
  }
  ComplexShort Shifted(uint32_t s) const { return {re.Shifted(s), im.Shifted(s)}; }
};

ComplexShort Added(ComplexShort c, ComplexShort correction) {
  return {Low16(c.x + correction.x), Low16(c.y + correction.y)};
}

constexpr uint32_t kConvolveWork = 192;
constexpr uint32_t kMostConvolveTaps = 96;

}  // namespace

// x has to hold nOut + nTaps - 1 samples, since the last window starts at nOut - 1.
void BlockFIR(uint32_t nOut, uint32_t nTaps, uint32_t s, const int16_t* x, const int16_t* c, int16_t* y) {
  for (uint32_t k = 0; k < nOut; ++k) {
    Accumulator sum(Rounding(s));
    for (uint32_t j = 0; j < nTaps; ++j) sum.Add(int32_t(x[k + j]) * c[j]);
    y[k] = sum.Shifted(s);
  }
}

// The products are summed over the whole error block before the shift, so corrections too small to
// survive it alone can still add up.
void BlockFIRUpdate(uint32_t nErr, uint32_t nCoef, uint32_t s, const int16_t* x, int16_t* c, const int16_t* e) {
  for (uint32_t k = 0; k < nCoef; ++k) {
    Accumulator sum(Rounding(s));
    for (uint32_t j = 0; j < nErr; ++j) sum.Add(int32_t(x[k + j]) * e[j]);
    c[k] = Low16(c[k] + sum.Shifted(s));
  }
}

uint32_t BlockCplxInRealCoefFIR(uint32_t nIn, uint32_t nTaps, uint32_t D, uint32_t outStride, uint32_t s,
                                const ComplexShort* x, const int16_t* c, ComplexShort* y) {
  // nIn counts window starts, not samples read: nIn = 12, D = 3 and nTaps = 8 make 4 outputs and
  // read up to x[16]. D must not be 0.
  const uint32_t nOut = nIn / D;
  for (uint32_t k = 0; k < nOut; ++k) {
    Accumulator re(0), im(0);
    for (uint32_t j = 0; j < nTaps; ++j) {
      re.Add(int32_t(x[k * D + j].x) * c[j]);
      im.Add(int32_t(x[k * D + j].y) * c[j]);
    }
    y[k * outStride] = {re.Shifted(s), im.Shifted(s)};
  }
  return nOut;
}

uint32_t BlockCplxFIR(uint32_t nIn, uint32_t nTaps, uint32_t D, uint32_t s, const ComplexShort* x,
                      const ComplexShort* c, ComplexShort* y) {
  const uint32_t nOut = nIn / D;
  for (uint32_t k = 0; k < nOut; ++k) {
    // Starting one below half sends exact halves down: with s = 4 a sum of 8 gives 15 >> 4 = 0 and
    // 9 gives 16 >> 4 = 1. The test keeps s = 0 from starting at -1.
    ComplexAccumulator sum(Rounding(s) - (s == 0 ? 0 : 1));
    for (uint32_t j = 0; j < nTaps; ++j) sum.AddProduct(x[k * D + j], c[j]);
    y[k] = sum.Shifted(s);
  }
  return nOut;
}

void BlockCplxFIRUpdate(uint32_t nErr, uint32_t nTaps, uint32_t D, uint32_t s, const ComplexShort* x, ComplexShort* c,
                        const ComplexShort* e) {
  for (uint32_t k = 0; k < nTaps; ++k) {
    ComplexAccumulator sum(Rounding(s));
    for (uint32_t j = 0; j < nErr; ++j) sum.AddConjugateProduct(x[k + j * D], e[j]);
    c[k] = Added(c[k], sum.Shifted(s));
  }
}

uint32_t BlockRealInCplxCoefFIR(uint32_t nIn, uint32_t nTaps, uint32_t D, uint32_t s, const int16_t* x,
                                const ComplexShort* c, ComplexShort* y) {
  const uint32_t nOut = nIn / D;
  for (uint32_t k = 0; k < nOut; ++k) {
    Accumulator re(Rounding(s)), im(Rounding(s));
    for (uint32_t j = 0; j < nTaps; ++j) {
      re.Add(int32_t(x[k * D + j]) * c[j].x);
      im.Add(int32_t(x[k * D + j]) * c[j].y);
    }
    y[k] = {re.Shifted(s), im.Shifted(s)};
  }
  return nOut;
}

void BlockRealInCplxCoefFIRUpdate(uint32_t nErr, uint32_t nTaps, uint32_t D, uint32_t s, const int16_t* x,
                                  ComplexShort* c, const ComplexShort* e) {
  const uint32_t spacing = D == 3 ? 3 : 1;
  for (uint32_t k = 0; k < nTaps; ++k) {
    Accumulator re(Rounding(s)), im(Rounding(s));
    for (uint32_t j = 0; j < nErr; ++j) {
      // A real sample is its own conjugate, so plain products serve here.
      re.Add(int32_t(x[j * spacing + k]) * e[j].x);
      im.Add(int32_t(x[j * spacing + k]) * e[j].y);
    }
    c[k] = Added(c[k], {re.Shifted(s), im.Shifted(s)});
  }
}

void BlockCplxConvolve(uint32_t nX, uint32_t nH, uint32_t nOut, uint32_t lead, uint32_t s, const ComplexShort* x,
                       const ComplexShort* h, ComplexShort* y) {
  // The work blocks have fixed sizes: what would lie beyond them is left out
  // rather than written past their ends.
  ComplexShort work[kConvolveWork] = {};
  ComplexShort reversed[kMostConvolveTaps] = {};
  // With lead = nH the first output is x[0] h[0] alone; a smaller lead skips early outputs. Leads
  // of 0 and 1 both put x at the start.
  const uint32_t offset = lead == 0 ? 0 : lead - 1;
  for (uint32_t t = 0; t < nX && offset + t < kConvolveWork; ++t) work[offset + t] = x[t];
  // Cut before the reversal, so the taps kept are the first 96 of h.
  if (nH > kMostConvolveTaps) nH = kMostConvolveTaps;
  for (uint32_t j = 0; j < nH; ++j) reversed[j] = h[nH - 1 - j];
  // The last window must end inside work: 96 taps allow 193 - 96 = 97 outputs.
  const uint32_t most = nH == 0 ? 0 : kConvolveWork + 1 - nH;
  if (nOut > most) nOut = most;
  CallSlot<decltype(BlockCplxFIR)>(Slot::BlockCplxFIR, nOut, nH, 1u, s, static_cast<const ComplexShort*>(work),
                                    static_cast<const ComplexShort*>(reversed), y);
}
