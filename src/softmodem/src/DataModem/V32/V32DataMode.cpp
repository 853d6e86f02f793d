/*
 * Runs the pump once data flows, as two chains of states, one for the receiver and one for the
 * transmitter. The receive chain rests in V32DataModeRxState and leaves it on carrier loss, a
 * remote preamble or a request to change rate. A renegotiation also starts the transmit chain, and
 * the two then meet through shared words: the transmitter repeats its R until the receiver has
 * seen one, and builds E from both modems' words. EnterRx and EnterTx restart the symbol count
 * that the time limits use, while GoRx and GoTx leave it running.
 */
#include "softmodem/src/DataModem/V32/V32DataMode.h"

#include "softmodem/src/DataModem/V32/V32ControlSteps.h"

using namespace v32_steps;

namespace {
constexpr uint32_t kSnrReportSymbols = 72000;
constexpr int32_t kRefineSymbols = 512;
constexpr int32_t kNoCarrierLimit = 2400;
constexpr int32_t kPersistentRequest = 2048;
constexpr int32_t kRemoteRLimit = 160;
constexpr int32_t kB1Symbols = 24;
constexpr int32_t kPreambleSymbols = 48;
constexpr int32_t kRSymbols = 64;

void FallForwardOffAndRestart() {
  // While the permission is off, V32DataModeRxState starts no further fall forward, so a
  // renegotiation that timed out is not tried again straight after the error.
  Switch(kV32FallForwardAllowed, false);
  Error(kErrorTimeOut);
}
uint32_t HoldOff(uint32_t offset) { return Word(offset); }
void CountDown(uint32_t offset) {
  // Stops at zero, because one more step would wrap the unsigned count to its largest value and
  // hold the rate change off again.
  if (Word(offset) > 0) SetWord(offset, Word(offset) - 1);
}

// The remote modem's preamble: the receiver stops learning and listens for
// its rate word at 4800 bit/s.
void ListenForR(bool clearE) {
  UpdatesOff();
  CarrierLoop(CarrierTracking(), false);
  FarLoop(CarrierTracking(), false);
  Call(Slot::V32DecoderReset);
  // With data mode off, the received bytes go to the rate word search and not to the data handler.
  // Emptying the shift words next keeps bits from before the preamble from completing a match.
  Call(Slot::V32RxDataSetDataMode, 0);
  RateDetectionReset();
  RxRate(v32::kRate4800);
  SetByte(kV32RSeen, 0);
  // The modem that started the renegotiation passes false, as V32DataModeRxFallForwardState has
  // cleared this flag already.
  if (clearE) SetByte(kV32ESeen, 0);
}

// Answers false when the remote R offers no rate (the call is cleared down).
bool TakeRenegotiationR() {
  uint32_t r = Word(kV32RWord);
  // Kept for V32DataModeTxSendRState, which combines it with the own word to form E.
  SetWord(kV32RemoteR, r);
  if (!OffersRate(r)) {
    ClearDown(kClearDownNoRate);
    return false;
  }
  SetWord(kV32RemoteHighestRate, DetermineRate(r));
  return true;
}

// Every tick the own word is refined again; a rate leaves the word only
// once two ticks in a row refined it away.
void RefineTick() {
  uint32_t refined = RefineR(Word(kV32OwnR), v32::kUnitMargin);
  uint32_t last = Word(kV32RefinedWord);
  if (refined == last) {
    SetWord(kV32RenegotiationR, refined);
  } else {
    // With bits 0xF last time and 0x7 now, the word stays 0xF; a second 0x7 takes the branch above
    // and the bit goes. A bit that comes back is offered at once.
    SetWord(kV32RenegotiationR, refined | last);
    SetWord(kV32RefinedWord, refined);
  }
  Call(Slot::V32DemodulatorScaleDownCoef);
  SetRx(0);
}
}  // namespace

