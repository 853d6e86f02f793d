/*
 * Runs the sample path between the line and the demodulator. Transmitted samples live in one ring,
 * which the line output, the near-echo canceller and the two echo reference streams read at their
 * own trails behind the write pointer. A received block is stripped of near echo or notched,
 * measured, scaled and stored, and V32FrontEndInterpolator then resamples it together with both
 * references. Init must run first, and a received block must come in before the interpolator can
 * answer 1. State sits at block offsets between calls, so the routines work on local copies and
 * store them back, and many steps go through slots instead of direct calls.
 */
#include "softmodem/src/DataModem/V32/V32FrontEnd.h"

#include "softmodem/src/DataModem/V32/V32Tables.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Util/Math/ModemNumbers.h"

using namespace softmodem_block;
using modem_arithmetic::Low16;
using modem_arithmetic::Wrap32;

namespace {
using FirRoutine = void(uint32_t nOut, uint32_t nTaps, uint32_t s, const int16_t* x, const int16_t* c, int16_t* y);
using FirUpdateRoutine = void(uint32_t nErr, uint32_t nCoef, uint32_t s, const int16_t* x, int16_t* c,
                              const int16_t* e);
using PowerRoutine = int32_t(uint32_t n, const int16_t* x);
using CorrelateRoutine = int32_t(uint32_t n, const int16_t* a, const int16_t* b);
using ScaleRoutine = void(uint32_t n, int16_t factor, uint32_t shift, const int16_t* in, int16_t* out);
using InterpolateRoutine = void(uint32_t n, int16_t frac, uint32_t shift, const int16_t* a, const int16_t* b,
                                int16_t* out);
using SupressRoutine = void(uint32_t n, const int16_t* in, int16_t* out);
using TimingRoutine = void(uint32_t n, const int16_t* x, int32_t* A, int32_t* B, int32_t* re, int32_t* im);

constexpr uint32_t kMaxBlock = 48;
constexpr uint32_t kLineTrail = 140;

constexpr uint32_t kAnswering = 1;
constexpr uint32_t kNearDelayLimit = 60;
constexpr uint32_t kNeecTrail = 200;
constexpr uint32_t kNearStreamTrail = 216;
constexpr uint32_t kFarStreamTrail = 8;
// With 48-sample blocks the position starts at 20, falls to -28 when a block arrives, and returns
// to about 20 once the interpolator has consumed it.
constexpr uint32_t kReadStart = 20;
constexpr uint32_t kInterpTaps = 8;
constexpr uint32_t kNeecFrozenTaps = 24;
// The far echo is read a block and the interpolator's taps behind its
// delay; the history must still hold it.
constexpr uint32_t kFeecDelayLimit = kV32HistorySamples - 2 * kMaxBlock;
// Two levels give the carrier decision hysteresis: a power of 100 keeps whichever state was there
// before.
constexpr uint32_t kCarrierOn = 150;
constexpr uint32_t kCarrierOff = 75;
constexpr int32_t kQuietWindow = 610;
constexpr uint32_t kWindow = 18;
// One whole sample of timing phase. The top 3 of the 24 bits pick an interpolator row and the next
// 10 the place between two rows.
constexpr int32_t kPhaseWrap = 1 << 24;

uint32_t HistorySample(uint32_t i) { return kV32History + 2 * i; }
uint32_t Wrapped(int64_t position) {
  int64_t n = kV32HistorySamples;
  // The second modulo is needed because % keeps the sign of a negative position: -5 must become n
  // - 5, not -5.
  return uint32_t(((position % n) + n) % n);
}
// n samples of the history from position p, across the wrap.
void ReadHistory(uint32_t p, uint32_t n, int16_t* out) {
  for (uint32_t i = 0; i < n; ++i) out[i] = int16_t(Half(HistorySample((p + i) % kV32HistorySamples)));
}
// A pointer that trails the history's write pointer.
uint32_t Behind(int64_t trail) { return Wrapped(int64_t(Word(kV32HistoryWrite)) - trail); }

// A leaky average that loses a quarter and gains p / 64 per block, so it settles near p / 16. With
// p 6400 it runs 0, 100, 175, 232 and on to 400.
int32_t UpdatedPower(int32_t v, uint32_t n, const int16_t* x) {
  int32_t p = CallSlot<PowerRoutine>(Slot::BlockPower, n, x);
  return Wrap32(int64_t(v) + (p >> 6) - (v >> 2));
}

void ClearHalves(uint32_t offset, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) SetHalf(offset + 2 * i, 0);
}

