/*
 * Turns each block of line samples, three to a symbol, into soft symbols, and then adapts itself
 * from the decisions made on them. Three complex filters run side by side: the equalizer on the
 * received history and two echo cancellers on the near and far histories. The carrier phasor
 * rotates the equalizer and near outputs, and the far output has its own phasor. V32Demodulator
 * leaves the soft symbols, far estimate, phasors and jitter predictions in the shared block, and
 * V32DemodulatorUpdate reads them back with the decisions. The two calls therefore alternate, once
 * each a block, and the update drops the samples used.
 */
#include "softmodem/src/DataModem/V32/V32Demodulator.h"

#include "softmodem/src/DataModem/V32/V32Rates.h"
#include "softmodem/src/DataModem/V32/V32Points.h"
#include "softmodem/src/DataModem/V32/V32Tables.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;
using namespace v32_points;
using modem_arithmetic::Low16;
using modem_arithmetic::Wrap32;

namespace {
// The two thresholds are compared with the high half of the running error power, while startingMse
// is the whole 32-bit word. The first row starts at 0x0519 = 1305, between its thresholds 495 and
// 1957, so at an adjustment of 256 a fresh rate asks for no change by itself.
struct RateThresholds {
  uint32_t fallBack;
  uint32_t fallForward;
  uint32_t startingMse;
};
// Rates 4 to 11.
constexpr RateThresholds kThresholds[] = {
    {1957, 495, 0x05190000}, {247, 0, 0x00A50000}, {990, 247, 0x02940000}, {495, 123, 0x014A0000},
    {247, 61, 0x00A50000},   {123, 28, 0x00520000}, {57, 14, 0x00260000},  {28, 14, 0x00130000},
};
// At an adjustment of 256 neither request can be raised: a 16-bit power is not above 0xFFFF and
// not below 0.
constexpr RateThresholds kNoRate = {0xFFFF, 0, 0};
// The error-power limit of each rate 4 to 11 at unit margin and adjustment.
constexpr uint32_t kSupportLimit[] = {1305, 165, 660, 330, 165, 82, 38, 19};

// Guards the indexing of both tables, whose first entry belongs to kRate4800.
bool DataRate(uint32_t rate) { return rate >= v32::kRate4800 && rate <= v32::kRate19200; }
}  // namespace

// The adjustment is a factor in 256ths: 128 turns the first row's 1957 into 978.
// V32DemodulatorInit stores it, so it must run first. Loading the mse also discards the error
// power gathered at the previous rate, which would otherwise be judged by the new thresholds.
void V32DemodulatorSetRate(uint32_t rate) {
  const RateThresholds& t = DataRate(rate) ? kThresholds[rate - v32::kRate4800] : kNoRate;
  uint32_t a = Word(kV32DemodThresholdAdjust) & 0xFFFF;
  SetHalf(kV32DemodFallBackThreshold, uint16_t((t.fallBack * a) >> 8));
  SetHalf(kV32DemodFallForwardThreshold, uint16_t((t.fallForward * a) >> 8));
  SetWord(kV32DemodMse, t.startingMse);
}

// Judges a rate by the error power at hand without switching to it. Right after
// V32DemodulatorSetRate that power is still mostly the starting value, and after a reset it is
// zero, which passes any nonzero limit.
uint32_t V32DemodulatorRateSupported(uint32_t rate, uint32_t margin) {
  if (!DataRate(rate)) return 0;
  uint32_t a = Word(kV32DemodThresholdAdjust) & 0xFFFF;
  // The limit times the margin can pass 32 bits with a large adjustment:
  // the product is kept whole so that it never wraps to a small limit.
  uint64_t limit = uint64_t((a * kSupportLimit[rate - v32::kRate4800]) >> 8) * margin;
  // The margin is in 256ths too, so the mse drops only 8 bits here instead of 16. With margin and
  // adjustment at 256, the lowest rate's limit is 1305 * 256 = 334080; an mse of 0x05190000 gives
  // exactly 334080 and is refused, since the comparison is strict.
  return uint64_t(Word(kV32DemodMse) >> 8) < limit ? 1 : 0;
}

