/*
 * Line samples are appended to a buffer in the block, and a receive pass takes them from its
 * start, filtering and mixing them into complex samples, two to a symbol. The pass measures the
 * power before the fine gain, scales the result, hands it to the timing tracker and moves the
 * samples not consumed back to the start. The timing phase, the carrier quadrant and the number of
 * samples consumed must change together, or the filter loses its place in the line stream. The
 * gain and the coarse alignment rest on averages, so they need passes behind them.
 */
#include "softmodem/src/FaxModem/V27/V27FrontEnd.h"

#include "softmodem/src/FaxModem/V27/V27Tables.h"
#include "softmodem/src/FaxModem/V27/V27Transmitter.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;
using namespace v27_front_end;
using modem_arithmetic::Low16;
using modem_arithmetic::Wrap32;

namespace {
using InterpolateRoutine = void(uint32_t n, int16_t frac, uint32_t shift, const int16_t* a, const int16_t* b,
                                int16_t* out);
using PowerRoutine = int32_t(uint32_t n, const int16_t* x);
using ScaleRoutine = void(uint32_t n, int16_t factor, uint32_t shift, const int16_t* in, int16_t* out);
using BERoutine = void(uint32_t n, const ComplexShort* x, int32_t* A, int32_t* B, int32_t* re, int32_t* im);
using LongAtanRoutine = uint16_t(int32_t x, int32_t y);
using CosSinRoutine = ComplexShort(uint16_t angle);
using SqrtRoutine = uint16_t(uint32_t v);
using InterpolatorRoutine = uint32_t(uint32_t k, int32_t agcShift, const int16_t* in, ComplexShort* out);
using TrackRoutine = int32_t(uint32_t k, const ComplexShort* samples);

// Caps a pass so that the local output arrays can hold it.
constexpr uint32_t kMaxOut = 16;
constexpr uint32_t kTaps = v27_tables::kInterpolatorTaps;
// The timing phase counts 2^24 to a line sample: bits 21 to 23 pick the filter set in eighths of a
// sample, bits 11 to 20 the blend with the next set.
constexpr int32_t kOneSample = 1 << 24;
// At 9 samples per two symbols an output falls every 2.25 samples, so the fractional delay cycles
// through four values a quarter of a sample apart.
constexpr uint32_t kFilters = 4;

bool Is4800() { return Word(kV27SamplesPerTwoSymbols) == 9; }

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

// The shift s with gain in [256 2^s, 512 2^s).
int32_t ShiftOf(int32_t gain) {
  // A gain of 1200 is halved twice to 300 and gives 2. The test for g above zero ends the second
  // loop for a gain of zero.
  int32_t s = 0;
  int32_t g = gain;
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

// The filter F between set a and set a + 1 by the fraction f (of 1024),
// kept in the work area at slot j.
void MakeFilter(uint32_t set, int16_t f, uint32_t j, int16_t* out) {
  // The set may be at most 7, since the one after it is read too.
  CallSlot<InterpolateRoutine>(Slot::BlockShortInterpolate, kTaps, f, 10u, v27_tables::gV27InterpolatorCoeff[set],
                               v27_tables::gV27InterpolatorCoeff[set + 1], out);
  StoreShorts(kV27FilterWork + 2 * kTaps * j, kTaps, out);
}

// One output of filter F at x, mixed down by the carrier quadrant q.
ComplexShort FilterAt(const int16_t* F, const int16_t* x, uint32_t q, int32_t shift) {
  int32_t i = 0, qq = 0;
  // A carrier at a quarter of the sample rate has the cosine 1, 0, -1, 0 and the sine 0, 1, 0, -1,
  // so even taps feed one sum and odd taps the other.
  for (uint32_t t = 0; t < kTaps; t += 4) {
    i = Wrap32(int64_t(i) + int32_t(F[t]) * x[t] - int32_t(F[t + 2]) * x[t + 2]);
    qq = Wrap32(int64_t(qq) + int32_t(F[t + 1]) * x[t + 1] - int32_t(F[t + 3]) * x[t + 3]);
  }
  // The power-of-two part of the gain acts here, before the sums are cut to 16 bits, so that a
  // weak signal keeps its low bits. A shift of 2 moves the sums down by 14 instead of 16.
  int32_t down = 16 - shift;
  if (down < 0) down = 0;
  if (down > 31) down = 31;
  int32_t a = i >> down, b = qq >> down;
  // Each further quadrant multiplies a - jb by -j: quadrant 1 gives -b - ja, quadrant 2 gives -a +
  // jb.
  switch (q & 3) {
    case 0: return {Low16(a), Low16(-int64_t(b))};
    case 1: return {Low16(-int64_t(b)), Low16(-int64_t(a))};
    case 2: return {Low16(-int64_t(a)), Low16(b)};
    default: return {Low16(b), Low16(a)};
  }
}
}  // namespace

void V27FrontEndInit(uint32_t dataRates) {
  for (uint32_t i = 0; i < kV27SampleEntries; ++i) SetHalf(kV27Samples + 2 * i, 0);
  SetWord(kV27RxWritePosition, kLeadSamples);
  // The later routines tell the rate from this word alone.
  SetWord(kV27SamplesPerTwoSymbols, (dataRates & v27::kRate4800) != 0 ? 9 : 12);
  SetWord(kV27SignalPower, 0);
  SetHalf(kV27AgcGain, 256);
  SetWord(kV27AgcShift, 0);
  SetByte(kV27CarrierDetected, 0);
  CallSlot<void(uint32_t)>(Slot::V27InterpolatorInit, dataRates);
}

void V27FrontEndRcv(uint32_t n, const int16_t* samples) {
  uint32_t position = Word(kV27RxWritePosition);
  // The clamp comes first, because the unsigned subtraction below would wrap for a position past
  // the end.
  if (position > kV27SampleEntries) position = kV27SampleEntries;
  // A buffer that would overflow keeps its oldest samples: the receiver
  // consumes a block's worth each block, so this only follows a fault.
  if (n > kV27SampleEntries - position) n = kV27SampleEntries - position;
  StoreShorts(kV27Samples + 2 * position, n, samples);
  SetWord(kV27RxWritePosition, position + n);
}

uint32_t V27FrontEndInterpolator(uint32_t k, uint32_t out) {
  if (k > kMaxOut) k = kMaxOut;
  uint32_t held = Word(kV27RxWritePosition);
  if (held > kV27SampleEntries) held = kV27SampleEntries;
  // The lead covers the reach of the filter: at 9 samples per two symbols the last of 16 outputs
  // may start at sample 34 and needs 66 samples, while 72 are asked for. Returning 0 leaves the
  // state untouched, so the pass can be tried again later.
  if (held < k * Word(kV27SamplesPerTwoSymbols) / 4 + kLeadSamples) return 0;
  int16_t x[kV27SampleEntries];
  LoadShorts(kV27Samples, held, x);
  ComplexShort y[kMaxOut];
  int32_t shift = SignedWord(kV27AgcShift);
  uint32_t c = CallSlot<InterpolatorRoutine>(Slot::V27Interpolator, k, shift, static_cast<const int16_t*>(x),
                                             static_cast<ComplexShort*>(y));
  int16_t* parts = reinterpret_cast<int16_t*>(y);
  int32_t p = CallSlot<PowerRoutine>(Slot::BlockPower, 2 * k, static_cast<const int16_t*>(parts)) / int32_t(2 * k);
  // The filter has already multiplied the amplitude by 2^shift and so the power by 4^shift. Taking
  // that out keeps the average and the carrier limits independent of the gain; a shift of 2
  // divides by 16.
  p = shift >= 0 ? p >> (2 * shift) : int32_t(Wrap32(int64_t(p) << (-2 * shift)));
  int32_t power = SignedWord(kV27SignalPower);
  power = Wrap32(int64_t(power) + ((int64_t(p) - power) >> 2));
  SetWord(kV27SignalPower, uint32_t(power));
  // Between the two limits the detector keeps its state. From an average of 100, passes without
  // power give 75, 56, 42 and 31, so the carrier drops on the fourth.
  if (Byte(kV27CarrierDetected) != 0 && power < kCarrierOffPower) {
    SetByte(kV27CarrierDetected, 0);
    SetByte(kV27CarrierOn, 0);
  }
  if (Byte(kV27CarrierDetected) == 0 && power >= kCarrierOnPower) {
    SetByte(kV27CarrierDetected, 1);
    SetByte(kV27CarrierOn, 1);
  }
  // What is left of the gain lies between 1 and 2: a gain of 1200 with shift 2 becomes 1200 /
  // 2^10.
  int32_t down = shift + 8 < 0 ? 0 : shift + 8;
  CallSlot<ScaleRoutine>(Slot::BlockShortScale, 2 * k, int16_t(Half(kV27AgcGain)), uint32_t(down),
                         static_cast<const int16_t*>(parts), parts);
  int32_t d = CallSlot<TrackRoutine>(Slot::V27InterpolatorTrackTiming, k, static_cast<const ComplexShort*>(y));
  int32_t consumed = int32_t(c) + d;
  if (consumed < 0) consumed = 0;
  if (uint32_t(consumed) > held) consumed = int32_t(held);
  StoreShorts(kV27Samples, held - uint32_t(consumed), x + consumed);
  SetWord(kV27RxWritePosition, held - uint32_t(consumed));
  for (uint32_t i = 0; i < k; ++i) StoreComplex(out + 4 * i, y[i]);
  return k;
}

void V27FrontEndSetAgc() {
  int32_t power = SignedWord(kV27SignalPower);
  int32_t r = CallSlot<SqrtRoutine>(Slot::UtilSqrt, uint32_t(power < 0 ? 0 : power));
  // Below 11 the quotient would not fit a signed 16-bit value (360000 / 10 is 36000), and a root
  // of zero cannot divide. A power of 90000 has the root 300 and gives the gain 1200.
  int32_t gain = r < 11 ? 32767 : kGainNumerator / r;  // once a training
  if (gain > 32767) gain = 32767;
  SetHalf(kV27AgcGain, uint16_t(gain));
  SetWord(kV27AgcShift, uint32_t(ShiftOf(gain)));
}

void V27InterpolatorInit(uint32_t) {
  SetWord(kV27TimingPhase, 0);
  SetWord(kV27TimingOffset, 0);
  SetByte(kV27CarrierQuadrant, 0);
  int32_t zero[2] = {0, 0};
  StoreLongPair(kV27TimingVector, zero);
  StoreLongPair(kV27BandEdgeA, zero);
  StoreLongPair(kV27BandEdgeB, zero);
  SetByte(kV27FastTiming, 1);
  SetByte(kV27TimingPhaseTracking, 0);
  SetByte(kV27TimingOffsetTracking, 0);
}

uint32_t V27Interpolator(uint32_t k, int32_t agcShift, const int16_t* in, ComplexShort* out) {
  if (k > kMaxOut) k = kMaxOut;
  uint32_t phase = Word(kV27TimingPhase);
  uint32_t b = (phase >> 21) & 7;
  int16_t f = int16_t((phase >> 11) & 1023);
  uint32_t q = Byte(kV27CarrierQuadrant) & 3;
  uint32_t at = 0;
  if (!Is4800()) {
    int16_t F[kTaps];
    // Outputs lie exactly 3 samples apart at this rate, so one filter serves the whole pass.
    MakeFilter(b, f, 0, F);
    for (uint32_t i = 0; i < k; ++i) {
      out[i] = FilterAt(F, in + at, q, agcShift);
      at += 3;
      q = (q + 3) & 3;
    }
  } else {
    int16_t F[kFilters][kTaps];
    // Two sets make a quarter of a sample, so filter j delays by j quarters more than filter 0; b
    // & 1 and f give the position within the quarter.
    for (uint32_t j = 0; j < kFilters; ++j) MakeFilter((b & 1) + 2 * j, f, j, F[j]);
    uint32_t j = b >> 1;
    for (uint32_t i = 0; i < k; ++i) {
      out[i] = FilterAt(F[j], in + at, q, agcShift);
      // The steps 2, 2, 2 and 3 make 9 samples for four outputs, the longer one where the fraction
      // wraps to filter 0. The quadrant advances by one for each sample passed over.
      uint32_t step = j == kFilters - 1 ? 3 : 2;
      j = (j + 1) % kFilters;
      at += step;
      q = (q + step) & 3;
    }
  }
  SetByte(kV27CarrierQuadrant, uint8_t(q));
  return at;
}

int32_t V27InterpolatorTrackTiming(uint32_t k, const ComplexShort* samples) {
  int32_t A[2], B[2], v[2], re = 0, im = 0;
  LoadLongPair(kV27BandEdgeA, A);
  LoadLongPair(kV27BandEdgeB, B);
  CallSlot<BERoutine>(Slot::BasebandBETiming, k, samples, static_cast<int32_t*>(A), static_cast<int32_t*>(B), &re,
                      &im);
  StoreLongPair(kV27BandEdgeA, A);
  StoreLongPair(kV27BandEdgeB, B);
  LoadLongPair(kV27TimingVector, v);
  // The vector is averaged rather than its angle, which would jump at half a turn.
  v[0] = Wrap32(int64_t(v[0]) + ((int64_t(re) - v[0]) >> 4));
  v[1] = Wrap32(int64_t(v[1]) + ((int64_t(im) - v[1]) >> 4));
  int32_t a = CallSlot<LongAtanRoutine>(Slot::UtilLongAtan2, v[0], v[1]);
  if (a >= 2048) a -= 4096;
  // A whole turn stands for one symbol: 4096 * 18432 is 4.5 samples and 4096 * 24576 is 6. An
  // angle of 1024 at the higher rate is 1.125 samples, of which the fast mode applies 1/64 and the
  // slow mode 1/128.
  int32_t e = a * (Is4800() ? 18432 : 24576);
  int32_t phase = SignedWord(kV27TimingPhase);
  int32_t offset = SignedWord(kV27TimingOffset);
  bool phaseTracking = Byte(kV27TimingPhaseTracking) != 0;
  bool offsetTracking = Byte(kV27TimingOffsetTracking) != 0;
  if (Byte(kV27FastTiming) != 0) {
    if (phaseTracking) {
      phase = Wrap32(int64_t(phase) + (e >> 6));
      // The vector turned back by the angle just applied.
      ComplexShort cs = CallSlot<CosSinRoutine>(Slot::UtilCosSin, uint16_t(a >> 6));
      int32_t X = v[0] >> 12, Y = v[1] >> 12;
      v[0] = Wrap32(int64_t(cs.x) * X + int64_t(cs.y) * Y);
      v[1] = Wrap32(int64_t(cs.x) * Y - int64_t(cs.y) * X);
    }
    if (offsetTracking) offset = Wrap32(int64_t(offset) + (e >> 6));
  } else {
    if (phaseTracking) phase = Wrap32(int64_t(phase) + (e >> 7));
    if (offsetTracking) offset = Wrap32(int64_t(offset) + (e >> 7));
  }
  StoreLongPair(kV27TimingVector, v);
  SetWord(kV27TimingOffset, uint32_t(offset));
  // The offset is a drift per pass in 1/1024 of a phase unit. It is added even while tracking is
  // off, so a drift already learned goes on being followed.
  phase = Wrap32(int64_t(phase) + ((int64_t(offset) + 512) >> 10));
  int32_t r = 0;
  uint32_t q = Byte(kV27CarrierQuadrant);
  // When the phase leaves its one-sample range, the answer makes the caller consume one sample
  // fewer or more. The quadrant turns along, because it belongs to the first held sample.
  if (phase < 0) {
    phase += kOneSample;
    q = (q + 3) & 3;
    r = -1;
  } else if (phase >= kOneSample) {
    phase -= kOneSample;
    q = (q + 1) & 3;
    r = 1;
  }
  SetByte(kV27CarrierQuadrant, uint8_t(q));
  SetWord(kV27TimingPhase, uint32_t(phase));
  return r;
}

void V27InterpolatorTimingOffsetTrackingEnable(uint32_t on) { SetByte(kV27TimingOffsetTracking, on != 0 ? 1 : 0); }

int32_t V27InterpolatorBigTweak() {
  int32_t S = int32_t(Word(kV27SamplesPerTwoSymbols));
  int32_t v[2];
  LoadLongPair(kV27TimingVector, v);
  int32_t a = CallSlot<LongAtanRoutine>(Slot::UtilLongAtan2, v[0], v[1]);
  // The angle is below 4096, so t is negative. With S of 9 and an angle of 2048 it is -4.5
  // samples: the mask keeps 0.5 as the phase and the final shift rounds down to -5.
  int32_t t = a * S * 4096 - S * kOneSample;
  SetWord(kV27TimingPhase, uint32_t(t) & uint32_t(kOneSample - 1));
  int64_t magnitude = (v[0] < 0 ? -int64_t(v[0]) : v[0]) + (v[1] < 0 ? -int64_t(v[1]) : v[1]);
  // The vector is left at angle zero, so that the tracker does not act again on the angle used
  // here.
  int32_t w[2] = {Wrap32(magnitude), 0};
  StoreLongPair(kV27TimingVector, w);
  return t >> 24;
}
