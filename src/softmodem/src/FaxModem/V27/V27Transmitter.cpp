/*
 * The control counts symbols, steps through the training segments and answers how many bytes a
 * pass needs. The data source supplies page bytes or an idle pattern, the encoder scrambles them
 * where the mode asks for it and turns them into phases and points, and the modulator shapes the
 * points onto the carrier. The control and the encoder each keep a bits-per-symbol value, and the
 * two must agree. Points reach the modulator through a buffer in the block, where space is
 * reserved first and filled afterwards.
 */
#include "softmodem/src/FaxModem/V27/V27Transmitter.h"

#include "softmodem/src/FaxModem/V27/V27DataPump.h"
#include "softmodem/src/FaxModem/V27/V27Scrambler.h"
#include "softmodem/src/FaxModem/V27/V27Tables.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;
using namespace v27;
using modem_arithmetic::Low16;
using modem_arithmetic::Wrap32;

namespace {
using Byte2SymbolRoutine = uint32_t(uint32_t n, uint32_t b, const uint8_t* in, uint16_t* out);
using MapRoutine = void(uint32_t n, const uint16_t* idx, const ComplexByte* table, ComplexShort* out);
using ScramblerRoutine = void(uint32_t n, uint8_t* bytes, uint32_t state);
using DataHandler = int32_t(int32_t count, uint8_t* bytes);

constexpr uint32_t kMaxBytes = 3;
// Three bytes sent as dibits make twelve symbols.
constexpr uint32_t kMaxSymbols = 12;
constexpr uint32_t kWindow = v27_tables::kShapingTaps;

bool Is4800(uint32_t dataRates) { return (dataRates & kRate4800) != 0; }

ComplexShort LoadComplex(uint32_t offset) { return {int16_t(Half(offset)), int16_t(Half(offset + 2))}; }
void StoreComplex(uint32_t offset, ComplexShort v) {
  SetHalf(offset, uint16_t(v.x));
  SetHalf(offset + 2, uint16_t(v.y));
}

uint32_t Count() { return Word(kV27TxSymbolCount); }
void Enter(Slot state, uint32_t mode) {
  SetWord(kV27TxSymbolCount, 0);
  SetWord(kV27TxState, SlotWord(state));
  CallSlot<void(uint32_t)>(Slot::V27DataPumpSetTxMode, mode);
}
}  // namespace

void V27ControlXmtInit(const uint8_t* capabilities) {
  uint32_t rates = softmodem_record::Word(capabilities, 1);
  uint32_t features = softmodem_record::Word(capabilities, 2);
  bool fast = Is4800(rates);
  SetWord(kV27TxDataRates, rates);
  SetWord(kV27TxSymbolCount, 0);
  // At 1600 and 1200 symbols a second both lengths last 200 ms, and those of segment 2 last 20 ms.
  SetWord(kV27Segment1Length, fast ? 320 : 240);
  SetWord(kV27Segment2Length, fast ? 32 : 24);
  SetByte(kV27TxBitsPerSymbol, 3);
  bool protect = (features & kFeatureEchoProtection) != 0;
  SetWord(kV27TxState, SlotWord(protect ? Slot::V27TxStartSegment1State : Slot::V27TxStartSegment3aState));
  CallSlot<void(uint32_t)>(Slot::V27DataPumpSetTxMode, protect ? kTxCarrier : kTxReversals);
}

uint32_t V27ControlXmt(uint32_t n) {
  SetWord(kV27TxSymbolCount, Count() + n);
  CallRoutine<void()>(Word(kV27TxState));
  // Computed after the state has run, so a new symbol width applies at once: 8 symbols take 3
  // bytes at three bits and 2 bytes at two.
  return (n * Byte(kV27TxBitsPerSymbol)) >> 3;
}

void V27TxStartSegment1State() {
  // Drops the first call's addition, since nothing of the segment has been sent yet. With 8
  // symbols a pass, a segment of 320 symbols then ends at the call that follows 40 passes.
  SetWord(kV27TxSymbolCount, 0);
  SetWord(kV27TxState, SlotWord(Slot::V27TxSegment1State));
}

void V27TxSegment1State() {
  if (Count() >= Word(kV27Segment1Length)) Enter(Slot::V27TxSegment2State, kTxSilence);
}

void V27TxSegment2State() {
  if (Count() >= Word(kV27Segment2Length)) Enter(Slot::V27TxSegment3aState, kTxReversals);
}

void V27TxStartSegment3aState() {
  SetWord(kV27TxSymbolCount, 0);
  SetWord(kV27TxState, SlotWord(Slot::V27TxSegment3aState));
}

void V27TxSegment3aState() {
  if (Count() >= kReversalsLength) Enter(Slot::V27TxSegment3bState, kTxReversalsEnd);
}

