/*
 * Turns outgoing bytes into line samples in three stages. V32TxData supplies bytes from the data
 * handler or a repeating pattern, V32Encoder scrambles, codes and maps them to complex points, and
 * V32ModulatorFIR shapes the points onto the carrier at three samples a symbol. State lives in the
 * shared block, so it carries over from call to call. V32EncoderSetRate stores the routines that
 * V32Encoder calls through, so V32EncoderInit or a rate change has to come before the first
 * encoding.
 */
#include "softmodem/src/DataModem/V32/V32Transmitter.h"

#include "softmodem/src/DataModem/V32/V32Rates.h"
#include "softmodem/src/DataModem/V32/V32Points.h"
#include "softmodem/src/DataModem/V32/V32Tables.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Util/Scrambler/Scrambler.h"

using namespace softmodem_block;
using namespace v32_points;
using modem_arithmetic::Low16;
using modem_arithmetic::Wrap32;

namespace {
using ScrambleRoutine = void(uint32_t n, uint8_t* bytes);
using PolynomialRoutine = void(uint32_t n, uint8_t* bytes, uint32_t stateOffset);
using SymbolRoutine = void(uint32_t n, uint16_t* symbols);
using PointRoutine = void(uint32_t n, uint32_t in, uint32_t out);
using Byte2SymbolRoutine = uint32_t(uint32_t n, uint32_t b, const uint8_t* in, uint16_t* out);
using MapRoutine = void(uint32_t n, const uint16_t* idx, const ComplexByte* table, ComplexShort* out);
using ScaleRoutine = void(uint32_t n, int16_t factor, uint32_t shift, const int16_t* in, int16_t* out);
using PolynomialScrambler = void(uint32_t n, const uint8_t* in, uint8_t* out, uint32_t* state);

constexpr uint32_t kPatternBytes = 16;
constexpr uint32_t kMaxSymbols = 16;
constexpr uint32_t kAnswering = 1;
constexpr uint32_t kPointScale = 0x4924;


// A stage that is switched off holds this routine instead of a null word, so V32Encoder calls its
// stages without testing them.
uint32_t IdleWord() { return SlotWord(Slot::Idle); }

// What each rate switches on: scrambler, differential and trellis coding,
// the warp, and the bits of a symbol.
struct Stages {
  bool scrambled, differential, trellis, nonlinear;
  uint8_t bits;
};
Stages StagesOf(uint32_t rate) {
  switch (rate) {
    case v32::kRateTwoPointTraining:
    case v32::kRateFourPointTraining:
      return {true, false, false, false, 2};
    case v32::kRate4800:
      return {true, true, false, false, 2};
    case v32::kRate9600Uncoded:
      return {true, true, false, false, 4};
    case v32::kRate7200:
    case v32::kRate9600:
    case v32::kRate12000:
    case v32::kRate14400:
      // Relies on the coded rate codes being consecutive: 7200 gives 3 bits, 14400 gives 9 - 6 + 3
      // = 6. The trellis encoder adds one more, so 6 bits index the map of 128 points.
      return {true, true, true, false, uint8_t(rate - v32::kRate7200 + 3)};
    case v32::kRate16800:
    case v32::kRate19200:
      return {true, true, true, true, uint8_t(rate - v32::kRate7200 + 3)};
    default:
      return {false, false, false, false, 2};
  }
}

void Scramble(uint32_t routineOffset, uint32_t stateOffset, uint32_t n, uint8_t* bytes) {
  CallRoutine<PolynomialRoutine>(Word(routineOffset), n, bytes, stateOffset);
}

void ScrambleInPlace(PolynomialScrambler* scrambler, uint32_t n, uint8_t* bytes, uint32_t stateOffset) {
  // The register is worked on in a local copy and written back, so the next block continues the
  // same bit stream.
  uint32_t state = Word(stateOffset);
  scrambler(n, bytes, bytes, &state);
  SetWord(stateOffset, state);
}

void ChooseScrambler(uint32_t routineOffset, uint32_t stateOffset, bool answeringPolynomial) {
  SetWord(routineOffset, SlotWord(answeringPolynomial ? Slot::V32ScramblerAnswering : Slot::V32ScramblerOriginating));
  SetWord(stateOffset, 0);
}
}  // namespace

void V32TxDataInit() {
  for (uint32_t i = 0; i < kPatternBytes; ++i) {
    SetByte(kV32TxPattern + i, 0);
    SetByte(kV32TxWork + i, 0);
  }
  SetByte(kV32TxDataMode, 0);
}

