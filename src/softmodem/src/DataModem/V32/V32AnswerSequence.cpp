/*
 * Runs the answering modem's start-up as a chain of state routines, called once a block, that
 * return at once until a symbol count or a detector flag lets them go on and name their successor.
 * The receive and transmit sides each have their own routine, and the lead passes between them:
 * the side that is done names the other's next state and parks itself with NoRx or NoTx. Parking
 * stops only the state routine; the pattern and rate last set stay in force.
 */
#include "softmodem/src/DataModem/V32/V32AnswerSequence.h"

#include "softmodem/src/DataModem/V32/V32ControlSteps.h"

using namespace v32_steps;

namespace {
constexpr int32_t kAcSymbols = 384;
constexpr int32_t kRemoteResponse = 64;
}  // namespace

void V32AnsTxInitState() {
  if (Tx() < kAcSymbols) return;
  // The receive count runs on even while no receive state is set, so it has to be zeroed before
  // the first receive state measures its wait by it.
  SetRx(0);
  SetWord(kV32DetectCount, 0);
  GoRx(Slot::V32AnsRxWaitPeriodicalState);
  NoTx();
}

void V32AnsRxWaitPeriodicalState() {
  if (CarrierLostOrWaitOver(Slot::V32AnsRxNoCarrierState) || !PeriodicRun()) return;
  Progress(kPeriodicFound);
  Pattern(kPatternCA);
  EnterRx(Slot::V32AnsRxWaitPhaseReversalState);
}

void V32AnsRxNoCarrierState() { WaitForCarrier(Slot::V32AnsRxWaitPeriodicalState); }

void V32AnsRxWaitPhaseReversalState() {
  if (Rx() >= kWaitTraining) {
    Error(kErrorTimeOut);
    return;
  }
  // V32ControlRcv clears this flag after each block, so the reversal has to be taken in the very
  // block that reports it.
  if (!Flag(kV32ReversalFlag)) return;
  int32_t p = ReversalPosition();
  Progress(kReversalFound);
  Pattern(kPatternAC);
  // The position is rounded to a multiple of 12: for p = 100, (2100 + 128) >> 8 = 8, which gives a
  // delay of 96.
  Call(Slot::V32FrontEndSetXmtDelay, uint32_t(((p * 21 + 128) >> 8) * 12));
  SetWord(kV32RoundTrip, uint32_t(Rx()));
  SetFarEchoDelay(p);
  InfoRoundTrip();
  EnterRx(Slot::V32AnsRxWaitRTDelayState);
}

void V32AnsRxWaitRTDelayState() {
  // The wait stops 64 symbols short of D(): with D() at 200 it ends at 136, and the transmit delay
  // goes back to 0.
  if (Rx() < D() - kRemoteResponse) return;
  Call(Slot::V32FrontEndSetXmtDelay, 0);
  EnterRx(Slot::V32AnsRxWaitEndCCState);
}

void V32AnsRxWaitEndCCState() {
  if (Rx() >= kWaitTraining) {
    Error(kErrorTimeOut);
    return;
  }
  if (!Flag(kV32PowerDropFlag)) return;
  Progress(kPowerDrop);
  // From here the transmit side leads: the receive side stays parked until the near-end detector
  // is started after the gap.
  NoRx();
  GoTx(Slot::V32AnsTxStartGapState);
}

void V32AnsTxStartGapState() {
  TxRate(v32::kRateSilence);
  EnterTx(Slot::V32AnsTxSendGapState);
}

void V32AnsTxSendGapState() {
  if (Tx() < 16) return;
  EncoderReset();
  TxRate(v32::kRatePattern);
  Pattern(kPatternS);
  Call(Slot::V32FrontEndEnableNearEndDelayEstimator, 1);
  // The near-end detector gives up on this count and needs a run in kV32DetectCount, so both start
  // from zero with it.
  SetRx(0);
  SetWord(kV32DetectCount, 0);
  EnterTx(Slot::V32AnsTxSendFirstSState);
  GoRx(Slot::V32RxDetectNearEndPeriodicalState);
}

void V32AnsTxSendFirstSState() {
  if (Tx() < 256) return;
  Pattern(kPatternSbar);
  // Zeroed at the turn from S to S-bar: the near-end detector works out the echo delay from this
  // count, so it must run from the moment the reversal is sent.
  SetRx(0);
  EnterTx(Slot::V32AnsTxSendFirstSbarState);
}

