/*
 * Makes line samples from bytes in three stages whose state lives in the block and carries over
 * from call to call. The encoder and the modulator reach their scrambler, mapper and shaper
 * through routine words, so the init and rate routines must have run first. Symbols pass between
 * the two in the delay line: the encoder's output belongs at V22ModulatorInputPtr, behind four
 * entries of history. The modulator then needs the encoder's symbol count, as it moves the line on
 * by that many.
 */
#include "softmodem/src/DataModem/V22/V22Transmitter.h"

#include "softmodem/src/DataModem/V22/V22OnesRun.h"
#include "softmodem/src/DataModem/V22/V22Tables.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Util/Math/ModemNumbers.h"

using namespace softmodem_block;
using modem_arithmetic::Low16;
using modem_arithmetic::Wrap32;

namespace {
using ScrambleRoutine = void(uint32_t m, const uint8_t* in, uint8_t* out);
using MapRoutine = void(uint32_t n, const uint16_t* symbols, uint32_t out);
using ShapeRoutine = uint32_t(uint32_t n, uint32_t delayLine, int16_t* out);
using Byte2SymbolRoutine = uint32_t(uint32_t n, uint32_t b, const uint8_t* in, uint16_t* out);

constexpr uint32_t kMaxBytes = 2;
constexpr uint32_t kMaxSymbols = 8;
constexpr uint32_t kHistory = 4;  // delay-line entries kept from the last block

ComplexShort LoadComplex(uint32_t offset) { return {int16_t(Half(offset)), int16_t(Half(offset + 2))}; }
void StoreComplex(uint32_t offset, ComplexShort v) {
  SetHalf(offset, uint16_t(v.x));
  SetHalf(offset + 2, uint16_t(v.y));
}

// Leans on the numeric order of the rate codes: 3 to 6 are scrambled, while codes 1 and 2 go out
// as they are.
bool Scrambled(uint32_t code) { return code >= v22::kRateSb1At1200 && code <= v22::kRateData2400; }
}  // namespace

void V22TxDataInit() {
  SetByte(kV22TxBuffer, 0);
  SetByte(kV22TxBuffer + 1, 0);
  SetByte(kV22TxDataIdle, 1);
}

void V22TxDataSetExternalHandler(uint32_t handler) { SetWord(kV22TxDataHandler, handler); }

void V22TxDataSetRate(uint32_t code) {
  // 0x33 alternates the dibits 11 and 00 from whichever end it is read; 0xFF is steady ones.
  uint8_t fill = code == v22::kRateS1 ? 0x33 : 0xFF;
  SetByte(kV22TxBuffer, fill);
  SetByte(kV22TxBuffer + 1, fill);
  SetByte(kV22TxDataIdle, code == v22::kRateData1200 || code == v22::kRateData2400 ? 0 : 1);
}

uint8_t* V22TxData(uint32_t m) {
  uint8_t* buffer = Bytes(kV22TxBuffer);
  if (m > kMaxBytes) m = kMaxBytes;
  if (Byte(kV22TxDataIdle) == 0) {
    // A negative answer counts as none: with m = 2, an answer of 1 leaves only buffer[1] to fill,
    // and -1 leaves both.
    int32_t given = CallRoutine<DataHandler>(Word(kV22TxDataHandler), int32_t(m), buffer);
    // Bytes the handler did not give go out as ones, never as a repeat of
    // the last block's.
    for (uint32_t i = given < 0 ? 0 : uint32_t(given); i < m; ++i) buffer[i] = 0xFF;
  }
  return buffer;
}

void V22EncoderInit() {
  SetWord(kV22ScramblerState, 0);
  StoreV22OnesRun(kV22TxOnesRunBytes, {0, 0, 0});
  SetByte(kV22TxQuadrant, 0);
  SetByte(kV22TxBitsPerSymbol, 2);
  SetWord(kV22TxScrambling, SlotWord(Slot::IdleScrambler));
  SetWord(kV22TxMapping, SlotWord(Slot::IdleDataToConstellation));
}

void V22EncoderSetRate(uint32_t code) {
  if (code != v22::kRateUsb1 && code != v22::kRateS1 && !Scrambled(code)) {
    V22EncoderInit();
    return;
  }
  // Only this code restarts the scrambler. The other scrambled codes keep its state, so the bit
  // sequence runs on unbroken through a change between them.
  if (code == v22::kRateSb1At1200) {
    SetWord(kV22ScramblerState, 0);
    StoreV22OnesRun(kV22TxOnesRunBytes, {0, 0, 0});
  }
  bool quadbits = code == v22::kRateSb1At2400 || code == v22::kRateData2400;
  SetByte(kV22TxBitsPerSymbol, quadbits ? 4 : 2);
  SetWord(kV22TxScrambling, SlotWord(Scrambled(code) ? Slot::V22bisScrambler : Slot::IdleScrambler));
  SetWord(kV22TxMapping, SlotWord(Slot::V22bisDataToConstellation));
}

