/*
 * Equalizes the half-symbol samples in the delay line, removes the remaining carrier rotation and
 * adapts both loops from the decoder's ideal points. V29Demodulator leaves its points in the
 * block; after the decoder has run, V29DemodulatorUpdate compares the two sets, steers the carrier
 * loop and equalizer, and advances the input position. Once a pass is finished,
 * V29DemodulatorShiftEqDelayLine moves the line and position back together. While enabled, the
 * correlator watches the same line for the training alternations and their end.
 */
#include "softmodem/src/FaxModem/V29/V29Receiver.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;
using namespace v29_receive;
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
using ScaleDownRoutine = void(uint32_t n, int16_t* data);

constexpr uint32_t kMaxSymbols = 16;
constexpr uint32_t kWindow = 16;  // entries of a correlator window: 8 symbols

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
// The equalizer's first input, kept where its window fits the delay line.
uint32_t Position(uint32_t m) {
  uint32_t p = Word(kV29EqInputPosition);
  // The last of m / 2 symbols starts m - 2 entries after the first and still needs kEqTaps
  // entries, so this is the highest start that stays inside the line.
  uint32_t last = kV29DelayEntries - (m - 2) - kEqTaps;
  return p > last ? last : p;
}

// Holds the carrier phasor near length 16384, whose square is 1 << 28, against rounding drift in
// the repeated rotation. A phasor that is too short grows in x by 15, and one that is too long
// shrinks in y by 15. Squares within about 8192 of the target give d = 0 and are left alone, as
// {16384, 0} is.
ComplexShort Regulate(ComplexShort p) {
  int64_t d = ((int64_t(1) << 28) + 8192 - (int64_t(p.x) * p.x + int64_t(p.y) * p.y)) >> 14;
  if (d > 0) {
    p.x = Low16(p.x > 0 ? p.x + 15 : p.x - 15);
  } else if (d < 0) {
    p.y = Low16(p.y > 0 ? p.y - 15 : p.y + 15);
  }
  return p;
}
}  // namespace

void V29DemodulatorInit(uint32_t bits) {
  for (uint32_t i = 0; i < kV29DelayEntries; ++i) StoreComplex(kV29DelayLine + 4 * i, {0, 0});
  for (uint32_t i = 0; i < kEqTaps; ++i) StoreComplex(kV29EqCoefficients + 4 * i, {0, 0});
  for (uint32_t i = 0; i < 4 * kMaxSymbols; ++i) StoreComplex(kV29Received + 4 * i, {0, 0});
  // With a full pass of 16 symbols the position goes from 32 to 64 in the updates and back to 32
  // in the shift.
  SetWord(kV29EqInputPosition, 32);
  SetByte(kV29CorrelatorEnabled, 1);
  SetByte(kV29EqUpdateEnabled, 0);
  SetWord(kV29EqUpdateShift, 19);
  SetWord(kV29NoisePower, 0);
  // Denser constellations tolerate less error, so the limit halves with each added bit per symbol.
  SetWord(kV29NoiseThreshold, bits == 4 ? 200000u : bits == 3 ? 400000u : 800000u);
  CallSlot<void(uint32_t)>(Slot::V29PllInit, bits);
}

// g = 0 gives back the shift set at initialization.
void V29DemodulatorEqAdjustUpdateGain(uint32_t g) { SetWord(kV29EqUpdateShift, 19 + g); }

void V29DemodulatorSetRate(uint32_t code) {
  // Errors made while the equalizer was still training must not count against the segments that
  // follow.
  if (code == kSegment4) SetWord(kV29NoisePower, 0);
}

uint32_t V29DemodulatorInputPtr() { return kV29DelayLine + 4 * kNewAt; }

uint32_t V29Demodulator(uint32_t m) {
  // Limits m to between one symbol and the 16 that the local arrays hold.
  if (m > 2 * kMaxSymbols) m = 2 * kMaxSymbols;
  if (m < 2) m = 2;
  uint32_t position = Position(m);
  ComplexShort line[kV29DelayEntries];
  Load(kV29DelayLine, kV29DelayEntries, line);
  if (Byte(kV29CorrelatorEnabled) != 0) CallSlot<void(uint32_t, uint32_t)>(Slot::V29Correlator, m, position + 19);
  ComplexShort c[kEqTaps], received[kMaxSymbols];
  Load(kV29EqCoefficients, kEqTaps, c);
  uint32_t s = CallSlot<EqRoutine>(Slot::BasebandEqualizer, m, kEqTaps, 12u,
                                   static_cast<const ComplexShort*>(line + position),
                                   static_cast<const ComplexShort*>(c), static_cast<ComplexShort*>(received));
  // Rotates the equalizer's output in place, so the carrier loop sits after the equalizer; the
  // update has to undo this rotation for its errors.
  CallSlot<void(uint32_t, ComplexShort*)>(Slot::V29PllDemodulate, s, static_cast<ComplexShort*>(received));
  Store(kV29Received, s, received);
  CallRoutine<EyeRoutine>(Word(kEyeHandler), s, static_cast<const ComplexShort*>(received));
  return s;
}

