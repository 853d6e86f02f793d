/*
 * Equalizes the baseband samples, removes the carrier and adapts both to the decisions. A pass has
 * a fixed order: new samples go to V22DemodulatorInputPtr, V22Demodulator produces the received
 * symbols, the ideal symbols are filled in, and V22DemodulatorUpdate uses the difference for the
 * noise average, the carrier loop and the taps. The two halves meet only in the shared block,
 * which also holds the phasors of the pass. Before tracking starts, the loop can be given its
 * phase and frequency from a straight-line fit over many symbols, and an optional detector watches
 * the samples ahead of the equalizer.
 */
#include "softmodem/src/DataModem/V22/V22Demodulator.h"

#include "softmodem/src/DataModem/V22/V22Transmitter.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;
using namespace v22_demodulator;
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
using AtanRoutine = uint16_t(ComplexShort v);
using CosSinRoutine = ComplexShort(uint16_t angle);
using NoiseRoutine = void(int32_t p);
using DetectorRoutine = void(uint32_t k, const ComplexShort* x);
using SymbolsRoutine = void(uint32_t s, const ComplexShort* a, const ComplexShort* b);
using EyeRoutine = void(uint32_t count, const ComplexShort* points);

// Sixteen entries of history plus up to eight new ones, which is four symbols of two samples each.
constexpr uint32_t kLine = 24;      // equalizer delay-line entries
constexpr uint32_t kNewAt = 16;     // where a pass's samples go
constexpr uint32_t kMaxSymbols = 4;
constexpr int32_t kReferencePower = 167772160;  // 12288^2 + 4096^2
constexpr int32_t kFrequencyScale = 6588416;    // about 2 pi 2^20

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

// Leaves the equalizer with no output at all, so the caller has to set the centre tap afterwards.
void ResetCoefficients() {
  for (uint32_t t = 0; t < kTaps; ++t) StoreComplex(kV22EqCoefficients + 4 * t, {0, 0});
}

// Holds the phasor's magnitude near 16384 against the rounding of its
// turns: one part moves by 7 when it strays.
ComplexShort Regulate(ComplexShort p) {
  // Adding 8192 before the shift rounds to the nearest 16384, so small errors give 0 and leave the
  // phasor alone. For (11000, 11000) the result is 1614 and x becomes 11007.
  int64_t d = ((int64_t(1) << 28) + 8192 - (int64_t(p.x) * p.x + int64_t(p.y) * p.y)) >> 14;
  if (d > 0) {
    p.x = Low16(p.x > 0 ? p.x + 7 : p.x - 7);
  } else if (d < 0 && p.y != 0) {
    // At y = 0 a step of 7 would lengthen the phasor, hence the test above.
    p.y = Low16(p.y > 0 ? p.y - 7 : p.y + 7);
  }
  return p;
}
}  // namespace

void V22DemodulatorInit() {
  SetByte(kV22EqUpdateEnabled, 0);
  SetWord(kV22EqUpdateShift, 22);
  SetWord(kV22NoisePower, 0);
  // No unsigned power exceeds this, so kV22Noisy cannot be set before a rate is chosen.
  SetWord(kV22NoiseThreshold, 0xFFFFFFFFu);
  SetWord(kV22NoiseCount, 0);
  SetWord(kV22NoiseOperation, SlotWord(Slot::UpdateNoisePower));
  for (uint32_t i = 0; i < kLine; ++i) StoreComplex(kV22EqDelayLine + 4 * i, {0, 0});
  ResetCoefficients();
  StoreComplex(kV22EqCoefficients + 4 * kCentreTap, {int16_t(kUnity), 0});
  CallSlot<void()>(Slot::V22CorrelatorInit);
  CallSlot<void()>(Slot::V22PllInit);
}

// The thresholds are limits on the mean error power per symbol, as V22DemodulatorUpdate computes
// it.
void V22DemodulatorSetRate(uint32_t code) {
  bool data = code == v22::kRateData1200 || code == v22::kRateData2400;
  SetWord(kV22EqUpdateShift, data ? 23 : 22);
  uint32_t threshold = 750000;
  if (code == v22::kRateSb1At1200) {
    threshold = 500000;
    // The average starts exactly at the limit. The comparison is strict, so this alone does not
    // flag noise, but the errors that follow must pull the average down or hold it there.
    SetWord(kV22NoisePower, threshold);
  } else if (code == v22::kRateSb1At2400) {
    threshold = 125000;
    SetWord(kV22NoisePower, threshold);
  } else if (code == v22::kRateData2400) {
    threshold = 187500;
  }
  SetWord(kV22NoiseThreshold, threshold);
}