void V32DataModeRxState() {
  if (Word(kV32InfoCount) >= kSnrReportSymbols) {
    InfoSnr();
    SetWord(kV32InfoCount, 0);
  }
  // Carrier loss is handled before the tests below, so that a preamble or a rate request is acted
  // on only while there is a signal.
  if (!Flag(kV32CarrierFlag)) {
    Status(kCarrierLost);
    EnterRx(Slot::V32DataModeRxNoCarrierState);
    return;
  }
  if (Rx() >= kRefineSymbols) RefineTick();
  if (Flag(kV32PeriodicFlag)) {
    EnterRx(Slot::V32DataModeRxCheckRemotePreambleState);
    return;
  }
  if (HoldOff(kV32FallBackHoldOff) == 0 && Flag(kV32FallBackRequest) && Flag(kV32FallBackAllowed)) {
    EnterRx(Slot::V32DataModeRxFallBackState);
    return;
  }
  uint32_t rate = Word(kV32CurrentRxRate);
  // Fall forward comes after fall back, so a request to slow down wins when both are pending. At
  // the highest rate of either modem there is nothing to gain, and the request is passed over.
  if (HoldOff(kV32FallForwardHoldOff) == 0 && Flag(kV32FallForwardRequest) && Flag(kV32FallForwardAllowed) &&
      rate != Word(kV32OwnHighestRate) && rate != Word(kV32RemoteHighestRate)) {
    EnterRx(Slot::V32DataModeRxFallForwardState);
    return;
  }
  // The hold-offs run down only in passes that stay in data mode. At one pass per block of 16
  // symbols and 2400 symbols a second, 9000 passes make 60 s.
  CountDown(kV32FallBackHoldOff);
  CountDown(kV32FallForwardHoldOff);
}

void V32DataModeRxNoCarrierState() {
  if (Flag(kV32CarrierFlag)) {
    Status(kCarrierFound);
    // Requests left from before or during the gap are dropped, so that they do not change the rate
    // right after the carrier returns.
    SetByte(kV32FallBackRequest, 0);
    SetByte(kV32FallForwardRequest, 0);
    EnterRx(Slot::V32DataModeRxState);
  } else if (Rx() >= kNoCarrierLimit) {
    ClearDown(kClearDownTimeOut);
  }
}

void V32DataModeRxFallBackState() {
  if (Flag(kV32PeriodicFlag)) {
    EnterRx(Slot::V32DataModeRxCheckRemotePreambleState);
  } else if (!Flag(kV32FallBackRequest)) {
    EnterRx(Slot::V32DataModeRxState);
  } else if (Rx() >= kPersistentRequest) {
    Status(kRetrainByThisModem);
    Reset();
  }
}

void V32DataModeRxFallForwardState() {
  if (Flag(kV32PeriodicFlag)) {
    EnterRx(Slot::V32DataModeRxCheckRemotePreambleState);
  } else if (!Flag(kV32FallForwardRequest)) {
    EnterRx(Slot::V32DataModeRxState);
  } else if (Rx() >= kPersistentRequest) {
    Status(kRenegotiationStarted);
    SetWord(kV32RenegotiationR, RefineR(Word(kV32OwnR), v32::kUnitMargin));
    // Both flags are cleared before the transmitter starts, since a stale R flag would let
    // V32DataModeTxSendRState send E against an old remote word.
    SetByte(kV32RSeen, 0);
    SetByte(kV32ESeen, 0);
    EnterRx(Slot::V32DataModeRxWaitRemotePreambleState);
    GoTx(Slot::V32DataModeTxStartPreambleState);
  }
}

void V32DataModeRxCheckRemotePreambleState() {
  // The preamble must still be there one pass later; a single false detection returns to data mode
  // before ListenForR has switched anything off.
  if (!Flag(kV32PeriodicFlag)) {
    GoRx(Slot::V32DataModeRxState);
    return;
  }
  ListenForR(true);
  EnterRx(Slot::V32DataModeRxCheckRState);
}

void V32DataModeRxCheckRState() {
  if (!Flag(kV32RSeen)) {
    // Nothing has been sent yet here, so silence from the other side for 160 symbols leads to a
    // full retrain.
    if (Rx() >= kRemoteRLimit) {
      Status(kRetrainNoRemoteR);
      Reset();
    }
    return;
  }
  if (!TakeRenegotiationR()) return;
  Status(kRenegotiationAnswered);
  Progress(kRateSignalR);
  // Cleared once R is in, so that V32DataModeRxWaitEState reacts to an E that follows it.
  SetByte(kV32ESeen, 0);
  SetTx(0);
  EnterRx(Slot::V32DataModeRxWaitEState);
  GoTx(Slot::V32DataModeTxStartPreambleState);
}

void V32DataModeRxWaitRemotePreambleState() {
  if (Rx() >= kWaitTraining) {
    FallForwardOffAndRestart();
    return;
  }
  if (!Flag(kV32PeriodicFlag)) return;
  ListenForR(false);
  EnterRx(Slot::V32DataModeRxWaitRState);
}