void V27TxSegment3bState() {
  if (Count() >= kReversalsEndLength) Enter(Slot::V27TxSegment4State, kTxConditioning);
}

void V27TxSegment4State() {
  if (Count() < kConditioningLength) return;
  Enter(Slot::V27TxSegment5State, kTxScrambledOnes);
  // From segment 5 on the lower rate sends dibits; V27EncoderSetMode makes the same switch for the
  // encoder.
  SetByte(kV27TxBitsPerSymbol, Is4800(Word(kV27TxDataRates)) ? 3 : 2);
}

void V27TxSegment5State() {
  if (Count() < kScrambledOnesLength) return;
  Enter(Slot::V27TxDataState, kTxData);
  CallSlot<void(int32_t)>(Slot::V27DataPumpReportStatus, softmodem_status::kTransmitterInData);
}

void V27TxDataState() {}

void V27TxDataInit(uint32_t, uint32_t handler) {
  for (uint32_t i = 0; i < kMaxBytes; ++i) SetByte(kV27TxBuffer + i, 0);
  SetWord(kV27TxDataHandler, handler);
  SetByte(kV27TxDataIdle, 1);
  SetByte(kV27TxIdleMode, kTxSilence);
}

void V27TxDataSetMode(uint32_t mode) {
  SetByte(kV27TxDataIdle, mode == kTxData ? 0 : 1);
  // Data mode leaves the idle mode alone. A mode beyond the table becomes silence, which keeps the
  // index within the six patterns.
  if (mode != kTxData) SetByte(kV27TxIdleMode, uint8_t(mode <= kTxScrambledOnes ? mode : kTxSilence));
}

uint8_t* V27TxData(uint32_t n) {
  uint8_t* buffer = Bytes(kV27TxBuffer);
  if (n > kMaxBytes) n = kMaxBytes;
  if (Byte(kV27TxDataIdle) != 0) {
    const uint8_t* pattern = v27_tables::kIdlePatterns[Byte(kV27TxIdleMode)];
    // The pattern starts afresh in each call, so its eight tribits stay in step over calls of
    // three bytes.
    for (uint32_t i = 0; i < n; ++i) buffer[i] = pattern[i];
    return buffer;
  }
  // A negative answer counts as nothing given.
  int32_t given = CallRoutine<DataHandler>(Word(kV27TxDataHandler), int32_t(n), buffer);
  // What the handler did not give goes out as ones, never as a repeat of
  // an earlier page byte.
  for (uint32_t i = given < 0 ? 0 : uint32_t(given); i < n; ++i) buffer[i] = 0xFF;
  return buffer;
}

// Only the rate and the phase: the control has set the mode before.
void V27EncoderInit(uint32_t dataRates) {
  SetByte(kV27Enc4800, Is4800(dataRates) ? 1 : 0);
  SetByte(kV27EncPhase, 0);
}

void V27EncoderSetMode(uint32_t mode) {
  bool silent = mode == kTxSilence || mode > kTxData;
  bool scrambled = mode >= kTxConditioning && mode <= kTxData;
  SetByte(kV27EncSilent, silent ? 1 : 0);
  SetByte(kV27Scrambling, scrambled ? 1 : 0);
  SetByte(kV27Segment4Coding, mode == kTxConditioning ? 1 : 0);
  // The rate matters only in the last two modes, so the carrier or reversals mode set at the start
  // does not depend on it.
  bool dibits = (mode == kTxScrambledOnes || mode == kTxData) && Byte(kV27Enc4800) == 0;
  SetByte(kV27EncBitsPerSymbol, dibits ? 2 : 3);
  // The scrambler restarts only for segment 4 and then runs on unbroken through the ones and the
  // data.
  if (mode == kTxConditioning) CallSlot<void(uint32_t)>(Slot::V27ScramblerInit, kV27TxScrambler);
}