namespace {
constexpr uint32_t kCoefficientArrays[] = {kV32EqCoefficients, kV32NearCoefficients, kV32FarCoefficients};
constexpr int32_t kFarFrequencyLimit = 0x506CBDDA;
// Beyond this magnitude V32PllFeecUpdate takes a change of sign for an overflow. Below it, a
// frequency may cross zero normally.
constexpr int32_t kFarFrequencyGuard = 1 << 29;


// One turn of a phasor a symbol: 90 degrees plus d, with the second-order
// term q of the small angle.
ComplexShort Turn(ComplexShort p, int32_t d) {
  // d counts in units of 2^-18 radian, and q / 2^22 is half the angle squared, the cosine's second
  // term. From (16384, 0) with d = 2621, about 0.01 radian, q is 210 and the result is (-164,
  // 16383). The fixed 90 degrees removes the V.32 carrier: 1800 Hz advances 270 degrees in a
  // 2400-baud symbol.
  int32_t q = Wrap32(int64_t(d) * d + 0x4000) >> 15;
  int64_t c = p.x, s = p.y;
  int64_t wc = c << 16, ws = s << 16;
  int64_t cNext = ((((s * q + 0x20) >> 6) - ws - ((c * d + 2) >> 2)) + 0x8000) >> 16;
  int64_t sNext = (((wc - ((c * q + 0x20) >> 6)) - ((s * d + 2) >> 2)) + 0x8000) >> 16;
  return {Low16(cNext), Low16(sNext)};
}

// Holds the phasor's magnitude at 0x4000: the turns' rounding drifts it.
ComplexShort Regulated(ComplexShort p) {
  // m is the shortfall of the squared magnitude from 0x4000 squared, in rounded steps of 2^14, so
  // small deviations give 0 and change nothing. Otherwise one component moves by a single unit:
  // (16383, 0) gives m = 2 and x becomes 16384.
  int64_t m = (int64_t(0x10002000) - int64_t(p.x) * p.x - int64_t(p.y) * p.y) >> 14;
  if (m > 0) p.x = Low16(p.x >= 0 ? p.x + 1 : p.x - 1);
  if (m < 0 && p.y != 0) p.y = Low16(p.y > 0 ? p.y - 1 : p.y + 1);
  return p;
}

// Sizes the local arrays here. The helpers above the public routines do not clamp, so their
// callers must limit m to 16 and n to 48 first.
constexpr uint32_t kMaxSymbols = 16;
using CplxFirRoutine = uint32_t(uint32_t nIn, uint32_t nTaps, uint32_t D, uint32_t s, const int16_t* x,
                                const ComplexShort* c, ComplexShort* y);
using CplxFirUpdateRoutine = void(uint32_t nErr, uint32_t nTaps, uint32_t D, uint32_t s, const int16_t* x,
                                  ComplexShort* c, const ComplexShort* e);
using ComplexRoutine = void(uint32_t n, const ComplexShort* a, const ComplexShort* b, ComplexShort* out);
using FirRoutine = void(uint32_t nOut, uint32_t nTaps, uint32_t s, const int16_t* x, const int16_t* c, int16_t* y);
using FirUpdateRoutine = void(uint32_t nErr, uint32_t nCoef, uint32_t s, const int16_t* x, int16_t* c,
                              const int16_t* e);
using EyeRoutine = void(uint32_t n, const ComplexShort* points);

void Add(uint32_t n, ComplexShort* y, const ComplexShort* a) {
  for (uint32_t i = 0; i < n; ++i) y[i] = {Low16(y[i].x + a[i].x), Low16(y[i].y + a[i].y)};
}

// A filter with real input and complex coefficients over a history.
void Filter(uint32_t n, uint32_t history, uint32_t coefficients, uint32_t shift, ComplexShort* out) {
  int16_t x[kV32DemodHistorySamples];
  LoadShorts(history, kV32DemodHistorySamples, x);
  ComplexShort c[kV32DemodTaps];
  LoadPoints(coefficients, kV32DemodTaps, c);
  // The 3 is the decimation: n samples give n / 3 outputs, one a symbol, so out needs room for
  // only that many.
  CallSlot<CplxFirRoutine>(Slot::BlockRealInCplxCoefFIR, n, kV32DemodTaps, 3u, shift, static_cast<const int16_t*>(x),
                           static_cast<const ComplexShort*>(c), out);
}

// The history must still hold the samples that Filter saw, so this has to run before Drop. The
// routine changes a local copy of the coefficients, which is lost unless stored back.
void Adapt(uint32_t m, uint32_t history, uint32_t coefficients, uint32_t shift, const ComplexShort* e) {
  int16_t x[kV32DemodHistorySamples];
  LoadShorts(history, kV32DemodHistorySamples, x);
  ComplexShort c[kV32DemodTaps];
  LoadPoints(coefficients, kV32DemodTaps, c);
  CallSlot<CplxFirUpdateRoutine>(Slot::BlockRealInCplxCoefFIRUpdate, m, kV32DemodTaps, 3u, shift,
                                 static_cast<const int16_t*>(x), static_cast<ComplexShort*>(c), e);
  StorePoints(coefficients, kV32DemodTaps, c);
}

// Drops the samples used, keeping the last 72 in front.
void Drop(uint32_t history, uint32_t used) {
  int16_t x[kV32DemodHistorySamples];
  LoadShorts(history, kV32DemodHistorySamples, x);
  // The last used entries keep their old values until new samples are written over them.
  for (uint32_t i = 0; i + used < kV32DemodHistorySamples; ++i) x[i] = x[i + used];
  StoreShorts(history, kV32DemodHistorySamples, x);
}

// The gain shift k scales a canceller's output down by 2^k, and the update step is made 2^k larger
// to match, so convergence speed stays the same. With k = 2 the filter shift 11 becomes 13 and the
// update shift 18 becomes 16. The floor of 1 keeps the unsigned difference from going below zero.
uint32_t Shifted(uint32_t shift, uint32_t k, bool up) {
  if (up) return shift + k;
  return shift > k + 1 ? shift - k : 1;
}

void Generate(uint32_t m, uint32_t phasorOffset, int32_t step, ComplexShort* out, const int16_t* jitter) {
  ComplexShort p = LoadComplex(phasorOffset);
  for (uint32_t i = 0; i < m; ++i) {
    // The step is common to the block and the jitter increment belongs to the symbol; the shift by
    // 3 brings the increment to the step's units.
    int32_t d = Wrap32((int64_t(jitter != nullptr ? jitter[i] : 0) << 3) + step);
    // The phasor goes out before it turns, so the block's first symbol uses the angle the previous
    // block ended on.
    out[i] = p;
    p = Turn(p, d);
  }
  // The magnitude is corrected once a block, and the stored phasor carries the phase into the next
  // one.
  StoreComplex(phasorOffset, Regulated(p));
}
}  // namespace

