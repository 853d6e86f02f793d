// The rule of the V.22bis scrambler and descrambler against long runs of
// ones: the line bit that follows 64 consecutive 1 bits is inverted, and
// the count starts again behind it. Evaluated a line byte at a time (first
// line bit in bit 0) over the run's state: the whole all-ones bytes seen,
// the byte in which the run began and the bit of it already inverted.
#pragma once

#include <cstdint>

struct V22OnesRun {
  uint8_t runBytes;    // 0..8
  uint8_t lastByte;    // the line byte in which the run began
  uint8_t invertMask;  // the bit of lastByte the rule inverted, 0 if none
};

// The state kept as three bytes of the block from offset.
V22OnesRun LoadV22OnesRun(uint32_t offset);
void StoreV22OnesRun(uint32_t offset, const V22OnesRun& run);

// Moves the run over one line byte and answers the bit the rule inverts
// in it (0 if none). The transmitter gives the byte before the inversion
// (lineIsInverted false) and sends it with the answer applied; the
// receiver gives the byte as received, whose inverted bit is already on
// the line (lineIsInverted true).
uint8_t V22OnesRunStep(V22OnesRun& run, uint8_t byte, bool lineIsInverted);
