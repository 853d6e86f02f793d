/*
 * Mixes line samples down to baseband and resamples them to two per symbol at the recovered symbol
 * timing, with gain and carrier detection on the way. V29FrontEndRcv appends a block to the
 * baseband line; V29FrontEndInterpolator then takes passes until too few samples remain. The read
 * position holds whole input samples and the timing phase the fraction, and the tracking routine
 * adjusts the two together after each pass. V29FrontEndSetAgc fixes the gain from the measured
 * power and clears the timing state, so timing tracking has to be enabled after it.
 */
#include "softmodem/src/FaxModem/V29/V29Receiver.h"
#include "softmodem/src/FaxModem/V29/V29Tables.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;
using modem_arithmetic::Low16;
using modem_arithmetic::Wrap32;

namespace {
using InterpolateRoutine = void(uint32_t n, int16_t frac, uint32_t shift, const int16_t* a, const int16_t* b,
                                int16_t* out);
using FirRoutine = uint32_t(uint32_t nIn, uint32_t nTaps, uint32_t D, uint32_t outStride, uint32_t s,
                            const ComplexShort* x, const int16_t* c, ComplexShort* y);
using PowerRoutine = int32_t(uint32_t n, const int16_t* x);
using ScaleRoutine = void(uint32_t n, int16_t factor, uint32_t shift, const int16_t* in, int16_t* out);
using BERoutine = void(uint32_t n, const ComplexShort* x, int32_t* A, int32_t* B, int32_t* re, int32_t* im);
using LongAtanRoutine = uint16_t(int32_t x, int32_t y);
using CosSinRoutine = ComplexShort(uint16_t angle);
using SqrtRoutine = uint16_t(uint32_t v);
using CarrierRoutine = ComplexShort(uint32_t phaseField);
using InterpolatorRoutine = uint32_t(uint32_t n, int32_t agcShift, const ComplexShort* in, ComplexShort* out);
using TrackRoutine = int32_t(uint32_t k, const ComplexShort* samples);

constexpr uint32_t kBlock = 48;
constexpr uint32_t kHistory = 88;
// With no timing steps, the first block of 48 moves this to 4, giving passes at 4 and 52 and
// ending at 100. Each later block then starts at 52 and gives one pass.
constexpr uint32_t kStartPosition = 52;
constexpr int32_t kLastStart = 60;
constexpr uint32_t kTaps = v29_tables::kInterpolatorTaps;
constexpr int32_t kOneSample = 1 << 24;
// The gap between the off and on limits keeps a level near either one from switching the carrier
// flag back and forth.
constexpr int32_t kCarrierOffPower = 50;
constexpr int32_t kCarrierOnPower = 101;
constexpr int32_t kGainNumerator = 270000;
constexpr uint32_t kStep = 17;

ComplexShort LoadComplex(uint32_t offset) { return {int16_t(Half(offset)), int16_t(Half(offset + 2))}; }
void StoreComplex(uint32_t offset, ComplexShort v) {
  SetHalf(offset, uint16_t(v.x));
  SetHalf(offset + 2, uint16_t(v.y));
}
void StoreLongPair(uint32_t offset, const int32_t* v) {
  SetWord(offset, uint32_t(v[0]));
  SetWord(offset + 4, uint32_t(v[1]));
}
void LoadLongPair(uint32_t offset, int32_t* v) {
  v[0] = SignedWord(offset);
  v[1] = SignedWord(offset + 4);
}
// Finds the power of two that brings the gain into 256 to 511: 1000 gives 1, 100 gives -2 and
// 32767 gives 6. The filter applies this part and the later multiplication the rest.
int32_t ShiftOf(int32_t gain) {
  int32_t s = 0, g = gain;
  while (g >= 512) {
    g >>= 1;
    ++s;
  }
  while (g < 256 && g > 0) {
    g <<= 1;
    --s;
  }
  return s;
}
// Blends two neighbouring filter sets by f / 1024. It reads set + 1, so the table must hold a set
// beyond the highest index passed, which is 7.
void MakeFilter(uint32_t set, int16_t f, uint32_t j, int16_t* out) {
  CallSlot<InterpolateRoutine>(Slot::BlockShortInterpolate, kTaps, f, 10u, v29_tables::gV29InterpolatorCoeff[set],
                               v29_tables::gV29InterpolatorCoeff[set + 1], out);
  StoreShorts(kV29FilterWork + 2 * kTaps * j, kTaps, out);
}
}  // namespace