void V32DemodulatorResetCoef() {
  for (uint32_t array : kCoefficientArrays) {
    for (uint32_t i = 0; i < 2 * kV32DemodTaps; ++i) SetHalf(array + 2 * i, 0);
  }
}

// Real and imaginary parts lie side by side, so each array is passed as twice as many plain
// shorts.
void V32DemodulatorScaleDownCoef() {
  for (uint32_t array : kCoefficientArrays) {
    int16_t c[2 * kV32DemodTaps];
    LoadShorts(array, 2 * kV32DemodTaps, c);
    CallSlot<void(uint32_t, int16_t*)>(Slot::BlockShortScaleDown, 2 * kV32DemodTaps, static_cast<int16_t*>(c));
    StoreShorts(array, 2 * kV32DemodTaps, c);
  }
}

// Touches the equalizer alone; both cancellers keep their coefficients.
void V32DemodulatorLoadNominalEqCoef() {
  for (uint32_t i = 0; i < kV32DemodTaps; ++i) {
    StoreComplex(kV32EqCoefficients + 4 * i, v32_tables::gV32NominalEqCoefTable[i]);
  }
}

// A larger shift means a smaller step: each slower pace halves it. Pace 2 also adapts one filter a
// block in turn, starting with the equalizer. Any pace other than 2 or 3 gets the fastest setting.
void V32DemodulatorSetUpdatePace(uint32_t pace) {
  uint8_t eq = 17, near = 18, far = 18;
  if (pace == 3) eq = 18, near = 19, far = 19;
  if (pace == 2) eq = 19, near = 20, far = 20;
  SetByte(kV32EqShift, eq);
  SetByte(kV32NearShift, near);
  SetByte(kV32FarShift, far);
  SetByte(kV32RoundRobin, pace == 2 ? 1 : 0);
  SetByte(kV32RoundRobinSlot, 0);
}