void LoadShortsAt(uint32_t offset, uint32_t n, int16_t* out) { LoadShorts(offset, n, out); }
}  // namespace

uint32_t V32FrontEndXmtBufferPtr() { return HistorySample(Word(kV32HistoryWrite) % kV32HistorySamples); }

// The modulator has already put its n samples at V32FrontEndXmtBufferPtr, possibly running past
// the end of the ring. This call repairs the wrap, moves the write pointer and only then filters
// the line block.
void V32FrontEndXmt(uint32_t n, int16_t* line) {
  if (n > kMaxBlock) n = kMaxBlock;
  uint32_t w = Word(kV32HistoryWrite) % kV32HistorySamples;
  // Keep the mirror behind the end equal to the start, and the start equal
  // to what was written past the end.
  for (uint32_t i = w; i < w + n; ++i) {
    if (i < kV32HistoryMirror) SetHalf(HistorySample(i + kV32HistorySamples), Half(HistorySample(i)));
    if (i >= kV32HistorySamples) SetHalf(HistorySample(i - kV32HistorySamples), Half(HistorySample(i)));
  }
  SetWord(kV32HistoryWrite, Wrapped(int64_t(w) + n));

  uint32_t r = Word(kV32HistoryRead) % kV32HistorySamples;
  int16_t window[kMaxBlock + v32_tables::kLineFilterTaps];
  // The filter needs taps - 1 samples beyond the n it puts out. The read pointer still moves by n
  // alone, so that overlap is read again next time and the trail behind the write pointer stays
  // constant.
  for (uint32_t i = 0; i < n + v32_tables::kLineFilterTaps - 1; ++i) {
    window[i] = int16_t(Half(HistorySample((r + i) % kV32HistorySamples)));
  }
  CallSlot<FirRoutine>(Slot::BlockFIR, n, v32_tables::kLineFilterTaps, 15u, static_cast<const int16_t*>(window),
                       v32_tables::kLineFilter, line);
  SetWord(kV32HistoryRead, Wrapped(int64_t(r) + n));
}

void V32FrontEndSetXmtDelay(uint32_t x) {
  // Signed 64-bit arithmetic lets a large x go negative and reach the clamp below instead of
  // wrapping. With d1 20 and x 10 the trail is 110.
  int64_t trail = int64_t(kLineTrail) - int64_t(Word(kV32HybridD1)) - int64_t(x);
  // The line never reads samples the modulator has not written.
  if (trail < int64_t(v32_tables::kLineFilterTaps)) trail = v32_tables::kLineFilterTaps;
  SetWord(kV32HistoryRead, Wrapped(int64_t(Word(kV32HistoryWrite)) - trail));
}

void V32FrontEndInit(uint32_t role, uint32_t hybridDelay) {
  ClearHalves(kV32History, kV32HistorySamples + kV32HistoryMirror);
  ClearHalves(kV32RcvBuffer, kV32RcvBufferSamples);
  ClearHalves(kV32RawBuffer, kV32RcvBufferSamples);
  ClearHalves(kV32NeecCoefficients, kV32NeecCoefficientCount);
  SetByte(kV32FeRole, role == kAnswering ? 1 : 0);
  // Up to 60 samples of the hybrid delay shorten the line's trail, and the rest lengthens the near
  // references' trail. A delay of 100 splits into 60 and 40.
  uint32_t d1 = hybridDelay <= kNearDelayLimit ? hybridDelay : kNearDelayLimit;
  SetWord(kV32HybridD1, d1);
  SetWord(kV32HybridD2, hybridDelay - d1);
  SetWord(kV32FeecDelay, 192);
  SetWord(kV32HistoryWrite, 0);
  // Both delay setters read the hybrid delays, the far-echo delay and the write pointer, so those
  // words must be set before this point.
  V32FrontEndSetXmtDelay(0);
  V32FrontEndSetRcvDelay(0);
  SetWord(kV32NeecReference, Behind(Word(kV32HybridD2) + kNeecTrail));
  SetHalf(kV32AgcGain, 0x100);
  SetWord(kV32RcvPower, 0);
  SetWord(kV32NearEchoPower, 0);
  SetByte(kV32FeCarrier, 0);
  SetByte(kV32CarrierFlag, 0);
  SetByte(kV32NeecActive, 0);
  SetByte(kV32NeecAdapting, 0);
  SetByte(kV32NeecTaps, kV32NeecCoefficientCount);
  SetByte(kV32NeecStart, 0);
  SetByte(kV32NearEndEstimator, 0);
  // The notch is chosen once by role and kept as a routine word, which V32FrontEndRcv calls for as
  // long as the canceller is inactive.
  SetWord(kV32Supressor, SlotWord(role == kAnswering ? Slot::V32SupressAC : Slot::V32SupressAA));
  CallSlot<void()>(Slot::V32SupressorInit);
  CallSlot<void()>(Slot::V32InterpolatorInit);
}

