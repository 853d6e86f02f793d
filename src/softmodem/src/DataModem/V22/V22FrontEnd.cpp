/*
 * Turns blocks of line samples into gain-corrected T/2 samples, keeping its state in the modem's
 * block and reaching its own stages and the arithmetic through CallSlot. Receiving a block mixes
 * it into the baseband buffer and moves the read position back; an interpolator pass filters a
 * window at that position, measures its power, scales it, updates the timing and moves the
 * position forward again. Passes must therefore keep up with the blocks received. Gain, shift and
 * timing phase found in one pass take effect in the next, and initialisation has to come before
 * both.
 */
#include "softmodem/src/DataModem/V22/V22FrontEnd.h"

#include "softmodem/src/DataModem/V22/V22Tables.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;
using modem_arithmetic::Low16;
using modem_arithmetic::Wrap32;
using namespace v22_front_end;

namespace {
using InterpolateRoutine = void(uint32_t n, int16_t frac, uint32_t shift, const int16_t* a, const int16_t* b,
                                int16_t* out);
using CplxFirRoutine = uint32_t(uint32_t nIn, uint32_t nTaps, uint32_t D, uint32_t outStride, uint32_t s,
                                const ComplexShort* x, const int16_t* c, ComplexShort* y);
using PowerRoutine = int32_t(uint32_t n, const int16_t* x);
using ScaleRoutine = void(uint32_t n, int16_t factor, uint32_t shift, const int16_t* in, int16_t* out);
using BERoutine = void(uint32_t n, const ComplexShort* x, int32_t* A, int32_t* B, int32_t* re, int32_t* im);
using LongAtanRoutine = uint16_t(int32_t x, int32_t y);
using CosSinRoutine = ComplexShort(uint16_t angle);
using SqrtRoutine = uint16_t(uint32_t v);

constexpr uint32_t kMaxBlock = 48;
constexpr uint32_t kDecimation = 6;
constexpr uint32_t kMaxOut = kMaxBlock / kDecimation;
constexpr uint32_t kTaps = v22_tables::kInterpolatorTaps;
// The first output needs 72 samples and each of the other seven 6 more: 7 * 6 + 72 = 114.
constexpr uint32_t kSpan = (kMaxOut - 1) * kDecimation + kTaps;
constexpr int32_t kOneSample = 1 << 24;
constexpr int32_t kErrorPerTurn = 49152;  // 12 samples a symbol, 2^24 a sample, 4096 a turn
constexpr int32_t kGainNumerator = 450000;
constexpr int16_t kMixC = 14189;  // 0.866 in Q14

ComplexShort LoadComplex(uint32_t offset) { return {int16_t(Half(offset)), int16_t(Half(offset + 2))}; }
void StoreComplex(uint32_t offset, ComplexShort v) {
  SetHalf(offset, uint16_t(v.x));
  SetHalf(offset + 2, uint16_t(v.y));
}
uint32_t Entry(uint32_t i) { return kV22Baseband + 4 * i; }

// The shift s with gain in [256 2^s, 512 2^s).
int16_t ShiftOf(int32_t gain) {
  // Gain 4500 gives s = 4, as 4096 <= 4500 < 8192; gain 100 gives -2, as 64 <= 100 < 128. The
  // lower bound on s ends the search for a gain of 0.
  int16_t s = 0;
  while (gain >= (512 << s) && s < 7) ++s;
  while (s > -8 && gain < (s >= 0 ? (256 << s) : (256 >> -s))) --s;
  return s;
}

void SetCarrier(uint8_t on) {
  SetByte(kV22CarrierDetected, on);
  SetByte(kV22CarrierOn, on);
}

// Two thresholds give hysteresis: a power of 70 leaves the carrier on or off as it was, so a level
// near one threshold does not make the flags chatter.
void CarrierDetector(int32_t power) {
  if (Byte(kV22CarrierDetected) != 0) {
    if (power < kCarrierOffPower) SetCarrier(0);
  } else if (power >= kCarrierOnPower) {
    SetCarrier(1);
  }
}

// Follows slow level changes with an average that takes in 1/256 of the difference a pass. Without
// carrier, or below the minimum power, the gain is frozen, so a pause in the signal does not drive
// it up.
void TrackGain(int32_t power) {
  if (Byte(kV22AgcEnabled) == 0 || Byte(kV22CarrierDetected) == 0 || power < kAgcMinPower) return;
  int32_t reference = SignedWord(kV22AgcReference);
  reference = Wrap32(int64_t(reference) + ((int64_t(power) - reference) >> 8));
  SetWord(kV22AgcReference, uint32_t(reference));
  // A reference below the minimum takes the largest gain, which also keeps a root of 0 out of the
  // division. Otherwise gain times root stays near 450000: reference 10000 has root 100 and gives
  // 4500.
  int32_t gain = 32767;
  if (reference >= kAgcMinPower) {
    int32_t root = CallSlot<SqrtRoutine>(Slot::UtilSqrt, uint32_t(reference));
    gain = kGainNumerator / root;  // once a pass, while the gain tracks
    if (gain > 32767) gain = 32767;
  }
  SetHalf(kV22AgcGain, uint16_t(gain));
  int16_t shift = int16_t(Half(kV22AgcShift));
  // e is 1 while the gain lies in the range ShiftOf aims at. Outside it the shift moves one step a
  // pass: gain 4500 with shift 3 gives 4500 >> 11 = 2, so the shift becomes 4.
  int32_t e = shift + 8 >= 0 ? gain >> (shift + 8) : gain << -(shift + 8);
  if (e >= 2) ++shift;
  if (e == 0) --shift;
  SetHalf(kV22AgcShift, uint16_t(shift));
}

void StoreLongPair(uint32_t offset, const int32_t* v) {
  SetWord(offset, uint32_t(v[0]));
  SetWord(offset + 4, uint32_t(v[1]));
}
void LoadLongPair(uint32_t offset, int32_t* v) {
  v[0] = SignedWord(offset);
  v[1] = SignedWord(offset + 4);
}
}  // namespace

