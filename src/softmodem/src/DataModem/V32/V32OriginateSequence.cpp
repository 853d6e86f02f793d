/*
 * Runs the calling modem's handshake as a chain of short state functions, each returning early
 * while its condition is unmet. Once the condition holds, a function does its work and names its
 * successor through GoRx, EnterRx, GoTx or EnterTx. Control passes from the receive chain to the
 * transmit chain after R1, back after the caller's own training, over again to send E, and back to
 * wait for the answerer's E. Results travel between steps in block words such as kV32RBase,
 * kV32KeptGainShift and kV32SentE, so a step relies on the earlier ones having run.
 */
#include "softmodem/src/DataModem/V32/V32OriginateSequence.h"

#include "softmodem/src/DataModem/V32/V32ControlSteps.h"

using namespace v32_steps;

namespace {
constexpr int32_t kRemoteResponse = 64;
constexpr int32_t kShortRoundTrip = 264;

// Both ends are included. The two states that use it take a rate word only once Rx() is above
// 4096, so the new paces are in force before a word is accepted.
bool InRateWordWindow() { return Rx() >= 4000 && Rx() <= 4096; }
}  // namespace

void V32OrgRxInitState() {
  if (CarrierLostOrWaitOver(Slot::V32OrgRxNoCarrierState) || !PeriodicRun()) return;
  Progress(kPeriodicFound);
  Call(Slot::V32InterpolatorInit);
  EnterRx(Slot::V32OrgRxWaitPhaseReversalState);
}

void V32OrgRxNoCarrierState() { WaitForCarrier(Slot::V32OrgRxInitState); }

void V32OrgRxWaitPhaseReversalState() {
  if (Rx() >= kWaitTraining) {
    ClearDown(kClearDownTimeOut);
    return;
  }
  if (!Flag(kV32ReversalFlag)) return;
  Progress(kReversalFound);
  Pattern(kPatternOnes);
  // The product with 21/256 divides by about 12 with rounding, and the last factor makes t a
  // multiple of 12, so t / 3 leaves no remainder. A position of 100 gives 2228 >> 8 = 8, t = 96
  // and SetRx(32).
  int32_t t = ((ReversalPosition() * 21 + 128) >> 8) * 12;
  Call(Slot::V32FrontEndSetXmtDelay, uint32_t(t));
  SetRx(t / 3);
  GoRx(Slot::V32OrgRxWaitSecondPhaseReversalState);
}

void V32OrgRxWaitSecondPhaseReversalState() {
  // A reversal flagged while Rx() is below 64 is not acted on yet; the time-out is tested next, so
  // it wins over a late reversal.
  if (Rx() < kRemoteResponse) return;
  if (Rx() >= kWaitTraining) {
    Error(kErrorTimeOut);
    return;
  }
  if (!Flag(kV32ReversalFlag)) return;
  Progress(kReversalFound);
  Call(Slot::V32FrontEndNeecActivate, 1);
  Call(Slot::V32FrontEndNeecFreeze);
  SetWord(kV32RoundTrip, uint32_t(Rx()));
  InfoRoundTrip();
  SetFarEchoDelay(ReversalPosition());
  TxRate(v32::kRateSilence);
  Call(Slot::V32FrontEndSetXmtDelay, 0);
  // With D() at 300 the extra state holds until Rx() reaches 36; at 264 or less it is skipped, so
  // the difference taken there is positive.
  EnterRx(D() > kShortRoundTrip ? Slot::V32OrgRxWaitRTDelayState : Slot::V32OrgRxWaitEndACState);
}

void V32OrgRxWaitRTDelayState() {
  if (Rx() < D() - kShortRoundTrip) return;
  EnterRx(Slot::V32OrgRxWaitEndACState);
}

void V32OrgRxWaitEndACState() {
  if (Rx() >= kWaitTraining) {
    Error(kErrorTimeOut);
    return;
  }
  // A drop is tested first and wins if both flags are set. It clears kV32PowerRose so that the
  // next state can latch a fresh rise; the rise branch skips that state and therefore sets the
  // gain and clears the detect count itself.
  if (Flag(kV32PowerDropFlag)) {
    Progress(kPowerDrop);
    SetByte(kV32PowerRose, 0);
    EnterRx(Slot::V32OrgRxWaitFirstSState);
  } else if (Flag(kV32PowerRiseFlag)) {
    Progress(kPowerRise);
    AgcGain(0x100);
    PowerZero();
    SetWord(kV32DetectCount, 0);
    EnterRx(Slot::V32OrgRxConfirmFirstSState);
  }
}