// Restarts reception only: the role, hybrid delays, transmit history, canceller flags and its
// reference pointer keep their values.
void V32FrontEndReset() {
  ClearHalves(kV32NeecCoefficients, kV32NeecCoefficientCount);
  V32FrontEndSetRcvDelay(0);
  SetHalf(kV32AgcGain, 0x100);
  SetWord(kV32RcvPower, 0);
  CallSlot<void()>(Slot::V32InterpolatorInit);
}

// Places the read position and both reference streams absolutely, from one r, so they stay
// aligned. An r of 4 puts the position at 24 and shortens both trails by 4.
void V32FrontEndSetRcvDelay(int32_t r) {
  SetWord(kV32RcvDelay, uint32_t(r));
  SetWord(kV32RcvPosition, uint32_t(int32_t(kReadStart) + r));
  SetWord(kV32NearStream, Behind(int64_t(Word(kV32HybridD2)) + kNearStreamTrail - r));
  SetWord(kV32FarStream, Behind(int64_t(Word(kV32FeecDelay)) + kFarStreamTrail - r));
}

// Moves all three by the same k from where they stand now, which keeps the single-sample slips the
// interpolator has made. V32FrontEndSetRcvDelay would discard them.
void V32FrontEndAdjustRcvDelay(int32_t k) {
  SetWord(kV32RcvDelay, uint32_t(SignedWord(kV32RcvDelay) + k));
  SetWord(kV32RcvPosition, uint32_t(SignedWord(kV32RcvPosition) + k));
  SetWord(kV32NearStream, Wrapped(int64_t(Word(kV32NearStream)) + k));
  SetWord(kV32FarStream, Wrapped(int64_t(Word(kV32FarStream)) + k));
}

// Stores the delay only. The far stream pointer takes it up when V32FrontEndSetRcvDelay next runs.
void V32FrontEndSetFeecDelay(uint32_t f) { SetWord(kV32FeecDelay, f < kFeecDelayLimit ? f : kFeecDelayLimit); }

// On or off, this restores the full tap count and the unshifted reference, undoing a freeze. The
// coefficients are left as they are.
void V32FrontEndNeecActivate(uint32_t on) {
  SetByte(kV32NeecActive, on != 0 ? 1 : 0);
  SetByte(kV32NeecAdapting, on != 0 ? 1 : 0);
  SetByte(kV32NeecTaps, kV32NeecCoefficientCount);
  SetByte(kV32NeecStart, 0);
  SetWord(kV32NeecReference, Behind(int64_t(Word(kV32HybridD2)) + kNeecTrail));
}

// Stops adaptation and keeps the 24 neighbouring taps with the largest energy, so later blocks
// filter with fewer taps.
void V32FrontEndNeecFreeze() {
  int16_t c[kV32NeecCoefficientCount];
  LoadShortsAt(kV32NeecCoefficients, kV32NeecCoefficientCount, c);
  auto square = [&](uint32_t i) { return int64_t(c[i] >> 2) * (c[i] >> 2); };
  int64_t energy = 0;
  for (uint32_t i = 0; i < kNeecFrozenTaps; ++i) energy += square(i);
  int64_t best = energy;
  uint32_t start = 0;
  for (uint32_t s = 1; s + kNeecFrozenTaps <= kV32NeecCoefficientCount; ++s) {
    // Slides the window by one tap, adding the one that enters and dropping the one that leaves.
    // The strict comparison below keeps the earliest window on a tie, so all-zero coefficients
    // give start 0.
    energy += square(s + kNeecFrozenTaps - 1) - square(s - 1);
    if (energy > best) {
      best = energy;
      start = s;
    }
  }
  SetByte(kV32NeecAdapting, 0);
  SetByte(kV32NeecTaps, kNeecFrozenTaps);
  SetByte(kV32NeecStart, uint8_t(start));
  // Coefficient start + j belongs to reference sample start + j, so the reference must move on by
  // start or the shortened filter would model the echo at the wrong delay. The shift is relative
  // to the position V32FrontEndNeecActivate sets.
  SetWord(kV32NeecReference, Wrapped(int64_t(Word(kV32NeecReference)) + start));
}