void V22FrontEndInit(uint32_t answering) {
  for (uint32_t i = 0; i < kV22BasebandEntries; ++i) StoreComplex(Entry(i), {0, 0});
  // With n = 48 the position goes from 76 to 28 on receiving and back to 76 in the pass, apart
  // from timing moves.
  SetWord(kV22ReadPosition, kWindow);
  SetWord(kV22SignalPower, 0);
  SetWord(kV22AgcReference, 0);
  // 256 is a gain of 1.0, and shift 0 is the matching shift for it.
  SetHalf(kV22AgcGain, 256);
  SetHalf(kV22AgcShift, 0);
  SetByte(kV22AgcEnabled, 0);
  SetByte(kV22CarrierDetected, 0);
  // The calling modem listens to the answering modem's 2400 Hz channel.
  SetByte(kV22HighChannel, answering != 0 ? 0 : 1);
  CallSlot<void()>(Slot::V22InterpolatorInit);
}

void V22FrontEndRcv(uint32_t n, const int16_t* samples) {
  if (n > kMaxBlock) n = kMaxBlock;
  // Source and destination overlap, so the copy must run upwards, and before the new samples are
  // written. The buffer stays gapless when each call brings the same n.
  for (uint32_t i = 0; i < kHistory; ++i) StoreComplex(Entry(i), LoadComplex(Entry(i + n)));
  ComplexShort base[kMaxBlock];
  CallSlot<void(uint32_t, uint32_t, const int16_t*, ComplexShort*)>(
      Slot::V22PassbandToBaseband, n, uint32_t(Byte(kV22HighChannel)), samples, static_cast<ComplexShort*>(base));
  for (uint32_t i = 0; i < n; ++i) StoreComplex(Entry(kHistory + i), base[i]);
  // The old samples moved down by n, so the position follows them and still points at the same
  // sample.
  SetWord(kV22ReadPosition, uint32_t(SignedWord(kV22ReadPosition) - int32_t(n)));
}

