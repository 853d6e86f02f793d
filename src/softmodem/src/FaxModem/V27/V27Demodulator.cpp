/*
 * Turns half-symbol-spaced samples into carrier-corrected symbols and adapts the equalizer and the
 * carrier loop to the decisions made on them. V27Demodulator equalizes the delay line and turns
 * the result by the loop's phasors; in the modes without the equalizer it searches the line for
 * training patterns instead. Once the decoder has stored the ideal points, V27DemodulatorUpdate
 * measures the error, corrects loop and coefficients and shifts the line. The two must alternate
 * once per pass, because the update relies on the samples, points and phasors that the
 * demodulation left in the block.
 */
#include "softmodem/src/FaxModem/V27/V27Demodulator.h"

#include "softmodem/src/FaxModem/V27/V27Transmitter.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;
using namespace v27_demodulator;
using modem_arithmetic::Low16;
using modem_arithmetic::Wrap32;

namespace {
using EqRoutine = uint32_t(uint32_t n, uint32_t nTaps, uint32_t s, const ComplexShort* x, const ComplexShort* c,
                           ComplexShort* y);
using EqUpdateRoutine = void(uint32_t nErr, uint32_t nTaps, uint32_t s, const ComplexShort* x, ComplexShort* c,
                             const ComplexShort* e);
using PowerRoutine = int32_t(uint32_t n, const int16_t* x);
using CorrelateRoutine = int32_t(uint32_t n, const int16_t* a, const int16_t* b);
using SubtractRoutine = void(uint32_t n, const int16_t* a, const int16_t* b, int16_t* out);
using CplxMultRoutine = void(uint32_t n, const ComplexShort* a, const ComplexShort* b, ComplexShort* out);
using PhaseAnglesRoutine = void(uint32_t n, ComplexShort* phasor, int16_t s, ComplexShort* out);
using PhaseErrorRoutine = int32_t(uint32_t n, const ComplexShort* a, const ComplexShort* b);
using SymbolsRoutine = void(uint32_t s, const ComplexShort* a, const ComplexShort* b);
using EyeRoutine = void(uint32_t count, const ComplexShort* points);

constexpr uint32_t kMaxSymbols = 8;
constexpr uint32_t kWindow = 8;  // entries of a correlator window: 4 symbols

ComplexShort LoadComplex(uint32_t offset) { return {int16_t(Half(offset)), int16_t(Half(offset + 2))}; }
void StoreComplex(uint32_t offset, ComplexShort v) {
  SetHalf(offset, uint16_t(v.x));
  SetHalf(offset + 2, uint16_t(v.y));
}
void Load(uint32_t offset, uint32_t n, ComplexShort* out) {
  for (uint32_t i = 0; i < n; ++i) out[i] = LoadComplex(offset + 4 * i);
}
void Store(uint32_t offset, uint32_t n, const ComplexShort* in) {
  for (uint32_t i = 0; i < n; ++i) StoreComplex(offset + 4 * i, in[i]);
}
const int16_t* Parts(const ComplexShort* v) { return reinterpret_cast<const int16_t*>(v); }
uint32_t Position() {
  uint32_t p = Word(kV27EqInputPosition);
  // Keeps a window of kTaps entries from ending past kNewAt, whatever position is stored.
  // Demodulation and update both go through here, so the same stored position gives them the same
  // inputs.
  return p > kNewAt - kTaps ? kNewAt - kTaps : p;
}

// Holds the phasor's magnitude near 16384 against the rounding of its
// turns: one part moves by 7 when it strays.
ComplexShort Regulate(ComplexShort p) {
  // The deviation of the squared magnitude from 16384 squared, rounded, in units of 16384. A
  // phasor that is too short grows in x and one that is too long shrinks in y: (16380, 0) gives 8,
  // so x becomes 16387; (16384, 200) gives -2, so y becomes 193.
  int64_t d = ((int64_t(1) << 28) + 8192 - (int64_t(p.x) * p.x + int64_t(p.y) * p.y)) >> 14;
  if (d > 0) {
    p.x = Low16(p.x > 0 ? p.x + 7 : p.x - 7);
  } else if (d < 0) {
    p.y = Low16(p.y > 0 ? p.y - 7 : p.y + 7);
  }
  return p;
}
}  // namespace