void V32AnsTxSendFirstSbarState() {
  if (Tx() < 16) return;
  TxRate(v32::kRateTwoPointTraining);
  Pattern(kPatternOnes);
  Call(Slot::V32FrontEndSetRcvDelay, 0);
  Call(Slot::V32FrontEndNeecActivate, 1);
  Call(Slot::V32DemodulatorLoadNominalEqCoef);
  RxRate(v32::kRateSilence);
  EnterTx(Slot::V32AnsTxSendFirst2PointsTRNState);
}

void V32AnsTxSendFirst2PointsTRNState() {
  if (Tx() < 256) return;
  TxRate(v32::kRateFourPointTraining);
  GoTx(Slot::V32AnsTxSendFirst4PointsTRNStatePart1);
}

void V32AnsTxSendFirst4PointsTRNStatePart1() {
  // Both limits have to be passed: D() = 3000 moves the step from 2048 to 3256 symbols.
  if (Tx() < 2048 || Tx() < D() + 256) return;
  Call(Slot::V32FrontEndNeecFreeze);
  Info(kInfoNearEchoLevel, LevelOf(Word(kV32NearEchoPower)));
  uint32_t reference = MagnitudeScale() / 2;
  // Kept for V32AnsRxWaitSbarState, which sets the AGC gain of the caller's signal against it to
  // find the gain shift.
  SetWord(kV32ReferenceGain, reference);
  AgcGain(reference);
  PowerZero();
  EchoUpdates(true);
  FarLoop(CarrierTracking(), CarrierTracking());
  DemodPace(4);
  LoopPace(4);
  FarLoopGain(0x100);
  GoTx(Slot::V32AnsTxSendFirst4PointsTRNStatePart2);
}

void V32AnsTxSendFirst4PointsTRNStatePart2() {
  if (Tx() < 4096) return;
  LoopPace(3);
  DemodPace(3);
  GoTx(Slot::V32AnsTxSendFirst4PointsTRNStatePart3);
}

void V32AnsTxSendFirst4PointsTRNStatePart3() {
  if (Tx() < 8064) return;
  TxRate(v32::kRate4800);
  Pattern(Word(kV32OwnR));
  EnterTx(Slot::V32AnsTxSendR1State);
}

void V32AnsTxSendR1State() {
  if (Tx() < D() - kRemoteResponse) return;
  // The echo cancellers and the far loop stop adapting here, before the receiver turns to the
  // caller's signal.
  EchoUpdates(false);
  FarLoop(false, false);
  AgcGain(0x100);
  PowerZero();
  // Only the equalizer starts again: the cancellers keep what the own
  // training taught them, as R1's echo goes on under the caller's signal.
  for (uint32_t i = 0; i < kV32DemodTaps; ++i) SetWord(kV32EqCoefficients + 4 * i, 0);
  SetWord(kV32DetectCount, 0);
  // The receiver listens to the caller now: a near-end measurement that saw
  // no reversal of the own echo ends here.
  Call(Slot::V32FrontEndEnableNearEndDelayEstimator, 0);
  EnterRx(Slot::V32AnsRxWaitSState);
  NoTx();
}

void V32AnsRxWaitSState() {
  if (Rx() >= kWaitTraining) {
    Error(kErrorTimeOut);
    return;
  }
  if (!PeriodicRun()) return;
  Progress(kPeriodicFound);
  Call(Slot::V32InterpolatorInit);
  // R1 has gone on until now, as the state before only parked the transmit side; the caller's S is
  // what ends it.
  TxRate(v32::kRateSilence);
  EnterRx(Slot::V32AnsRxWaitSbarState);
}

void V32AnsRxWaitSbarState() {
  if (Rx() >= kWaitTraining) {
    Error(kErrorNoSbarReversal);
    return;
  }
  if (!Flag(kV32ReversalFlag)) return;
  TakeSbarReversal();
  SetByte(kV32GainShift, uint8_t(GainShift(Word(kV32KeptAgcGain), Word(kV32ReferenceGain))));
  Progress(kReversalFound);
  AlignOnSbarReversal();
  EnterRx(Slot::V32AnsRxWaitTRNState);
}

void V32AnsRxWaitTRNState() {
  if (Rx() < 32) return;
  StartRemoteTraining();
  EnterRx(Slot::V32AnsRxTrain2PointsTRNState);
}

void V32AnsRxTrain2PointsTRNState() {
  if (Rx() < 256) return;
  EndTwoPointTraining();
  TimingOffset(TimingTracking());
  GoRx(Slot::V32AnsRxTrain4PointsTRNState);
}