// Up to eight samples have to be in place here before V22Demodulator runs; the 16 entries below
// are history.
uint32_t V22DemodulatorInputPtr() { return kV22EqDelayLine + 4 * kNewAt; }
uint32_t V22DemodulatorRcvSymbolPtr() { return kV22Received; }
uint32_t V22DemodulatorIdealSymbolPtr() { return kV22Ideal; }

// Answers the number of symbols made, which V22DemodulatorUpdate needs for the same pass. The
// delay line is not moved here, because the tap update still needs these samples.
uint32_t V22Demodulator(uint32_t k) {
  if (k > 2 * kMaxSymbols) k = 2 * kMaxSymbols;
  ComplexShort line[kLine], c[kTaps], received[kMaxSymbols];
  Load(kV22EqDelayLine, kLine, line);
  Load(kV22EqCoefficients, kTaps, c);
  CallSlot<DetectorRoutine>(Slot::V22Correlator, k, static_cast<const ComplexShort*>(line));
  uint32_t s = CallSlot<EqRoutine>(Slot::BasebandEqualizer, k, kTaps, 12u, static_cast<const ComplexShort*>(line),
                                   static_cast<const ComplexShort*>(c), static_cast<ComplexShort*>(received));
  CallSlot<void(uint32_t, ComplexShort*)>(Slot::V22PllDemodulate, s, static_cast<ComplexShort*>(received));
  Store(kV22Received, s, received);
  CallRoutine<EyeRoutine>(Word(kEyeHandler), s, static_cast<const ComplexShort*>(received));
  return s;
}

void V22DemodulatorUpdate(uint32_t s) {
  if (s > kMaxSymbols) s = kMaxSymbols;
  ComplexShort ideal[kMaxSymbols], received[kMaxSymbols], error[kMaxSymbols], phasors[kMaxSymbols];
  Load(kV22Ideal, s, ideal);
  Load(kV22Received, s, received);
  // These are the turns V22PllDemodulate applied in this pass. V22PllUpdate below changes only the
  // turns of later passes.
  Load(kV22PassPhasors, s, phasors);
  if (s > 0) {
    CallSlot<SubtractRoutine>(Slot::BlockShortSubtract, 2 * s, reinterpret_cast<const int16_t*>(ideal),
                              reinterpret_cast<const int16_t*>(received), reinterpret_cast<int16_t*>(error));
    // The power is summed over 2 * s halves and divided by s, so passes of different lengths can
    // be compared.
    int32_t p = CallSlot<PowerRoutine>(Slot::BlockPower, 2 * s, reinterpret_cast<const int16_t*>(error)) /
                int32_t(s);  // once a pass
    CallRoutine<NoiseRoutine>(Word(kV22NoiseOperation), p);
    CallSlot<SymbolsRoutine>(Slot::V22PllUpdate, s, static_cast<const ComplexShort*>(ideal),
                             static_cast<const ComplexShort*>(received));
    // The error back in the frame of the equalizer's output.
    CallSlot<CplxMultRoutine>(Slot::BlockComplexConjigateMult, s, static_cast<const ComplexShort*>(error),
                              static_cast<const ComplexShort*>(phasors), static_cast<ComplexShort*>(error));
    Store(kV22Error, s, error);
  }
  ComplexShort line[kLine];
  Load(kV22EqDelayLine, kLine, line);
  if (Byte(kV22EqUpdateEnabled) != 0 && s > 0) {
    ComplexShort c[kTaps];
    Load(kV22EqCoefficients, kTaps, c);
    // The update has to see the samples that produced these symbols, so it comes before the delay
    // line moves.
    CallSlot<EqUpdateRoutine>(Slot::BasebandEqualizerUpdate, s, kTaps, Word(kV22EqUpdateShift),
                              static_cast<const ComplexShort*>(line), static_cast<ComplexShort*>(c),
                              static_cast<const ComplexShort*>(error));
    Store(kV22EqCoefficients, kTaps, c);
  }
  // Two samples leave for each symbol: with s = 3, entries 6 to 21 become 0 to 15. At s = 4 the
  // last entry read is 23, the end of the line. This runs even when adaptation is off.
  for (uint32_t i = 0; i < kNewAt; ++i) StoreComplex(kV22EqDelayLine + 4 * i, line[2 * s + i]);
}

