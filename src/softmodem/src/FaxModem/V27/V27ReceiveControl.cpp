/*
 * A state routine held in the block runs once a pass and decides from the symbols counted since
 * the last reset and from flags raised during the pass. The usual path leads from the reversals
 * through the mark, settling, training and the error check to data mode, which can alternate with
 * the carrier-lost state. Timeouts, a failed check or a lasting loss end in the clear-down. The
 * flags hold for one pass, so they must be raised before the control runs.
 */
#include "softmodem/src/FaxModem/V27/V27ReceiveControl.h"

#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;
using namespace v27_receive;

namespace {
using ScaleDownRoutine = void(uint32_t n, int16_t* data);

// The real and imaginary parts of 32 equalizer taps.
constexpr uint32_t kCoefficientParts = 64;

int32_t Count() { return SignedWord(kV27RxSymbolCount); }
void ResetCount() { SetWord(kV27RxSymbolCount, 0); }
void Go(Slot state) { SetWord(kV27RxState, SlotWord(state)); }
void SetMode(uint32_t mode) {
  SetByte(kV27RxMode, uint8_t(mode));
  CallSlot<void(uint32_t)>(Slot::V27DataPumpSetRxMode, mode);
}
void Report(int32_t code) { CallSlot<void(int32_t)>(Slot::V27DataPumpReportStatus, code); }
void Progress(int32_t p) { CallSlot<void(int32_t)>(Slot::V27DataPumpReportTrainingProgress, p); }

// Tracking on as the capabilities allow, or frozen.
void Track(bool on) {
  uint8_t loop = on ? Byte(kV27UseCarrierLoop) : 0;
  uint8_t timing = on ? Byte(kV27UseTimingTracking) : 0;
  SetByte(kV27LoopFreqUpdate, loop);
  SetByte(kV27LoopPhaseUpdate, loop);
  SetByte(kV27TimingPhaseTracking, timing);
  CallSlot<void(uint32_t)>(Slot::V27InterpolatorTimingOffsetTrackingEnable, uint32_t(timing));
}

bool Healthy() { return Byte(kV27CarrierOn) != 0 && Byte(kV27PassOk) != 0; }

// The coarse alignment delays the line stream by twice the whole samples
// it answers; the samples passed over are zeros.
void AlignTiming() {
  int32_t shift = CallSlot<int32_t()>(Slot::V27InterpolatorBigTweak);
  uint32_t gap = uint32_t(2 * (shift < 0 ? -shift : shift));
  uint32_t position = Word(kV27RxWritePosition);
  for (uint32_t i = 0; i < gap && position < kV27SampleEntries; ++i, ++position) SetHalf(kV27Samples + 2 * position, 0);
  SetWord(kV27RxWritePosition, position);
}
}  // namespace

void V27ControlRcvInit(const uint8_t* capabilities) {
  uint32_t demod = softmodem_record::Word(capabilities, 3);
  SetByte(kV27CarrierOn, 0);
  SetWord(kV27RxDataRates, softmodem_record::Word(capabilities, 1));
  SetWord(kV27RunCount, 0);
  ResetCount();
  SetByte(kV27RxMode, 1);
  Go(Slot::V27RxWaitForABState);
  // The capabilities are only remembered here; both loops stay frozen until the mark has been
  // found.
  SetByte(kV27UseCarrierLoop, (demod & kCarrierLoop) != 0 ? 1 : 0);
  SetByte(kV27UseTimingTracking, (demod & kTimingTracking) != 0 ? 1 : 0);
  SetByte(kV27AbSeen, 0);
  SetByte(kV27CdSeen, 0);
  SetByte(kV27PassOk, 1);
  SetByte(kV27LoopFreqUpdate, 0);
  SetByte(kV27LoopPhaseUpdate, 0);
  SetByte(kV27TimingPhaseTracking, 0);
  CallSlot<void(uint32_t)>(Slot::V27InterpolatorTimingOffsetTrackingEnable, 0u);
  CallSlot<void(uint32_t)>(Slot::V27DataPumpSetRxMode, 1u);
}

void V27ControlRcv(uint32_t s) {
  // The count advances first, so the state sees this pass's symbols. A state entered now first
  // runs in the next pass.
  SetWord(kV27RxSymbolCount, uint32_t(Count() + int32_t(s)));
  CallRoutine<void()>(Word(kV27RxState));
  // Cleared only after the state has read them. A pass counts as good unless the flag is cleared
  // again before the next call.
  SetByte(kV27CdSeen, 0);
  SetByte(kV27AbSeen, 0);
  SetByte(kV27PassOk, 1);
}