// Follows the running error power, so just after a rate change it mainly reflects the starting mse
// and not the line.
int32_t V32DemodulatorGetSNR() {
  return 1459 - CallSlot<int16_t(uint32_t)>(Slot::UtilQ0LinearToQ4dB, Word(kV32DemodMse));
}

void V32PllInit() {
  // 0x4000 is 1.0 in the phasors' scale, so both start at angle zero with unit magnitude.
  StoreComplex(kV32PllPhasor, {0x4000, 0});
  StoreComplex(kV32FeecPhasor, {0x4000, 0});
  for (uint32_t field : {kV32PllProportional, kV32PllFrequency, kV32FeecProportional, kV32FeecFrequency}) {
    SetWord(field, 0);
  }
  SetHalf(kV32FeecGain, 0x100);
  SetByte(kV32LoopPace, 4);
}

void V32PllGeneratePhaseAngles(uint32_t m, uint32_t phasorOffset, int32_t step, ComplexShort* out,
                               const int16_t* jitter) {
  Generate(m, phasorOffset, step, out, jitter);
}

void V32PllFeecGeneratePhaseAngles(uint32_t m, uint32_t phasorOffset, int32_t step, ComplexShort* out) {
  Generate(m, phasorOffset, step, out, nullptr);
}

// The cross product is positive when the decision lies counterclockwise of the soft symbol, which
// makes the loop turn faster. Decision (1000, 1000) against (1100, 900) gives 200000, stored as
// 200000 >> 14 = 12. The sum is not divided by m or by the amplitude.
int32_t V32PllGetPhaseError(uint32_t m, const ComplexShort* decisions, const ComplexShort* y, int16_t* errors) {
  int32_t sum = 0;
  for (uint32_t i = 0; i < m; ++i) {
    int32_t e = Wrap32(int64_t(decisions[i].y) * y[i].x - int64_t(decisions[i].x) * y[i].y);
    if (errors != nullptr) errors[i] = Low16(e >> 14);
    sum = Wrap32(int64_t(sum) + e);
  }
  return sum;
}

// The same cross product, taken between the remaining error and the far estimate, shows which way
// the far phasor is off.
int32_t V32PllFeecGetPhaseError(uint32_t m, const ComplexShort* e, const ComplexShort* b) {
  return CallSlot<int32_t(uint32_t, const ComplexShort*, const ComplexShort*, int16_t*)>(Slot::V32PllGetPhaseError, m,
                                                                                       e, b, nullptr);
}

// The frequency accumulates, while the proportional term is replaced each block. At pace 4 an
// error of 200000 adds 6250 to the frequency and sets the proportional term to 100000. Clearing a
// flag freezes its term at the last value, which the demodulation still adds.
void V32PllUpdate(int32_t error) {
  uint32_t pace = Byte(kV32LoopPace);
  uint32_t fShift = pace == 4 ? 5 : pace == 3 ? 8 : 10, pShift = pace == 4 ? 1 : pace == 3 ? 4 : 6;
  if (Byte(kV32PllFrequencyUpdate) != 0) {
    SetWord(kV32PllFrequency, uint32_t(Wrap32(int64_t(SignedWord(kV32PllFrequency)) + (error >> fShift))));
  }
  if (Byte(kV32PllPhaseUpdate) != 0) SetWord(kV32PllProportional, uint32_t(error >> pShift));
}

