// The small steps the V.32 control's states are written in: counters,
// state changes, rate and pattern changes, the update switches and paces
// of the demodulator and front end, and the reports. Every step reaches
// the stages through their slots.
#pragma once

#include <cstdint>

#include "softmodem/src/DataModem/V32/V32Rates.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace v32_steps {
using namespace softmodem_block;

// Status codes.
inline constexpr int32_t kCarrierFound = 0x24;
inline constexpr int32_t kCarrierLost = 0x25;
inline constexpr int32_t kReceiverInData = 0x0D;
inline constexpr int32_t kTransmitterInData = 0x0E;
inline constexpr int32_t kRetrainByThisModem = 0x26;
inline constexpr int32_t kRetrainNoRemoteR = 0x27;
inline constexpr int32_t kRenegotiationStarted = 0x28;
inline constexpr int32_t kRenegotiationAnswered = 0x29;
inline constexpr int32_t kClearDownTimeOut = 0x22;
inline constexpr int32_t kClearDownNoRate = 0x23;
// Errors.
inline constexpr uint32_t kErrorTimeOut = 1;
inline constexpr uint32_t kErrorSNotConfirmed = 2;
inline constexpr uint32_t kErrorNoSbarReversal = 3;
// Training progress.
inline constexpr uint32_t kPeriodicFound = 0;
inline constexpr uint32_t kReversalFound = 1;
inline constexpr uint32_t kPowerRise = 2;
inline constexpr uint32_t kPowerDrop = 3;
inline constexpr uint32_t kRateSignalR = 0x0D;
inline constexpr uint32_t kRateSignalE = 0x0E;
// Connection information.
inline constexpr uint32_t kInfoRoundTrip = 1;
inline constexpr uint32_t kInfoReceiveLevel = 2;
inline constexpr uint32_t kInfoTimingOffset = 3;
inline constexpr uint32_t kInfoCarrierOffset = 4;
inline constexpr uint32_t kInfoSnr = 6;
inline constexpr uint32_t kInfoNearEchoLevel = 7;
inline constexpr uint32_t kInfoNearEchoDelay = 9;
// Patterns.
inline constexpr uint32_t kPatternAA = 0x0000;
inline constexpr uint32_t kPatternAC = 0x3333;
inline constexpr uint32_t kPatternCA = 0xCCCC;
inline constexpr uint32_t kPatternS = 0x1111;
inline constexpr uint32_t kPatternSbar = 0xEEEE;
inline constexpr uint32_t kPatternOnes = 0xFFFF;
// Time-outs, symbols.
inline constexpr int32_t kWaitLong = 24000;
inline constexpr int32_t kWaitTraining = 9600;
inline constexpr int32_t kWaitRate = 19200;
inline constexpr uint32_t kHoldOff15s = 2250;
inline constexpr uint32_t kHoldOff60s = 9000;
inline constexpr uint32_t kHoldOff30min = 270000;

inline void Call(Slot slot) { CallSlot<void()>(slot); }
inline void Call(Slot slot, uint32_t a) { CallSlot<void(uint32_t)>(slot, a); }
inline void CallSigned(Slot slot, int32_t a) { CallSlot<void(int32_t)>(slot, a); }

inline bool Answering() { return Byte(kV32Role) == 1; }
inline bool Flag(uint32_t offset) { return Byte(offset) != 0; }
inline int32_t Rx() { return SignedWord(kV32RxCount); }
inline int32_t Tx() { return SignedWord(kV32TxCount); }
inline void SetRx(int32_t v) { SetWord(kV32RxCount, uint32_t(v)); }
inline void SetTx(int32_t v) { SetWord(kV32TxCount, uint32_t(v)); }
inline int32_t D() { return SignedWord(kV32RoundTrip); }