void V27DemodulatorInit(uint32_t dataRates) {
  for (uint32_t i = 0; i < kV27DelayEntries; ++i) StoreComplex(kV27DelayLine + 4 * i, {0, 0});
  for (uint32_t i = 0; i < kTaps; ++i) StoreComplex(kV27EqCoefficients + 4 * i, {0, 0});
  for (uint32_t i = 0; i < 4 * kMaxSymbols; ++i) StoreComplex(kV27Received + 4 * i, {0, 0});
  SetWord(kV27EqInputPosition, 0);
  SetWord(kV27EqUpdateShift, 19);
  SetWord(kV27NoisePower, 0);
  uint32_t threshold = (dataRates & v27::kRate4800) != 0 ? kThreshold4800 : kThreshold2400;
  SetWord(kV27NoiseThreshold, threshold);
  // The limit is a quarter above the threshold, so 1000 gives 1250. V27DemodulatorUpdate compares
  // the averaged error power with it.
  SetWord(kV27NoiseLimit, threshold + threshold / 4);
  CallSlot<void()>(Slot::V27PllInit);
}

// Modes 2 to 4 equalize and adapt; the other modes switch both off and run the correlator. Mode 2,
// where the decoder supplies generated reference points, has its own update shift.
void V27DemodulatorSetMode(uint32_t mode) {
  bool training = mode >= 2 && mode <= 4;
  SetByte(kV27CorrelatorEnabled, training ? 0 : 1);
  SetByte(kV27EqualizerEnabled, training ? 1 : 0);
  SetByte(kV27EqUpdateEnabled, training ? 1 : 0);
  SetWord(kV27EqUpdateShift, mode == 2 ? 19 : 20);
}

uint32_t V27Demodulator(uint32_t k) {
  if (k > 2 * kMaxSymbols) k = 2 * kMaxSymbols;
  uint32_t position = Position();
  if (Byte(kV27CorrelatorEnabled) != 0) CallSlot<void(uint32_t, uint32_t)>(Slot::V27Correlator, k, position + 16);
  // Two samples make one symbol. With the equalizer off, the points loaded below are those already
  // in the block, but s still counts the symbols, which the update needs to move the line on.
  uint32_t s = k / 2;
  ComplexShort received[kMaxSymbols];
  Load(kV27Received, s, received);
  if (Byte(kV27EqualizerEnabled) != 0) {
    ComplexShort line[kV27DelayEntries], c[kTaps];
    Load(kV27DelayLine, kV27DelayEntries, line);
    Load(kV27EqCoefficients, kTaps, c);
    s = CallSlot<EqRoutine>(Slot::BasebandEqualizer, k, kTaps, 14u, static_cast<const ComplexShort*>(line + position),
                            static_cast<const ComplexShort*>(c), static_cast<ComplexShort*>(received));
    CallSlot<void(uint32_t, ComplexShort*)>(Slot::V27PllDemodulate, s, static_cast<ComplexShort*>(received));
    // The update reads these points back from the block to form its error.
    Store(kV27Received, s, received);
  }
  CallRoutine<EyeRoutine>(Word(kEyeHandler), s, static_cast<const ComplexShort*>(received));
  return s;
}