void V27ControlClearDown() {
  Report(softmodem_status::kClearDown);
  SetMode(0);
  Go(Slot::Idle);
}

void V27RxWaitForABState() {
  // The timeout is tested first, so reversals found in the pass that reaches it no longer count.
  if (Count() >= kReversalsTimeout) {
    CallSlot<void()>(Slot::V27ControlClearDown);
    return;
  }
  // A pass without reversals leaves the run count as it is, so the passes counted need not be
  // adjacent.
  if (Byte(kV27AbSeen) == 0) return;
  uint32_t runs = Word(kV27RunCount) + 1;
  SetWord(kV27RunCount, runs);
  if (runs < kReversalPasses) return;
  Progress(0);
  SetWord(kV27RunCount, 0);
  ResetCount();
  Go(Slot::V27RxWaitForCDState);
}

void V27RxWaitForCDState() {
  if (Count() >= kMarkTimeout) {
    CallSlot<void()>(Slot::V27ControlClearDown);
    return;
  }
  if (Byte(kV27CdSeen) == 0) return;
  // A mark seen without carrier is not accepted: the search starts again from the reversals with
  // both counts at zero.
  if (Byte(kV27CarrierOn) == 0) {
    SetWord(kV27RunCount, 0);
    ResetCount();
    Go(Slot::V27RxWaitForABState);
    return;
  }
  CallSlot<void()>(Slot::V27FrontEndSetAgc);
  SetWord(kV27EqInputPosition, Word(kV27CdPosition));
  Progress(1);
  SetMode(2);
  AlignTiming();
  SetByte(kV27LoopFast, 1);
  SetByte(kV27LoopFreqUpdate, Byte(kV27UseCarrierLoop));
  SetByte(kV27LoopPhaseUpdate, Byte(kV27UseCarrierLoop));
  // Settling and training are both timed from this pass.
  ResetCount();
  Go(Slot::V27RxSettleDownState);
}

void V27RxSettleDownState() {
  if (Count() < kSettleDown) return;
  uint8_t timing = Byte(kV27UseTimingTracking);
  SetByte(kV27TimingPhaseTracking, timing);
  CallSlot<void(uint32_t)>(Slot::V27InterpolatorTimingOffsetTrackingEnable, uint32_t(timing));
  SetByte(kV27FastTiming, 1);
  // The count runs on here: the 1072 symbols of training include the 128 of settling, which leaves
  // 944 for the timing loop, if it is enabled, to work in fast mode.
  Go(Slot::V27RxTrainEqualizerState);
}

void V27RxTrainEqualizerState() {
  if (Count() < kTraining) return;
  SetMode(3);
  SetByte(kV27LoopFast, 0);
  SetByte(kV27FastTiming, 0);
  ResetCount();
  Go(Slot::V27RxSegment5State);
}

void V27RxSegment5State() {
  if (Count() < kSegment5) return;
  ResetCount();
  // An error power equal to the threshold already fails.
  if (Word(kV27NoisePower) < Word(kV27NoiseThreshold)) {
    Report(softmodem_status::kReceiverInData);
    SetMode(4);
    Go(Slot::V27RxDataModeState);
    return;
  }
  CallSlot<void()>(Slot::V27ControlClearDown);
}

void V27RxDataModeState() {
  if (Healthy()) {
    if (Count() < kDecayPeriod) return;
    ResetCount();
    // The coefficients creep toward zero, so that noise cannot build
    // them up unchecked.
    int16_t c[kCoefficientParts];
    LoadShorts(kV27EqCoefficients, kCoefficientParts, c);
    CallSlot<ScaleDownRoutine>(Slot::BlockShortScaleDown, kCoefficientParts, static_cast<int16_t*>(c));
    StoreShorts(kV27EqCoefficients, kCoefficientParts, c);
    return;
  }
  // With the loops frozen, a bad signal cannot pull them away, while the timing offset learned so
  // far is still applied by the tracker. Clearing the count starts the grace period.
  Track(false);
  ResetCount();
  Go(Slot::V27RxCarrierLostState);
}

void V27RxCarrierLostState() {
  if (Count() >= kCarrierGrace) {
    // Two reports go out, first the loss and then the one made by the clear-down.
    Report(softmodem_status::kCarrierLost);
    CallSlot<void()>(Slot::V27ControlClearDown);
    return;
  }
  // One healthy pass within the 80 symbols resumes data mode without new training.
  if (!Healthy()) return;
  Track(true);
  ResetCount();
  Go(Slot::V27RxDataModeState);
}