inline void GoRx(Slot state) { SetWord(kV32RxState, SlotWord(state)); }
inline void GoTx(Slot state) { SetWord(kV32TxState, SlotWord(state)); }
inline void NoRx() { SetWord(kV32RxState, 0); }
inline void NoTx() { SetWord(kV32TxState, 0); }

// Counts consecutive blocks for which the condition holds; answers the count.
inline uint32_t CountRun(bool holds) {
  SetWord(kV32DetectCount, holds ? Word(kV32DetectCount) + 1 : 0);
  return Word(kV32DetectCount);
}
inline bool PeriodicRun() { return CountRun(Flag(kV32PeriodicFlag)) >= 3; }
inline int32_t ReversalPosition() { return SignedWord(kV32ReversalPosition); }

// The bits a symbol carries at a rate.
inline uint32_t BitsOf(uint32_t rate) {
  if (rate == v32::kRate9600Uncoded) return 4;
  if (rate >= v32::kRate7200 && rate <= v32::kRate19200) return rate - 3;
  return 2;
}

inline void TxRate(uint32_t rate) {
  SetWord(kV32CurrentTxRate, rate);
  Call(Slot::V32DataPumpSetTxRate, rate);
}
inline void RxRate(uint32_t rate) {
  SetWord(kV32CurrentRxRate, rate);
  Call(Slot::V32DataPumpSetRxRate, rate);
}
inline void Pattern(uint32_t word) { Call(Slot::V32TxDataSetPattern, word); }
inline void ShortPattern(uint32_t word) { Call(Slot::V32TxDataSetShortPattern, word); }
inline void EncoderReset() { Call(Slot::V32EncoderReset); }

inline void Status(int32_t code) { CallSigned(Slot::V32DataPumpReportStatus, code); }
inline void Progress(uint32_t step) { Call(Slot::V32DataPumpReportTrainingProgress, step); }
inline void RateSignal(uint32_t kind, uint32_t word) {
  CallSlot<void(uint32_t, uint32_t)>(Slot::V32DataPumpReportRateSignal, kind, word);
}
inline void Info(uint32_t kind, int32_t value) {
  CallSlot<void(uint32_t, uint32_t)>(Slot::V32DataPumpReportConnectionInfo, kind, uint32_t(value));
}
inline void ClearDown(int32_t code) { CallSigned(Slot::V32ControlClearDown, code); }
inline void Error(uint32_t code) { Call(Slot::V32ControlError, code); }
inline void Reset() { Call(Slot::V32ControlReset); }

inline uint32_t DetermineRate(uint32_t word) {
  return CallSlot<uint32_t(uint32_t)>(Slot::V32ControlDetermineRate, word);
}
inline uint32_t DefineE(uint32_t word) { return CallSlot<uint32_t(uint32_t)>(Slot::V32ControlDefineE, word); }
inline uint32_t RefineR(uint32_t word, uint32_t margin) {
  return CallSlot<uint32_t(uint32_t, uint32_t)>(Slot::V32ControlRefineR, word, margin);
}
inline bool OffersRate(uint32_t word) { return DetermineRate(word) != 0; }