void V32FrontEndEnableNearEndDelayEstimator(uint32_t on) {
  SetByte(kV32NearEndEstimator, on != 0 ? 1 : 0);
  // Empties the raw buffer so the detector does not compare new samples with those of an earlier
  // run.
  if (on != 0) ClearHalves(kV32RawBuffer, kV32RcvBufferSamples);
}

uint32_t V32FrontEndGetMagnitudeScaleFactor() {
  // The power is rounded to units of 256. A power below 128 gives q 0, which must leave before the
  // division; otherwise four times the power halves the factor.
  uint32_t q = (Word(kV32RcvPower) + 0x80) >> 8;
  if (q == 0) return 0x7FFF;
  return CallSlot<uint16_t(uint32_t)>(Slot::UtilSqrt, 0x48000000u / q);
}

void V32FrontEndRcv(uint32_t n, const int16_t* samples) {
  if (n > kMaxBlock) n = kMaxBlock;
  int16_t buffer[kV32RcvBufferSamples];
  LoadShortsAt(kV32RcvBuffer, kV32RcvBufferSamples, buffer);
  // The buffer moves on by the block: the newest block starts 72 samples
  // in, and the read position counts from there.
  int16_t* held = buffer + kV32RcvBufferSamples - kV32RcvKept - n;
  int16_t* residual = buffer + kV32RcvBufferSamples - n;
  for (uint32_t i = 0; i + n < kV32RcvBufferSamples; ++i) buffer[i] = buffer[i + n];
  // The samples have just moved n places towards the start, so the position drops by n to keep
  // pointing at the same sample.
  SetWord(kV32RcvPosition, uint32_t(SignedWord(kV32RcvPosition) - int32_t(n)));

  uint32_t reference = Word(kV32NeecReference);
  if (Byte(kV32NeecActive) == 0) {
    CallRoutine<SupressRoutine>(Word(kV32Supressor), n, samples, residual);
  } else {
    uint32_t taps = Byte(kV32NeecTaps);
    uint32_t start = Byte(kV32NeecStart);
    int16_t c[kV32NeecCoefficientCount];
    LoadShortsAt(kV32NeecCoefficients, kV32NeecCoefficientCount, c);
    int16_t ref[kMaxBlock + kV32NeecCoefficientCount];
    ReadHistory(reference, n + taps - 1, ref);
    int16_t echo[kMaxBlock];
    CallSlot<FirRoutine>(Slot::BlockFIR, n, taps, 15u, static_cast<const int16_t*>(ref),
                         static_cast<const int16_t*>(c + start), static_cast<int16_t*>(echo));
    for (uint32_t i = 0; i < n; ++i) residual[i] = Low16(samples[i] - echo[i]);
    if (Byte(kV32NeecAdapting) != 0) {
      SetWord(kV32NearEchoPower, uint32_t(UpdatedPower(SignedWord(kV32NearEchoPower), n, samples)));
      // Adaptation follows the subtraction and uses the residual before the gain is applied, so a
      // gain change does not alter the canceller's step.
      CallSlot<FirUpdateRoutine>(Slot::BlockFIRUpdate, n, taps, 18u, static_cast<const int16_t*>(ref),
                                 static_cast<int16_t*>(c + start), static_cast<const int16_t*>(residual));
      StoreShorts(kV32NeecCoefficients, kV32NeecCoefficientCount, c);
    }
  }
  // The reference advances even while the canceller is inactive, because the write pointer moves
  // on with transmitted blocks and the trail between them has to hold.
  SetWord(kV32NeecReference, Wrapped(int64_t(reference) + n));

  // Power is taken before scaling, so the carrier thresholds and the magnitude factor do not
  // depend on the gain. The gain is Q8: 0x100 leaves samples unchanged.
  int32_t p = UpdatedPower(SignedWord(kV32RcvPower), n, residual);
  SetWord(kV32RcvPower, uint32_t(p));
  CallSlot<ScaleRoutine>(Slot::BlockShortScale, n, int16_t(Half(kV32AgcGain)), 8u,
                         static_cast<const int16_t*>(residual), residual);
  StoreShorts(kV32RcvBuffer, kV32RcvBufferSamples, buffer);

  bool carrier = Byte(kV32FeCarrier) != 0;
  if (carrier && p < int32_t(kCarrierOff)) carrier = false;
  if (!carrier && p > int32_t(kCarrierOn)) carrier = true;
  SetByte(kV32FeCarrier, carrier ? 1 : 0);
  SetByte(kV32CarrierFlag, carrier ? 1 : 0);

  // Normally the detector sees the cleaned, scaled signal and runs only with carrier. With the
  // near-end estimator on it sees the raw line samples, whatever the carrier decision.
  if (Byte(kV32NearEndEstimator) == 0) {
    if (carrier) CallSlot<void(uint32_t, const int16_t*)>(Slot::V32Correlator, n, static_cast<const int16_t*>(held));
    return;
  }
  int16_t raw[kV32RcvBufferSamples];
  LoadShortsAt(kV32RawBuffer, kV32RcvBufferSamples, raw);
  for (uint32_t i = 0; i + n < kV32RcvBufferSamples; ++i) raw[i] = raw[i + n];
  for (uint32_t i = 0; i < n; ++i) raw[kV32RcvBufferSamples - n + i] = samples[i];
  StoreShorts(kV32RawBuffer, kV32RcvBufferSamples, raw);
  CallSlot<void(uint32_t, const int16_t*)>(Slot::V32Correlator, n,
                                           static_cast<const int16_t*>(raw + kV32RcvBufferSamples - kV32RcvKept - n));
}

