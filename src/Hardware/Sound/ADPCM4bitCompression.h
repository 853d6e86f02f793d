// The 4-bit codec: IMA (DVI) ADPCM, two codes a byte, the first sample in
// the high nibble; an odd last code sits in the high nibble of a last byte
// whose low nibble is 0. The state is the predicted value and the step
// index, carried from one block to the next.
#pragma once

#include <cstdint>

namespace adpcm4 {

struct State {
  int16_t valprev = 0;
  int8_t index = 0;
};

// One code from a 16-bit sample, and one sample from a code (0..15).
uint8_t EncodeSample(int16_t sample, State& state);
int16_t DecodeSample(uint8_t code, State& state);

// A block of `count` samples to (count + 1) / 2 bytes, and back.
void Encode(const int16_t* samples, uint32_t count, uint8_t* codes, State& state);
void Decode(const uint8_t* codes, uint32_t count, int16_t* samples, State& state);

}  // namespace adpcm4