// The low byte goes first: 0x1234 fills the pattern with 34 12 34 12 and so on, eight times over.
void V32TxDataSetPattern(uint32_t word) {
  for (uint32_t i = 0; i < kPatternBytes; i += 2) {
    SetByte(kV32TxPattern + i, uint8_t(word));
    SetByte(kV32TxPattern + i + 1, uint8_t(word >> 8));
  }
}

// Only the last two bytes change. The two before them keep the long pattern, and V32TxData
// restores the tail from there, so the long pattern has to be set first.
void V32TxDataSetShortPattern(uint32_t word) {
  SetByte(kV32TxPattern + kPatternBytes - 2, uint8_t(word));
  SetByte(kV32TxPattern + kPatternBytes - 1, uint8_t(word >> 8));
}

void V32TxDataSetDataMode(uint32_t on) { SetByte(kV32TxDataMode, on != 0 ? 1 : 0); }

uint8_t* V32TxData(uint32_t n) {
  uint8_t* work = Bytes(kV32TxWork);
  // The cap keeps the copy inside the 16-byte work area; the caller is not told of it.
  if (n > kPatternBytes) n = kPatternBytes;
  if (Byte(kV32TxDataMode) != 0) {
    int32_t given = CallRoutine<DataHandler>(Word(kV32TxDataHandler), int32_t(n), work);
    // What the source does not give goes out as ones, never as a repeat of
    // the last block's bytes.
    for (uint32_t i = given < 0 ? 0 : uint32_t(given); i < n; ++i) work[i] = 0xFF;
    return work;
  }
  // The end of the pattern is sent, not its start: n = 6 copies bytes 10 to 15. That puts a short
  // pattern last in the block.
  for (uint32_t i = 0; i < n; ++i) work[i] = Byte(kV32TxPattern + kPatternBytes - n + i);
  // A short pattern goes out once: the pattern takes its place again.
  SetByte(kV32TxPattern + kPatternBytes - 2, Byte(kV32TxPattern + kPatternBytes - 4));
  SetByte(kV32TxPattern + kPatternBytes - 1, Byte(kV32TxPattern + kPatternBytes - 3));
  return work;
}

void V32EncoderInit(uint32_t role) {
  // The role is stored first because V32EncoderReset reads it to choose the local scrambler.
  SetByte(kV32TxRole, role == kAnswering ? 1 : 0);
  V32EncoderSetRate(v32::kRateSilence);
  V32EncoderReset();
}

void V32EncoderReset() {
  CallSlot<void(uint32_t)>(Slot::V32ScramblerLocalInit, uint32_t(Byte(kV32TxRole)));
  CallSlot<void()>(Slot::V32DiffEncoderInit);
  CallSlot<void()>(Slot::V32TrellisEncoderInit);
}

void V32EncoderSetRate(uint32_t rate) {
  Stages s = StagesOf(rate);
  // Training starts from a zero scrambler. Other rate changes leave its state alone, so the stream
  // runs on from training into the rate words and data.
  if (rate == v32::kRateTwoPointTraining) {
    SetWord(kV32LocalScramblerState, 0);
    CallSlot<void()>(Slot::V32DiffEncoderInit);
  }
  SetWord(kV32TxScrambling, s.scrambled ? SlotWord(Slot::V32ScramblerLocal) : IdleWord());
  SetWord(kV32TxDiffEncoding, s.differential ? SlotWord(Slot::V32DiffEncoder) : IdleWord());
  SetWord(kV32TxTrellisEncoding, s.trellis ? SlotWord(Slot::V32TrellisEncoder) : IdleWord());
  SetWord(kV32TxNonlinearEncoding, s.nonlinear ? SlotWord(Slot::V32NonlinearEncoder) : IdleWord());
  SetByte(kV32TxBitsPerSymbol, s.bits);
  // The range is checked before the cast to a byte; a code of 263 would otherwise be stored as 7,
  // the code for 9600.
  SetByte(kV32TxMap, uint8_t(rate > v32::kRate19200 ? v32::kRateSilence : rate));
  CallSlot<void(uint32_t)>(Slot::V32DiffEncoderSetRate, rate);
}