void V32OrgRxWaitFirstSState() {
  // The rise is latched in a byte because the flag is looked at anew on each pass. The state moves
  // on at 16 with or without a rise; only the progress report depends on it.
  if (Flag(kV32PowerRiseFlag)) SetByte(kV32PowerRose, 1);
  if (Rx() < 16) return;
  if (Flag(kV32PowerRose)) Progress(kPowerRise);
  AgcGain(0x100);
  SetWord(kV32DetectCount, 0);
  EnterRx(Slot::V32OrgRxConfirmFirstSState);
}

void V32OrgRxConfirmFirstSState() {
  if (Rx() >= kWaitTraining) {
    Error(kErrorSNotConfirmed);
    return;
  }
  if (!PeriodicRun()) return;
  Progress(kPeriodicFound);
  EnterRx(Slot::V32OrgRxWaitFirstSbarState);
}

void V32OrgRxWaitFirstSbarState() {
  if (Rx() >= kWaitTraining) {
    Error(kErrorNoSbarReversal);
    return;
  }
  if (!Flag(kV32ReversalFlag)) return;
  TakeSbarReversal();
  Progress(kReversalFound);
  AlignOnSbarReversal();
  EnterRx(Slot::V32OrgRxWaitFirstTRNState);
}

void V32OrgRxWaitFirstTRNState() {
  if (Rx() < 32) return;
  StartRemoteTraining();
  EnterRx(Slot::V32OrgRxTrainFirst2PointsTRNState);
}

void V32OrgRxTrainFirst2PointsTRNState() {
  if (Rx() < 256) return;
  EndTwoPointTraining();
  GoRx(Slot::V32OrgRxTrainFirst4PointsTRNState);
}

void V32OrgRxTrainFirst4PointsTRNState() {
  if (Rx() < 1280) return;
  TimingOffset(TimingTracking());
  EndFourPointTraining();
  GoRx(Slot::V32OrgRxWaitR1State);
}

void V32OrgRxWaitR1State() {
  if (Rx() >= kWaitRate) {
    Error(kErrorTimeOut);
    return;
  }
  if (InRateWordWindow()) {
    TrackingPace(3);
    DemodPace(3);
    LoopPace(3);
  }
  if (!Flag(kV32RSeen) || Rx() <= 4096) return;
  uint32_t r1 = Word(kV32RWord);
  if (!TakeRemoteR(r1)) return;
  // Adaptation stops before the caller transmits, so the settings learnt from the answerer are
  // kept. The steps after the second S-bar switch these parts on again one by one.
  Switch(kV32EqUpdate, false);
  CarrierLoop(false, false);
  Switch(kV32JitterAdapt, false);
  Call(Slot::V32PhaseJitterResetDelayLine);
  Switch(kV32JitterFrozen, true);
  TimingPhase(false);
  TimingOffset(false);
  // The AND leaves only what both words offer: rate bits 0x0440 against an own 0x0240 leave
  // 0x0040, which is 9600. This base is refined again with the measured margin when R2 is built.
  SetWord(kV32RBase, RefineR(r1 & Word(kV32OwnR), v32::kUnitMargin));
  RxRate(v32::kRateSilence);
  NoRx();
  GoTx(Slot::V32OrgTxStartSState);
}

void V32OrgTxStartSState() {
  TxRate(v32::kRatePattern);
  Pattern(kPatternS);
  Call(Slot::V32FrontEndEnableNearEndDelayEstimator, 1);
  // The detect count is cleared before the near-end detector takes the receive slot, so a run left
  // from the answerer's signal does not count.
  SetWord(kV32DetectCount, 0);
  SetRx(0);
  GoRx(Slot::V32RxDetectNearEndPeriodicalState);
  EnterTx(Slot::V32OrgTxSendSState);
}