void V29FrontEndInit() {
  for (uint32_t i = 0; i < kV29BasebandEntries; ++i) StoreComplex(kV29Baseband + 4 * i, {0, 0});
  SetWord(kV29ReadPosition, kStartPosition);
  SetWord(kV29MixerPhase, 0);
  SetWord(kV29SignalPower, 0);
  // A shift of 0 makes the power simply that of the latest pass until the gain is set.
  SetWord(kV29PowerSmoothingShift, 0);
  SetHalf(kV29AgcGain, 256);
  SetWord(kV29AgcShift, 0);
  SetByte(kV29CarrierDetected, 0);
  CallSlot<void()>(Slot::V29InterpolatorInit);
}

void V29FrontEndRcv(uint32_t n, const int16_t* samples) {
  if (n > kBlock) n = kBlock;
  ComplexShort line[kV29BasebandEntries];
  for (uint32_t i = 0; i < kV29BasebandEntries; ++i) line[i] = LoadComplex(kV29Baseband + 4 * i);
  for (uint32_t i = 0; i + n < kV29BasebandEntries; ++i) StoreComplex(kV29Baseband + 4 * i, line[i + n]);
  // The line has moved down by n, so the position drops by n to stay on the same sample.
  SetWord(kV29ReadPosition, uint32_t(SignedWord(kV29ReadPosition) - int32_t(n)));
  uint32_t at = kV29BasebandEntries - n;
  for (uint32_t i = 0; i < n; ++i) {
    // The routine is given the block offset of the phase, not its value. The phase is read again
    // afterwards, so a change made by the routine is kept.
    ComplexShort cs = CallSlot<CarrierRoutine>(Slot::V29TablesCarrierValue, uint32_t(kV29MixerPhase));
    int32_t x = samples[i];
    // Multiplying by the conjugate carrier, hence the minus sign, shifts the signal down in
    // frequency.
    StoreComplex(kV29Baseband + 4 * (at + i), {Low16((x * cs.x) >> 14), Low16((x * -int32_t(cs.y)) >> 14)});
    SetWord(kV29MixerPhase, Word(kV29MixerPhase) + kStep);
  }
}

uint32_t V29FrontEndInterpolator(uint32_t n, uint32_t out) {
  int32_t position = SignedWord(kV29ReadPosition);
  // Past 60 the line holds too few new samples for a pass; the 0 returned here ends the pump's
  // loop.
  if (position > kLastStart || position < 0) return 0;
  if (n > kBlock) n = kBlock;
  ComplexShort line[kV29BasebandEntries];
  for (uint32_t i = 0; i < kV29BasebandEntries; ++i) line[i] = LoadComplex(kV29Baseband + 4 * i);
  ComplexShort y[v29_receive::kPassSamples];
  int32_t shift = SignedWord(kV29AgcShift);
  uint32_t k = CallSlot<InterpolatorRoutine>(Slot::V29Interpolator, n, shift,
                                             static_cast<const ComplexShort*>(line + position),
                                             static_cast<ComplexShort*>(y));
  int16_t* parts = reinterpret_cast<int16_t*>(y);
  int32_t p = CallSlot<PowerRoutine>(Slot::BlockPower, 2 * k, static_cast<const int16_t*>(parts)) / int32_t(2 * k);
  // The filter has already scaled the samples by 2 to the shift, and power goes with the square,
  // so twice the shift is undone. The carrier limits therefore refer to the level before any gain.
  p = shift >= 0 ? p >> (2 * shift) : int32_t(Wrap32(int64_t(p) << (-2 * shift)));
  int32_t power = SignedWord(kV29SignalPower);
  power = Wrap32(int64_t(power) + ((int64_t(p) - power) >> Word(kV29PowerSmoothingShift)));
  SetWord(kV29SignalPower, uint32_t(power));
  if (Byte(kV29CarrierDetected) != 0) {
    if (power < kCarrierOffPower) {
      SetByte(kV29CarrierDetected, 0);
      SetByte(kV29CarrierOn, 0);
    }
  } else if (power >= kCarrierOnPower) {
    SetByte(kV29CarrierDetected, 1);
    SetByte(kV29CarrierOn, 1);
  }
  // Completes the gain to gain / 256. For 1000 the filter doubles, then 1000 / 512 is applied,
  // giving 3.9 in all.
  int32_t down = shift + 8 < 0 ? 0 : shift + 8;
  CallSlot<ScaleRoutine>(Slot::BlockShortScale, 2 * k, int16_t(Half(kV29AgcGain)), uint32_t(down),
                         static_cast<const int16_t*>(parts), parts);
  int32_t d = CallSlot<TrackRoutine>(Slot::V29InterpolatorTrackTiming, k, static_cast<const ComplexShort*>(y));
  // Starts the next pass n samples on, or one more or less when the timing phase wrapped.
  SetWord(kV29ReadPosition, uint32_t(position + int32_t(n) + d));
  for (uint32_t i = 0; i < k; ++i) StoreComplex(out + 4 * i, y[i]);
  return k;
}

