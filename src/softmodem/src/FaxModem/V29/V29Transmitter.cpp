/*
 * Produces line samples in two halves that share the block's fields. The control half counts
 * symbols and, when a segment's length is reached, moves kV29TxState on and passes a rate code
 * through SetXmtRate to the data source and the encoder. In the signal half V29TxData supplies
 * bytes, V29Encoder makes complex points of them, and V29Modulator turns each point in its symbol
 * buffer into three samples. V29ControlXmtInit comes first, since it sets the bits a symbol and
 * starts the parts the later calls rely on.
 */
#include "softmodem/src/FaxModem/V29/V29Transmitter.h"

#include "softmodem/src/FaxModem/V29/V29Tables.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;
using namespace v29;
using modem_arithmetic::Low16;
using modem_arithmetic::Wrap32;

namespace {
using Byte2SymbolRoutine = uint32_t(uint32_t n, uint32_t b, const uint8_t* in, uint16_t* out);
using MapRoutine = void(uint32_t n, const uint16_t* idx, const ComplexByte* table, ComplexShort* out);
using ScrambleRoutine = void(uint32_t n, const uint8_t* in, uint8_t* out);
using SymbolRoutine = void(uint32_t k, uint16_t* symbols);
using CarrierRoutine = ComplexShort(uint32_t phaseField);
using DataHandler = int32_t(int32_t count, uint8_t* bytes);

constexpr uint32_t kMaxBytes = 8;
constexpr uint32_t kHistory = 8;
constexpr uint32_t kPhases = 72;
constexpr uint32_t kStep = 17;  // 85 degrees a sample: 1700 Hz

ComplexShort LoadComplex(uint32_t offset) { return {int16_t(Half(offset)), int16_t(Half(offset + 2))}; }
void StoreComplex(uint32_t offset, ComplexShort v) {
  SetHalf(offset, uint16_t(v.x));
  SetHalf(offset + 2, uint16_t(v.y));
}

int32_t Count() { return SignedWord(kV29TxSymbolCount); }
// Zeroes the count rather than carrying an excess over. The segment lengths are all multiples of
// 16 symbols, so full blocks end on them exactly.
void Enter(Slot state, uint32_t code) {
  SetWord(kV29TxSymbolCount, 0);
  SetWord(kV29TxState, SlotWord(state));
  CallSlot<void(uint32_t)>(Slot::SetXmtRate, code);
}
uint32_t Bits() { return Byte(kV29BitsPerSymbol); }
}  // namespace

uint32_t v29::BitsPerSymbol(uint32_t dataRates) {
  // The highest allowed rate wins: 0x180 gives 4, 0x80 gives 3, and neither bit gives 2.
  if ((dataRates & 0x100) != 0) return 4;
  return (dataRates & 0x80) != 0 ? 3 : 2;
}

void V29ControlXmtInit(const uint8_t* capabilities) {
  uint32_t bits = BitsPerSymbol(softmodem_record::Word(capabilities, 1));
  SetByte(kV29BitsPerSymbol, uint8_t(bits));
  CallSlot<void()>(Slot::V29TxDataInit);
  CallSlot<void(uint32_t)>(Slot::V29EncoderInit, bits);
  CallSlot<void()>(Slot::V29ModulatorInit);
  bool tone = (softmodem_record::Word(capabilities, 2) & kFeatureEchoProtection) != 0;
  Enter(tone ? Slot::V29TxEchoSuppressToneState : Slot::V29TxQuietState, tone ? kCarrier : kSilence);
}

// Three samples make a symbol: 48 samples are 16 symbols, so 8, 6 or 4 bytes at 4, 3 or 2 bits.
// Parts of a symbol or byte are dropped.
uint32_t V29ControlXmtBytesNeeded(uint32_t n) { return ((n / 3) * Bits()) >> 3; }

void V29ControlXmt(uint32_t k) {
  SetWord(kV29TxSymbolCount, uint32_t(Count() + int32_t(k)));
  uint32_t state = Word(kV29TxState);
  if (state != 0) CallRoutine<void()>(state);
}