void V27DemodulatorUpdate(uint32_t s) {
  if (s > kMaxSymbols) s = kMaxSymbols;
  ComplexShort ideal[kMaxSymbols], received[kMaxSymbols], error[kMaxSymbols], phasors[kMaxSymbols];
  Load(kV27Ideal, s, ideal);
  Load(kV27Received, s, received);
  // These are the phasors that turned this pass's points. The coefficients act before that turn,
  // so the error has to be turned back before it can correct them.
  Load(kV27PassPhasors, s, phasors);
  ComplexShort line[kV27DelayEntries];
  Load(kV27DelayLine, kV27DelayEntries, line);
  if (s > 0) {
    CallSlot<SubtractRoutine>(Slot::BlockShortSubtract, 2 * s, Parts(ideal), Parts(received),
                              reinterpret_cast<int16_t*>(error));
    // The power of all 2s parts divided by s, which is the mean error power per symbol.
    uint32_t p = uint32_t(CallSlot<PowerRoutine>(Slot::BlockPower, 2 * s, Parts(error))) / s;  // once a pass
    uint32_t noise = Word(kV27NoisePower);
    // A running average that moves a sixteenth of the way each pass: from 1600, a pass with 3200
    // gives 1700.
    noise = uint32_t(Wrap32(int64_t(noise) + ((int64_t(p) - int64_t(noise)) >> 4)));
    uint32_t limit = Word(kV27NoiseLimit);
    // The cap at one and a half times the limit bounds the recovery after a burst: from the cap,
    // passes without error bring the average back under the limit in about seven.
    if (noise > limit + limit / 2) noise = limit + limit / 2;
    SetWord(kV27NoisePower, noise);
    if (noise > limit) SetByte(kV27PassOk, 0);
    CallSlot<SymbolsRoutine>(Slot::V27PllUpdate, s, static_cast<const ComplexShort*>(ideal),
                             static_cast<const ComplexShort*>(received));
    // The error back in the frame of the equalizer's output.
    CallSlot<CplxMultRoutine>(Slot::BlockComplexConjigateMult, s, static_cast<const ComplexShort*>(error),
                              static_cast<const ComplexShort*>(phasors), static_cast<ComplexShort*>(error));
    Store(kV27Error, s, error);
    if (Byte(kV27EqUpdateEnabled) != 0) {
      ComplexShort c[kTaps];
      Load(kV27EqCoefficients, kTaps, c);
      // Uses the copy of the line taken before the shift below, so each correction meets the
      // samples that produced the points.
      CallSlot<EqUpdateRoutine>(Slot::BasebandEqualizerUpdate, s, kTaps, Word(kV27EqUpdateShift),
                                static_cast<const ComplexShort*>(line + Position()), static_cast<ComplexShort*>(c),
                                static_cast<const ComplexShort*>(error));
      Store(kV27EqCoefficients, kTaps, c);
    }
  }
  // Drops the 2s oldest entries, 16 for a full pass, to make way for the next samples. It runs
  // whether or not the equalizer is on; otherwise the correlator would keep seeing old samples.
  for (uint32_t i = 0; i + 2 * s < kV27DelayEntries; ++i) StoreComplex(kV27DelayLine + 4 * i, line[2 * s + i]);
}

// Compares a window of 4 symbols with the windows 4 and 3 symbols earlier, once per symbol. A
// signal that reverses its phase at each symbol matches the first and opposes the second, which
// marks the alternating pattern. The flags are only set here, not cleared.
void V27Correlator(uint32_t k, uint32_t base) {
  ComplexShort line[kV27DelayEntries];
  Load(kV27DelayLine, kV27DelayEntries, line);
  uint32_t run = 0;
  int32_t firstNegative = -1;
  for (uint32_t i = 0; i < k / 2; ++i) {
    uint32_t p = base + 2 * i;
    // Both the window and the one 8 entries before it must lie inside the line.
    if (p < kWindow || p + kWindow > kV27DelayEntries) break;
    const int16_t* now = Parts(line + p);
    int32_t P0 = CallSlot<PowerRoutine>(Slot::BlockPower, 2 * kWindow, now);
    int32_t P1 = CallSlot<PowerRoutine>(Slot::BlockPower, 2 * kWindow, Parts(line + p - 8));
    int32_t C1 = CallSlot<CorrelateRoutine>(Slot::BlockCorrelate, 2 * kWindow, now, Parts(line + p - 8));
    int32_t C2 = CallSlot<CorrelateRoutine>(Slot::BlockCorrelate, 2 * kWindow, now, Parts(line + p - 6));
    int64_t sum = int64_t(P0) + P1;
    // The two powers must be within a ratio of 3 to 2, and both correlations must exceed two
    // thirds of their mean in size, with opposite signs. For powers of 900 and 1000, C1 has to be
    // above 633 and C2 below -633.
    bool reversals = 2 * int64_t(P1) < 3 * int64_t(P0) && 2 * int64_t(P0) < 3 * int64_t(P1) &&
                     sum < 3 * int64_t(C1) && sum < -3 * int64_t(C2);
    // A miss resets the count, so what remains after the loop is the unbroken run at the end of
    // the pass.
    run = reversals ? run + 1 : 0;
    // Remembers the first place where the signal opposes itself 4 symbols earlier, in half-symbol
    // steps from base: the fourth symbol gives 6.
    if (firstNegative < 0 && C1 < 0) firstNegative = int32_t(2 * i);
  }
  // With 16 samples the last three symbols at least must match. Such a pass does not report a
  // break, even if C1 went negative earlier in it.
  if (run > k / 8) {
    SetByte(kV27AbSeen, 1);
  } else if (firstNegative >= 0) {
    SetByte(kV27CdSeen, 1);
    SetWord(kV27CdPosition, uint32_t(firstNegative));
  }
}