uint32_t V22Encoder(uint32_t m, const uint8_t* bytes, uint32_t out) {
  if (m == 0) return 0;
  if (m > kMaxBytes) m = kMaxBytes;
  // Two bytes of look-ahead behind the line bytes for the unpacking.
  uint8_t line[kMaxBytes + 2] = {};
  CallRoutine<ScrambleRoutine>(Word(kV22TxScrambling), m, bytes, static_cast<uint8_t*>(line));
  uint16_t symbols[kMaxSymbols];
  uint32_t n = CallSlot<Byte2SymbolRoutine>(Slot::BlockByte2Symbol, m, uint32_t(Byte(kV22TxBitsPerSymbol)),
                                            static_cast<const uint8_t*>(line), static_cast<uint16_t*>(symbols));
  CallRoutine<MapRoutine>(Word(kV22TxMapping), n, static_cast<const uint16_t*>(symbols), out);
  return n;
}

void V22bisScrambler(uint32_t m, const uint8_t* in, uint8_t* out) {
  uint32_t state = Word(kV22ScramblerState);
  V22OnesRun run = LoadV22OnesRun(kV22TxOnesRunBytes);
  for (uint32_t i = 0; i < m; ++i) {
    // Each output bit is the input XORed with the output bits 14 and 17 places before it. The
    // newest bit sits at 31, so for bit 0 those are state bits 18 and 15. Both delays exceed a
    // byte, which lets eight bits be done at once.
    uint8_t y = uint8_t(in[i] ^ (state >> 18) ^ (state >> 15));
    y = uint8_t(y ^ V22OnesRunStep(run, y, false));
    state = (state >> 8) + (uint32_t(y) << 24);
    out[i] = y;
  }
  SetWord(kV22ScramblerState, state);
  StoreV22OnesRun(kV22TxOnesRunBytes, run);
}

void IdleScrambler(uint32_t m, const uint8_t* in, uint8_t* out) {
  for (uint32_t i = 0; i < m; ++i) out[i] = in[i];
}

void V22bisDataToConstellation(uint32_t n, const uint16_t* symbols, uint32_t out) {
  bool quadbits = Byte(kV22TxBitsPerSymbol) == 4;
  uint8_t q = Byte(kV22TxQuadrant) & 3;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t v = symbols[i] & 3;
    // The low dibit turns the quadrant, the upper one picks the point inside it. With two bits a
    // symbol the point is fixed at 2.
    uint32_t w = quadbits ? (symbols[i] >> 2) & 3 : 2;
    // The turn adds to the last symbol's quadrant, modulo 4: from quadrant 3 a step of 2 leads to
    // (3 + 2) & 3 = 1.
    q = uint8_t((q + v22_tables::kPhaseStep[v]) & 3);
    StoreComplex(out + 4 * i, v22_tables::kTxPoints[q][w]);
  }
  SetByte(kV22TxQuadrant, q);
}

void IdleDataToConstellation(uint32_t n, const uint16_t*, uint32_t out) {
  for (uint32_t i = 0; i < n; ++i) StoreComplex(out + 4 * i, {0, 0});
}

void V22ModulatorInit(uint32_t answering) {
  // 16384 is 1.0 in Q14, so the phasor starts at angle 0 and the unit step leaves it there. The
  // guard tone is switched off below, so enabling it has to come after this call.
  StoreComplex(kV22GuardPhasor, {16384, 0});
  StoreComplex(kV22GuardStep, {16384, 0});
  SetHalf(kV22GuardAmplitude, 0);
  SetByte(kV22GuardOn, 0);
  SetByte(kV22TxSilent, 0);
  for (uint32_t i = 0; i < kMaxSymbols; ++i) StoreComplex(kV22TxDelayLine + 4 * i, {0, 0});
  // The answering modem sends in the high channel.
  SetWord(kV22TxShaping, SlotWord(answering != 0 ? Slot::V22ModulatorHighFcFIR : Slot::V22ModulatorLowFcFIR));
}

void V22ModulatorEnableGuardTone1800Hz() {
  StoreComplex(kV22GuardStep, v22_tables::kGuard1800Step);
  SetHalf(kV22GuardAmplitude, v22_tables::kGuard1800Amplitude);
  SetByte(kV22GuardOn, 1);
}

void V22ModulatorEnableGuardTone550Hz() {
  StoreComplex(kV22GuardStep, v22_tables::kGuard550Step);
  SetHalf(kV22GuardAmplitude, v22_tables::kGuard550Amplitude);
  SetByte(kV22GuardOn, 1);
}

