/*
 * Walks the receiver from hunting for alternations to data with a state machine whose current
 * routine is a slot held in kV29RxState. V29ControlRcv adds the new symbols to one shared count
 * and calls that routine, which weighs the count and the event flags, sets gains, loop switches
 * and sub-block size, and picks the next state. V29ControlRcvInit has to run first, as it stores
 * the bits a symbol and the loop choices that later states copy.
 */
#include "softmodem/src/FaxModem/V29/V29Receiver.h"
#include "softmodem/src/FaxModem/V29/V29Transmitter.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;
using namespace v29_receive;

namespace {
constexpr int32_t kNoAlternations = 1;

int32_t Count() { return SignedWord(kV29RxSymbolCount); }
void ResetCount() { SetWord(kV29RxSymbolCount, 0); }
void Go(Slot state) { SetWord(kV29RxState, SlotWord(state)); }
void Report(int32_t code) { CallSlot<void(int32_t)>(Slot::V29DataPumpReportStatus, code); }
void Progress(int32_t p) { CallSlot<void(int32_t)>(Slot::V29DataPumpReportTrainingProgress, p); }
// The alternation and reversal timeouts share this exit and its one error code; the error goes out
// ahead of the clear-down report.
void Fail() {
  CallSlot<void(int32_t)>(Slot::V29DataPumpReportError, kNoAlternations);
  CallSlot<void()>(Slot::ClearDown);
}
void BlockSize(uint32_t symbols) {
  CallSlot<void(uint32_t)>(Slot::V29DataPumpSetDemodulatorProcessBlockSize, symbols);
  CallSlot<void()>(Slot::V29DataPumpSkipRemainingRcvBlock);
}
void EqGain(uint32_t g) { CallSlot<void(uint32_t)>(Slot::V29DemodulatorEqAdjustUpdateGain, g); }
void LoopGain(uint32_t g) { CallSlot<void(uint32_t)>(Slot::V29PllAdjustUpdateGain, g); }
void Rate(uint32_t code) { CallSlot<void(uint32_t)>(Slot::SetRcvRate, code); }
}  // namespace

void V29ControlRcvInit(const uint8_t* capabilities) {
  uint32_t bits = v29::BitsPerSymbol(softmodem_record::Word(capabilities, 1));
  uint32_t demod = softmodem_record::Word(capabilities, 3);
  SetByte(kV29RxBits, uint8_t(bits));
  SetByte(kV29UseCarrierLoop, (demod & kCarrierLoop) != 0 ? 1 : 0);
  SetByte(kV29UseTimingTracking, (demod & kTimingTracking) != 0 ? 1 : 0);
  SetByte(kV29CarrierOn, 0);
  SetByte(kV29AbSeen, 0);
  SetByte(kV29ReversalSeen, 0);
  SetByte(kV29Sb1Seen, 0);
  SetByte(kV29Noisy, 0);
  SetByte(kV29SkipRest, 0);
  SetWord(kV29ProcessBlockSize, kPassSamples);
  CallSlot<void()>(Slot::V29FrontEndInit);
  CallSlot<void(uint32_t)>(Slot::V29DemodulatorInit, bits);
  CallSlot<void(uint32_t)>(Slot::V29DecoderInit, bits);
  CallSlot<void()>(Slot::V29RxDataInit);
  Go(Slot::RxABState);
  Rate(kWaiting);
  SetByte(kV29CorrelatorEnabled, 1);
  ResetCount();
  SetWord(kV29RunCount, 0);
}

// The count already includes the new block when the state looks at it. The flags are cleared after
// the state has run, so an event is seen by one call and is lost if that state ignores it.
void V29ControlRcv(uint32_t s) {
  SetWord(kV29RxSymbolCount, uint32_t(Count() + int32_t(s)));
  uint32_t state = Word(kV29RxState);
  if (state != 0) CallRoutine<void()>(state);
  SetByte(kV29AbSeen, 0);
  SetByte(kV29ReversalSeen, 0);
  SetByte(kV29Sb1Seen, 0);
  SetByte(kV29Noisy, 0);
}

void ClearDown() {
  Rate(kClearedDown);
  Report(softmodem_status::kClearDown);
  // State 0 stops the sequence: later blocks are still counted, but no state routine runs.
  SetWord(kV29RxState, 0);
  ResetCount();
}

void SetRcvRate(uint32_t code) {
  SetByte(kV29RxRate, uint8_t(code));
  CallSlot<void(uint32_t)>(Slot::V29RxDataSetRate, code);
  CallSlot<void(uint32_t)>(Slot::V29DecoderSetRate, code);
  CallSlot<void(uint32_t)>(Slot::V29DemodulatorSetRate, code);
}

void RxABState() {
  // Consecutive calls with alternations are counted, and one call without them starts over: seen,
  // missed, seen, seen gives 1, 0, 1, 2, and the 2 moves on.
  uint32_t runs = Byte(kV29AbSeen) != 0 ? Word(kV29RunCount) + 1 : 0;
  SetWord(kV29RunCount, runs);
  if (runs >= 2) {
    Progress(0);
    CallSlot<void()>(Slot::V29FrontEndSetAgc);
    ResetCount();
    Go(Slot::RxWaitForBigTimingTweakState);
    return;
  }
  // 1440000 symbols at 2400 a second are ten minutes.
  if (Count() >= kAlternationsTimeout) Fail();
}

