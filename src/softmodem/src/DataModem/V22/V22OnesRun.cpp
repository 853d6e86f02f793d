#include "softmodem/src/DataModem/V22/V22OnesRun.h"

#include "softmodem/src/Main/Context/SoftModemContext.h"

using namespace softmodem_block;

V22OnesRun LoadV22OnesRun(uint32_t offset) { return {Byte(offset), Byte(offset + 1), Byte(offset + 2)}; }

void StoreV22OnesRun(uint32_t offset, const V22OnesRun& run) {
  SetByte(offset, run.runBytes);
  SetByte(offset + 1, run.lastByte);
  SetByte(offset + 2, run.invertMask);
}

namespace {
// The ones at the top of the run's first byte, stopping at a 0 bit or at
// the bit already inverted.
uint32_t TopOnes(const V22OnesRun& run) {
  uint32_t k = 0;
  for (int bit = 7; bit >= 0; --bit) {
    uint8_t mask = uint8_t(1u << bit);
    if ((run.lastByte & mask) == 0 || (run.invertMask & mask) != 0) break;
    ++k;
  }
  return k;
}

void Restart(V22OnesRun& run, uint8_t line, uint8_t invert) {
  run.lastByte = line;
  run.invertMask = invert;
  run.runBytes = 0;
}
}  // namespace

uint8_t V22OnesRunStep(V22OnesRun& run, uint8_t byte, bool lineIsInverted) {
  auto line = [&](uint8_t invert) { return lineIsInverted ? byte : uint8_t(byte ^ invert); };
  if (run.runBytes == 8) {
    Restart(run, line(0x01), 0x01);
    return 0x01;
  }
  if (run.runBytes == 7) {
    // 56 ones in the whole bytes; the run's first byte and this one give
    // the rest.
    uint32_t k = TopOnes(run);
    uint32_t p = 0;
    while (k < 8 && p < 8 && (byte & (1u << p)) != 0) {
      ++k;
      ++p;
    }
    if (k < 8) {
      Restart(run, byte, 0);
      return 0;
    }
    if (p == 8) {
      run.runBytes = 8;
      return 0;
    }
    uint8_t invert = uint8_t(1u << p);
    Restart(run, line(invert), invert);
    return invert;
  }
  if (byte == 0xFF) {
    ++run.runBytes;
  } else {
    Restart(run, byte, 0);
  }
  return 0;
}