void V32PllFeecUpdate(int32_t error) {
  uint32_t pace = Byte(kV32LoopPace);
  int32_t old = SignedWord(kV32FeecFrequency);
  int32_t next = 0, proportional = 0;
  if (pace == 4) {
    // With the initial gain of 0x100 this adds about half the error. The gain counts at pace 4
    // only.
    next = Wrap32(int64_t(old) + int64_t(error >> 9) * int16_t(Half(kV32FeecGain)));
    // A large frequency that the sum turned over saturates instead.
    if ((old > kFarFrequencyGuard || old < -kFarFrequencyGuard) && (next < 0) != (old < 0)) {
      // The old sign decides the side: 0x7FF00000 plus 0x10000000 wraps negative and becomes the
      // positive limit.
      next = old < 0 ? -kFarFrequencyLimit : kFarFrequencyLimit;
    }
    proportional = error;
  } else if (pace == 3) {
    next = Wrap32(int64_t(old) + (error >> 3));
    proportional = error >> 1;
  } else {
    next = Wrap32(int64_t(old) + (error >> 5));
    proportional = error >> 3;
  }
  if (Byte(kV32FeecFrequencyUpdate) != 0) SetWord(kV32FeecFrequency, uint32_t(next));
  if (Byte(kV32FeecPhaseUpdate) != 0) SetWord(kV32FeecProportional, uint32_t(proportional));
}

void V32PhaseJitterSetUpdateGain() {
  int32_t j = SignedWord(kV32JitterPower);
  // A power that wrapped negative stands for the largest one: the slowest
  // adaptation.
  uint32_t count = 4;
  // The shift grows by one for each significant bit above bit 20, up to four. A power of
  // 0x00A00000 gives v = 5, three halvings and a shift of 19; below 2^21 the shift is 16, the
  // fastest.
  if (j >= 0) {
    int16_t v = int16_t(j >> 21);
    count = 0;
    while (v != 0 && count < 4) {
      v = int16_t(v >> 1);
      ++count;
    }
  }
  SetByte(kV32JitterShift, uint8_t(16 + count));
}

void V32DemodulatorInit(uint32_t role, uint32_t thresholdAdjust) {
  SetByte(kV32DemodRole, role == 1 ? 1 : 0);
  SetWord(kV32DemodThresholdAdjust, thresholdAdjust & 0xFFFF);
  V32DemodulatorReset();
}

// All adaptation stays off until the flags are set again. The thresholds are left alone but the
// mse is cleared, so V32DemodulatorSetRate must follow to load a starting value; with an mse near
// zero the next update could request a faster rate.
void V32DemodulatorReset() {
  for (uint32_t f : {kV32EqUpdate, kV32NearUpdate, kV32FarUpdate, kV32PllPhaseUpdate, kV32PllFrequencyUpdate,
                     kV32FeecPhaseUpdate, kV32FeecFrequencyUpdate, kV32FallBackRequest, kV32FallForwardRequest}) {
    SetByte(f, 0);
  }
  CallSlot<void(uint32_t)>(Slot::V32DemodulatorSetUpdatePace, 4u);
  CallSlot<void()>(Slot::V32PllInit);
  CallSlot<void()>(Slot::V32PhaseJitterInit);
  for (uint32_t h : {kV32RxHistory, kV32NearHistory, kV32FarHistory}) {
    for (uint32_t i = 0; i < kV32DemodHistorySamples; ++i) SetHalf(h + 2 * i, 0);
  }
  CallSlot<void()>(Slot::V32DemodulatorResetCoef);
  SetWord(kV32DemodMse, 0);
  SetByte(kV32GainShift, 0);
}

// Samples beyond 48 are ignored, and a remainder of n / 3 yields no symbol. Each call advances
// both phasors, so it cannot be repeated for the same block.
uint32_t V32Demodulator(uint32_t n) {
  if (n > 3 * kMaxSymbols) n = 3 * kMaxSymbols;
  uint32_t m = n / 3, k = Byte(kV32GainShift);
  ComplexShort y[kMaxSymbols], a[kMaxSymbols], b[kMaxSymbols];
  Filter(n, kV32RxHistory, kV32EqCoefficients, 11, y);
  Filter(n, kV32NearHistory, kV32NearCoefficients, Shifted(11, k, true), a);
  Filter(n, kV32FarHistory, kV32FarCoefficients, Shifted(11, k, true), b);
  // The canceller converges to the negative of the echo.
  Add(m, y, a);
  // The near estimate is already in y and shares the carrier's rotation. The far echo can have a
  // frequency offset of its own, so it is rotated separately and added afterwards.
  CallSlot<void(uint32_t, ComplexShort*)>(Slot::V32PllDemodulate, m, static_cast<ComplexShort*>(y));
  CallSlot<void(uint32_t, ComplexShort*)>(Slot::V32PllFeecDemodulate, m, static_cast<ComplexShort*>(b));
  Add(m, y, b);
  StorePoints(kV32Soft, m, y);
  StorePoints(kV32FarEstimate, m, b);
  CallRoutine<EyeRoutine>(Word(kEyeHandler), m, static_cast<const ComplexShort*>(y));
  return m;
}