// Silence here holds back the guard tone only; the shaping still runs on whatever the delay line
// holds.
void V22ModulatorSetRate(uint32_t code) { SetByte(kV22TxSilent, code == v22::kRateSilence ? 1 : 0); }

uint32_t V22ModulatorInputPtr() { return kV22TxDelayLine + 4 * kHistory; }

uint32_t V22Modulator(uint32_t n, int16_t* out) {
  if (n > kHistory) n = kHistory;
  uint32_t count = CallRoutine<ShapeRoutine>(Word(kV22TxShaping), n, uint32_t(kV22TxDelayLine), out);
  if (Byte(kV22GuardOn) == 0 || Byte(kV22TxSilent) != 0) return count;
  ComplexShort p = LoadComplex(kV22GuardPhasor);
  ComplexShort step = LoadComplex(kV22GuardStep);
  int32_t amplitude = Half(kV22GuardAmplitude);
  for (uint32_t i = 0; i < count; ++i) {
    out[i] = Low16(out[i] + ((p.x * amplitude) >> 14));
    int32_t x = Wrap32(int64_t(p.x) * step.x - int64_t(p.y) * step.y + 8192) >> 14;
    int32_t y = Wrap32(int64_t(p.x) * step.y + int64_t(p.y) * step.x + 8192) >> 14;
    p = {Low16(x), Low16(y)};
  }
  // Hold the magnitude near 16384: the rounding of the turns drifts it.
  int32_t e = Wrap32((int64_t(1) << 28) - (int64_t(p.x) * p.x + int64_t(p.y) * p.y));
  // One nudge a call: a short phasor gets 7 more on x, a long one loses 7 on y. From (16380, 0) e
  // is 131056 and x becomes 16387.
  if (e > 0) {
    p.x = Low16(p.x > 0 ? p.x + 7 : p.x - 7);
  } else if (e < 0) {
    if (p.y != 0) p.y = Low16(p.y > 0 ? p.y - 7 : p.y + 7);
  }
  StoreComplex(kV22GuardPhasor, p);
  return count;
}

uint32_t V22ModulatorFIR(uint32_t n, uint32_t delayLine, int16_t* out, uint32_t lowCarrier) {
  if (n > kHistory) n = kHistory;
  ComplexShort x[kMaxSymbols];
  for (uint32_t i = 0; i < kHistory + n; ++i) x[i] = LoadComplex(delayLine + 4 * i);
  const int16_t* c = v22_tables::kShaping.c;
  // The carrier table is walked in a cycle of 6, so 12 samples make two cycles at a step of 1 and
  // four at a step of 2.
  uint32_t advance = lowCarrier != 0 ? 1 : 2;
  for (uint32_t i = 0; i < n; ++i) {
    // Every symbol holds whole carrier cycles: each starts at phase 0.
    uint32_t phase = 0;
    for (uint32_t m = 0; m < v22::kSamplesPerSymbol; ++m) {
      int32_t re = 0, im = 0;
      for (uint32_t j = 0; j < 5; ++j) {
        re = Wrap32(int64_t(re) + int32_t(c[5 * m + j]) * x[i + j].x);
        im = Wrap32(int64_t(im) + int32_t(c[5 * m + j]) * x[i + j].y);
      }
      ComplexShort w = v22_tables::kCarrier[phase];
      // The half turn negates before the shift, which rounds differently from the product: re = 1
      // gives -1 here, where the other branch would give 0.
      int32_t sample = w.x == -16384 && w.y == 0
                           ? (-re) >> 11
                           : Wrap32(int64_t(w.x) * (re >> 11) - int64_t(w.y) * (im >> 11)) >> 14;
      out[v22::kSamplesPerSymbol * i + m] = Low16(sample);
      phase += advance;
      if (phase >= 6) phase -= 6;
    }
  }
  // The newest four entries become the history of the next block; with n = 1, entries 1 to 4 move
  // to 0 to 3.
  for (uint32_t i = 0; i < kHistory; ++i) StoreComplex(delayLine + 4 * i, x[n + i]);
  return v22::kSamplesPerSymbol * n;
}

uint32_t V22ModulatorLowFcFIR(uint32_t n, uint32_t delayLine, int16_t* out) {
  return CallSlot<uint32_t(uint32_t, uint32_t, int16_t*, uint32_t)>(Slot::V22ModulatorFIR, n, delayLine, out, 1u);
}

uint32_t V22ModulatorHighFcFIR(uint32_t n, uint32_t delayLine, int16_t* out) {
  return CallSlot<uint32_t(uint32_t, uint32_t, int16_t*, uint32_t)>(Slot::V22ModulatorFIR, n, delayLine, out, 0u);
}