void V22DemodulatorCoefUpdateEnable(uint32_t on) { SetByte(kV22EqUpdateEnabled, on != 0 ? 1 : 0); }

// Drops all training of the taps and sets a plain gain from the history, reading one sample per
// symbol.
void V22DemodulatorSetNominalEqCoef() {
  ResetCoefficients();
  uint32_t power = 0;
  for (uint32_t i = 0; i < kNewAt; i += 2) {
    ComplexShort v = LoadComplex(kV22EqDelayLine + 4 * i);
    power += uint32_t((int32_t(v.x) * v.x + int32_t(v.y) * v.y)) >> 12;
  }
  // Tap 8 is the reference point's power over the received power; an
  // almost silent window keeps the unit tap, and a weak one the largest.
  int32_t centre = int32_t(kUnity);
  if (power > 0) {
    // Eight samples at the reference power add 40960 each, so 167772160 / 327680 = 512 and the tap
    // is 4096. Half that power gives 8192, and a sum of 40960 or less reaches the limit.
    int64_t ratio = int64_t(uint32_t(kReferencePower) / power) << 3;
    centre = ratio > 32767 ? 32767 : int32_t(ratio);
  }
  StoreComplex(kV22EqCoefficients + 4 * kCentreTap, {int16_t(centre), 0});
}

// Turning it on starts a plain sum of the pass powers; turning it off makes the sum a mean, from
// which the running average carries on. Each off call must follow its own on call, since the count
// is left set and would divide the average again.
void V22DemodulatorNoisePowerCalibrationEnable(uint32_t on) {
  if (on != 0) {
    SetWord(kV22NoisePower, 0);
    SetWord(kV22NoiseCount, 0);
    SetWord(kV22NoiseOperation, SlotWord(Slot::AddNoisePower));
    return;
  }
  uint32_t count = Word(kV22NoiseCount);
  if (count > 0) SetWord(kV22NoisePower, Word(kV22NoisePower) / count);
  if (Word(kV22NoisePower) > Word(kV22NoiseThreshold)) SetByte(kV22Noisy, 1);
  SetWord(kV22NoiseOperation, SlotWord(Slot::UpdateNoisePower));
}

void UpdateNoisePower(int32_t p) {
  int32_t power = SignedWord(kV22NoisePower);
  // Moves the average by 1/32 of the difference. With 125000 and a new power of 189000 it rises by
  // 2000 to 127000. The shift rounds down, so a rise of less than 32 is ignored while the smallest
  // fall still counts.
  power = Wrap32(int64_t(power) + ((int64_t(p) - power) >> 5));
  SetWord(kV22NoisePower, uint32_t(power));
  if (uint32_t(power) > Word(kV22NoiseThreshold)) SetByte(kV22Noisy, 1);
}

void AddNoisePower(int32_t p) {
  SetWord(kV22NoisePower, Word(kV22NoisePower) + uint32_t(p));
  SetWord(kV22NoiseCount, Word(kV22NoiseCount) + 1);
}

// Both corrections start disabled, so the phasor stands still until the control enables one or a
// frequency estimate is stored.
void V22PllInit() {
  SetByte(kV22LoopFreqUpdate, 0);
  SetByte(kV22LoopPhaseUpdate, 0);
  SetByte(kV22Estimating, 0);
  SetByte(kV22LoopFast, 1);
  SetWord(kV22LoopFrequency, 0);
  CallSlot<void()>(Slot::V22PllResetPhase);
}

// The frequency word is kept; only the angle and the pending phase correction are dropped.
void V22PllResetPhase() {
  StoreComplex(kV22CarrierPhasor, {16384, 0});
  SetWord(kV22LoopPhaseStep, 0);
}