uint32_t V32Encoder(uint32_t n, const uint8_t* bytes, uint32_t out) {
  // The bits bound the block: 3 bits allow 6 bytes, which make 16 symbols, and 8 bits allow 16
  // bytes, the most the line buffer is meant for.
  uint32_t bits = Byte(kV32TxBitsPerSymbol);
  // No more bytes than the modulator's slots take symbols.
  if (n > kMaxSymbols * bits / 8) n = kMaxSymbols * bits / 8;
  if (n == 0) return 0;
  // Two bytes of look-ahead behind the line bytes for the unpacking.
  uint8_t line[kPatternBytes + 2] = {};
  for (uint32_t i = 0; i < n; ++i) line[i] = bytes[i];
  // Scrambling works in place, hence on the copy; the caller's bytes stay as they were.
  CallRoutine<ScrambleRoutine>(Word(kV32TxScrambling), n, static_cast<uint8_t*>(line));
  uint16_t symbols[kMaxSymbols];
  uint32_t k = CallSlot<Byte2SymbolRoutine>(Slot::BlockByte2Symbol, n, bits, static_cast<const uint8_t*>(line),
                                            static_cast<uint16_t*>(symbols));
  // Differential coding has to come first: the trellis encoder takes the coded low two bits as its
  // input and then shifts the symbol up by one.
  CallRoutine<SymbolRoutine>(Word(kV32TxDiffEncoding), k, static_cast<uint16_t*>(symbols));
  CallRoutine<SymbolRoutine>(Word(kV32TxTrellisEncoding), k, static_cast<uint16_t*>(symbols));
  ComplexShort points[kMaxSymbols];
  CallSlot<MapRoutine>(Slot::BlockMapShort2Complex, k, static_cast<const uint16_t*>(symbols),
                       v32_tables::MapOfRate(Byte(kV32TxMap)), static_cast<ComplexShort*>(points));
  int16_t parts[2 * kMaxSymbols];
  for (uint32_t i = 0; i < k; ++i) {
    parts[2 * i] = points[i].x;
    parts[2 * i + 1] = points[i].y;
  }
  // The scale routine takes plain shorts, so x and y are laid out in turn and 2 * k values are
  // scaled. A map value of 28 becomes about 4096.
  CallSlot<ScaleRoutine>(Slot::BlockShortScale, 2 * k, int16_t(kPointScale), 7u, static_cast<const int16_t*>(parts),
                         static_cast<int16_t*>(parts));
  for (uint32_t i = 0; i < k; ++i) StoreComplex(out + 4 * i, {parts[2 * i], parts[2 * i + 1]});
  // Input and output are the same place, so the idle routine leaves the scaled points as the
  // result.
  CallRoutine<PointRoutine>(Word(kV32TxNonlinearEncoding), k, out, out);
  return k;
}

void V32ScramblerLocalInit(uint32_t role) {
  ChooseScrambler(kV32LocalScrambler, kV32LocalScramblerState, role == kAnswering);
}

// The far modem scrambles with the other polynomial, so the test is the reverse of the local one:
// an answering modem gets the originating routine here.
void V32ScramblerRemoteInit(uint32_t role) {
  ChooseScrambler(kV32RemoteScrambler, kV32RemoteScramblerState, role != kAnswering);
}

void V32ScramblerLocal(uint32_t n, uint8_t* bytes) { Scramble(kV32LocalScrambler, kV32LocalScramblerState, n, bytes); }

void V32ScramblerRemote(uint32_t n, uint8_t* bytes) {
  Scramble(kV32RemoteScrambler, kV32RemoteScramblerState, n, bytes);
}

void V32ScramblerAnswering(uint32_t n, uint8_t* bytes, uint32_t stateOffset) {
  ScrambleInPlace(&ScramblerX5X23, n, bytes, stateOffset);
}

void V32ScramblerOriginating(uint32_t n, uint8_t* bytes, uint32_t stateOffset) {
  ScrambleInPlace(&ScramblerX18X23, n, bytes, stateOffset);
}

void V32DiffEncoderInit() { SetByte(kV32TxDiffPrevious, 0); }

void V32DiffEncoderSetRate(uint32_t rate) {
  SetByte(kV32TxDiffCoded, rate >= v32::kRate7200 && rate <= v32::kRate19200 ? 1 : 0);
}

// Only the low two bits are coded, and the coded value, not the input, is carried to the next
// symbol. At a coded rate, symbol 14 after a previous 3 has low bits 2, giving (3 + 2) & 3 = 1 and
// symbol 13.
void V32DiffEncoder(uint32_t n, uint16_t* symbols) {
  uint32_t previous = Byte(kV32TxDiffPrevious) & 3;
  bool coded = Byte(kV32TxDiffCoded) != 0;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t input = symbols[i] & 3;
    uint32_t next = coded ? (previous + input) & 3 : v32_tables::kUncodedDiff[input][previous];
    symbols[i] = uint16_t((symbols[i] & ~3u) | next);
    previous = next;
  }
  SetByte(kV32TxDiffPrevious, uint8_t(previous));
}