uint32_t V32FrontEndInterpolator(uint32_t n, int16_t* received, int16_t* near, int16_t* far) {
  if (n > kMaxBlock) n = kMaxBlock;
  int32_t position = SignedWord(kV32RcvPosition);
  // The window reaches n + 8 samples from the read position; the buffer
  // must hold them, and nothing before what it keeps.
  if (position > -12 || position < -int32_t(kV32RcvKept)) return 0;
  int16_t buffer[kV32RcvBufferSamples];
  LoadShortsAt(kV32RcvBuffer, kV32RcvBufferSamples, buffer);
  const int16_t* rx = buffer + kV32RcvBufferSamples - kMaxBlock + position;
  int16_t nearWindow[kMaxBlock + kInterpTaps + 1], farWindow[kMaxBlock + kInterpTaps + 1];
  ReadHistory(Word(kV32NearStream), n + kInterpTaps, nearWindow);
  ReadHistory(Word(kV32FarStream), n + kInterpTaps, farWindow);
  uint32_t used = CallSlot<uint32_t(uint32_t, const int16_t*, const int16_t*, const int16_t*, int16_t*, int16_t*,
                                    int16_t*)>(Slot::V32Interpolator, n, rx, static_cast<const int16_t*>(nearWindow),
                                               static_cast<const int16_t*>(farWindow), received, near, far);
  // All three streams advance by the count the interpolator consumed, n - 1 to n + 1. Advancing
  // one by plain n would slide the echo references against the received signal.
  SetWord(kV32RcvPosition, uint32_t(position + int32_t(used)));
  SetWord(kV32NearStream, Wrapped(int64_t(Word(kV32NearStream)) + used));
  SetWord(kV32FarStream, Wrapped(int64_t(Word(kV32FarStream)) + used));
  return 1;
}

uint32_t Correlate(uint32_t lag, const int16_t* x) {
  int64_t p1 = CallSlot<PowerRoutine>(Slot::BlockPower, kWindow, x);
  int64_t p2 = CallSlot<PowerRoutine>(Slot::BlockPower, kWindow, x + lag);
  int64_t c = CallSlot<CorrelateRoutine>(Slot::BlockCorrelate, kWindow, x, x + lag);
  // Level is judged before shape: windows that differ more than twofold in power count as a rise
  // or fall however well they match. Powers 500 and 1200 give 2, since 500 is below 600.
  if (p1 < kQuietWindow && p2 < kQuietWindow) return 0;
  if (p1 < p2 / 2) return 2;
  if (p2 < p1 / 2) return 3;
  // Loud windows would wrap ten times the correlation in 32 bits.
  if (10 * c > 3 * (p1 + p2)) return 1;
  if (10 * c < -3 * (p1 + p2)) return 4;
  return 0;
}