// Update switches and paces.
inline void Switch(uint32_t offset, bool on) { SetByte(offset, on ? 1 : 0); }
inline bool CarrierTracking() { return Flag(kV32CarrierTracking); }
inline bool TimingTracking() { return Flag(kV32TimingTracking); }
inline bool JitterTracking() { return Flag(kV32JitterTracking); }
inline void EchoUpdates(bool on) {
  Switch(kV32NearUpdate, on);
  Switch(kV32FarUpdate, on);
}
inline void FarLoop(bool phase, bool frequency) {
  Switch(kV32FeecPhaseUpdate, phase);
  Switch(kV32FeecFrequencyUpdate, frequency);
}
inline void CarrierLoop(bool phase, bool frequency) {
  Switch(kV32PllPhaseUpdate, phase);
  Switch(kV32PllFrequencyUpdate, frequency);
}
inline void DemodPace(uint32_t pace) { Call(Slot::V32DemodulatorSetUpdatePace, pace); }
inline void LoopPace(uint32_t pace) { SetByte(kV32LoopPace, uint8_t(pace)); }
inline void TrackingPace(uint32_t pace) { Call(Slot::V32InterpolatorSetTrackingPace, pace); }
inline void FarLoopGain(uint32_t gain) { SetHalf(kV32FeecGain, uint16_t(gain)); }
inline void AgcGain(uint32_t gain) { SetHalf(kV32AgcGain, uint16_t(gain)); }
inline void PowerZero() { SetWord(kV32RcvPower, 0); }
inline uint32_t MagnitudeScale() { return CallSlot<uint32_t()>(Slot::V32FrontEndGetMagnitudeScaleFactor); }
inline void UpdatesOn() { Call(Slot::V32ControlEnableDemodulatorUpdate); }
inline void UpdatesOff() { Call(Slot::V32ControlDisableDemodulatorUpdate); }
inline void TimingPhase(bool on) { Call(Slot::V32InterpolatorTimingPhaseTrackingEnable, on ? 1 : 0); }
inline void TimingOffset(bool on) { Call(Slot::V32InterpolatorTimingOffsetTrackingEnable, on ? 1 : 0); }
inline void RateDetectionReset() { Call(Slot::V32RxDataReset); }
inline int32_t BigTweak() { return CallSlot<int32_t()>(Slot::V32InterpolatorBigTweak); }

// The doublings of g, as a 16-bit value with the top bit dropped each
// time, that reach at least the reference, less one (a gain that never
// reaches it gives the most doublings a 16-bit value can take).
inline uint32_t GainShift(uint32_t g, uint32_t reference) {
  uint32_t count = 0;
  do {
    g = (g << 1) & 0xFFFF;
    ++count;
  } while (g < reference && count < 15);
  return count - 1;
}

// The power level in 1/16 dB below the receiver's full scale.
inline int32_t LevelOf(uint32_t power) {
  return 1112 - CallSlot<int16_t(uint32_t)>(Slot::UtilQ0LinearToQ4dB, power);
}
inline void InfoRoundTrip() { Info(kInfoRoundTrip, (D() * 480 - 30684) / 72); }
inline void InfoSnr() { Info(kInfoSnr, CallSlot<int32_t()>(Slot::V32DemodulatorGetSNR)); }
inline void InfoCarrierOffset() { Info(kInfoCarrierOffset, ((SignedWord(kV32PllFrequency) >> 16) * 382) >> 10); }
inline void InfoTimingOffset() {
  Info(kInfoTimingOffset, int32_t((int64_t(SignedWord(kV32TimingFrequency) >> 14) * 20833) >> 16));
}
}  // namespace v32_steps

