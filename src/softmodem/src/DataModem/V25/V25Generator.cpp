/*
 * Copies a tone table into the caller's block and, for the data modem, flips its sign through a
 * flag and a count that outlive the call.
 */
#include "softmodem/src/DataModem/V25/V25Generator.h"

#include "softmodem/src/Main/Context/SoftModemContext.h"
#include "softmodem/src/Util/Math/ModemNumbers.h"

using namespace softmodem_block;

const int16_t v25::kAnswerToneTable[kTableLength] = {
    9830, -2543, -8512, 6950,  4915,  -9493, 0,     9494,  -4913, -6949, 8513,  2544,
    -9829, 2544, 8513,  -6949, -4914, 9494,  0,     -9493, 4914,  6950,  -8512, -2543};

namespace {
// The table restarts at index 0 on each call, so an n that is no multiple of 24 would break the
// phase.
void CopyTone(uint32_t n, bool inverted, int16_t* out) {
  for (uint32_t i = 0; i < n; ++i) {
    int16_t v = v25::kAnswerToneTable[i % v25::kTableLength];
    out[i] = inverted ? modem_arithmetic::Low16(-int32_t(v)) : v;
  }
}
}  // namespace

void V25GeneratorInit() {
  SetHalf(kV25Count, 0);
  SetByte(kV25Inverted, 0);
}

void V25Generator(uint32_t n, int16_t* out) {
  CopyTone(n, Byte(kV25Inverted) != 0, out);
  uint32_t count = Half(kV25Count) + n;
  // This block is already written, so the flip shows from the next one.
  if (count >= v25::kReversalSamples) {
    count = 0;
    SetByte(kV25Inverted, Byte(kV25Inverted) ^ 1);
  }
  SetHalf(kV25Count, uint16_t(count));
}

void V25FaxGenerator(uint32_t n, int16_t* out) { CopyTone(n, false, out); }