uint32_t V22FrontEndInterpolator(uint32_t n, uint32_t out) {
  if (n > kMaxBlock) n = kMaxBlock;
  int32_t position = SignedWord(kV22ReadPosition);
  // Usable positions are 0 to 60. For n a multiple of 6 the window spans n + 66 entries, so from
  // 60 it ends at n + 126, within the n + 136 filled. Answering 0 leaves the position alone, and a
  // later pass can take the samples.
  if (int32_t(kHistory) - position < int32_t(kWindow) || position < 0) return 0;
  ComplexShort window[kSpan];
  uint32_t span = (n / kDecimation - 1) * kDecimation + kTaps;
  for (uint32_t i = 0; i < span && i < kSpan; ++i) window[i] = LoadComplex(Entry(uint32_t(position) + i));
  int16_t shift = int16_t(Half(kV22AgcShift));
  ComplexShort y[kMaxOut];
  uint32_t k = CallSlot<uint32_t(uint32_t, int32_t, const ComplexShort*, ComplexShort*)>(
      Slot::V22Interpolator, n, int32_t(shift), static_cast<const ComplexShort*>(window),
      static_cast<ComplexShort*>(y));
  if (k == 0) return 0;
  int32_t p = CallSlot<PowerRoutine>(Slot::BlockPower, 2 * k, reinterpret_cast<const int16_t*>(y)) / int32_t(2 * k);
  // The filter raised the samples by 2^shift and so the power by 4^shift. Taking that out keeps
  // the carrier thresholds and the gain reference independent of the shift: with shift 3, 6400
  // becomes 100.
  p = shift >= 0 ? p >> (2 * shift) : Wrap32(int64_t(p) << (-2 * shift));
  int32_t power = SignedWord(kV22SignalPower);
  power = Wrap32(int64_t(power) + ((int64_t(p) - power) >> 2));
  SetWord(kV22SignalPower, uint32_t(power));
  CarrierDetector(power);
  // Takes the shift out again together with the 8 fraction bits of the gain. The timing detector
  // below thus sees levelled samples.
  CallSlot<ScaleRoutine>(Slot::BlockShortScale, 2 * k, int16_t(Half(kV22AgcGain)), uint32_t(shift + 8),
                         reinterpret_cast<const int16_t*>(y), reinterpret_cast<int16_t*>(y));
  int32_t r = CallSlot<int32_t(uint32_t, const ComplexShort*)>(Slot::V22InterpolatorTrackTiming, k,
                                                               static_cast<const ComplexShort*>(y));
  SetWord(kV22ReadPosition, uint32_t(position + int32_t(n) + r));
  // Must follow the scaling: the samples were filtered with the old shift, and the scaling has to
  // undo that same one.
  TrackGain(power);
  for (uint32_t i = 0; i < k; ++i) StoreComplex(out + 4 * i, y[i]);
  return k;
}

// Jumps straight to the gain for the present power instead of waiting for the slow average. Roots
// under 15, 0 included, take the largest gain, so the quotient fits 16 bits.
void V22FrontEndSetAgc() {
  int32_t power = SignedWord(kV22SignalPower);
  SetWord(kV22AgcReference, uint32_t(power));
  int32_t root = CallSlot<SqrtRoutine>(Slot::UtilSqrt, uint32_t(power < 0 ? 0 : power));
  int32_t gain = root < 15 ? 32767 : kGainNumerator / root;
  SetHalf(kV22AgcGain, uint16_t(gain));
  SetHalf(kV22AgcShift, uint16_t(ShiftOf(gain)));
}

void V22FrontEndAgcEnabled(uint32_t on) { SetByte(kV22AgcEnabled, on != 0 ? 1 : 0); }

void V22FrontEndBaudTimingAlignment() {
  // Relies on the timing vector averaged by earlier passes. The call also rewrites the timing
  // phase, so its move has to reach the read position.
  int32_t move = CallSlot<int32_t()>(Slot::V22InterpolatorBigTweak);
  SetWord(kV22ReadPosition, uint32_t(SignedWord(kV22ReadPosition) + move));
}

int32_t V22FrontEndQuerySignalPower() { return SignedWord(kV22SignalPower); }