namespace v32_steps {
// Both receivers' steps of the training: the end of the two-point (the
// answerer tracks the timing offset from there too, the caller once the
// four-point training ends) and of the four-point training, a received
// rate word R and a received E.
inline void EndTwoPointTraining() {
  RxRate(v32::kRateFourPointTraining);
  TimingPhase(TimingTracking());
  TrackingPace(4);
  Switch(kV32JitterMeasure, JitterTracking());
  SetWord(kV32TrainingPower, Word(kV32RcvPower));
  Info(kInfoReceiveLevel, LevelOf(Word(kV32RcvPower)));
}
inline void EndFourPointTraining() {
  Switch(kV32JitterMeasure, false);
  Call(Slot::V32PhaseJitterSetUpdateGain);
  Switch(kV32JitterAdapt, JitterTracking());
  Call(Slot::V32DecoderReset);
  RxRate(v32::kRate4800);
  SetByte(kV32RSeen, 0);
  RateDetectionReset();
}
// Answers false when the word offers no rate (the call is cleared down).
inline bool TakeRemoteR(uint32_t r) {
  RateSignal(kRateSignalR, r);
  if (!OffersRate(r)) {
    ClearDown(kClearDownNoRate);
    return false;
  }
  InfoSnr();
  InfoCarrierOffset();
  SetWord(kV32RemoteR, r);
  if ((r & 0x7600) == 0) {
    Switch(kV32FallForwardAllowed, false);
  } else {
    SetWord(kV32RemoteHighestRate, DetermineRate(r));
  }
  return true;
}
// Answers false when the E word offers no rate: it goes back once and the
// call is cleared down.
inline bool TakeE() {
  uint32_t e = Word(kV32EWord);
  InfoSnr();
  RateSignal(kRateSignalE, e);
  if (!OffersRate(e)) {
    ShortPattern(e);
    ClearDown(kClearDownNoRate);
    return false;
  }
  RxRate(DetermineRate(e));
  Call(Slot::V32DataPumpReportRxRate, DetermineRate(e));
  UpdatesOff();
  Switch(kV32JitterFrozen, true);
  return true;
}
inline void EnableUpdateAfterE() {
  TrackingPace(2);
  LoopPace(2);
  DemodPace(2);
  UpdatesOn();
  Switch(kV32JitterFrozen, false);
}
// The transmitter moves to the rate of E with B1.
inline void StartB1(uint32_t e) {
  uint32_t rate = DetermineRate(e);
  TxRate(rate);
  SetByte(kV32BitsPerSymbol, uint8_t(BitsOf(rate)));
  Pattern(kPatternOnes);
  Call(Slot::V32DataPumpReportTxRate, rate);
}
}  // namespace v32_steps

namespace v32_steps {
// A state change that starts the new state's count.
inline void EnterRx(Slot state) {
  SetRx(0);
  GoRx(state);
}
inline void EnterTx(Slot state) {
  SetTx(0);
  GoTx(state);
}

// The first wait for the other modem's tone: answers true when the carrier
// went (to the no-carrier state) or the wait timed out (cleared down).
inline bool CarrierLostOrWaitOver(Slot noCarrier) {
  if (!Flag(kV32CarrierFlag)) {
    Status(kCarrierLost);
    GoRx(noCarrier);
    return true;
  }
  if (Rx() >= kWaitLong) {
    ClearDown(kClearDownTimeOut);
    return true;
  }
  return false;
}
// Without carrier: back to the wait when it returns, cleared down when the
// whole wait is over.
inline void WaitForCarrier(Slot back) {
  if (Flag(kV32CarrierFlag)) {
    Status(kCarrierFound);
    SetWord(kV32DetectCount, 0);
    GoRx(back);
  } else if (Rx() >= kWaitLong) {
    ClearDown(kClearDownTimeOut);
  }
}
// The far-echo delay from the round trip and the reversal's place.
inline void SetFarEchoDelay(int32_t p) {
  int32_t far = 3 * D() - p - 192;
  Call(Slot::V32FrontEndSetFeecDelay, uint32_t(far < 0 ? 0 : far));
}
// The remote modem's S-bar reversal: the gain for its signal, kept, and
// the receive delay that puts its symbols on the timing.
inline void TakeSbarReversal() {
  uint32_t g = MagnitudeScale();
  SetWord(kV32KeptAgcGain, g);
  AgcGain(g);
  PowerZero();
}
inline void AlignOnSbarReversal() {
  CallSigned(Slot::V32FrontEndSetRcvDelay, (-ReversalPosition() / 3) * 3 + BigTweak());
}
// The remote modem's training begins: the equalizer and the carrier loop
// learn at the fastest pace.
inline void StartRemoteTraining() {
  RxRate(v32::kRateTwoPointTraining);
  Switch(kV32EqUpdate, true);
  CarrierLoop(CarrierTracking(), CarrierTracking());
  LoopPace(4);
  FarLoopGain(0x100);
  DemodPace(4);
}
}  // namespace v32_steps
