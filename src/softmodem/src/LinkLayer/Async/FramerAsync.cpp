/*
 * Turns characters into a start-stop bit stream and back, lowest bit first, with a data handler at
 * the character side of each direction. Each direction keeps its unused bits and their count in
 * the shared block, so a character may straddle calls. FramerAsyncInit has to run first, as it
 * sets the frame layout and empties both stores.
 */
#include "softmodem/src/LinkLayer/Async/FramerAsync.h"

#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;

namespace {
constexpr uint8_t kParityNone = 0, kParityOdd = 1, kParityEven = 2;
constexpr int32_t kTxBatch = 16;
constexpr int32_t kRxBatch = 20;

// Shifting a 32-bit value by 32 is undefined, so full width is a case of its own.
uint32_t LowBits(uint32_t count) { return count >= 32 ? 0xFFFFFFFF : (1u << count) - 1; }

uint32_t DataBits() { return Byte(kAsyncDataBits); }
uint32_t StopBits() { return Byte(kAsyncStopBits); }
uint32_t FrameBits() { return Byte(kAsyncFrameBits); }

// One character of the byte, its start bit first.
uint32_t Character(uint8_t byte) {
  uint32_t d = DataBits(), data = byte & LowBits(d);
  // The ones above the data become the stop bits, and the later shift puts a 0 start bit below.
  // With 8 data bits, no parity and one stop bit, 0x41 becomes 0x282.
  uint32_t character = ~LowBits(d) | data;
  uint8_t parity = Byte(kAsyncParity);
  if (parity != kParityNone) {
    uint32_t ones = 0;
    for (uint32_t bits = data; bits; bits &= bits - 1) ++ones;
    uint32_t bit = (ones & 1) ^ (parity == kParityOdd ? 1 : 0);
    character = (character & ~(1u << d)) | bit << d;
  }
  return (character << 1) & LowBits(FrameBits());
}
}  // namespace

int32_t FramerAsyncInit(uint32_t setup, uint32_t rxDataHandler, uint32_t txDataHandler) {
  // A setup of 3 means 8 data bits, no parity and one stop bit, a frame of 10 bits.
  uint32_t d = (setup & 3) + 5, s = ((setup >> 4) & 3) + 1;
  uint32_t parityCode = (setup >> 2) & 3;
  uint8_t parity = parityCode == 1 ? kParityOdd : parityCode == 2 ? kParityEven : kParityNone;
  SetWord(kAsyncRxData, rxDataHandler);
  SetWord(kAsyncTxData, txDataHandler);
  SetByte(kAsyncDataBits, uint8_t(d));
  SetByte(kAsyncStopBits, uint8_t(s));
  SetByte(kAsyncParity, parity);
  SetByte(kAsyncFrameBits, uint8_t(d + s + 1 + (parity != kParityNone ? 1 : 0)));
  SetWord(kAsyncTxBits, 0);
  SetWord(kAsyncTxCount, 0);
  SetWord(kAsyncRxBits, 0);
  SetWord(kAsyncRxCount, 0);
  return 1;
}

int32_t FramerAsyncTx(int32_t n, uint8_t* bytes) {
  if (n <= 0) return 0;
  uint32_t bits = Word(kAsyncTxBits), count = Word(kAsyncTxCount), f = FrameBits();
  // The characters that start within these n bytes.
  int32_t room = 8 * n - int32_t(count) - 1;
  // For 2 bytes, nothing held and 10-bit frames this is 15 / 10 + 1 = 2 characters, starting at
  // bits 0 and 10.
  int32_t wanted = room > 0 ? room / int32_t(f) + 1 : 0;
  if (wanted > kTxBatch) wanted = kTxBatch;
  uint8_t data[kTxBatch];
  int32_t given = wanted > 0 ? CallRoutine<DataHandler>(Word(kAsyncTxData), wanted, data) : 0;
  if (given < 0) given = 0;
  if (given > wanted) given = wanted;
  int32_t next = 0;
  for (int32_t i = 0; i < n; ++i) {
    while (count < 8 && next < given) {
      bits |= Character(data[next++]) << count;
      count += f;
    }
    if (count < 8) {
      bits |= 0xFFu << count;  // marks between characters
      count = 8;
    }
    bytes[i] = uint8_t(bits);
    bits >>= 8;
    count -= 8;
  }
  SetWord(kAsyncTxBits, bits);
  SetWord(kAsyncTxCount, count);
  return n;
}

int32_t FramerAsyncRx(int32_t n, uint8_t* bytes) {
  uint32_t bits = Word(kAsyncRxBits), count = Word(kAsyncRxCount);
  uint32_t d = DataBits(), s = StopBits(), f = FrameBits();
  // Once a character's f bits are taken, at least s + 1 remain, enough for the stop bit check
  // below.
  uint32_t window = f + s + 1;
  uint32_t stopsThenStart = LowBits(s);  // s ones, then the start bit 0
  uint8_t received[kRxBatch];
  int32_t held = 0;
  for (int32_t i = 0; i < n; ++i) {
    bits |= uint32_t(bytes[i]) << count;
    count += 8;
    while (count >= window) {
      if ((bits & LowBits(s + 1)) != stopsThenStart) {
        bits >>= 1;  // hunting for a start bit after a stop
        --count;
        continue;
      }
      received[held++] = uint8_t((bits >> (s + 1)) & LowBits(d));
      if (held == kRxBatch) {
        CallRoutine<DataHandler>(Word(kAsyncRxData), held, received);
        held = 0;
      }
      // Taking f bits leaves this frame's own stop bits in front, to serve as the stops before the
      // next start bit.
      bits >>= f;
      count -= f;
      // One stop bit short before the next start bit: put a mark back.
      if ((bits & LowBits(s)) == LowBits(s - 1)) {
        bits = bits << 1 | 1;
        ++count;
      }
    }
  }
  if (held > 0) CallRoutine<DataHandler>(Word(kAsyncRxData), held, received);
  SetWord(kAsyncRxBits, bits);
  SetWord(kAsyncRxCount, count);
  return n;
}