void V29FrontEndSetAgc() {
  SetWord(kV29PowerSmoothingShift, 2);
  int32_t power = SignedWord(kV29SignalPower);
  int32_t r = CallSlot<SqrtRoutine>(Slot::UtilSqrt, uint32_t(power < 0 ? 0 : power));
  // r is the root mean square of one component. At r = 1000 the gain is 270, and 1000 * 270 / 256
  // gives about 1054, the level aimed at for other inputs too. Below 10 the quotient could exceed
  // 16 bits, and at 0 it could not be formed.
  int32_t gain = r < 10 ? 32767 : kGainNumerator / r;  // once a training
  if (gain > 32767) gain = 32767;
  SetHalf(kV29AgcGain, uint16_t(gain));
  SetWord(kV29AgcShift, uint32_t(ShiftOf(gain)));
  // The timing sums were gathered at the old signal level, so they start again.
  CallSlot<void()>(Slot::V29InterpolatorInit);
}

void V29FrontEndBaudTimingAlignment() {
  int32_t r = CallSlot<int32_t()>(Slot::V29InterpolatorBigTweak);
  SetWord(kV29ReadPosition, uint32_t(SignedWord(kV29ReadPosition) + r));
}

void V29InterpolatorInit() {
  SetWord(kV29TimingPhase, 0);
  SetWord(kV29TimingOffset, 0);
  int32_t zero[2] = {0, 0};
  StoreLongPair(kV29TimingVector, zero);
  StoreLongPair(kV29BandEdgeA, zero);
  StoreLongPair(kV29BandEdgeB, zero);
  SetByte(kV29FastTiming, 0);
  SetByte(kV29TimingPhaseTracking, 0);
  SetByte(kV29TimingOffsetTracking, 0);
}

uint32_t V29Interpolator(uint32_t n, int32_t agcShift, const ComplexShort* in, ComplexShort* out) {
  if (n > kBlock) n = kBlock;
  uint32_t phase = Word(kV29TimingPhase);
  // A sample is 1 << 24 phase units: the top three bits choose an eighth of a sample and the next
  // ten the blend between sets.
  uint32_t b = (phase >> 21) & 7;
  int16_t f = int16_t((phase >> 11) & 1023);
  int16_t even[kTaps], odd[kTaps];
  MakeFilter(b, f, 0, even);
  // The odd outputs lie half a symbol, 1.5 input samples, after the even ones. For b = 6, 6/8 +
  // 1.5 = 2.25, so they use set 2 starting two samples later; for b = 1 it is 1.625, set 5 one
  // sample later.
  uint32_t oddSet = b < 4 ? b + 4 : b - 4;
  uint32_t oddLater = b < 4 ? 1 : 2;
  MakeFilter(oddSet, f, 1, odd);
  int32_t down = 15 - agcShift;
  if (down < 0) down = 0;
  // Each call yields one output per symbol of three input samples and writes every second slot, so
  // the two calls interleave: 48 inputs give 32 outputs.
  CallSlot<FirRoutine>(Slot::BlockCplxInRealCoefFIR, n, kTaps, 3u, 2u, uint32_t(down), in,
                       static_cast<const int16_t*>(even), out);
  CallSlot<FirRoutine>(Slot::BlockCplxInRealCoefFIR, n, kTaps, 3u, 2u, uint32_t(down), in + oddLater,
                       static_cast<const int16_t*>(odd), out + 1);
  return 2 * (n / 3);
}

