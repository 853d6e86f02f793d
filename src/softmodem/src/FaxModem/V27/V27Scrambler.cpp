#include "softmodem/src/FaxModem/V27/V27Scrambler.h"

#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;

namespace {
using DetectorRoutine = uint8_t(uint32_t form, uint8_t lineByte, uint16_t previous, int32_t* count);

// After this many line bits in a row that each repeat one of the bits 8, 9
// or 12 before them, the next bit is inverted.
constexpr int32_t kRepeatLimit = 33;

uint32_t Bit(uint32_t value, uint32_t i) { return (value >> i) & 1; }
}  // namespace

void V27ScramblerInit(uint32_t state) {
  SetHalf(state + kV27ScramblerRegister, v27::kScramblerReset);
  SetWord(state + kV27ScramblerCount, 0);
}

void V27Scrambler(uint32_t n, uint8_t* bytes, uint32_t state) {
  uint32_t r = Half(state + kV27ScramblerRegister);
  int32_t count = SignedWord(state + kV27ScramblerCount);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t w = (bytes[i] ^ (r >> 10) ^ (r >> 9)) & 0xFF;
    uint32_t out = (w ^ (w << 6) ^ (w << 7)) & 0xFF;
    out ^= CallSlot<DetectorRoutine>(Slot::RepeatPatternDetector, v27::kGuardTransmit, uint8_t(out), uint16_t(r),
                                     &count);
    r = ((r >> 8) | (out << 8)) & 0xFFFF;
    bytes[i] = uint8_t(out);
  }
  SetHalf(state + kV27ScramblerRegister, uint16_t(r));
  SetWord(state + kV27ScramblerCount, uint32_t(count));
}

uint8_t RepeatPatternDetector(uint32_t form, uint8_t lineByte, uint16_t previous, int32_t* count) {
  uint32_t mask = 0;
  int32_t c = *count;
  for (uint32_t i = 0; i < 8; ++i) {
    if (c == kRepeatLimit) {
      // The transmitter inverts the scrambler's input bit, which turns the
      // line bits i, i + 6 and i + 7 of this byte; the receiver undoes it
      // on its output bit alone.
      mask ^= form == v27::kGuardTransmit ? (0xC1u << i) & 0xFF : 1u << i;
      c = -1;
    }
    uint32_t b = Bit(form == v27::kGuardTransmit ? lineByte ^ mask : lineByte, i);
    bool repeats = b == Bit(previous, 8 + i) || b == Bit(previous, 7 + i) || b == Bit(previous, 4 + i);
    c = repeats ? c + 1 : 0;
  }
  *count = c;
  return uint8_t(mask);
}

void V27DescramblerInit() {
  SetHalf(kV27Descrambler + kV27ScramblerRegister, 0);
  SetWord(kV27Descrambler + kV27ScramblerCount, 0);
}

void V27Descrambler(uint32_t n, uint8_t* bytes) {
  uint32_t r = Half(kV27Descrambler + kV27ScramblerRegister);
  int32_t count = SignedWord(kV27Descrambler + kV27ScramblerCount);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t line = bytes[i];
    uint32_t next = ((line << 8) | (r >> 8)) & 0xFFFF;
    uint8_t mask = CallSlot<DetectorRoutine>(Slot::RepeatPatternDetector, v27::kGuardReceive, uint8_t(line),
                                             uint16_t(r), &count);
    bytes[i] = uint8_t(((line ^ (next >> 1) ^ (next >> 2)) & 0xFF) ^ mask);
    r = next;
  }
  SetHalf(kV27Descrambler + kV27ScramblerRegister, uint16_t(r));
  SetWord(kV27Descrambler + kV27ScramblerCount, uint32_t(count));
}