void V32OrgTxSendSState() {
  if (Tx() < D() + 256) return;
  Pattern(kPatternSbar);
  SetRx(0);
  EnterTx(Slot::V32OrgTxSendSbarState);
}

void V32OrgTxSendSbarState() {
  if (Tx() < 16) return;
  // The encoder restarts here so that training begins from a known scrambler state; the ones set
  // below are scrambled at this rate.
  EncoderReset();
  TxRate(v32::kRateTwoPointTraining);
  Pattern(kPatternOnes);
  Call(Slot::V32FrontEndSetRcvDelay, 0);
  Call(Slot::V32FrontEndNeecActivate, 1);
  RxRate(v32::kRateSilence);
  EnterTx(Slot::V32OrgTxSend2PointsTRNState);
}

void V32OrgTxSend2PointsTRNState() {
  if (Tx() < 256) return;
  TxRate(v32::kRateFourPointTraining);
  GoTx(Slot::V32OrgTxSend4PointsTRNStatePart1);
}

void V32OrgTxSend4PointsTRNStatePart1() {
  // Both limits must be met: D() at 2000 asks for 2256, while D() up to 1792 leaves 2048 in
  // charge.
  if (Tx() < 2048 || Tx() < D() + 256) return;
  uint32_t h = MagnitudeScale() / 2;
  uint32_t kept = Word(kV32KeptAgcGain);
  uint32_t k = GainShift(kept, h);
  uint32_t r = (kept << k) & 0xFFFF;
  SetWord(kV32KeptGainShift, k);
  SetWord(kV32ReferenceGain, r);
  AgcGain(r);
  PowerZero();
  LoopPace(4);
  // A reference gain of 0 (a caller that heard nothing) leaves the loop
  // gain at its unit instead of dividing by it.
  uint32_t ratio = r == 0 ? 0x100 : ((h * 256) / r) & 0xFFFF;
  // The ratio is Q8 and is squared back into Q8: h = 8192 and r = 4096 give 0x200, then 0x400, a
  // factor of four. The 16-bit mask on the ratio keeps the square within 32 bits.
  FarLoopGain((ratio * ratio) >> 8);
  Call(Slot::V32FrontEndNeecFreeze);
  Info(kInfoNearEchoLevel, LevelOf(Word(kV32NearEchoPower)));
  EchoUpdates(true);
  FarLoop(CarrierTracking(), CarrierTracking());
  DemodPace(4);
  GoTx(Slot::V32OrgTxSend4PointsTRNStatePart2);
}

void V32OrgTxSend4PointsTRNStatePart2() {
  if (Tx() < 4096) return;
  LoopPace(3);
  DemodPace(3);
  GoTx(Slot::V32OrgTxSend4PointsTRNStatePart3);
}

void V32OrgTxSend4PointsTRNStatePart3() {
  if (Tx() < 8064) return;
  TxRate(v32::kRate4800);
  uint32_t margin = CallSlot<uint32_t(uint32_t, uint32_t)>(Slot::V32ControlMargin, Word(kV32KeptGainShift),
                                                            Word(kV32TrainingPower));
  // R2 is the base saved at R1, refined with the margin found during training. It stays in the
  // pattern after NoTx, so it goes on repeating while the receive chain runs.
  Pattern(RefineR(Word(kV32RBase), margin));
  // The receiver listens to the answerer again: a near-end measurement
  // that saw no reversal of the own echo ends here.
  Call(Slot::V32FrontEndEnableNearEndDelayEstimator, 0);
  EnterRx(Slot::V32OrgRxWaitSecondRTDelayState);
  NoTx();
}

void V32OrgRxWaitSecondRTDelayState() {
  if (Rx() < D() - kRemoteResponse) return;
  EchoUpdates(false);
  FarLoop(false, false);
  PowerZero();
  // Echo training ran on the shifted gain r. The kept gain returns here with its shift stored
  // beside it: 0x1000 with a shift of 2 was used as 0x4000.
  AgcGain(Word(kV32KeptAgcGain));
  SetByte(kV32GainShift, uint8_t(Word(kV32KeptGainShift)));
  SetWord(kV32DetectCount, 0);
  EnterRx(Slot::V32OrgRxWaitSecondSState);
}