void V32PllDemodulate(uint32_t m, ComplexShort* y) {
  if (m > kMaxSymbols) m = kMaxSymbols;
  int16_t increments[kMaxSymbols];
  CallSlot<void(uint32_t, int16_t*)>(Slot::V32PhaseJitterEstimate, m, static_cast<int16_t*>(increments));
  // Frequency and proportional term carry 16 fraction bits, and 0x8000 rounds them: a sum of
  // 0x00648000 gives a step of 101.
  int32_t step = Wrap32(int64_t(SignedWord(kV32PllFrequency)) + SignedWord(kV32PllProportional) + 0x8000) >> 16;
  ComplexShort phasors[kMaxSymbols];
  CallSlot<void(uint32_t, uint32_t, int32_t, ComplexShort*, const int16_t*)>(
      Slot::V32PllGeneratePhaseAngles, m, kV32PllPhasor, step, static_cast<ComplexShort*>(phasors),
      static_cast<const int16_t*>(increments));
  // Kept for the update, which must undo exactly these rotations after the running phasor has
  // moved on.
  StorePoints(kV32Phasors, m, phasors);
  CallSlot<ComplexRoutine>(Slot::BlockComplexMult, m, static_cast<const ComplexShort*>(y),
                           static_cast<const ComplexShort*>(phasors), y);
}

void V32PllFeecDemodulate(uint32_t m, ComplexShort* b) {
  if (m > kMaxSymbols) m = kMaxSymbols;
  // The far frequency is relative to the carrier loop, so the carrier's own correction is
  // included. Jitter increments are not applied here.
  int64_t sum = int64_t(SignedWord(kV32FeecFrequency)) + SignedWord(kV32FeecProportional) +
                SignedWord(kV32PllFrequency) + SignedWord(kV32PllProportional);
  int32_t step = Wrap32(sum + 0x8000) >> 16;
  ComplexShort phasors[kMaxSymbols];
  CallSlot<void(uint32_t, uint32_t, int32_t, ComplexShort*)>(Slot::V32PllFeecGeneratePhaseAngles, m, kV32FeecPhasor,
                                                            step, static_cast<ComplexShort*>(phasors));
  StorePoints(kV32FeecPhasors, m, phasors);
  CallSlot<ComplexRoutine>(Slot::BlockComplexMult, m, static_cast<const ComplexShort*>(b),
                           static_cast<const ComplexShort*>(phasors), b);
}