void V22PllFreqUpdateEnable(uint32_t on) { SetByte(kV22LoopFreqUpdate, on != 0 ? 1 : 0); }
void V22PllPhaseUpdateEnable(uint32_t on) { SetByte(kV22LoopPhaseUpdate, on != 0 ? 1 : 0); }
void V22PllFastTrackingEnable(uint32_t on) { SetByte(kV22LoopFast, on != 0 ? 1 : 0); }

void V22PllDemodulate(uint32_t s, ComplexShort* symbols) {
  if (s > kMaxSymbols) s = kMaxSymbols;
  // Both words carry 16 fraction bits, and 0x8000 rounds the sum to the nearest whole step. One
  // step serves every symbol of the pass.
  int16_t step = Low16(Wrap32(int64_t(SignedWord(kV22LoopFrequency)) + SignedWord(kV22LoopPhaseStep) + 0x8000) >> 16);
  ComplexShort phasor = LoadComplex(kV22CarrierPhasor);
  ComplexShort phasors[kMaxSymbols];
  CallSlot<PhaseAnglesRoutine>(Slot::PllGeneratePhaseAngles, s, &phasor, step, static_cast<ComplexShort*>(phasors));
  // Only the phasor carried to the next pass is corrected; the phasors used in this pass are
  // stored as they were applied.
  StoreComplex(kV22CarrierPhasor, Regulate(phasor));
  Store(kV22PassPhasors, s, phasors);
  CallSlot<CplxMultRoutine>(Slot::BlockComplexMult, s, static_cast<const ComplexShort*>(symbols),
                            static_cast<const ComplexShort*>(phasors), symbols);
}

// The frequency correction accumulates, while the phase correction lasts until the next update.
// With e = 65536 and s = 4, slow tracking adds 2048 to the frequency and 16384 to each turn; fast
// tracking adds 8192 and 65536.
void V22PllUpdate(uint32_t s, const ComplexShort* ideal, const ComplexShort* received) {
  if (s == 0) return;
  int32_t e = CallSlot<PhaseErrorRoutine>(Slot::PllGetPhaseError, s, ideal, received);
  bool fast = Byte(kV22LoopFast) != 0;
  if (Byte(kV22LoopFreqUpdate) != 0) {
    SetWord(kV22LoopFrequency, uint32_t(Wrap32(int64_t(SignedWord(kV22LoopFrequency)) + (fast ? e >> 3 : e >> 5))));
  }
  int32_t phaseStep = 0;
  if (Byte(kV22LoopPhaseUpdate) != 0) {
    // Once a pass.
    phaseStep = fast ? Wrap32(4 * int64_t(e)) / int32_t(s) : e / int32_t(s);
  }
  // Written even when phase updates are off, so an old correction cannot keep turning the carrier.
  SetWord(kV22LoopPhaseStep, uint32_t(phaseStep));
  if (Byte(kV22Estimating) != 0) CallSlot<SymbolsRoutine>(Slot::UpdateFreqOffsetCalculationVars, s, ideal, received);
}

// The frequency is zeroed so that the loop does not turn away part of the drift being measured.
void V22PllStartInitFreqOffsetCalculation() {
  SetByte(kV22Estimating, 1);
  SetWord(kV22LoopFrequency, 0);
  // This relies on all the estimate's words lying one after another between these two offsets.
  for (uint32_t offset = kV22SumX; offset <= kV22LastDifference; offset += 4) SetWord(offset, 0);
}