// Must follow V29Demodulator and the decoder for the same sub-block, because it uses the received
// points, phasors and ideal points they left in the block.
void V29DemodulatorUpdate(uint32_t s) {
  if (s > kMaxSymbols) s = kMaxSymbols;
  if (s == 0) return;
  ComplexShort ideal[kMaxSymbols], received[kMaxSymbols], error[kMaxSymbols], phasors[kMaxSymbols];
  Load(kV29Ideal, s, ideal);
  Load(kV29Received, s, received);
  Load(kV29PassPhasors, s, phasors);
  CallSlot<SubtractRoutine>(Slot::BlockShortSubtract, 2 * s, Parts(ideal), Parts(received),
                            reinterpret_cast<int16_t*>(error));
  uint32_t p = uint32_t(CallSlot<PowerRoutine>(Slot::BlockPower, 2 * s, Parts(error))) / s;  // once a sub-block
  uint32_t noise = Word(kV29NoisePower);
  // Moves 1/32 of the way to the new mean error per sub-block, whatever its symbol count. From 0,
  // a steady error of 320000 gives 10000 at first and passes the 4-bit limit of 200000 after about
  // 31 sub-blocks.
  noise = uint32_t(Wrap32(int64_t(noise) + ((int64_t(p) - int64_t(noise)) >> 5)));
  SetWord(kV29NoisePower, noise);
  if (noise > Word(kV29NoiseThreshold)) SetByte(kV29Noisy, 1);
  CallSlot<SymbolsRoutine>(Slot::V29PllUpdate, s, static_cast<const ComplexShort*>(ideal),
                           static_cast<const ComplexShort*>(received));
  // The coefficients work on samples not yet rotated by the carrier loop, so the conjugate phasors
  // turn the errors back into that frame. V29PllUpdate above needs the unrotated pair and does not
  // use this error.
  CallSlot<CplxMultRoutine>(Slot::BlockComplexConjigateMult, s, static_cast<const ComplexShort*>(error),
                            static_cast<const ComplexShort*>(phasors), static_cast<ComplexShort*>(error));
  Store(kV29Error, s, error);
  uint32_t position = Position(2 * s);
  if (Byte(kV29EqUpdateEnabled) != 0) {
    ComplexShort line[kV29DelayEntries], c[kEqTaps];
    Load(kV29DelayLine, kV29DelayEntries, line);
    Load(kV29EqCoefficients, kEqTaps, c);
    CallSlot<EqUpdateRoutine>(Slot::BasebandEqualizerUpdate, s, kEqTaps, Word(kV29EqUpdateShift),
                              static_cast<const ComplexShort*>(line + position), static_cast<ComplexShort*>(c),
                              static_cast<const ComplexShort*>(error));
    Store(kV29EqCoefficients, kEqTaps, c);
  }
  // Advances even when the coefficients are frozen, two entries for each symbol.
  SetWord(kV29EqInputPosition, position + 2 * s);
}

// Keeps the position on the same sample while the line moves down by k. If a pass was cut short
// after 8 of 16 symbols, 32 became 48 and now becomes 16, so the unused entries come first in the
// next pass unless the position is set elsewhere.
void V29DemodulatorShiftEqDelayLine(uint32_t k) {
  if (k > kV29DelayEntries) k = kV29DelayEntries;
  ComplexShort line[kV29DelayEntries];
  Load(kV29DelayLine, kV29DelayEntries, line);
  for (uint32_t i = 0; i + k < kV29DelayEntries; ++i) StoreComplex(kV29DelayLine + 4 * i, line[i + k]);
  uint32_t p = Word(kV29EqInputPosition);
  SetWord(kV29EqInputPosition, p >= k ? p - k : 0);
}

void V29DemodulatorScaleDownCoef() {
  int16_t c[2 * kEqTaps];
  LoadShorts(kV29EqCoefficients, 2 * kEqTaps, c);
  CallSlot<ScaleDownRoutine>(Slot::BlockShortScaleDown, 2 * kEqTaps, static_cast<int16_t*>(c));
  StoreShorts(kV29EqCoefficients, 2 * kEqTaps, c);
}