int32_t V29InterpolatorTrackTiming(uint32_t k, const ComplexShort* samples) {
  int32_t A[2], B[2], v[2], re = 0, im = 0;
  LoadLongPair(kV29BandEdgeA, A);
  LoadLongPair(kV29BandEdgeB, B);
  CallSlot<BERoutine>(Slot::BasebandBETiming, k, samples, static_cast<int32_t*>(A), static_cast<int32_t*>(B), &re,
                      &im);
  StoreLongPair(kV29BandEdgeA, A);
  StoreLongPair(kV29BandEdgeB, B);
  LoadLongPair(kV29TimingVector, v);
  v[0] = Wrap32(int64_t(v[0]) + ((int64_t(re) - v[0]) >> 4));
  v[1] = Wrap32(int64_t(v[1]) + ((int64_t(im) - v[1]) >> 4));
  int32_t a = CallSlot<LongAtanRoutine>(Slot::UtilLongAtan2, v[0], v[1]);
  // Maps the angle, 4096 to a turn, to -2048 to 2047, so the correction takes the shorter way
  // round.
  if (a >= 2048) a -= 4096;
  int32_t e = a * 49152;
  int32_t phase = SignedWord(kV29TimingPhase);
  int32_t offset = SignedWord(kV29TimingOffset);
  bool phaseTracking = Byte(kV29TimingPhaseTracking) != 0;
  bool offsetTracking = Byte(kV29TimingOffsetTracking) != 0;
  // A full correction would be a * 12288, as in V29InterpolatorBigTweak. Fast mode applies a *
  // 768, a sixteenth of it, and normal mode a * 384, half as much again less.
  if (Byte(kV29FastTiming) != 0) {
    if (phaseTracking) {
      phase = Wrap32(int64_t(phase) + (e >> 6));
      ComplexShort cs = CallSlot<CosSinRoutine>(Slot::UtilCosSin, uint16_t(a >> 6));
      int32_t X = v[0] >> 12, Y = v[1] >> 12;
      // Turns the smoothed vector back by an angle derived from the same error, so that old
      // history does not ask for the whole correction again.
      v[0] = Wrap32(int64_t(cs.x) * X + int64_t(cs.y) * Y);
      v[1] = Wrap32(int64_t(cs.x) * Y - int64_t(cs.y) * X);
    }
    if (offsetTracking) offset = Wrap32(int64_t(offset) + (e >> 6));
  } else {
    if (phaseTracking) phase = Wrap32(int64_t(phase) + (e >> 7));
    if (offsetTracking) offset = Wrap32(int64_t(offset) + (e >> 7));
  }
  StoreLongPair(kV29TimingVector, v);
  SetWord(kV29TimingOffset, uint32_t(offset));
  // The offset is a steady drift with ten fraction bits, added with rounding on each pass even
  // while its tracking is off.
  phase = Wrap32(int64_t(phase) + ((int64_t(offset) + 512) >> 10));
  int32_t r = 0;
  // Keeps the phase within one sample and passes the carry to the read position. A phase of 100
  // corrected by -300 becomes 16777016 with r = -1. One wrap is enough, since error and offset
  // together move the phase by less than a sample per pass.
  if (phase < 0) {
    phase += kOneSample;
    r = -1;
  } else if (phase >= kOneSample) {
    phase -= kOneSample;
    r = 1;
  }
  SetWord(kV29TimingPhase, uint32_t(phase));
  return r;
}

// Jumps to the measured timing at once. A full turn is one symbol, three samples, and subtracting
// three makes the whole-sample step -3 to -1. For a = 1024, t is -2.25 samples: the step is -3 and
// the phase 0.75 of a sample. The caller must add the returned step, or the two parts disagree.
int32_t V29InterpolatorBigTweak() {
  int32_t v[2];
  LoadLongPair(kV29TimingVector, v);
  int32_t a = CallSlot<LongAtanRoutine>(Slot::UtilLongAtan2, v[0], v[1]);
  int32_t t = a * 12288 - 3 * kOneSample;
  SetWord(kV29TimingPhase, uint32_t(t) & uint32_t(kOneSample - 1));
  int64_t magnitude = (v[0] < 0 ? -int64_t(v[0]) : v[0]) + (v[1] < 0 ? -int64_t(v[1]) : v[1]);
  // The timing error is now taken out, so the vector is laid on the zero angle with about its old
  // strength; otherwise tracking would correct the same error again.
  int32_t w[2] = {Wrap32(magnitude), 0};
  StoreLongPair(kV29TimingVector, w);
  return t >> 24;
}