void V32AnsRxTrain4PointsTRNState() {
  if (Rx() < 1024) return;
  EndFourPointTraining();
  GoRx(Slot::V32AnsRxWaitR2State);
}

void V32AnsRxWaitR2State() {
  if (Rx() >= kWaitRate) {
    Error(kErrorTimeOut);
    return;
  }
  if (!Flag(kV32RSeen) || Rx() <= 4096) return;
  // When the word is not taken the state stays as it is, and the next block tries again.
  if (!TakeRemoteR(Word(kV32RWord))) return;
  Switch(kV32EqUpdate, false);
  // A rate survives only if both modems offer it. R3 is later refined from this common word.
  SetWord(kV32RBase, Word(kV32RWord) & Word(kV32OwnR));
  Switch(kV32JitterAdapt, false);
  Switch(kV32PllFrequencyUpdate, false);
  TrackingPace(3);
  LoopPace(3);
  NoRx();
  GoTx(Slot::V32AnsTxStartSecondSState);
}

void V32AnsTxStartSecondSState() {
  TxRate(v32::kRatePattern);
  Pattern(kPatternS);
  EnterTx(Slot::V32AnsTxSendSecondSState);
}

void V32AnsTxSendSecondSState() {
  if (Tx() < 256) return;
  Pattern(kPatternSbar);
  GoTx(Slot::V32AnsTxSendSecondSbarState);
}

void V32AnsTxSendSecondSbarState() {
  // The count runs on from the start of S: 256 symbols of S, then 16 of S-bar.
  if (Tx() < 256 + 16) return;
  EncoderReset();
  TxRate(v32::kRateTwoPointTraining);
  Pattern(kPatternOnes);
  EchoUpdates(true);
  Switch(kV32FeecPhaseUpdate, CarrierTracking());
  EnterTx(Slot::V32AnsTxSendSecond2PointsTRNState);
}

void V32AnsTxSendSecond2PointsTRNState() {
  if (Tx() < 256) return;
  TxRate(v32::kRateFourPointTraining);
  GoTx(Slot::V32AnsTxSendSecond4PointsTRNStatePart1);
}

void V32AnsTxSendSecond4PointsTRNStatePart1() {
  if (Tx() < 3456) return;
  // Adaptation that V32AnsRxWaitR2State stopped comes back here; the loops and the jitter tracking
  // return only where their tracking is enabled.
  Switch(kV32EqUpdate, true);
  Switch(kV32PllFrequencyUpdate, CarrierTracking());
  Switch(kV32FeecFrequencyUpdate, CarrierTracking());
  Switch(kV32JitterAdapt, JitterTracking());
  DemodPace(3);
  GoTx(Slot::V32AnsTxSendSecond4PointsTRNStatePart2);
}

void V32AnsTxSendSecond4PointsTRNStatePart2() {
  if (Tx() < 8064) return;
  TxRate(v32::kRate4800);
  uint32_t r3 = RefineR(Word(kV32RBase), v32::kUnitMargin);
  Pattern(r3);
  // The pattern is set before this test, so a word that offers no rate is still put in place ahead
  // of the clear-down.
  if (!OffersRate(r3)) {
    ClearDown(kClearDownTimeOut);
    return;
  }
  InfoTimingOffset();
  // This flag is not among those cleared after each block, so one left from earlier would pass for
  // the caller's E.
  SetByte(kV32ESeen, 0);
  EnterRx(Slot::V32AnsRxWaitEState);
  NoTx();
}

void V32AnsRxWaitEState() {
  if (Rx() >= kWaitTraining) {
    Error(kErrorTimeOut);
    return;
  }
  if (!Flag(kV32ESeen)) return;
  if (!TakeE()) return;
  GoRx(Slot::V32AnsRxEnableUpdateState);
  GoTx(Slot::V32AnsTxSendEState);
}

void V32AnsRxEnableUpdateState() {
  EnableUpdateAfterE();
  NoRx();
}

void V32AnsTxSendEState() {
  ShortPattern(Word(kV32EWord));
  GoTx(Slot::V32AnsTxStartB1State);
}

void V32AnsTxStartB1State() {
  StartB1(Word(kV32EWord));
  EnterTx(Slot::V32AnsTxSendB1State);
}

void V32AnsTxSendB1State() {
  if (Tx() < 128) return;
  Call(Slot::V32ControlSetDataMode);
}