void V32DemodulatorUpdate(uint32_t m) {
  if (m > kMaxSymbols) m = kMaxSymbols;
  uint32_t k = Byte(kV32GainShift);
  ComplexShort y[kMaxSymbols], d[kMaxSymbols], b[kMaxSymbols], e[kMaxSymbols];
  LoadPoints(kV32Soft, m, y);
  LoadPoints(kV32Decisions, m, d);
  LoadPoints(kV32FarEstimate, m, b);
  for (uint32_t i = 0; i < m; ++i) e[i] = {Low16(d[i].x - y[i].x), Low16(d[i].y - y[i].y)};
  int16_t parts[2 * kMaxSymbols];
  for (uint32_t i = 0; i < m; ++i) parts[2 * i] = e[i].x, parts[2 * i + 1] = e[i].y;
  uint32_t power = uint32_t(CallSlot<int32_t(uint32_t, const int16_t*)>(Slot::BlockPower, 2 * m,
                                                                        static_cast<const int16_t*>(parts)));
  uint32_t mse = Word(kV32DemodMse);
  // A leaky sum that loses 1/32 a block and settles at 16 times a steady block power: 0x00100000
  // leads to about 0x01000000, which the thresholds see as 256.
  mse = mse - (mse >> 5) + (power >> 1);
  SetWord(kV32DemodMse, mse);
  uint32_t h = mse >> 16;
  // Requests are only raised here and stay set when the power recovers. A power equal to a
  // threshold raises neither.
  if (h < Half(kV32DemodFallForwardThreshold)) SetByte(kV32FallForwardRequest, 1);
  if (h > Half(kV32DemodFallBackThreshold)) SetByte(kV32FallBackRequest, 1);

  int16_t errors[kMaxSymbols];
  int32_t carrier = CallSlot<int32_t(uint32_t, const ComplexShort*, const ComplexShort*, int16_t*)>(
      Slot::V32PllGetPhaseError, m, static_cast<const ComplexShort*>(d), static_cast<const ComplexShort*>(y),
      static_cast<int16_t*>(errors));
  int32_t far = CallSlot<int32_t(uint32_t, const ComplexShort*, const ComplexShort*)>(
      Slot::V32PllFeecGetPhaseError, m, static_cast<const ComplexShort*>(e), static_cast<const ComplexShort*>(b));
  // The new loop values take effect with the next block, whose steps are computed from them.
  CallSlot<void(int32_t)>(Slot::V32PllUpdate, carrier);
  CallSlot<void(int32_t)>(Slot::V32PllFeecUpdate, far);
  CallSlot<void(uint32_t, int16_t*)>(Slot::V32PhaseJitterUpdate, m, static_cast<int16_t*>(errors));

  ComplexShort phasors[kMaxSymbols], farPhasors[kMaxSymbols], ee[kMaxSymbols], ef[kMaxSymbols];
  LoadPoints(kV32Phasors, m, phasors);
  LoadPoints(kV32FeecPhasors, m, farPhasors);
  // The equalizer and near filter work ahead of the carrier rotation and the far filter ahead of
  // its own, so the error is turned back by the matching conjugate phasors before it can correct
  // their coefficients.
  CallSlot<ComplexRoutine>(Slot::BlockComplexConjigateMult, m, static_cast<const ComplexShort*>(e),
                           static_cast<const ComplexShort*>(phasors), static_cast<ComplexShort*>(ee));
  CallSlot<ComplexRoutine>(Slot::BlockComplexConjigateMult, m, static_cast<const ComplexShort*>(e),
                           static_cast<const ComplexShort*>(farPhasors), static_cast<ComplexShort*>(ef));
  // Slot 0 is the equalizer, 1 the near canceller and 2 the far one. In round robin a filter whose
  // update flag is off still uses up its turn.
  bool roundRobin = Byte(kV32RoundRobin) != 0;
  uint32_t slot = Byte(kV32RoundRobinSlot) % 3;
  if (Byte(kV32FarUpdate) != 0 && (!roundRobin || slot == 2)) {
    Adapt(m, kV32FarHistory, kV32FarCoefficients, Shifted(Byte(kV32FarShift), k, false), ef);
  }
  if (Byte(kV32EqUpdate) != 0 && (!roundRobin || slot == 0)) {
    Adapt(m, kV32RxHistory, kV32EqCoefficients, Byte(kV32EqShift), ee);
  }
  if (Byte(kV32NearUpdate) != 0 && (!roundRobin || slot == 1)) {
    Adapt(m, kV32NearHistory, kV32NearCoefficients, Shifted(Byte(kV32NearShift), k, false), ee);
  }
  // Has to follow all three adaptations, which need the block's samples. Histories move on even
  // when nothing adapted.
  for (uint32_t history : {kV32RxHistory, kV32NearHistory, kV32FarHistory}) Drop(history, 3 * m);
  SetByte(kV32RoundRobinSlot, uint8_t((slot + 1) % 3));
}

void V32PhaseJitterInit() {
  for (uint32_t i = 0; i < kV32JitterTaps; ++i) SetHalf(kV32JitterCoefficients + 2 * i, 0);
  V32PhaseJitterResetDelayLine();
  SetWord(kV32JitterPower, 0);
  SetByte(kV32JitterMeasure, 0);
  SetByte(kV32JitterAdapt, 0);
  SetByte(kV32JitterFrozen, 0);
  SetByte(kV32JitterShift, 20);
}