void V32TrellisEncoderInit() { SetByte(kV32TxTrellisState, 0); }

void V32TrellisEncoder(uint32_t n, uint16_t* symbols) {
  uint32_t state = CallSlot<uint32_t(uint32_t, uint32_t, const uint16_t*, uint16_t*)>(
      Slot::V32TrellisEncodeData, n, uint32_t(Byte(kV32TxTrellisState)), static_cast<const uint16_t*>(symbols),
      symbols);
  SetByte(kV32TxTrellisState, uint8_t(state));
}

uint32_t V32TrellisEncodeData(uint32_t n, uint32_t state, const uint16_t* in, uint16_t* out) {
  // Keeps the table index within its 32 entries, the highest being 7 * 4 + 3 = 31.
  state &= 7;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t symbol = in[i];
    // The redundant bit comes from the state before this symbol updates it. State 1 with symbol 5
    // sends 11 and moves on to entry 5 of the table, state 7. The symbol is read before the write,
    // so in and out may be the same array.
    out[i] = uint16_t((symbol << 1) | (state & 1));
    state = v32_tables::gTrellisEncodeTable[state * 4 + (symbol & 3)];
  }
  return state;
}

// Scales a point by a gain that grows with its energy, worked out as a short power series. At the
// origin the gain is 0x3AB3, about 0.917 in Q14; for x = 16384, y = 0 it comes to 16655, so x
// leaves as 16655. Both parts share the gain, which keeps the angle.
void V32NonlinearEncoder(uint32_t n, uint32_t in, uint32_t out) {
  for (uint32_t i = 0; i < n; ++i) {
    ComplexShort c = LoadComplex(in + 4 * i);
    int32_t x = c.x, y = c.y;
    int32_t r = Wrap32(int64_t(x) * x + int64_t(y) * y) >> 14;
    int32_t u = Wrap32(int64_t(0x50A9) * r) >> 14;
    int32_t u2 = Wrap32(int64_t(u) * u) >> 15;
    int32_t u3 = Wrap32(int64_t(u2) * u) >> 15;
    int32_t p = Wrap32(int64_t(0xAAB) * u + int64_t(0x89) * u2 + int64_t(3) * u3) >> 12;
    int32_t g = (Wrap32(int64_t(0x3AB3) * p) >> 17) + 0x3AB3;
    StoreComplex(out + 4 * i, {Low16(Wrap32(int64_t(x) * g) >> 14), Low16(Wrap32(int64_t(y) * g) >> 14)});
  }
}

uint32_t V32ModulatorFIR(uint32_t n, uint32_t slots, uint32_t out) {
  // Whole carrier periods only, and no more than the slots hold.
  if (n > kMaxSymbols) n = kMaxSymbols;
  // The carrier phase restarts with m at each call, so the samples must fill whole periods of
  // four: n = 10 is cut to 8, giving 24 samples. The two points cut are not consumed.
  n &= ~3u;
  ComplexShort c[kV32ModulatorSlotCount];
  for (uint32_t i = 0; i < n + kV32ModulatorKept; ++i) c[i] = LoadComplex(slots + 4 * i);
  for (uint32_t k = 0; k < n; ++k) {
    for (uint32_t j = 0; j < 3; ++j) {
      uint32_t m = 3 * k + j;
      int32_t sum = 0;
      for (uint32_t i = 0; i < 4; ++i) {
        // The carrier turns a quarter per sample, so one part of the point is enough: even samples
        // use x, odd ones y, and the sign is applied after the sum.
        int32_t part = m % 2 == 0 ? c[k + i].x : c[k + i].y;
        sum = Wrap32(int64_t(sum) + int64_t(v32_tables::kModulatorPhases[j][i]) * part);
      }
      // The carrier's quarter turns: +x, -y, -x, +y.
      if (m % 4 == 1 || m % 4 == 2) sum = Wrap32(-int64_t(sum));
      SetHalf(out + 2 * m, uint16_t(Low16(sum >> 15)));
    }
  }
  // The last points move to the front because the next call's filter windows begin with them; new
  // points belong behind them.
  for (uint32_t i = 0; i < kV32ModulatorKept; ++i) StoreComplex(slots + 4 * i, c[n + i]);
  return 3 * n;
}