void V32Correlator(uint32_t n, const int16_t* buffer) {
  using Compare = uint32_t(uint32_t, const int16_t*);
  auto compare = [](uint32_t lag, const int16_t* x) { return CallSlot<Compare>(Slot::Correlate, lag, x); };
  // Tests one window every 12 samples, at 11, 23, 35 and 47 for n 48. The furthest read is s + 71,
  // for lag 54 and an 18-sample window, which is why 72 held samples are needed. Flags are only
  // set here, not cleared.
  for (uint32_t s = 11; s < n; s += 12) {
    switch (compare(48, buffer + s)) {
      case 2:
        SetByte(kV32PowerRiseFlag, 1);
        break;
      case 3:
        SetByte(kV32PowerDropFlag, 1);
        break;
      case 1:
        // A tone that repeats every 12 samples and inverts after 6 matches at lags 48 and 12 and
        // is inverted at 54, which is four and a half periods.
        if (compare(54, buffer + s) == 4 && compare(12, buffer + s) == 1) SetByte(kV32PeriodicFlag, 1);
        break;
      case 4:
        // The opposite signs at lags 48 and 54 mean the phase flipped between the two windows.
        if (compare(54, buffer + s) == 1) {
          // Bisects the 12 positions up to s for the earliest one showing the reversal. The test
          // already held at s, so hi is a valid answer throughout, and at most four probes are
          // needed.
          uint32_t lo = s - 11, hi = s;
          while (lo < hi) {
            uint32_t mid = (lo + hi) >> 1;
            if (compare(48, buffer + mid) == 4 && compare(54, buffer + mid) == 1) {
              hi = mid;
            } else {
              lo = mid + 1;
            }
          }
          SetByte(kV32ReversalFlag, 1);
          // Stored as a distance back from the end of the block, so hi 40 in a block of 48 gives
          // 8. Later windows of the block are not examined.
          SetWord(kV32ReversalPosition, n - hi);
          return;
        }
        break;
      default:
        break;
    }
  }
}

void V32InterpolatorInit() {
  SetWord(kV32TimingPhase, 0);
  SetWord(kV32TimingFrequency, 0);
  SetWord(kV32TimingAccumulated, 0);
  SetWord(kV32TimingCount, 0);
  SetByte(kV32TrackingPace, 4);
  SetByte(kV32TimingPhaseTracking, 0);
  SetByte(kV32TimingOffsetTracking, 0);
  for (uint32_t i = 0; i < 6; ++i) SetWord(kV32BandEdgeA + 4 * i, 0);
  ClearHalves(kV32InterpTaps, kInterpTaps);
  ClearHalves(kV32TimingHistory, kV32TimingHistorySamples);
}

void V32InterpolatorSetTrackingPace(uint32_t pace) {
  SetByte(kV32TrackingPace, uint8_t(pace < 2 ? 2 : pace > 4 ? 4 : pace));
  // The running sum and count restart because each pace has its own block count and shift; a
  // partial sum would be applied at the wrong weight.
  SetWord(kV32TimingAccumulated, 0);
  SetWord(kV32TimingCount, 0);
}

void V32InterpolatorTimingPhaseTrackingEnable(uint32_t on) { SetByte(kV32TimingPhaseTracking, on != 0 ? 1 : 0); }

// Switching off stops learning only: the frequency found so far still moves the phase each block.
void V32InterpolatorTimingOffsetTrackingEnable(uint32_t on) {
  SetByte(kV32TimingOffsetTracking, on != 0 ? 1 : 0);
  if (on == 0) SetWord(kV32TimingCount, 0);
}