void SetXmtRate(uint32_t code) {
  SetByte(kV29TxRate, uint8_t(code));
  CallSlot<void(uint32_t)>(Slot::V29TxDataSetRate, code);
  CallSlot<void(uint32_t)>(Slot::V29EncoderSetRate, code);
}

void V29TxEchoSuppressToneState() {
  if (Count() >= kToneLength) Enter(Slot::V29TxQuietState, kSilence);
}

void V29TxQuietState() {
  if (Count() >= kQuietLength) Enter(Slot::V29TxAlternationsState, kAlternations);
}

void V29TxAlternationsState() {
  if (Count() >= kAlternationsLength) Enter(Slot::V29TxEqConditioningPatternState, kConditioning);
}

void V29TxEqConditioningPatternState() {
  if (Count() >= kConditioningLength) Enter(Slot::V29TxScrambledBinaryOneState, kScrambledOnes);
}

void V29TxScrambledBinaryOneState() {
  if (Count() < kScrambledOnesLength) return;
  SetWord(kV29TxSymbolCount, 0);
  // State 0 ends the sequence, and data runs on. Scrambler and phase carry over from the ones, as
  // V29EncoderSetRate clears them for kScrambledOnes but not for kData.
  SetWord(kV29TxState, 0);
  CallSlot<void(uint32_t)>(Slot::SetXmtRate, kData);
  CallSlot<void(int32_t)>(Slot::V29DataPumpReportStatus, softmodem_status::kTransmitterInData);
}

void V29TxDataInit() {
  for (uint32_t i = 0; i < kMaxBytes; ++i) SetByte(kV29TxBuffer + i, 0xFF);
  SetByte(kV29TxDataIdle, 1);
  SetWord(kV29TxDataHandler, SlotWord(Slot::Idle));
}

void V29TxDataSetRate(uint32_t code) { SetByte(kV29TxDataIdle, code == kData ? 0 : 1); }

// The result points into the shared buffer, which the next call overwrites. At most 8 bytes are
// prepared, and the handler is asked only in the data rate code.
uint8_t* V29TxData(uint32_t n) {
  uint8_t* buffer = Bytes(kV29TxBuffer);
  if (n > kMaxBytes) n = kMaxBytes;
  if (Byte(kV29TxDataIdle) != 0) {
    for (uint32_t i = 0; i < n; ++i) buffer[i] = 0xFF;
    return buffer;
  }
  int32_t given = CallRoutine<DataHandler>(Word(kV29TxDataHandler), int32_t(n), buffer);
  // What the handler did not give goes out as ones, never as a repeat of
  // an earlier page byte.
  for (uint32_t i = given < 0 ? 0 : uint32_t(given); i < n; ++i) buffer[i] = 0xFF;
  return buffer;
}

void V29EncoderInit(uint32_t bitsPerSymbol) {
  SetByte(kV29BitsPerSymbol, uint8_t(bitsPerSymbol));
  SetByte(kV29Silent, 1);
  SetByte(kV29EncPhase, 0);
  SetByte(kV29Pattern, 0);
  SetWord(kV29Scrambler, 0);
  SetWord(kV29SymbolOperation, SlotWord(Slot::V29EncoderZeroSymbols));
}

void V29EncoderSetRate(uint32_t code) {
  Slot operation = Slot::V29EncoderZeroSymbols;
  if (code == kAlternations) {
    operation = Slot::GenerateAB;
  } else if (code == kConditioning) {
    SetByte(kV29Pattern, 0x2A);
    operation = Slot::V29EncoderGenerateCD;
  } else if (code == kScrambledOnes || code == kData) {
    if (code == kScrambledOnes) {
      SetByte(kV29EncPhase, 0);
      SetWord(kV29Scrambler, 0);
    }
    uint32_t bits = Bits();
    operation = bits == 4   ? Slot::Data2ConstellationFor9600
                : bits == 3 ? Slot::Data2ConstellationFor7200
                            : Slot::Data2ConstellationFor4800;
  }
  SetWord(kV29SymbolOperation, SlotWord(operation));
  // kCarrier also takes the zero operation but is not silent: index 0 then maps to a real point,
  // and a constant point leaves a plain carrier.
  SetByte(kV29Silent, code == kSilence ? 1 : 0);
}