// Compares a window of 8 symbols with those 8 and 7 symbols earlier. A pattern alternating every
// symbol matches at 8 but not at 7. With P0 = P1 = 3000, C1 must exceed 2000 and C2 stay below
// 2000. The strict comparisons make silence fail, since all its sums are 0.
void V29Correlator(uint32_t m, uint32_t base) {
  ComplexShort line[kV29DelayEntries];
  Load(kV29DelayLine, kV29DelayEntries, line);
  uint32_t run = 0;
  int32_t firstNegative = -1;
  for (uint32_t i = 0; 2 * i + 2 <= m; ++i) {
    uint32_t p = base + 2 * i;
    // The earlier window needs 16 entries below p and the present one 16 from p; the symbols
    // tested before the break are still judged.
    if (p < kWindow || p + kWindow > kV29DelayEntries) break;
    const int16_t* now = Parts(line + p);
    int32_t P0 = CallSlot<PowerRoutine>(Slot::BlockPower, 2 * kWindow, now);
    int32_t P1 = CallSlot<PowerRoutine>(Slot::BlockPower, 2 * kWindow, Parts(line + p - 16));
    int32_t C1 = CallSlot<CorrelateRoutine>(Slot::BlockCorrelate, 2 * kWindow, now, Parts(line + p - 16));
    int32_t C2 = CallSlot<CorrelateRoutine>(Slot::BlockCorrelate, 2 * kWindow, now, Parts(line + p - 14));
    int64_t sum = int64_t(P0) + P1;
    bool alternations = 2 * int64_t(P1) < 3 * int64_t(P0) && 2 * int64_t(P0) < 3 * int64_t(P1) &&
                        sum < 3 * int64_t(C1) && 3 * int64_t(C2) < sum;
    run = alternations ? run + 1 : 0;
    if (firstNegative < 0 && C1 < 0) firstNegative = int32_t(2 * i);
  }
  // A failure resets run, so only a run reaching the last symbol tested counts; for m = 32 it must
  // be at least 5. Otherwise a negative C1 marks where the signal turned against its own past,
  // stored in entries from base.
  if (run > m / 8) {
    SetByte(kV29AbSeen, 1);
  } else if (firstNegative >= 0) {
    SetByte(kV29ReversalSeen, 1);
    SetWord(kV29ReversalPosition, uint32_t(firstNegative));
  }
}

void V29PllInit(uint32_t bits) {
  SetWord(kV29LoopFreqShift, bits);
  SetWord(kV29LoopPhaseShift, 2);
  SetByte(kV29LoopFreqUpdate, 0);
  SetByte(kV29LoopPhaseUpdate, 0);
  SetWord(kV29LoopFrequency, 0);
  SetWord(kV29LoopPhaseStep, 0);
  StoreComplex(kV29CarrierPhasor, {16384, 0});
}

// A larger g slows both loops. It relies on kV29RxBits, set by V29DecoderInit, to match the shift
// that V29PllInit takes from its argument.
void V29PllAdjustUpdateGain(uint32_t g) {
  SetWord(kV29LoopFreqShift, Byte(kV29RxBits) + g);
  SetWord(kV29LoopPhaseShift, 2 + g);
}

void V29PllDemodulate(uint32_t s, ComplexShort* x) {
  if (s > kMaxSymbols) s = kMaxSymbols;
  // One phasor step is 1 << 18 loop units, and adding half of that rounds: a sum of 131071 gives 0
  // and 131072 gives 1. The same step serves the whole sub-block.
  int16_t step = Low16(Wrap32(int64_t(SignedWord(kV29LoopFrequency)) + SignedWord(kV29LoopPhaseStep) + 0x20000) >> 18);
  ComplexShort phasor = LoadComplex(kV29CarrierPhasor);
  ComplexShort phasors[kMaxSymbols];
  CallSlot<PhaseAnglesRoutine>(Slot::PllGeneratePhaseAngles, s, &phasor, step, static_cast<ComplexShort*>(phasors));
  StoreComplex(kV29CarrierPhasor, Regulate(phasor));
  Store(kV29PassPhasors, s, phasors);
  CallSlot<CplxMultRoutine>(Slot::BlockComplexMult, s, static_cast<const ComplexShort*>(x),
                            static_cast<const ComplexShort*>(phasors), x);
}

// Frequency accumulates the error, while the phase step is replaced each time and acts on one
// sub-block only. With e = 100 and a frequency shift of 4, the frequency gains (100 + 8) >> 4 = 6;
// a phase shift of 2 gives a step of 25.
void V29PllUpdate(uint32_t s, const ComplexShort* ideal, const ComplexShort* received) {
  if (s == 0) return;
  int32_t e = CallSlot<PhaseErrorRoutine>(Slot::PllGetPhaseError, s, ideal, received);
  if (Byte(kV29LoopFreqUpdate) != 0) {
    uint32_t sh = Word(kV29LoopFreqShift);
    // The rounding term would need a shift by -1 when sh is 0, so that case takes e unchanged.
    int64_t step = sh == 0 ? e : (int64_t(e) + (int64_t(1) << (sh - 1))) >> sh;
    SetWord(kV29LoopFrequency, uint32_t(Wrap32(int64_t(SignedWord(kV29LoopFrequency)) + step)));
  }
  SetWord(kV29LoopPhaseStep, Byte(kV29LoopPhaseUpdate) != 0 ? uint32_t(e >> Word(kV29LoopPhaseShift)) : 0u);
}
