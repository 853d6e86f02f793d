// The 2-bit codec: an adaptive predictive coder on the structure of the
// 16 kbit/s G.726 coder (two poles, six zeros, a two-level quantizer with
// an adaptive scale factor), four codes a byte, the first sample in bits 7
// and 6. Encoder and decoder update the same state from the same codes,
// so a decoder follows its encoder exactly.
#pragma once

#include <cstdint>

namespace adpcm2 {

struct State {
  int16_t a1 = 0, a2 = 0;  // pole coefficients
  int16_t b[6] = {};       // zero coefficients
  int16_t sr1 = 0, sr2 = 0;
  int16_t dq[6] = {};  // the last quantized differences, newest first
  int16_t sez = 0;
  int16_t p0 = 0, p1 = 0, p2 = 0;  // 0 or -1
  int16_t y = 0, yu = 0, al = 0, ap = 0, dms = 0, dml = 0;
  int32_t yl = 0;
  int16_t quanTab[1] = {1044};
  int16_t invQuanTab[2] = {466, 1459};
  int16_t w[2] = {-22, 439};
  int16_t f[2] = {0, 14336};

  bool operator==(const State&) const = default;
};

uint8_t EncodeSample(int16_t sample, State& state);
int16_t DecodeSample(uint8_t code, State& state);

// A block of `count` samples to (count + 3) / 4 bytes, and back; a partial
// last byte has its unused low bits 0.
void Encode(const int16_t* samples, uint32_t count, uint8_t* codes, State& state);
void Decode(const uint8_t* codes, uint32_t count, int16_t* samples, State& state);

}  // namespace adpcm2
