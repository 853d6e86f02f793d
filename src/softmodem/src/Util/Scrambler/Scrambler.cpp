/*
 * Runs a byte at a time: a tap d line bits back is the state shifted right by 32 - d, so delays
 * 23, 18 and 5 become shifts of 9, 14 and 27. The scramblers feed back their output and the
 * descramblers their input, so both ends hold the same line bits.
 */
#include "softmodem/src/Util/Scrambler/Scrambler.h"

namespace {

uint32_t Shifted(uint32_t state, uint8_t lineByte) { return (state >> 8) | (uint32_t(lineByte) << 24); }

}  // namespace

void ScramblerX5X23(uint32_t n, const uint8_t* in, uint8_t* out, uint32_t* state) {
  uint32_t s = *state;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t t = in[i] ^ (s >> 9) ^ (s >> 27);
    // One pass is enough: bits 5..7 take bits 0..2, which this shift leaves unchanged.
    t ^= t << 5;  // the bits whose fifth predecessor is in this byte
    out[i] = uint8_t(t);
    s = Shifted(s, out[i]);
  }
  *state = s;
}

void ScramblerX18X23(uint32_t n, const uint8_t* in, uint8_t* out, uint32_t* state) {
  uint32_t s = *state;
  for (uint32_t i = 0; i < n; ++i) {
    out[i] = uint8_t(in[i] ^ (s >> 9) ^ (s >> 14));
    s = Shifted(s, out[i]);
  }
  *state = s;
}

void DescramblerX5X23(uint32_t n, const uint8_t* in, uint8_t* out, uint32_t* state) {
  uint32_t s = *state;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t received = in[i];
    out[i] = uint8_t(received ^ (uint32_t(received) << 5) ^ (s >> 9) ^ (s >> 27));
    s = Shifted(s, received);
  }
  *state = s;
}

void DescramblerX18X23(uint32_t n, const uint8_t* in, uint8_t* out, uint32_t* state) {
  uint32_t s = *state;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t received = in[i];
    out[i] = uint8_t(received ^ (s >> 9) ^ (s >> 14));
    s = Shifted(s, received);
  }
  *state = s;
}