uint32_t V32Interpolator(uint32_t n, const int16_t* received, const int16_t* near, const int16_t* far,
                         int16_t* outReceived, int16_t* outNear, int16_t* outFar) {
  if (n > kMaxBlock) n = kMaxBlock;
  int32_t phase = SignedWord(kV32TimingPhase) & (kPhaseWrap - 1);
  // Phase 0x500000 gives row 2 and fraction 512 of 1024, halfway to row 3. Row 7 also reads row 8,
  // so the table needs nine rows.
  uint32_t row = uint32_t(phase) >> 21;
  int16_t fraction = int16_t((uint32_t(phase) >> 11) & 0x3FF);
  int16_t taps[kInterpTaps];
  CallSlot<InterpolateRoutine>(Slot::BlockShortInterpolate, kInterpTaps, fraction, 10u,
                               v32_tables::kInterpolatorRows[row], v32_tables::kInterpolatorRows[row + 1],
                               static_cast<int16_t*>(taps));
  StoreShorts(kV32InterpTaps, kInterpTaps, taps);
  const int16_t* in[3] = {received, near, far};
  int16_t* out[3] = {outReceived, outNear, outFar};
  // One set of taps serves all three streams, so they are resampled at the same instants and the
  // echo references stay matched to the received signal.
  for (uint32_t i = 0; i < 3; ++i) {
    CallSlot<FirRoutine>(Slot::BlockFIR, n, kInterpTaps, 15u, in[i], static_cast<const int16_t*>(taps), out[i]);
  }

  // The timing detector on the received stream, behind its band-pass.
  int16_t history[kV32TimingHistorySamples];
  LoadShortsAt(kV32TimingHistory, kV32TimingHistorySamples, history);
  for (uint32_t i = 0; i + n < kV32TimingHistorySamples; ++i) history[i] = history[i + n];
  for (uint32_t i = 0; i < n; ++i) history[kV32TimingHistorySamples - n + i] = outReceived[i];
  StoreShorts(kV32TimingHistory, kV32TimingHistorySamples, history);
  int16_t filtered[kMaxBlock];
  CallSlot<FirRoutine>(Slot::BlockFIR, n, v32_tables::kTimingFilterTaps, 15u,
                       static_cast<const int16_t*>(history + kV32TimingHistorySamples - n - (v32_tables::kTimingFilterTaps - 1)),
                       v32_tables::kTimingFilter, static_cast<int16_t*>(filtered));
  int32_t a[2] = {SignedWord(kV32BandEdgeA), SignedWord(kV32BandEdgeA + 4)};
  int32_t b[2] = {SignedWord(kV32BandEdgeB), SignedWord(kV32BandEdgeB + 4)};
  int32_t re = 0, im = 0;
  CallSlot<TimingRoutine>(Slot::PassbandBETiming, n, static_cast<const int16_t*>(filtered), a, b, &re, &im);
  for (uint32_t i = 0; i < 2; ++i) {
    SetWord(kV32BandEdgeA + 4 * i, uint32_t(a[i]));
    SetWord(kV32BandEdgeB + 4 * i, uint32_t(b[i]));
  }
  int32_t sx = SignedWord(kV32TimingSmoothed), sy = SignedWord(kV32TimingSmoothed + 4);
  // Each block moves the smoothed vector a sixteenth of the way to the new measurement, which
  // steadies the angle taken from it.
  sx = Wrap32(int64_t(sx) + ((int64_t(re) - sx) >> 4));
  sy = Wrap32(int64_t(sy) + ((int64_t(im) - sy) >> 4));
  SetWord(kV32TimingSmoothed, uint32_t(sx));
  SetWord(kV32TimingSmoothed + 4, uint32_t(sy));

  int32_t angle = CallSlot<uint16_t(int32_t, int32_t)>(Slot::UtilLongAtan2, sx, sy) & 0xFFF;
  if (angle >= 2048) angle -= 4096;
  // A full turn of 4096 steps times 0x3000 is three whole samples, one symbol. The signed angle
  // therefore corrects by at most one and a half samples in either direction.
  int32_t e = angle * 0x3000;
  int32_t accumulated = Wrap32(int64_t(SignedWord(kV32TimingAccumulated)) + e);
  uint32_t count = Word(kV32TimingCount) + 1;
  uint32_t pace = Byte(kV32TrackingPace);
  // Phase step, the blocks the offset waits for and its step, per pace.
  uint32_t phaseShift = pace == 2 ? 11 : pace == 3 ? 8 : 5;
  uint32_t blocks = pace == 2 ? 31 : pace == 3 ? 7 : 3;
  uint32_t offsetShift = pace == 2 ? 9 : pace == 3 ? 5 : 3;
  int32_t frequency = SignedWord(kV32TimingFrequency);
  if (Byte(kV32TimingPhaseTracking) != 0) phase = Wrap32(int64_t(phase) + (e >> phaseShift));
  if (count > blocks) {
    if (Byte(kV32TimingOffsetTracking) != 0) frequency = Wrap32(int64_t(frequency) + (accumulated >> offsetShift));
    accumulated = 0;
    count = 0;
  }
  SetWord(kV32TimingAccumulated, uint32_t(accumulated));
  SetWord(kV32TimingCount, count);
  SetWord(kV32TimingFrequency, uint32_t(frequency));

  phase = Wrap32(int64_t(phase) + ((int64_t(frequency) + 0x200) >> 10));
  uint32_t used = n;
  // A phase that leaves its 24 bits becomes a whole-sample slip: 0xFFFF00 plus 0x200 leaves 0x100
  // and consumes n + 1. This block was already filtered with the old phase, so the change shows
  // from the next one.
  if (phase < 0) {
    phase += kPhaseWrap;
    used = n - 1;
  } else if (phase >= kPhaseWrap) {
    phase -= kPhaseWrap;
    used = n + 1;
  }
  SetWord(kV32TimingPhase, uint32_t(phase));
  return used;
}