uint32_t V29Encoder(uint32_t n, const uint8_t* bytes, uint32_t out) {
  if (n == 0) return 0;
  if (n > kMaxBytes) n = kMaxBytes;
  // Two readable bytes behind the line bytes for the unpacking.
  uint8_t line[kMaxBytes + 2] = {};
  CallSlot<ScrambleRoutine>(Slot::ScrambleData, n, bytes, static_cast<uint8_t*>(line));
  uint16_t symbols[kSymbolsPerBlock];
  uint32_t k = CallSlot<Byte2SymbolRoutine>(Slot::BlockByte2Symbol, n, Bits(), static_cast<const uint8_t*>(line),
                                            static_cast<uint16_t*>(symbols));
  if (k > kSymbolsPerBlock) k = kSymbolsPerBlock;
  CallRoutine<SymbolRoutine>(Word(kV29SymbolOperation), k, static_cast<uint16_t*>(symbols));
  ComplexShort points[kSymbolsPerBlock];
  const ComplexByte* map = Byte(kV29Silent) != 0 ? v29_tables::kSilentPoints : v29_tables::Points(Bits());
  CallSlot<MapRoutine>(Slot::BlockMapShort2Complex, k, static_cast<const uint16_t*>(symbols), map,
                       static_cast<ComplexShort*>(points));
  for (uint32_t i = 0; i < k; ++i) StoreComplex(out + 4 * i, points[i]);
  return k;
}

// The register holds the last 32 scrambled bits, the newest on top. Shifts of 14 and 9 line up the
// bits sent 18 and 23 places earlier; both lie more than 8 back, so a whole byte is done at once.
// From a zero register, three bytes of 0xFF come out as 0xFF, 0xFF, 0x83.
void ScrambleData(uint32_t n, const uint8_t* in, uint8_t* out) {
  uint32_t r = Word(kV29Scrambler);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t o = (in[i] ^ (r >> 14) ^ (r >> 9)) & 0xFF;
    r = (r >> 8) + (o << 24);
    out[i] = uint8_t(o);
  }
  SetWord(kV29Scrambler, r);
}

// Each call starts at A, so the alternation runs on across calls as long as k is even.
void GenerateAB(uint32_t k, uint16_t* symbols) {
  v29_tables::TrainingPoints t = v29_tables::Training(Bits());
  for (uint32_t i = 0; i < k; ++i) symbols[i] = (i & 1) == 0 ? t.a : t.b;
}

void V29EncoderGenerateCD(uint32_t k, uint16_t* symbols) {
  v29_tables::TrainingPoints t = v29_tables::Training(Bits());
  uint32_t r = Byte(kV29Pattern);
  for (uint32_t i = 0; i < k; ++i) {
    // The low bit picks the point, and its exclusive-or with the next bit enters at the top: 0x2A
    // gives C and becomes 0x55, which gives D and becomes 0x6A.
    uint32_t b = r & 1;
    r = ((r >> 1) + ((b ^ ((r >> 1) & 1)) << 6)) & 0x7F;
    symbols[i] = b != 0 ? t.d : t.c;
  }
  SetByte(kV29Pattern, uint8_t(r));
}

void V29EncoderZeroSymbols(uint32_t k, uint16_t* symbols) {
  for (uint32_t i = 0; i < k; ++i) symbols[i] = 0;
}

// The low bit is the amplitude and the upper three choose a phase change that is added to the
// running phase. From phase 0, the symbol 5 gives change 2 and index 8 + 2 = 10, the point (0,
// 80).
void Data2ConstellationFor9600(uint32_t k, uint16_t* symbols) {
  uint32_t phase = Byte(kV29EncPhase) & 7;
  for (uint32_t i = 0; i < k; ++i) {
    uint32_t q = symbols[i] & 15;
    phase = (phase + v29_tables::kPhaseChange[q >> 1]) & 7;
    symbols[i] = uint16_t(8 * (q & 1) + phase);
  }
  SetByte(kV29EncPhase, uint8_t(phase));
}