// The phase starts at 0 in each call, so the carrier runs on unbroken between blocks only if n is
// a multiple of 3 for the high channel or 6 for the low one.
void V22PassbandToBaseband(uint32_t n, uint32_t high, const int16_t* in, ComplexShort* out) {
  // x e^(-j w k): 2400 Hz turns by 120 degrees a sample, 1200 Hz by 60.
  for (uint32_t k = 0, phase = 0; k < n; ++k) {
    int32_t x = in[k];
    // The shifts round down: x = 1000 gives half = -500, c = 866 and minusC = -867.
    int32_t half = (-x) >> 1, c = (x * kMixC) >> 14, minusC = (-x * kMixC) >> 14;
    ComplexShort v;
    if (high != 0) {
      switch (phase) {
        case 0: v = {Low16(x), 0}; break;
        case 1: v = {Low16(half), Low16(minusC)}; break;
        default: v = {Low16(half), Low16(c)}; break;
      }
      phase = phase == 2 ? 0 : phase + 1;
    } else {
      switch (phase) {
        case 0: v = {Low16(x), 0}; break;
        case 1: v = {Low16(x >> 1), Low16(minusC)}; break;
        case 2: v = {Low16(half), Low16(minusC)}; break;
        case 3: v = {Low16(-x), 0}; break;
        case 4: v = {Low16(half), Low16(c)}; break;
        default: v = {Low16(x >> 1), Low16(c)}; break;
      }
      phase = phase == 5 ? 0 : phase + 1;
    }
    out[k] = v;
  }
}

void V22InterpolatorInit() {
  SetWord(kV22TimingPhase, 0);
  SetWord(kV22TimingOffset, 0);
  const int32_t zero[2] = {0, 0};
  StoreLongPair(kV22TimingVector, zero);
  StoreLongPair(kV22BandEdgeA, zero);
  StoreLongPair(kV22BandEdgeB, zero);
  SetWord(kV22OffsetAccumulator, 0);
  SetHalf(kV22OffsetCount, 0);
  SetByte(kV22FastTiming, 0);
  SetByte(kV22TimingPhaseTracking, 0);
  SetByte(kV22TimingOffsetTracking, 0);
}

void V22InterpolatorSetFastTracking() { SetByte(kV22FastTiming, 1); }
void V22InterpolatorSetSlowTracking() { SetByte(kV22FastTiming, 0); }
void V22InterpolatorTimingPhaseTrackingEnable(uint32_t on) { SetByte(kV22TimingPhaseTracking, on != 0 ? 1 : 0); }
void V22InterpolatorTimingOffsetTrackingEnable(uint32_t on) {
  SetByte(kV22TimingOffsetTracking, on != 0 ? 1 : 0);
  // Drops the unfinished sum, so that enabling starts a fresh count of 64. The offset learned so
  // far stays and goes on moving the phase.
  if (on == 0) {
    SetWord(kV22OffsetAccumulator, 0);
    SetHalf(kV22OffsetCount, 0);
  }
}

uint32_t V22Interpolator(uint32_t n, int32_t shift, const ComplexShort* in, ComplexShort* out) {
  uint32_t phase = Word(kV22TimingPhase);
  // The top three fraction bits choose the branch and the next ten blend it with its neighbour.
  // Phase 5242880, 0.3125 of a sample, gives b = 2 and f = 512, halfway to branch 3. For b = 7 the
  // neighbour is the ninth branch.
  uint32_t b = (phase >> 21) & 7;
  int16_t f = int16_t((phase >> 11) & 0x3FF);
  int16_t taps[kTaps];
  CallSlot<InterpolateRoutine>(Slot::BlockShortInterpolate, kTaps, f, 10u,
                               &v22_tables::gV22InterpolatorCoeff[b * kTaps],
                               &v22_tables::gV22InterpolatorCoeff[(b + 1) * kTaps], static_cast<int16_t*>(taps));
  return CallSlot<CplxFirRoutine>(Slot::BlockCplxInRealCoefFIR, n, kTaps, kDecimation, 1u, uint32_t(16 - shift), in,
                                  static_cast<const int16_t*>(taps), out);
}