int32_t V32InterpolatorBigTweak() {
  int32_t sx = SignedWord(kV32TimingSmoothed), sy = SignedWord(kV32TimingSmoothed + 4);
  // The angle stays unsigned here, so the move is forward only, from zero to just under three
  // samples. From phase 0, an angle of 2048 leaves 0x800000 and returns 1; the stream pointers are
  // not moved here.
  int64_t a = CallSlot<uint16_t(int32_t, int32_t)>(Slot::UtilLongAtan2, sx, sy) & 0xFFF;
  int64_t t = int64_t(SignedWord(kV32TimingPhase)) + a * 0x3000;
  SetWord(kV32TimingPhase, uint32_t(t & 0xFFFFFF));
  int64_t magnitude = (sx < 0 ? -int64_t(sx) : sx) + (sy < 0 ? -int64_t(sy) : sy);
  // Turning the vector onto the positive real axis makes its angle zero while keeping its weight,
  // so the next blocks do not correct the same error twice.
  SetWord(kV32TimingSmoothed, uint32_t(Wrap32(magnitude)));
  SetWord(kV32TimingSmoothed + 4, 0);
  for (uint32_t i = 0; i < 4; ++i) SetWord(kV32BandEdgeA + 4 * i, 0);
  return int32_t(t >> 24);
}

void V32SupressorInit() { ClearHalves(kV32SupressorLine, 4); }

// Averages each sample with the one two earlier, which cancels a tone of period 4: 100, 0, -100, 0
// comes out as zeros.
void V32SupressAA(uint32_t n, const int16_t* in, int16_t* out) {
  int16_t line[kMaxBlock + 4];
  LoadShortsAt(kV32SupressorLine, 4, line);
  if (n > kMaxBlock) n = kMaxBlock;
  for (uint32_t k = 0; k < n; ++k) line[4 + k] = in[k];
  for (uint32_t k = 0; k < n; ++k) out[k] = Low16((int32_t(line[4 + k]) + line[2 + k]) >> 1);
  // The last four inputs carry over to the next block, so the notch runs on without a break; this
  // holds for blocks shorter than four samples too.
  StoreShorts(kV32SupressorLine, 4, line + n);
}

void V32SupressAC(uint32_t n, const int16_t* in, int16_t* out) {
  int16_t line[kMaxBlock + 4];
  LoadShortsAt(kV32SupressorLine, 4, line);
  if (n > kMaxBlock) n = kMaxBlock;
  for (uint32_t k = 0; k < n; ++k) line[4 + k] = in[k];
  // Division by three truncating toward zero, as a product: no divide in
  // the sample loop.
  for (uint32_t k = 0; k < n; ++k) {
    // Cancels tones with periods of 12 and 2.4 samples, while a tone of period 4 passes at full
    // size because its three terms add up to three times the sample.
    int32_t v = int32_t(line[4 + k]) + line[k] - line[2 + k];
    int32_t m = v < 0 ? -v : v;
    // The factor is 2^32 / 3 rounded up, exact for sums of three 16-bit samples. Taking the
    // magnitude first makes -7 give -2, where a plain shift would round down to -3.
    int32_t q = int32_t((int64_t(m) * 0x55555556) >> 32);
    out[k] = Low16(v < 0 ? -q : q);
  }
  StoreShorts(kV32SupressorLine, 4, line + n);
}