// Starts with the phasor at angle zero and full length and with both corrections off. Until their
// flags are set, V27PllUpdate measures the phase error but changes nothing.
void V27PllInit() {
  StoreComplex(kV27CarrierPhasor, {16384, 0});
  SetWord(kV27LoopFrequency, 0);
  SetWord(kV27LoopPhaseStep, 0);
  SetByte(kV27LoopFreqUpdate, 0);
  SetByte(kV27LoopPhaseUpdate, 0);
  SetByte(kV27LoopFast, 1);
}

void V27PllDemodulate(uint32_t s, ComplexShort* symbols) {
  if (s > kMaxSymbols) s = kMaxSymbols;
  // The turn per symbol is the upper half of the 32-bit sum, and 0x8000 rounds it: a sum of
  // 0x18000 gives 2, 0x17FFF gives 1. The sum wraps at 32 bits, as an angle may.
  int16_t step = Low16(Wrap32(int64_t(SignedWord(kV27LoopFrequency)) + SignedWord(kV27LoopPhaseStep) + 0x8000) >> 16);
  ComplexShort phasor = LoadComplex(kV27CarrierPhasor);
  ComplexShort phasors[kMaxSymbols];
  CallSlot<PhaseAnglesRoutine>(Slot::PllGeneratePhaseAngles, s, &phasor, step, static_cast<ComplexShort*>(phasors));
  // Only the phasor carried to the next pass is regulated; the ones for this pass have already
  // been generated.
  StoreComplex(kV27CarrierPhasor, Regulate(phasor));
  // V27DemodulatorUpdate needs exactly these to undo the turn.
  Store(kV27PassPhasors, s, phasors);
  CallSlot<CplxMultRoutine>(Slot::BlockComplexMult, s, static_cast<const ComplexShort*>(symbols),
                            static_cast<const ComplexShort*>(phasors), symbols);
}

void V27PllUpdate(uint32_t s, const ComplexShort* ideal, const ComplexShort* received) {
  if (s == 0) return;
  int32_t e = CallSlot<PhaseErrorRoutine>(Slot::PllGetPhaseError, s, ideal, received);
  bool fast = Byte(kV27LoopFast) != 0;
  if (Byte(kV27LoopFreqUpdate) != 0) {
    // The frequency accumulates a small share of the error, so it can hold a steady carrier
    // offset. An error of 6400 adds 100 when fast and 25 when slow.
    SetWord(kV27LoopFrequency, uint32_t(Wrap32(int64_t(SignedWord(kV27LoopFrequency)) + (fast ? e >> 6 : e >> 8))));
  }
  // The phase step is replaced, not accumulated: an error of 6400 sets 400 when fast and 100 when
  // slow. It is used in the next pass, together with the frequency.
  if (Byte(kV27LoopPhaseUpdate) != 0) SetWord(kV27LoopPhaseStep, uint32_t(fast ? e >> 4 : e >> 6));
}