// Gathers the sums for a least-squares line, with the symbol number as x and the unwrapped angle
// from received to ideal as y, at 4096 to the turn. The sums live in the block, so the fit spans
// many passes.
void UpdateFreqOffsetCalculationVars(uint32_t s, const ComplexShort* ideal, const ComplexShort* received) {
  int32_t sx = SignedWord(kV22SumX), sy = SignedWord(kV22SumY), sxx = SignedWord(kV22SumXX);
  int32_t sxy = SignedWord(kV22SumXY), n = SignedWord(kV22SumN);
  int32_t unwrap = SignedWord(kV22Unwrap), last = SignedWord(kV22LastDifference);
  for (uint32_t i = 0; i < s; ++i) {
    int32_t d = (int32_t(CallSlot<AtanRoutine>(Slot::UtilAtan2, ideal[i])) -
                 int32_t(CallSlot<AtanRoutine>(Slot::UtilAtan2, received[i]))) &
                4095;
    // A jump of more than an eighth of a turn is a wrap.
    if (d - last > 512) unwrap -= 4096;
    // Going from 4000 to 50 is a fall of 3950, so a turn is added and y goes on to 4146. A wrong
    // turn at the first symbol shifts the whole line but not its slope.
    if (d - last < -512) unwrap += 4096;
    last = d;
    int32_t y = d + unwrap, x = n;
    sx = Wrap32(int64_t(sx) + x);
    sy = Wrap32(int64_t(sy) + y);
    sxx = Wrap32(int64_t(sxx) + int64_t(x) * x);
    sxy = Wrap32(int64_t(sxy) + int64_t(x) * y);
    ++n;
  }
  SetWord(kV22SumX, uint32_t(sx));
  SetWord(kV22SumY, uint32_t(sy));
  SetWord(kV22SumXX, uint32_t(sxx));
  SetWord(kV22SumXY, uint32_t(sxy));
  SetWord(kV22SumN, uint32_t(n));
  SetWord(kV22Unwrap, uint32_t(unwrap));
  SetWord(kV22LastDifference, uint32_t(last));
}

// The measured angle replaces the phasor instead of adding to it, so the symbols must not have
// been turned by the loop while the sums were gathered. With no symbols, the phasor and frequency
// stay as they are.
void V22PllStopInitFreqOffsetCalculation() {
  SetByte(kV22Estimating, 0);
  int32_t n = SignedWord(kV22SumN);
  if (n <= 0) return;
  int32_t sx = SignedWord(kV22SumX), sy = SignedWord(kV22SumY), sxx = SignedWord(kV22SumXX);
  int32_t sxy = SignedWord(kV22SumXY);
  int32_t num = Wrap32(int64_t(sxy) - int64_t(sy / n) * sx);
  // Dividing by n here makes num / den the slope times n, which keeps more precision in whole
  // numbers; the scale is divided by n to match. For five symbols drifting by 10 each, num is 100,
  // den is 2 and the quotient is 50. Up to three symbols give den = 0.
  int32_t den = Wrap32(int64_t(sxx) - int64_t(sx) * (sx / n)) / n;
  ComplexShort cs = CallSlot<CosSinRoutine>(Slot::UtilCosSin, uint16_t(SignedWord(kV22LastDifference)));
  // Starts from the last measured angle, not from the fitted line.
  StoreComplex(kV22CarrierPhasor, {Low16(4 * int32_t(cs.x)), Low16(4 * int32_t(cs.y))});
  // Too few symbols for a slope: no frequency offset.
  SetWord(kV22LoopFrequency, den == 0 ? 0 : uint32_t(Wrap32(int64_t(kFrequencyScale / n) * (num / den))));
}

void V22CorrelatorInit() { SetWord(kV22Detector, 0); }

void V22CorrelatorInstallUsb1AndS1Detector() { SetWord(kV22Detector, SlotWord(Slot::Usb1AndS1Detector)); }

// A zero detector word means that no search is running.
void V22Correlator(uint32_t k, const ComplexShort* x) {
  uint32_t detector = Word(kV22Detector);
  if (detector != 0) CallRoutine<DetectorRoutine>(detector, k, x);
}

// Compares 12 samples with those four later, which is two symbols. Unscrambled ones step three
// quarter turns per symbol, so two symbols make one and a half turns and the correlation is
// negative; the two steps of S1 add up to a full turn.
void Usb1AndS1Detector(uint32_t k, const ComplexShort* x) {
  for (uint32_t q = 0; q < k; q += 8) {
    const int16_t* w = reinterpret_cast<const int16_t*>(x + q);
    int64_t p = CallSlot<PowerRoutine>(Slot::BlockPower, 24u, w);
    int64_t c = CallSlot<CorrelateRoutine>(Slot::BlockCorrelate, 24u, w, w + 8);
    // S1 comes back to the same point every two symbols, USB1 half a turn
    // away.
    if (3 * p < 4 * c) {
      SetByte(kV22S1Seen, 1);
      return;
    }
    if (3 * p < -4 * c) {
      SetByte(kV22Usb1Seen, 1);
      return;
    }
  }
}
