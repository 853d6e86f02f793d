#include "Hardware/Sound/ADPCM2bitCompression.h"

#include <algorithm>
#include <cstdlib>

namespace adpcm2 {

namespace {

// The prediction of the next sample (se), leaving the zeros' part in sez,
// and the scale factor in y.
// The sums are taken in 64 bits: eight products of 16-bit values can pass
// 32 bits, and only the 16 bits above the lowest 14 are kept, which the
// wider sum gives alike.
int16_t Predict(State& s) {
  int64_t sezi = 0;
  for (int i = 0; i < 6; ++i) sezi += int64_t(s.b[i]) * s.dq[i];
  s.sez = int16_t(sezi >> 14);
  const int16_t se = int16_t((sezi + int64_t(s.a1) * s.sr1 + int64_t(s.a2) * s.sr2) >> 14);
  s.al = s.ap >= 256 ? int16_t(64) : int16_t(s.ap >> 2);
  s.y = int16_t((s.yl + s.al * (s.yu - (s.yl >> 6))) >> 6);
  return se;
}

// The level a code stands for: 0 the small one, 1 the large one.
int Level(uint8_t code) { return code <= 1 ? code : 3 - code; }

int16_t QuantizedDifference(const State& s, uint8_t code) {
  const int16_t dql = int16_t(s.invQuanTab[Level(code)] + s.y);
  const int32_t magnitude = ((512 + (dql & 0x1FF)) << 9) >> (18 - ((dql >> 9) & 15));
  return int16_t(code >= 2 ? -magnitude : magnitude);
}

int16_t Limit(int value, int low, int high) { return int16_t(std::clamp(value, low, high)); }

// Everything after the code is known: reconstruction, predictor and scale
// factor updates. Answers the reconstructed sample.
int16_t Update(State& s, int16_t se, uint8_t code) {
  const int16_t dq = QuantizedDifference(s, code);
  const int16_t sr = int16_t(se + dq);
  s.sr2 = s.sr1;
  s.sr1 = sr;
  const int partial = dq + s.sez;
  s.p2 = s.p1;
  s.p1 = s.p0;
  s.p0 = partial < 0 ? int16_t(-1) : int16_t(0);
  if (partial != 0) {
    const int fa1 = std::clamp(4 * s.a1, -32767, 32767);
    const bool same1 = s.p0 == s.p1;
    int a1 = s.a1 + ((s.a1 + 128) >> 8) + (same1 ? 192 : -192);
    int a2 = same1 ? s.a2 - ((fa1 + s.a2 + 64) >> 7) : s.a2 + ((fa1 - s.a2 + 64) >> 7);
    a2 = int16_t(a2 + (s.p0 == s.p2 ? 128 : -128));
    s.a2 = Limit(a2, -12288, 12288);
    s.a1 = Limit(int16_t(a1), -(15360 - s.a2), 15360 - s.a2);
  }
  for (int i = 0; i < 6; ++i) {
    const int leaked = s.b[i] - ((s.b[i] + 128) >> 8);
    s.b[i] = int16_t(leaked + (((dq < 0) == (s.dq[i] < 0)) ? 128 : -128));
  }
  for (int i = 5; i > 0; --i) s.dq[i] = s.dq[i - 1];
  s.dq[0] = dq;

  const int level = Level(code);
  s.yu = Limit(s.y + s.w[level] - ((s.y + 32) >> 5), 544, 5120);
  s.yl = s.yl + s.yu - ((s.yl + 32) >> 6);
  s.dms = int16_t(s.dms + ((s.f[level] - s.dms + 16) >> 5));
  s.dml = int16_t(s.dml + ((s.f[level] - s.dml + 64) >> 7));
  int ap = s.ap - ((s.ap + 8) >> 4);
  if (s.y < 1536 || std::abs(s.dms - s.dml) >= s.dml / 8) ap += 32;
  s.ap = int16_t(ap);
  return sr;
}

// The quantizer: the code of difference d against the scale factor y.
uint8_t Quantize(const State& s, int d) {
  if (d == 0) return 0;
  const int m = d == -32768 ? 32767 : std::abs(d);
  int e = 14;
  while (e > 0 && m < (1 << e)) --e;
  const int dl = (e << 9) + (((m << 9) >> e) & 0x1FF);
  const uint8_t large = dl - s.y > s.quanTab[0] - 1 ? 1 : 0;
  return d > 0 ? large : uint8_t(3 - large);
}

}  // namespace

uint8_t EncodeSample(int16_t sample, State& state) {
  const int16_t se = Predict(state);
  const uint8_t code = Quantize(state, sample - se);
  Update(state, se, code);
  return code;
}

int16_t DecodeSample(uint8_t code, State& state) {
  const int16_t se = Predict(state);
  return Update(state, se, code & 3);
}

void Encode(const int16_t* samples, uint32_t count, uint8_t* codes, State& state) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t shift = 6 - 2 * (i & 3);
    if ((i & 3) == 0) codes[i / 4] = 0;
    codes[i / 4] = uint8_t(codes[i / 4] | EncodeSample(samples[i], state) << shift);
  }
}

void Decode(const uint8_t* codes, uint32_t count, int16_t* samples, State& state) {
  for (uint32_t i = 0; i < count; ++i) samples[i] = DecodeSample(uint8_t(codes[i / 4] >> (6 - 2 * (i & 3)) & 3), state);
}

}  // namespace adpcm2
