/*
 * Codes 16-bit samples as 4-bit steps away from a running prediction, and turns such codes back
 * into samples. Both directions finish a code in Advance, which moves the prediction and the step
 * index by the code and the rebuilt difference, not by the true sample. Two states that start
 * equal and see the same codes in the same order therefore stay equal.
 */
#include "Hardware/Sound/ADPCM4bitCompression.h"

#include <algorithm>

namespace adpcm4 {

namespace {

constexpr int16_t kStepSizes[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Magnitudes 0 to 3 shrink the step by one place, 4 to 7 grow it by 2 to 8; the sign bit does not
// matter.
constexpr int8_t kIndexAdjust[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// The predictor after a code's difference, and the index after the code.
void Advance(State& state, uint8_t code, int difference) {
  const int predicted = state.valprev + ((code & 8) ? -difference : difference);
  state.valprev = int16_t(std::clamp(predicted, -32768, 32767));
  // The limits keep the index inside the 89 step sizes.
  state.index = int8_t(std::clamp(state.index + kIndexAdjust[code], 0, 88));
}

}  // namespace

uint8_t EncodeSample(int16_t sample, State& state) {
  int step = kStepSizes[state.index];
  int difference = sample - state.valprev;
  uint8_t code = 0;
  if (difference < 0) {
    code = 8;
    difference = -difference;
  }
  int reconstructed = step >> 3;
  // From a fresh state (step 7), sample 10 sets bit 4 (3 left), then bit 2 (0 left): code 6,
  // prediction 10, index 6.
  for (uint8_t bit = 4; bit != 0; bit >>= 1, step >>= 1) {
    if (difference >= step) {
      code |= bit;
      difference -= step;
      reconstructed += step;
    }
  }
  Advance(state, code, reconstructed);
  return code;
}

int16_t DecodeSample(uint8_t code, State& state) {
  const int step = kStepSizes[state.index];
  int difference = step >> 3;
  if (code & 4) difference += step;
  if (code & 2) difference += step >> 1;
  if (code & 1) difference += step >> 2;
  Advance(state, code & 15, difference);
  return state.valprev;
}

void Encode(const int16_t* samples, uint32_t count, uint8_t* codes, State& state) {
  for (uint32_t i = 0; i < count; i += 2) {
    const uint8_t high = EncodeSample(samples[i], state);
    // An odd last sample leaves the state unmoved by the padding nibble.
    const uint8_t low = i + 1 < count ? EncodeSample(samples[i + 1], state) : 0;
    codes[i / 2] = uint8_t(high << 4 | low);
  }
}

void Decode(const uint8_t* codes, uint32_t count, int16_t* samples, State& state) {
  for (uint32_t i = 0; i < count; ++i) samples[i] = DecodeSample(uint8_t(codes[i / 2] >> ((i & 1) ? 0 : 4) & 15), state);
}

}  // namespace adpcm4