uint32_t V27Encoder(uint32_t n, uint8_t* bytes, uint32_t out) {
  if (n == 0) return 0;
  if (n > kMaxBytes) n = kMaxBytes;
  if (Byte(kV27Scrambling) != 0) CallSlot<ScramblerRoutine>(Slot::V27Scrambler, n, bytes, kV27TxScrambler);
  // Two readable bytes behind the line bytes for the unpacking.
  uint8_t line[kMaxBytes + 2] = {};
  for (uint32_t i = 0; i < n; ++i) line[i] = bytes[i];
  uint16_t symbols[kMaxSymbols];
  uint32_t k = CallSlot<Byte2SymbolRoutine>(Slot::BlockByte2Symbol, n, uint32_t(Byte(kV27EncBitsPerSymbol)),
                                            static_cast<const uint8_t*>(line), static_cast<uint16_t*>(symbols));
  const uint8_t* change = Byte(kV27Enc4800) != 0 ? v27_tables::kPhaseChange4800 : v27_tables::kPhaseChange2400;
  uint32_t phase = Byte(kV27EncPhase);
  bool segment4 = Byte(kV27Segment4Coding) != 0;
  for (uint32_t i = 0; i < k; ++i) {
    uint32_t v = symbols[i] & 7;
    // Segment 4 sends only 0 or 180 degrees, by the tribit's first bit.
    if (segment4) v = (v & 1) != 0 ? 7 : 4;
    // The change adds to the last phase sent, which is kept between calls: phase 5 and a change of
    // 6 give phase 3.
    phase = (phase + change[v]) & 7;
    symbols[i] = uint16_t(phase);
  }
  SetByte(kV27EncPhase, uint8_t(phase));
  ComplexShort points[kMaxSymbols];
  // Silence only swaps the table of points; the phase keeps turning underneath.
  CallSlot<MapRoutine>(Slot::BlockMapShort2Complex, k, static_cast<const uint16_t*>(symbols),
                       Byte(kV27EncSilent) != 0 ? v27_tables::kSilentPoints : v27_tables::kTxPoints,
                       static_cast<ComplexShort*>(points));
  for (uint32_t i = 0; i < k; ++i) StoreComplex(out + 4 * i, points[i]);
  return k;
}

void V27ModulatorInit(uint32_t dataRates) {
  for (uint32_t i = 0; i < kV27SymbolBufferEntries; ++i) StoreComplex(kV27SymbolBuffer + 4 * i, {0, 0});
  // Eight zero points give the filter a full window before the first symbol arrives.
  SetWord(kV27WritePosition, kWindow);
  SetWord(kV27FilterPhase, 0);
  // A symbol spans 18 filter phases: steps of 4 make 4.5 samples a symbol, steps of 3 make 6.
  SetWord(kV27PhaseIncrement, Is4800(dataRates) ? 4 : 3);
}

uint32_t V27ModulatorInputPtr(uint32_t n) {
  uint32_t position = Word(kV27WritePosition);
  // Testing the position first keeps the subtraction from wrapping. An answer of 0 means no room,
  // with nothing reserved.
  if (position > kV27SymbolBufferEntries || n > kV27SymbolBufferEntries - position) return 0;
  // The points count as written from here on, so the caller must store all n at the returned block
  // offset before the modulator runs.
  SetWord(kV27WritePosition, position + n);
  return kV27SymbolBuffer + 4 * position;
}

void V27Modulator(uint32_t n, int16_t* out) {
  ComplexShort points[kV27SymbolBufferEntries];
  uint32_t written = Word(kV27WritePosition);
  if (written > kV27SymbolBufferEntries) written = kV27SymbolBufferEntries;
  for (uint32_t i = 0; i < written; ++i) points[i] = LoadComplex(kV27SymbolBuffer + 4 * i);
  uint32_t phase = Word(kV27FilterPhase);
  uint32_t step = Word(kV27PhaseIncrement);
  uint32_t r = 0;
  for (uint32_t j = 0; j < n; ++j) {
    // The window never reaches past what was written: the caller keeps the
    // buffer filled eight points ahead.
    if (r + kWindow > written) {
      // A starved sample is zero and leaves the filter phase where it was.
      out[j] = 0;
      continue;
    }
    const int16_t* h = v27_tables::gV27ModulatorCoeff[phase];
    // At a quarter of the sample rate either the cosine or the sine is zero at each sample, so
    // only one part needs filtering. Since j starts at 0 in each call, n must be a multiple of
    // four for the carrier to run on evenly between calls.
    bool inPhase = (j & 1) == 0;
    int32_t sum = 0;
    for (uint32_t k = 0; k < kWindow; ++k) {
      int32_t c = inPhase ? points[r + k].x : points[r + k].y;
      sum = Wrap32(int64_t(sum) + int32_t(h[k]) * c);
    }
    // cos, sin at a quarter of the sample rate: I, -Q, -I, Q.
    uint32_t quarter = j & 3;
    if (quarter == 1 || quarter == 2) sum = Wrap32(-int64_t(sum));
    // The taps carry about 2^14 for unity, so a point of 79 comes out near 79 * 128 = 10112.
    out[j] = Low16(sum >> 7);
    phase += step;
    if (phase >= v27_tables::kShapingPhases) {
      // From phase 16 a step of 4 reaches 20, which is phase 2 with the window one symbol further
      // on.
      phase -= v27_tables::kShapingPhases;
      ++r;
    }
  }
  SetWord(kV27FilterPhase, phase);
  if (r > written) r = written;
  // Points still needed move to the front and form the start of the next call's window.
  for (uint32_t i = r; i < written; ++i) StoreComplex(kV27SymbolBuffer + 4 * (i - r), points[i]);
  SetWord(kV27WritePosition, written - r);
}