int32_t V22InterpolatorTrackTiming(uint32_t k, const ComplexShort* samples) {
  int32_t A[2], B[2], v[2], re = 0, im = 0;
  LoadLongPair(kV22BandEdgeA, A);
  LoadLongPair(kV22BandEdgeB, B);
  CallSlot<BERoutine>(Slot::BasebandBETiming, k, samples, static_cast<int32_t*>(A), static_cast<int32_t*>(B), &re,
                      &im);
  StoreLongPair(kV22BandEdgeA, A);
  StoreLongPair(kV22BandEdgeB, B);
  LoadLongPair(kV22TimingVector, v);
  v[0] = Wrap32(int64_t(v[0]) + ((int64_t(re) - v[0]) >> 4));
  v[1] = Wrap32(int64_t(v[1]) + ((int64_t(im) - v[1]) >> 4));
  int32_t a = CallSlot<LongAtanRoutine>(Slot::UtilLongAtan2, v[0], v[1]);
  // Folds the angle to half a symbol either way, so the loop takes the shorter way round. a = 64
  // gives e = 3145728, or 0.1875 of a sample.
  if (a >= 2048) a -= 4096;
  int32_t e = a * kErrorPerTurn;
  int32_t phase = SignedWord(kV22TimingPhase);
  int32_t offset = SignedWord(kV22TimingOffset);
  bool fast = Byte(kV22FastTiming) != 0;
  if (Byte(kV22TimingPhaseTracking) != 0) {
    phase += fast ? e >> 6 : e >> 7;
    if (fast) {
      // Turn the vector back by the angle just applied.
      ComplexShort cs = CallSlot<CosSinRoutine>(Slot::UtilCosSin, uint16_t(a >> 6));
      int32_t x = v[0] >> 12, y = v[1] >> 12;
      v[0] = Wrap32(int64_t(cs.x) * x + int64_t(cs.y) * y);
      v[1] = Wrap32(int64_t(cs.x) * y - int64_t(cs.y) * x);
    }
  }
  StoreLongPair(kV22TimingVector, v);
  if (Byte(kV22TimingOffsetTracking) != 0) {
    // After 64 passes the mean error goes into the offset, doubled in fast tracking: a steady a of
    // 64 adds 3145728, or 6291456 when fast.
    int32_t sum = Wrap32(int64_t(SignedWord(kV22OffsetAccumulator)) + 2 * int64_t(e));
    uint16_t count = uint16_t(Half(kV22OffsetCount) + 1);
    if (count >= 64) {
      offset = Wrap32(int64_t(offset) + (fast ? sum >> 6 : sum >> 7));
      sum = 0;
      count = 0;
    }
    SetWord(kV22OffsetAccumulator, uint32_t(sum));
    SetHalf(kV22OffsetCount, count);
  }
  SetWord(kV22TimingOffset, uint32_t(offset));
  // The offset counts 1/1024 of a phase unit: 3145728 moves the phase by 3072 a pass, even with
  // both trackings off.
  phase = Wrap32(int64_t(phase) + ((int64_t(offset) + 512) >> 10));
  int32_t move = 0;
  // Keeps the phase in [0, 2^24) and hands the whole sample to the read position. One pass moves
  // the phase by less than a sample, so one wrap is enough.
  if (phase < 0) {
    phase += kOneSample;
    move = -1;
  } else if (phase >= kOneSample) {
    phase -= kOneSample;
    move = 1;
  }
  SetWord(kV22TimingPhase, uint32_t(phase));
  return move;
}

int32_t V22InterpolatorBigTweak() {
  int32_t v[2];
  LoadLongPair(kV22TimingVector, v);
  int32_t a = CallSlot<LongAtanRoutine>(Slot::UtilLongAtan2, v[0], v[1]);
  // The angle stays unsigned here and a whole symbol is taken off, so the move is always
  // backwards, onto samples already held. a = 1000 gives -9.07 samples: a move of -10 and a phase
  // of 0.93.
  int32_t t = a * kErrorPerTurn - 12 * kOneSample;
  SetWord(kV22TimingPhase, uint32_t(t) & 0xFFFFFF);
  // Turns the vector to angle 0, since its error is now corrected; otherwise tracking would apply
  // it again. |re| + |im| stands in for the length: (300, 400) becomes (700, 0).
  int32_t magnitude = Wrap32(int64_t(v[0] < 0 ? -int64_t(v[0]) : v[0]) + (v[1] < 0 ? -int64_t(v[1]) : v[1]));
  const int32_t turned[2] = {magnitude, 0};
  StoreLongPair(kV22TimingVector, turned);
  return t >> 24;
}
