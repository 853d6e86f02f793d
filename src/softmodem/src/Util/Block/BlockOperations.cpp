#include "softmodem/src/Util/Block/BlockOperations.h"

namespace {

using modem_arithmetic::Low16;

// A 32-bit wrapping sum, kept unsigned so that wrapping is defined.
struct Sum {
  uint32_t value = 0;
  void Add(int32_t term) { value += uint32_t(term); }
  int32_t Signed() const { return int32_t(value); }
};
int32_t Product(int32_t a, int32_t b) { return int32_t(uint32_t(int64_t(a) * b)); }

}  // namespace

void BlockShortAdd(uint32_t n, const int16_t* a, const int16_t* b, int16_t* out) {
  for (uint32_t i = 0; i < n; ++i) out[i] = Low16(a[i] + b[i]);
}

void BlockShortSubtract(uint32_t n, const int16_t* a, const int16_t* b, int16_t* out) {
  for (uint32_t i = 0; i < n; ++i) out[i] = Low16(a[i] - b[i]);
}

void BlockShortOffset(uint32_t n, int16_t k, const int16_t* in, int16_t* out) {
  for (uint32_t i = 0; i < n; ++i) out[i] = Low16(in[i] + k);
}

void BlockShortInvert(uint32_t n, const int16_t* in, int16_t* out) {
  for (uint32_t i = 0; i < n; ++i) out[i] = Low16(-int32_t(in[i]));
}

void BlockShortMove(uint32_t n, const int16_t* in, int16_t* out) {
  for (uint32_t i = 0; i < n; ++i) out[i] = in[i];
}

void BlockLongMove(uint32_t n, const int32_t* in, int32_t* out) {
  for (uint32_t i = 0; i < n; ++i) out[i] = in[i];
}

void BlockShortClear(uint32_t n, int16_t* out) { BlockShortFill(n, 0, out); }

void BlockShortFill(uint32_t n, int16_t v, int16_t* out) {
  for (uint32_t i = 0; i < n; ++i) out[i] = v;
}

void BlockLongFill(uint32_t n, int32_t v, int32_t* out) {
  for (uint32_t i = 0; i < n; ++i) out[i] = v;
}

void BlockByteFill(uint32_t n, uint8_t v, uint8_t* out) {
  for (uint32_t i = 0; i < n; ++i) out[i] = v;
}

void BlockShortScale(uint32_t n, int16_t factor, uint32_t shift, const int16_t* in, int16_t* out) {
  for (uint32_t i = 0; i < n; ++i) out[i] = Low16((int32_t(in[i]) * factor) >> shift);
}

void BlockShortInterpolate(uint32_t n, int16_t frac, uint32_t shift, const int16_t* a, const int16_t* b, int16_t* out) {
  for (uint32_t i = 0; i < n; ++i) out[i] = Low16(a[i] + (Product(b[i] - a[i], frac) >> shift));
}

void BlockShortScaleDown(uint32_t n, int16_t* data) {
  for (uint32_t i = 0; i < n; ++i) data[i] = Low16(data[i] - (data[i] > 0) + (data[i] < 0));
}

void BlockReal2ComplexMult(uint32_t n, const int16_t* r, const ComplexShort* c, ComplexShort* out) {
  for (uint32_t i = 0; i < n; ++i) out[i] = {Low16((int32_t(r[i]) * c[i].x) >> 14), Low16((int32_t(r[i]) * c[i].y) >> 14)};
}

void BlockComplexMult(uint32_t n, const ComplexShort* a, const ComplexShort* b, ComplexShort* out) {
  for (uint32_t i = 0; i < n; ++i) {
    Sum re, im;
    re.Add(int32_t(a[i].x) * b[i].x);
    re.Add(-int32_t(a[i].y) * b[i].y);
    im.Add(int32_t(a[i].x) * b[i].y);
    im.Add(int32_t(a[i].y) * b[i].x);
    out[i] = {Low16(re.Signed() >> 14), Low16(im.Signed() >> 14)};
  }
}

void BlockComplexConjigateMult(uint32_t n, const ComplexShort* a, const ComplexShort* b, ComplexShort* out) {
  for (uint32_t i = 0; i < n; ++i) {
    Sum re, im;
    re.Add(int32_t(a[i].x) * b[i].x);
    re.Add(int32_t(a[i].y) * b[i].y);
    im.Add(int32_t(a[i].y) * b[i].x);
    im.Add(-int32_t(a[i].x) * b[i].y);
    out[i] = {Low16(re.Signed() >> 14), Low16(im.Signed() >> 14)};
  }
}

int32_t BlockSum(uint32_t n, const int16_t* x) {
  Sum sum;
  for (uint32_t i = 0; i < n; ++i) sum.Add(x[i]);
  return sum.Signed();
}

void BlockComplexSum(uint32_t n, const ComplexShort* c, ComplexShort* out) {
  Sum re, im;
  for (uint32_t i = 0; i < n; ++i) {
    re.Add(c[i].x);
    im.Add(c[i].y);
  }
  *out = {Low16(re.Signed()), Low16(im.Signed())};
}

int32_t BlockPower(uint32_t n, const int16_t* x) {
  Sum sum;
  for (uint32_t i = 0; i < n; ++i) sum.Add((x[i] >> 2) * (x[i] >> 2));
  return sum.Signed();
}

int32_t BlockCorrelate(uint32_t n, const int16_t* a, const int16_t* b) {
  Sum sum;
  for (uint32_t i = 0; i < n; ++i) sum.Add((a[i] >> 2) * (b[i] >> 2));
  return sum.Signed();
}

void BlockReal2ComplexMacc(uint32_t n, const int16_t* r, const ComplexShort* c, ComplexLong* out) {
  Sum re, im;
  for (uint32_t i = 0; i < n; ++i) {
    re.Add(int32_t(r[i]) * c[i].x);
    im.Add(int32_t(r[i]) * c[i].y);
  }
  *out = {re.Signed() >> 16, im.Signed() >> 16};
}

uint32_t BlockSymbol2Byte(uint32_t n, uint32_t b, const uint16_t* sym, uint8_t* out) {
  uint32_t accumulator = 0, held = 0, written = 0;
  for (uint32_t k = 0; k < n; ++k) {
    accumulator |= uint32_t(sym[k]) << held;
    held += b;
    while (held >= 8) {
      out[written++] = uint8_t(accumulator);
      accumulator >>= 8;
      held -= 8;
    }
  }
  return written;
}

uint32_t BlockByte2Symbol(uint32_t n, uint32_t b, const uint8_t* in, uint16_t* out) {
  const uint32_t mask = (1u << b) - 1;
  const uint32_t symbols = 8 * n / b;
  uint32_t window = uint32_t(in[0]) | (uint32_t(in[1]) << 8), held = 16, next = 2;
  for (uint32_t k = 0; k < symbols; ++k) {
    out[k] = uint16_t(window & mask);
    window >>= b;
    held -= b;
    if (held <= 8 && next < n + 2) {
      window |= uint32_t(in[next++]) << held;
      held += 8;
    }
  }
  return symbols;
}

void BlockMapShort2Complex(uint32_t n, const uint16_t* idx, const ComplexByte* table, ComplexShort* out) {
  for (uint32_t i = 0; i < n; ++i) out[i] = {table[idx[i]].x, table[idx[i]].y};
}

int32_t Idle() { return 0; }