void V32OrgRxWaitSecondSState() {
  if (Rx() >= kWaitTraining) {
    Error(kErrorSNotConfirmed);
    return;
  }
  if (!PeriodicRun()) return;
  Progress(kPeriodicFound);
  EnterRx(Slot::V32OrgRxWaitSecondSbarState);
}

void V32OrgRxWaitSecondSbarState() {
  if (Rx() >= 256) {
    Error(kErrorNoSbarReversal);
    return;
  }
  if (!Flag(kV32ReversalFlag)) return;
  Progress(kReversalFound);
  TrackingPace(4);
  CallSigned(Slot::V32FrontEndAdjustRcvDelay, BigTweak());
  TimingPhase(TimingTracking());
  Switch(kV32PllPhaseUpdate, CarrierTracking());
  Switch(kV32FeecPhaseUpdate, CarrierTracking());
  RxRate(v32::kRate4800);
  // The flag may still stand from R1. It is cleared here and once more at the jitter step, so that
  // an old word is not taken for R3.
  SetByte(kV32RSeen, 0);
  RateDetectionReset();
  EnterRx(Slot::V32OrgRxWaitTimingState);
}

// The second training brings the loops back in stages: phase at S-bar, equalizer and frequency at
// 1024, timing offset and jitter at 1280.
void V32OrgRxWaitTimingState() {
  if (Rx() < 1024) return;
  Switch(kV32EqUpdate, true);
  EchoUpdates(true);
  Switch(kV32PllFrequencyUpdate, CarrierTracking());
  Switch(kV32FeecFrequencyUpdate, CarrierTracking());
  Switch(kV32JitterFrozen, false);
  DemodPace(4);
  GoRx(Slot::V32OrgRxWaitPhaseJitterState);
}

void V32OrgRxWaitPhaseJitterState() {
  if (Rx() < 1280) return;
  TrackingPace(3);
  TimingOffset(TimingTracking());
  Switch(kV32JitterAdapt, JitterTracking());
  SetByte(kV32RSeen, 0);
  RateDetectionReset();
  GoRx(Slot::V32OrgRxWaitR3State);
}

void V32OrgRxWaitR3State() {
  if (Rx() >= kWaitRate) {
    Error(kErrorTimeOut);
    return;
  }
  if (InRateWordWindow()) {
    DemodPace(3);
    LoopPace(3);
  }
  if (!Flag(kV32RSeen) || Rx() <= 4096) return;
  uint32_t r3 = Word(kV32RWord);
  RateSignal(kRateSignalR, r3);
  uint32_t e = DefineE(r3);
  // E is stored before the check because V32OrgTxSendEState reads it from the block. If R3 or E
  // offers no rate, E is still handed to ShortPattern before the clear-down.
  SetWord(kV32SentE, e);
  if (!OffersRate(r3) || !OffersRate(e)) {
    ShortPattern(e);
    ClearDown(OffersRate(r3) ? kClearDownTimeOut : kClearDownNoRate);
    return;
  }
  SetWord(kV32RemoteR, r3);
  InfoTimingOffset();
  SetRx(0);
  NoRx();
  GoTx(Slot::V32OrgTxSendEState);
}

void V32OrgTxSendEState() {
  ShortPattern(Word(kV32SentE));
  GoTx(Slot::V32OrgTxStartB1State);
}

void V32OrgTxStartB1State() {
  StartB1(Word(kV32SentE));
  // Cleared before the receive chain starts waiting, so that only an E seen from now on counts.
  SetByte(kV32ESeen, 0);
  EnterRx(Slot::V32OrgRxWaitEState);
  NoTx();
}

void V32OrgRxWaitEState() {
  if (Rx() >= kWaitTraining) {
    Error(kErrorTimeOut);
    return;
  }
  if (!Flag(kV32ESeen)) return;
  if (TakeE()) GoRx(Slot::V32OrgRxEnableUpdateState);
}

void V32OrgRxEnableUpdateState() {
  EnableUpdateAfterE();
  EnterRx(Slot::V32OrgRxWaitB1State);
}

void V32OrgRxWaitB1State() {
  if (Rx() < 128) return;
  Call(Slot::V32ControlSetDataMode);
}