void V32DataModeRxWaitRState() {
  if (Rx() >= kWaitTraining) {
    FallForwardOffAndRestart();
    return;
  }
  if (!Flag(kV32RSeen)) return;
  if (!TakeRenegotiationR()) return;
  Progress(kRateSignalR);
  SetByte(kV32ESeen, 0);
  EnterRx(Slot::V32DataModeRxWaitEState);
}

void V32DataModeRxWaitEState() {
  if (Rx() >= kWaitTraining) {
    FallForwardOffAndRestart();
    return;
  }
  if (!Flag(kV32ESeen)) return;
  uint32_t e = Word(kV32EWord);
  if (!OffersRate(e)) {
    ClearDown(kClearDownNoRate);
    return;
  }
  Progress(kRateSignalE);
  RxRate(DetermineRate(e));
  Call(Slot::V32DataPumpReportRxRate, DetermineRate(e));
  // The updates pause until the next state turns them on again, which separates the change of rate
  // from further learning. GoRx suffices, as that state restarts the count for B1.
  UpdatesOff();
  GoRx(Slot::V32DataModeRxEnableUpdateState);
}

void V32DataModeRxEnableUpdateState() {
  UpdatesOn();
  EnterRx(Slot::V32DataModeRxWaitB1State);
}

void V32DataModeRxWaitB1State() {
  if (Rx() < kB1Symbols) return;
  Status(kReceiverInData);
  Call(Slot::V32RxDataSetDataMode, 1);
  EnterRx(Slot::V32DataModeRxState);
}

void V32DataModeTxStartPreambleState() {
  // Saved before TxRate overwrites the current rate; V32DataModeTxSendB1State compares the two at
  // the end.
  SetWord(kV32PreviousTxRate, Word(kV32CurrentTxRate));
  Call(Slot::V32TxDataSetDataMode, 0);
  TxRate(v32::kRatePattern);
  SetByte(kV32BitsPerSymbol, 2);
  Pattern(Answering() ? kPatternAC : kPatternAA);
  EnterTx(Slot::V32DataModeTxSendPreambleState);
}

void V32DataModeTxSendPreambleState() {
  if (Tx() < kPreambleSymbols) return;
  // The second pattern is the complement of the first. Taken two bits at a time from the low end,
  // 0x3333 gives 3, 0, 3, 0 and 0xCCCC gives 0, 3, 0, 3.
  ShortPattern(Answering() ? kPatternCA : kPatternOnes);
  GoTx(Slot::V32DataModeTxStartRState);
}

void V32DataModeTxStartRState() {
  EncoderReset();
  // The bits per symbol stay at the 2 set with the preamble, which is also what 4800 bit/s
  // carries.
  TxRate(v32::kRate4800);
  Pattern(Word(kV32RenegotiationR));
  EnterTx(Slot::V32DataModeTxSendRState);
}

void V32DataModeTxSendRState() {
  // 64 symbols of 2 bits make 128 bits, or eight repeats of the 16-bit R. The repeats go on beyond
  // that until the remote R has arrived.
  if (Tx() < kRSymbols || !Flag(kV32RSeen)) return;
  uint32_t e = DefineE(Word(kV32RenegotiationR) & Word(kV32RemoteR));
  SetWord(kV32SentE, e);
  ShortPattern(e);
  if (!OffersRate(e)) {
    ClearDown(kClearDownTimeOut);
    return;
  }
  GoTx(Slot::V32DataModeTxStartB1State);
}

void V32DataModeTxStartB1State() {
  StartB1(Word(kV32SentE));
  EnterTx(Slot::V32DataModeTxSendB1State);
}

void V32DataModeTxSendB1State() {
  if (Tx() < kB1Symbols) return;
  Status(kTransmitterInData);
  Call(Slot::V32TxDataSetDataMode, 1);
  // When the rate came out the same, another attempt is unlikely to help soon, so fall forward
  // waits 30 minutes and not 60 s.
  bool unchanged = Word(kV32CurrentTxRate) == Word(kV32PreviousTxRate);
  SetWord(kV32FallBackHoldOff, kHoldOff60s);
  SetWord(kV32FallForwardHoldOff, unchanged ? kHoldOff30min : kHoldOff60s);
  NoTx();
}