void RxWaitForBigTimingTweakState() {
  if (Count() < 32) return;
  CallSlot<void()>(Slot::V29FrontEndBaudTimingAlignment);
  ResetCount();
  Go(Slot::RxWaitTimingSettleState);
}

void RxWaitTimingSettleState() {
  if (Count() < 48) return;
  uint8_t timing = Byte(kV29UseTimingTracking);
  SetByte(kV29FastTiming, 1);
  SetByte(kV29TimingPhaseTracking, timing);
  SetByte(kV29TimingOffsetTracking, timing);
  BlockSize(1);
  ResetCount();
  SetWord(kV29RunCount, 0);
  Go(Slot::RxWaitPhaseReversalState);
}

void RxWaitPhaseReversalState() {
  // A reversal with the carrier present starts the training; one without it sends the search back
  // to RxABState with fresh counts.
  if (Byte(kV29ReversalSeen) != 0 && Byte(kV29CarrierOn) != 0) {
    Progress(1);
    SetByte(kV29CorrelatorEnabled, 0);
    // Moves the equalizer's input on by the recorded reversal position, so that training lines up
    // with the reversal.
    SetWord(kV29EqInputPosition, Word(kV29EqInputPosition) + Word(kV29ReversalPosition));
    CallSlot<void()>(Slot::V29DataPumpSkipRemainingRcvBlock);
    SetByte(kV29EqUpdateEnabled, 1);
    EqGain(Byte(kV29RxBits) == 4 ? 1 : 0);
    SetByte(kV29LoopFreqUpdate, Byte(kV29UseCarrierLoop));
    SetByte(kV29LoopPhaseUpdate, Byte(kV29UseCarrierLoop));
    LoopGain(0);
    Go(Slot::RxTrainingState1);
    Rate(kTraining);
    // The four training states measure from this zero without resetting it in between: 144, 192,
    // 288 and 384 symbols all count from the reversal, and 384 is the length of the transmitter's
    // conditioning segment.
    ResetCount();
    return;
  }
  if (Byte(kV29ReversalSeen) != 0) {
    SetWord(kV29RunCount, 0);
    Go(Slot::RxABState);
    ResetCount();
    return;
  }
  if (Count() >= kReversalTimeout) Fail();
}

void RxTrainingState1() {
  if (Count() < 144) return;
  LoopGain(1);
  Go(Slot::RxTrainingState2);
}

void RxTrainingState2() {
  if (Count() < 192) return;
  EqGain(1);
  BlockSize(2);
  Go(Slot::RxTrainingState3);
}

void RxTrainingState3() {
  if (Count() < 288) return;
  LoopGain(2);
  // At two bits a symbol the sub-block stays at 2 until RxTrainingState4 sets 16.
  if (Byte(kV29RxBits) != 2) BlockSize(8);
  Go(Slot::RxTrainingState4);
}

void RxTrainingState4() {
  if (Count() < 384) return;
  SetByte(kV29FastTiming, 0);
  EqGain(3);
  BlockSize(16);
  Go(Slot::RxSb1State);
  Rate(kSegment4);
  SetWord(kV29RunCount, 0);
  ResetCount();
}

void RxSb1State() {
  // Counts calls, not symbols. One hit by the end of the 48 symbols is enough to enter data; none
  // clears down without an error report.
  if (Byte(kV29Sb1Seen) != 0) SetWord(kV29RunCount, Word(kV29RunCount) + 1);
  if (Count() < 48) return;
  if (Word(kV29RunCount) == 0) {
    CallSlot<void()>(Slot::ClearDown);
    return;
  }
  Go(Slot::RxDataState);
  Rate(kData);
  ResetCount();
  Report(softmodem_status::kReceiverInData);
}

void RxDataState() {
  if (Count() >= kDecayPeriod) {
    CallSlot<void()>(Slot::V29DemodulatorScaleDownCoef);
    ResetCount();
  }
  if (Byte(kV29CarrierOn) != 0 && Byte(kV29Noisy) == 0) return;
  Report(softmodem_status::kCarrierLost);
  // Adaptation stops while the signal is bad, so that noise does not pull the trained values away.
  // The timing phase switch is left as it is.
  SetByte(kV29EqUpdateEnabled, 0);
  SetByte(kV29LoopFreqUpdate, 0);
  SetByte(kV29LoopPhaseUpdate, 0);
  SetByte(kV29TimingOffsetTracking, 0);
  ResetCount();
  Go(Slot::RxCarrierLostState);
}

void RxCarrierLostState() {
  if (Byte(kV29CarrierOn) != 0 && Byte(kV29Noisy) == 0) {
    // A carrier that returns within the grace period resumes data without retraining; loops that
    // the capabilities left off stay off.
    Report(softmodem_status::kCarrierDetected);
    SetByte(kV29EqUpdateEnabled, 1);
    SetByte(kV29LoopFreqUpdate, Byte(kV29UseCarrierLoop));
    SetByte(kV29LoopPhaseUpdate, Byte(kV29UseCarrierLoop));
    SetByte(kV29TimingOffsetTracking, Byte(kV29UseTimingTracking));
    ResetCount();
    Go(Slot::RxDataState);
    return;
  }
  if (Count() >= kCarrierGrace) CallSlot<void()>(Slot::ClearDown);
}