void Data2ConstellationFor7200(uint32_t k, uint16_t* symbols) {
  uint32_t phase = Byte(kV29EncPhase) & 7;
  for (uint32_t i = 0; i < k; ++i) {
    phase = (phase + v29_tables::kPhaseChange[symbols[i] & 7]) & 7;
    symbols[i] = uint16_t(phase);
  }
  SetByte(kV29EncPhase, uint8_t(phase));
}

// Works in quarter turns, so the table's eighths are halved: symbols 0 to 3 turn by 0, 3, 1 and 2
// quarters.
void Data2ConstellationFor4800(uint32_t k, uint16_t* symbols) {
  uint32_t phase = Byte(kV29EncPhase) & 3;
  for (uint32_t i = 0; i < k; ++i) {
    phase = (phase + (v29_tables::kPhaseChange[symbols[i] & 7] >> 1)) & 3;
    symbols[i] = uint16_t(phase);
  }
  SetByte(kV29EncPhase, uint8_t(phase));
}

void V29ModulatorInit() {
  for (uint32_t i = 0; i < kV29SymbolBufferEntries; ++i) StoreComplex(kV29SymbolBuffer + 4 * i, {0, 0});
  SetWord(kV29CarrierPhase, 0);
}

uint32_t V29ModulatorInputPtr() { return kV29SymbolBuffer + 4 * kHistory; }

uint32_t V29Modulator(uint32_t k, int16_t* out) {
  if (k > kSymbolsPerBlock) k = kSymbolsPerBlock;
  ComplexShort x[kV29SymbolBufferEntries];
  for (uint32_t i = 0; i < kV29SymbolBufferEntries; ++i) x[i] = LoadComplex(kV29SymbolBuffer + 4 * i);
  uint32_t n = 0;
  for (uint32_t j = 0; j < k; ++j) {
    for (uint32_t p = 0; p < v29_tables::kShapingPhases; ++p) {
      int32_t i = 0, q = 0;
      for (uint32_t t = 0; t < v29_tables::kShapingTaps; ++t) {
        // The window for symbol j covers entries j to j + 7, so it begins in the history, and the
        // last new point is first used in the next call.
        i = Wrap32(int64_t(i) + int32_t(v29_tables::kShaping[p][t]) * x[j + t].x);
        q = Wrap32(int64_t(q) + int32_t(v29_tables::kShaping[p][t]) * x[j + t].y);
      }
      i >>= 6;
      q >>= 6;
      ComplexShort cs = CallSlot<CarrierRoutine>(Slot::V29TablesCarrierValue, uint32_t(kV29CarrierPhase));
      out[n++] = Low16(Wrap32(int64_t(cs.x) * i - int64_t(cs.y) * q) >> 14);
      SetWord(kV29CarrierPhase, Word(kV29CarrierPhase) + kStep);
    }
  }
  // The last 8 points become the next call's history. With k = 2, entries 2 to 9 move down, so
  // short blocks join up too.
  for (uint32_t i = 0; i < kHistory; ++i) StoreComplex(kV29SymbolBuffer + 4 * i, x[k + i]);
  return n;
}

ComplexShort V29TablesCarrierValue(uint32_t phaseField) {
  uint32_t phase = Word(phaseField);
  // A phase of 71 plus a step of 17 is 88, so one subtraction brings it back to 16, which is
  // stored for the next sample.
  if (phase >= kPhases) {
    phase -= kPhases;
    SetWord(phaseField, phase);
  }
  if (phase >= kPhases) phase %= kPhases;
  // The cosine lies a quarter turn, 18 steps, ahead; the highest index is 71 + 18 = 89, the
  // table's last entry.
  return {v29_tables::kCarrier[phase + 18], v29_tables::kCarrier[phase]};
}