// The coefficients survive this. The last prediction is cleared with the line so that the next
// increment does not start from a stale phase.
void V32PhaseJitterResetDelayLine() {
  for (uint32_t i = 0; i < kV32JitterTaps + kMaxSymbols; ++i) SetHalf(kV32JitterLine + 2 * i, 0);
  SetHalf(kV32JitterLastPrediction, 0);
}

void V32PhaseJitterEstimate(uint32_t m, int16_t* increments) {
  if (m > kMaxSymbols) m = kMaxSymbols;
  int16_t line[kV32JitterTaps + kMaxSymbols], c[kV32JitterTaps], p[kMaxSymbols];
  LoadShorts(kV32JitterLine, kV32JitterTaps + kMaxSymbols, line);
  LoadShorts(kV32JitterCoefficients, kV32JitterTaps, c);
  CallSlot<FirRoutine>(Slot::BlockFIR, m, kV32JitterTaps, 15u, static_cast<const int16_t*>(line),
                       static_cast<const int16_t*>(c), static_cast<int16_t*>(p));
  int16_t last = int16_t(Half(kV32JitterLastPrediction));
  for (uint32_t i = 0; i < m; ++i) {
    // The phasor accumulates its turns, so it needs changes of phase and not the phase itself.
    // After a last prediction of 8, predictions 10, 14, 13 give increments 2, 4, -1, which sum to
    // 13 - 8.
    increments[i] = Low16(p[i] - (i == 0 ? last : p[i - 1]));
  }
  if (m > 0) SetHalf(kV32JitterLastPrediction, uint16_t(p[m - 1]));
  StoreShorts(kV32JitterPredictions, m, p);
  StoreShorts(kV32JitterIncrements, m, increments);
}

void V32PhaseJitterUpdate(uint32_t m, int16_t* errors) {
  if (m > kMaxSymbols) m = kMaxSymbols;
  int16_t line[kV32JitterTaps + kMaxSymbols], c[kV32JitterTaps], p[kMaxSymbols];
  LoadShorts(kV32JitterLine, kV32JitterTaps + kMaxSymbols, line);
  LoadShorts(kV32JitterPredictions, m, p);
  if (Byte(kV32JitterMeasure) != 0) {
    int32_t j = SignedWord(kV32JitterPower);
    int32_t power = CallSlot<int32_t(uint32_t, const int16_t*)>(Slot::BlockPower, m, static_cast<const int16_t*>(errors));
    // Leaks an eighth a block, so a steady power of 1000 settles near 8000.
    // V32PhaseJitterSetUpdateGain derives the step from this value.
    SetWord(kV32JitterPower, uint32_t(Wrap32(int64_t(j) + power - (j >> 3))));
  }
  // Runs before the line moves, because the predictions came from the line as it stands, and
  // before freezing clears the errors.
  if (Byte(kV32JitterAdapt) != 0) {
    LoadShorts(kV32JitterCoefficients, kV32JitterTaps, c);
    CallSlot<FirUpdateRoutine>(Slot::BlockFIRUpdate, m, kV32JitterTaps, uint32_t(Byte(kV32JitterShift)),
                               static_cast<const int16_t*>(line), static_cast<int16_t*>(c),
                               static_cast<const int16_t*>(errors));
    StoreShorts(kV32JitterCoefficients, kV32JitterTaps, c);
  }
  // With the errors zeroed, the line is fed by its own predictions and the predictor runs on
  // without the measured phase.
  if (Byte(kV32JitterFrozen) != 0) {
    for (uint32_t i = 0; i < m; ++i) errors[i] = 0;
  }
  // The oldest m dropped, then the block's total phase behind the rest.
  for (uint32_t i = 0; i + m < kV32JitterTaps + kMaxSymbols; ++i) line[i] = line[i + m];
  // The error is what remained after the predicted phase was removed, so the two add up to the
  // full jitter: a prediction of 14 with an error of -2 enters as 12.
  for (uint32_t i = 0; i < m; ++i) line[kV32JitterTaps + kMaxSymbols - m + i] = Low16(p[i] + errors[i]);
  StoreShorts(kV32JitterLine, kV32JitterTaps + kMaxSymbols, line);
}
