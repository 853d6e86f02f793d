/*
 * Runs the V.22 and V.22bis handshake, training and retraining as two state machines, one for each
 * direction. The current state of each is a routine word: V22ControlRcv calls the receive state
 * after every batch of demodulated symbols, V22ControlXmt the transmit state after every block
 * sent. States advance on symbol counts, at 600 symbols a second, and on detector flags that live
 * for one receive call. The receive machine leads: it starts most transmit states and sets how
 * long they last. Failure ends in V22ControlClearDown, which silences both directions and clears
 * both state words.
 */
#include "softmodem/src/DataModem/V22/V22Control.h"

#include "softmodem/src/DataModem/V22/V22Transmitter.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"
#include "softmodem/src/Util/Math/ModemNumbers.h"

using namespace softmodem_block;
using namespace v22_control;

namespace {
using Op = void();
using OpU = void(uint32_t);
using OpI = void(int32_t);

constexpr uint32_t kFeaturesRetrain = 0x10;
constexpr uint32_t kFeaturesGuard1800 = 0x200;
constexpr uint32_t kFeaturesGuard550 = 0x400;
constexpr uint32_t kDemodTimingTracking = 0x100;
constexpr uint32_t kDemodCarrierLoop = 0x200;
constexpr uint32_t kRate1200 = 0x10;
constexpr uint32_t kRate2400 = 0x20;
// The floor of the answer threshold, for a line so quiet that 32 times its power is next to
// nothing.
constexpr int32_t kMinAnswerThreshold = 100;

void Call(Slot slot) { CallSlot<Op>(slot); }
void Call(Slot slot, uint32_t a) { CallSlot<OpU>(slot, a); }

int32_t RxCount() { return SignedWord(kV22RxSymbolCount); }
int32_t TxCount() { return SignedWord(kV22TxSymbolCount); }
void SetRxCount(int32_t v) { SetWord(kV22RxSymbolCount, uint32_t(v)); }
void SetTxCount(int32_t v) { SetWord(kV22TxSymbolCount, uint32_t(v)); }
// One run count serves all receive states, so a state that needs a fresh run must have it cleared
// on the way in.
int32_t Run() { return SignedWord(kV22RunCount); }
void SetRun(int32_t v) { SetWord(kV22RunCount, uint32_t(v)); }
// The run count moves on while the condition holds and starts again when
// it does not; answers the new count.
int32_t CountRun(bool holds) {
  SetRun(holds ? Run() + 1 : 0);
  return Run();
}
bool Flag(uint32_t offset) { return Byte(offset) != 0; }

// Changes the state but keeps the symbol count, so limits in the following states go on from the
// same start. Use Rx where the count must begin at zero.
void GoRx(Slot state) { SetWord(kV22RxState, SlotWord(state)); }
void GoTx(Slot state) { SetWord(kV22TxState, SlotWord(state)); }
// Ends the timed transmit states; the rate set last goes on being sent.
void NoTx() { SetWord(kV22TxState, 0); }
void TxRate(uint32_t code) { Call(Slot::V22ControlSetTxRate, code); }
void RxRate(uint32_t code) { Call(Slot::V22ControlSetRxRate, code); }
void Progress(uint32_t value) { Call(Slot::V22DataPumpReportTrainingProgress, value); }
void Status(int32_t code) { CallSlot<OpI>(Slot::V22DataPumpReportStatus, code); }
void Error() { Call(Slot::V22ControlError, kTimeOut); }
void ClearDown() { Call(Slot::V22ControlClearDown); }
int32_t SignalPower() { return CallSlot<int32_t()>(Slot::V22FrontEndQuerySignalPower); }
// Meaningful only after V22ControlTxAnsInitState has measured the line and set the threshold.
bool AboveThreshold() { return SignalPower() >= SignedWord(kV22AnswerThreshold); }
void FeedbackOn() { Call(Slot::V22ControlEnableFeedbackUpdate); }
void FeedbackOff() { Call(Slot::V22ControlDisableFeedbackUpdate); }
void BaudTimingAlignment() { Call(Slot::V22FrontEndBaudTimingAlignment); }

void Rx(Slot state) {
  SetRxCount(0);
  GoRx(state);
}
}  // namespace

void V22DataPumpInit(uint32_t direction, const uint8_t* capabilities, uint32_t rxDataHandler, uint32_t txDataHandler,
                     uint32_t statusHandler) {
  // Stored first, so that a report made during the setup below can be delivered.
  SetWord(kV22StatusHandler, statusHandler);
  CallSlot<void(uint32_t, const uint8_t*)>(Slot::V22ControlInit, direction, capabilities);
  // The data handlers are set after V22ControlInit, which initialises the data stages they belong
  // to.
  Call(Slot::V22RxDataSetExternalHandler, rxDataHandler);
  Call(Slot::V22TxDataSetExternalHandler, txDataHandler);
}

void V22DataPumpRcv(uint32_t n, int16_t* samples) {
  CallSlot<void(uint32_t, const int16_t*)>(Slot::V22FrontEndRcv, n, static_cast<const int16_t*>(samples));
  uint32_t input = CallSlot<uint32_t()>(Slot::V22DemodulatorInputPtr);
  uint32_t k;
  // One block can yield several batches of symbols; the loop ends when the interpolator has none
  // left.
  while ((k = CallSlot<uint32_t(uint32_t, uint32_t)>(Slot::V22FrontEndInterpolator, n, input)) != 0) {
    uint32_t s = CallSlot<uint32_t(uint32_t)>(Slot::V22Demodulator, k);
    uint8_t* bytes = CallSlot<uint8_t*()>(Slot::V22RxDataInputPtr);
    uint32_t b = CallSlot<uint32_t(uint32_t, uint32_t, uint32_t, uint8_t*)>(
        Slot::V22Decoder, s, CallSlot<uint32_t()>(Slot::V22DemodulatorRcvSymbolPtr),
        CallSlot<uint32_t()>(Slot::V22DemodulatorIdealSymbolPtr), bytes);
    if (b > 0) Call(Slot::V22RxData, b);
    // Control runs after the batch is decoded, so a new rate applies from the next batch. It runs
    // before the demodulator update, so switching the feedback off already spares this batch.
    Call(Slot::V22ControlRcv, s);
    Call(Slot::V22DemodulatorUpdate, s);
  }
}

void V22DataPumpXmt(uint32_t n, int16_t* out) {
  uint32_t m = CallSlot<uint32_t(uint32_t)>(Slot::V22ControlXmtBytesNeeded, n);
  uint8_t* d = CallSlot<uint8_t*(uint32_t)>(Slot::V22TxData, m);
  uint32_t s = CallSlot<uint32_t(uint32_t, const uint8_t*, uint32_t)>(
      Slot::V22Encoder, m, static_cast<const uint8_t*>(d), CallSlot<uint32_t()>(Slot::V22ModulatorInputPtr));
  uint32_t written = CallSlot<uint32_t(uint32_t, int16_t*)>(Slot::V22Modulator, s, out);
  // A short block is silent behind what was shaped.
  for (uint32_t i = written; i < n; ++i) out[i] = 0;
  // Runs once the block is shaped, so a state change shows from the next block. The count grows by
  // symbols really sent.
  Call(Slot::V22ControlXmt, s);
}

uint32_t V22DataPumpConvertRate(uint32_t code) {
  // A code that is not a data rate, such as a training one, converts to 0.
  return code == v22::kRateData1200 ? kRate1200 : code == v22::kRateData2400 ? kRate2400 : 0;
}

void V22DataPumpReportStatus(int32_t code) { ReportStatusTo(Word(kV22StatusHandler), code); }
void V22DataPumpReportError(uint32_t error) { ReportStatusTo(Word(kV22StatusHandler), kError, error); }
void V22DataPumpReportTxRate(uint32_t code) {
  ReportStatusTo(Word(kV22StatusHandler), softmodem_status::kTransmitRate,
                 CallSlot<uint32_t(uint32_t)>(Slot::V22DataPumpConvertRate, code));
}
void V22DataPumpReportRxRate(uint32_t code) {
  ReportStatusTo(Word(kV22StatusHandler), softmodem_status::kReceiveRate,
                 CallSlot<uint32_t(uint32_t)>(Slot::V22DataPumpConvertRate, code));
}
void V22DataPumpReportTrainingProgress(uint32_t value) {
  ReportStatusTo(Word(kV22StatusHandler), softmodem_status::kTrainingProgress, value);
}

void V22ControlInit(uint32_t direction, const uint8_t* capabilities) {
  // Only 1 means answering; other values act as the calling side.
  bool answering = direction == 1;
  SetWord(kV22Answering, answering ? 1 : 0);
  Call(Slot::V22EncoderInit);
  Call(Slot::V22DecoderInit);
  Call(Slot::V22ModulatorInit, answering ? 1 : 0);
  Call(Slot::V22DemodulatorInit);
  Call(Slot::V22FrontEndInit, answering ? 1 : 0);
  Call(Slot::V22TxDataInit);
  Call(Slot::V22RxDataInit);
  uint32_t rates = softmodem_record::Word(capabilities, 1);
  uint32_t features = softmodem_record::Word(capabilities, 2);
  uint32_t demod = softmodem_record::Word(capabilities, 3);
  SetByte(kV22RetrainAllowed, (features & kFeaturesRetrain) != 0 ? 1 : 0);
  SetByte(kV22UseCarrierLoop, (demod & kDemodCarrierLoop) != 0 ? 1 : 0);
  SetByte(kV22UseTimingTracking, (demod & kDemodTimingTracking) != 0 ? 1 : 0);
  SetByte(kV22Can2400, (rates & kRate2400) != 0 ? 1 : 0);
  SetByte(kV22Can1200, (rates & kRate1200) != 0 ? 1 : 0);
  if (answering) {
    // The guard tone is chosen after V22ModulatorInit and only when answering. If both are
    // allowed, 1800 Hz wins.
    if ((features & kFeaturesGuard1800) != 0) {
      Call(Slot::V22ModulatorEnableGuardTone1800Hz);
    } else if ((features & kFeaturesGuard550) != 0) {
      Call(Slot::V22ModulatorEnableGuardTone550Hz);
    }
    // The answering side sends unscrambled ones at once and has no receive state until its
    // transmit state has measured the line. The calling side stays silent and listens first.
    TxRate(v22::kRateUsb1);
    RxRate(v22::kRateSilence);
    SetWord(kV22RxState, 0);
    GoTx(Slot::V22ControlTxAnsInitState);
  } else {
    TxRate(v22::kRateSilence);
    RxRate(v22::kRateSilence);
    NoTx();
    GoRx(Slot::V22ControlRxOrgInitState);
  }
  Call(Slot::V22CorrelatorInstallUsb1AndS1Detector);
  SetRxCount(0);
  SetTxCount(0);
  SetRun(0);
  for (uint32_t flag : {kV22CarrierOn, kV22S1Seen, kV22Usb1Seen, kV22Sb1Seen, kV22Noisy, kV22Mode2400}) {
    SetByte(flag, 0);
  }
  // Two bits a symbol are 1200 bit/s. This word must follow the transmit rate, since it sets how
  // many bytes each block asks for.
  SetWord(kV22BitsPerSymbol, 2);
  FeedbackOff();
  Call(Slot::V22InterpolatorInit);
  Call(Slot::V22PllResetPhase);
  Call(Slot::V22PllPhaseUpdateEnable, 0);
}

void V22ControlRcv(uint32_t nSymbols) {
  // The count advances by symbols, but CountRun advances once a call, so run limits are in
  // batches, not symbols.
  SetRxCount(RxCount() + int32_t(nSymbols));
  CallRoutine<Op>(Word(kV22RxState));
  // These flags tell only what was found in this batch, so they are cleared once the state has
  // seen them. kV22CarrierOn is a level and stays.
  for (uint32_t flag : {kV22S1Seen, kV22Usb1Seen, kV22Sb1Seen, kV22Noisy}) SetByte(flag, 0);
}

uint32_t V22ControlXmtBytesNeeded(uint32_t nSamples) {
  // 12 samples a symbol: a multiply and a shift stand for n / 12.
  uint32_t symbols = (nSamples * 0xAAABu) >> 19;
  // For 48 samples: 48 * 43691 >> 19 = 4 symbols, which is 1 byte at two bits a symbol and 2 bytes
  // at four. A part of a byte is dropped.
  return (symbols * Word(kV22BitsPerSymbol)) >> 3;
}

void V22ControlXmt(uint32_t nSymbols) {
  SetTxCount(TxCount() + int32_t(nSymbols));
  CallRoutine<Op>(Word(kV22TxState));
}

void V22ControlSetTxRate(uint32_t code) {
  // Kept besides being passed on: the receive states read it to learn how far this side's own
  // sending has come. Data, encoder and modulator stages all get the same code.
  SetWord(kV22TxRate, code);
  Call(Slot::V22TxDataSetRate, code);
  Call(Slot::V22EncoderSetRate, code);
  Call(Slot::V22ModulatorSetRate, code);
}

void V22ControlSetRxRate(uint32_t code) {
  SetWord(kV22RxRate, code);
  Call(Slot::V22RxDataSetRate, code);
  Call(Slot::V22DecoderSetRate, code);
  Call(Slot::V22DemodulatorSetRate, code);
}

void V22ControlEnableFeedbackUpdate() {
  Call(Slot::V22DemodulatorCoefUpdateEnable, 1);
  // The carrier loop and timing tracking are switched on only if the capabilities allow them; the
  // equaliser and the gain control always are.
  Call(Slot::V22PllFreqUpdateEnable, Byte(kV22UseCarrierLoop));
  Call(Slot::V22InterpolatorTimingOffsetTrackingEnable, Byte(kV22UseTimingTracking));
  Call(Slot::V22FrontEndAgcEnabled, 1);
}

void V22ControlDisableFeedbackUpdate() {
  Call(Slot::V22DemodulatorCoefUpdateEnable, 0);
  Call(Slot::V22PllFreqUpdateEnable, 0);
  Call(Slot::V22InterpolatorTimingOffsetTrackingEnable, 0);
  Call(Slot::V22FrontEndAgcEnabled, 0);
}

void V22ControlClearDown() {
  TxRate(v22::kRateSilence);
  RxRate(v22::kRateSilence);
  Status(softmodem_status::kClearDown);
  // Clearing the states here means a caller must return afterwards or set no further state, or the
  // handshake would go on.
  SetWord(kV22RxState, 0);
  NoTx();
  SetWord(kV22BitsPerSymbol, 2);
  SetRxCount(0);
  SetTxCount(0);
}

void V22ControlError(uint32_t error) {
  Call(Slot::V22DataPumpReportError, error);
  ClearDown();
}

// Transmit states.

void V22ControlTxAnsInitState() {
  // 300 symbols are half a second of unscrambled ones.
  if (TxCount() < 300) return;
  NoTx();
  // Only the modem's own echo and the line's noise are heard yet.
  int32_t threshold = 32 * SignalPower();
  // 32 times the power, about 15 dB up, with the floor applied: a power of 10 gives 320, a power
  // of 2 gives 100 instead of 64.
  SetWord(kV22AnswerThreshold, uint32_t(threshold > kMinAnswerThreshold ? threshold : kMinAnswerThreshold));
  Call(Slot::V22AnsGotoSignalStartDetect);
}

void V22ControlTxOriginateWithS1State() {
  // 60 symbols are 100 ms of S1. The ones at 1200 bit/s that follow have no end yet; a receive
  // state sets it later.
  if (TxCount() < 60) return;
  NoTx();
  TxRate(v22::kRateSb1At1200);
}

void V22ControlTxAnsweringWithS1State() {
  if (TxCount() < 60) return;
  // The count is not cleared, so kV22TxSb1At1200End is measured from the start of S1: 360 leaves
  // 300 symbols, half a second, of SB1.
  GoTx(Slot::V22ControlTxSb1At1200State);
  TxRate(v22::kRateSb1At1200);
}

void V22ControlTxSb1At1200State() {
  if (TxCount() < SignedWord(kV22TxSb1At1200End)) return;
  if (Flag(kV22Mode2400)) {
    // Four bits a symbol must come in with the 2400 bit/s rate, or the encoder would be given half
    // the bytes.
    SetWord(kV22BitsPerSymbol, 4);
    GoTx(Slot::TxSb1At2400State);
    TxRate(v22::kRateSb1At2400);
    SetTxCount(0);
  } else {
    NoTx();
    TxRate(v22::kRateData1200);
    Call(Slot::V22DataPumpReportTxRate, v22::kRateData1200);
    Status(softmodem_status::kTransmitterInData);
  }
}

void TxSb1At2400State() {
  // 120 symbols are 200 ms of ones at 2400 bit/s before data.
  if (TxCount() < 120) return;
  NoTx();
  TxRate(v22::kRateData2400);
  Call(Slot::V22DataPumpReportTxRate, v22::kRateData2400);
  Status(softmodem_status::kTransmitterInData);
}

// Answering modem.

void V22AnsGotoSignalStartDetect() {
  SetRun(0);
  Rx(Slot::V22AnsRxWaitSignalStartState);
}

void V22AnsRxWaitSignalStartState() {
  // Ten seconds without a steady signal end the call.
  if (RxCount() >= 6000) return Error();
  if (!AboveThreshold()) {
    SetRun(0);
    return;
  }
  // Three batches in a row must be above the threshold, so a click does not pass for a caller.
  if (CountRun(true) < 3) return;
  SetRun(0);
  Rx(Slot::V22AnsRxConfirmSignalState);
}

void V22AnsRxConfirmSignalState() {
  if (Flag(kV22S1Seen)) {
    // S1 in two batches running selects the 2400 bit/s handshake path.
    if (CountRun(true) < 2) return;
    Progress(kS1Detected);
    SetRun(0);
    return Rx(Slot::V22ControlRxWaitS1EndState);
  }
  SetRun(0);
  if (RxCount() >= 90) {
    // No S1: perhaps a V.22 caller's scrambled ones.
    BaudTimingAlignment();
    RxRate(v22::kRateTraining);
    SetRun(0);
    // Entered at 90 symbols, 150 ms, with the count kept: the limits of 120 and 150 in the next
    // two states are on the same clock.
    return GoRx(Slot::V22AnsRxCheckForSb1Sb0State1);
  }
  if (!AboveThreshold()) Call(Slot::V22AnsGotoSignalStartDetect);
}

void V22AnsRxCheckForSb1Sb0State1() {
  // If the first alignment has not brought SB1 out by 120 symbols, the timing is aligned once
  // more. The state is changed before the shared check, so a move made by the check wins.
  if (RxCount() >= 120) {
    BaudTimingAlignment();
    GoRx(Slot::V22AnsRxCheckForSb1Sb0State2);
  }
  Call(Slot::V22AnsCheckForSb1Sb0);
}

void V22AnsRxCheckForSb1Sb0State2() {
  if (RxCount() >= 150) return Call(Slot::V22AnsGotoSignalStartDetect);
  Call(Slot::V22AnsCheckForSb1Sb0);
}

void V22AnsCheckForSb1Sb0() {
  if (Flag(kV22Sb1Seen)) {
    // Needs three batches in a row. The side then settles on 1200 bit/s, and clears down if that
    // rate is not allowed.
    if (CountRun(true) < 3) return;
    Progress(kSb1DetectedByAnswerer);
    SetByte(kV22Mode2400, 0);
    if (!Flag(kV22Can1200)) return ClearDown();
    return GoRx(Slot::V22AnsRxWaitTo270msState);
  }
  SetRun(0);
  if (!AboveThreshold()) Call(Slot::V22AnsGotoSignalStartDetect);
}

void V22AnsRxWaitTo270msState() {
  // The count still runs from when the signal was first accepted, so the reply starts 150 symbols,
  // 250 ms, after that.
  if (RxCount() < 150) return;
  TxRate(v22::kRateSb1At1200);
  // 459 symbols are 765 ms of ones at 1200 bit/s before the transmitter goes to data.
  SetWord(kV22TxSb1At1200End, 459);
  SetTxCount(0);
  GoTx(Slot::V22ControlTxSb1At1200State);
  RxRate(v22::kRateSilence);
  Rx(Slot::V22ControlRxCalculateBaudTimingState);
}

// Calling modem.

void V22ControlRxOrgInitState() {
  // Four seconds without the answerer's unscrambled ones are a time-out.
  if (RxCount() >= 2400) return Error();
  if (Flag(kV22Usb1Seen) && Flag(kV22CarrierOn)) {
    RxRate(v22::kRateUsb1);
    Rx(Slot::V22OrgRxCheckUsb1State);
  }
}

void V22OrgRxCheckUsb1State() {
  // One batch without them during the first 30 symbols goes back to waiting. The count is kept, so
  // the time-out goes on from the start of this attempt.
  if (!Flag(kV22Usb1Seen)) return GoRx(Slot::V22ControlRxOrgInitState);
  if (RxCount() >= 30) {
    SetRun(0);
    GoRx(Slot::V22OrgRxWaitFor155MsUsb1State);
  }
}

void V22OrgRxWaitFor155MsUsb1State() {
  CountRun(Flag(kV22Usb1Seen));
  // 93 symbols are 155 ms. The last ten batches or more must all have shown the ones; a broken run
  // ends the call.
  if (RxCount() < 93) return;
  if (Run() < 10) return ClearDown();
  Progress(kUsb1Held);
  Rx(Slot::V22OrgRxWaitFor456MsUsb1State);
}

void V22OrgRxWaitFor456MsUsb1State() {
  // Another 270 symbols, 450 ms, of silence before this side speaks.
  if (RxCount() < 270) return;
  SetRun(0);
  // Set before the branches, so that ClearDown in the last one can still wipe the state.
  Rx(Slot::V22OrgRxWaitForUsb1EndState);
  if (Flag(kV22Can2400)) {
    SetByte(kV22Mode2400, 1);
    GoTx(Slot::V22ControlTxOriginateWithS1State);
    TxRate(v22::kRateS1);
    // S1 lasts 60 symbols from here. The 1200 bit/s branch needs no count: its end is set by
    // V22RxWait270MsSb1State.
    SetTxCount(0);
  } else if (Flag(kV22Can1200)) {
    SetByte(kV22Mode2400, 0);
    NoTx();
    TxRate(v22::kRateSb1At1200);
  } else {
    ClearDown();
  }
}

void V22OrgRxWaitForUsb1EndState() {
  if (RxCount() >= 2400) return Error();
  // The answerer's reply ends its unscrambled ones.
  CountRun(!(Flag(kV22Usb1Seen) && !Flag(kV22S1Seen)));
  // Two batches in a row, either without unscrambled ones or with S1, mark the start of the reply.
  if (Run() < 2) return;
  if (Flag(kV22Mode2400)) {
    RxRate(v22::kRateS1);
    // The run was counting the end of the ones and would otherwise stand for S1 batches already
    // seen.
    SetRun(0);
    return Rx(Slot::V22OrgRxConfirmS1State);
  }
  Rx(Slot::V22ControlRxCalculateBaudTimingState);
}

void V22OrgRxConfirmS1State() {
  if (Flag(kV22S1Seen)) {
    if (CountRun(true) < 2) return;
    Progress(kS1Detected);
    SetRun(0);
    return Rx(Slot::V22ControlRxWaitS1EndState);
  }
  SetRun(0);
  if (RxCount() < 30) return;
  // No S1 back within 50 ms: a V.22 answerer.
  SetByte(kV22Mode2400, 0);
  if (!Flag(kV22Can1200)) return ClearDown();
  Rx(Slot::V22ControlRxCalculateBaudTimingState);
}

// Training, both directions.

void V22ControlRxWaitS1EndState() {
  // S1 is expected to last about 100 ms, so 200 ms of this state is an error.
  if (RxCount() >= 120) return Error();
  // Here the run counts batches without S1; two of them mean it has ended, so a single miss is
  // tolerated.
  SetRun(Flag(kV22S1Seen) ? 0 : Run() + 1);
  if (Run() < 2) return;
  // Already sending SB1 means that this side sent its S1 earlier and only needs an end for its
  // ones. Otherwise it now answers with an S1 of its own.
  if (Word(kV22TxRate) == v22::kRateSb1At1200) {
    GoTx(Slot::V22ControlTxSb1At1200State);
  } else if (Flag(kV22Can2400)) {
    SetByte(kV22Mode2400, 1);
    GoTx(Slot::V22ControlTxAnsweringWithS1State);
    TxRate(v22::kRateS1);
  } else if (Flag(kV22Can1200)) {
    // Allowed 1200 bit/s only: answer as a V.22 answerer does, with
    // scrambled ones at 1200 bit/s, then data.
    SetByte(kV22Mode2400, 0);
    TxRate(v22::kRateSb1At1200);
    GoTx(Slot::V22ControlTxSb1At1200State);
    SetWord(kV22TxSb1At1200End, 459);
    SetTxCount(0);
    return Rx(Slot::V22ControlRxCalculateBaudTimingState);
  } else {
    return ClearDown();
  }
  // Counted from here: a side that answers with S1 spends 60 of the 360 on it, the other sends
  // ones for all 360, or 600 ms.
  SetWord(kV22TxSb1At1200End, 360);
  SetTxCount(0);
  Rx(Slot::V22ControlRxCalculateBaudTimingState);
}

void V22ControlRxCalculateBaudTimingState() {
  Call(Slot::V22FrontEndSetAgc);
  Progress(kGainSet);
  // Starts the clock for the training steps. The next states use GoRx, so their limits of 30, 48,
  // 102 and 132 all count from this point.
  Rx(Slot::V22RxWaitAgcSettleState);
}

void V22RxWaitAgcSettleState() {
  // The gain gets 30 symbols to settle before the timing is aligned on the signal.
  if (RxCount() < 30) return;
  BaudTimingAlignment();
  GoRx(Slot::V22RxWaitTimingSettleState);
}

void V22RxWaitTimingSettleState() {
  if (RxCount() < 48) return;
  // Fast tracking, nominal equaliser coefficients and a reset carrier phase give the training a
  // known start, whatever an earlier training left.
  Call(Slot::V22InterpolatorTimingPhaseTrackingEnable, Byte(kV22UseTimingTracking));
  Call(Slot::V22InterpolatorTimingOffsetTrackingEnable, Byte(kV22UseTimingTracking));
  Call(Slot::V22InterpolatorSetFastTracking);
  Call(Slot::V22DemodulatorSetNominalEqCoef);
  Call(Slot::V22PllResetPhase);
  RxRate(v22::kRateTraining);
  SetRun(0);
  GoRx(Slot::V22RxWaitForSb1State);
}

void V22RxWaitForSb1State() {
  CountRun(Flag(kV22Sb1Seen));
  // Goes on after two batches of SB1, or at 78 symbols without them, so a missed detection cannot
  // stall the training.
  if (Run() < 2 && RxCount() < 78) return;
  if (Flag(kV22UseCarrierLoop)) Call(Slot::V22PllStartInitFreqOffsetCalculation);
  GoRx(Slot::V22RxWaitFreqOffsetState);
}

void V22RxWaitFreqOffsetState() {
  // The frequency offset is measured up to symbol 102, thus for at least about 24 symbols. Without
  // the carrier loop the wait is the same but nothing is measured.
  if (RxCount() < 102) return;
  if (Flag(kV22UseCarrierLoop)) Call(Slot::V22PllStopInitFreqOffsetCalculation);
  GoRx(Slot::V22RxStartFeedBackState);
}

void V22RxStartFeedBackState() {
  // The loops close only now, after the offset has been measured; closing them sooner would alter
  // what is being measured.
  Call(Slot::V22PllFreqUpdateEnable, Byte(kV22UseCarrierLoop));
  Call(Slot::V22PllPhaseUpdateEnable, Byte(kV22UseCarrierLoop));
  Call(Slot::V22PllFastTrackingEnable, 1);
  Call(Slot::V22DemodulatorCoefUpdateEnable, 1);
  Call(Slot::V22FrontEndAgcEnabled, 1);
  RxRate(v22::kRateSb1At1200);
  SetRun(0);
  GoRx(Slot::V22RxWait270MsSb1State);
}

void V22RxWait270MsSb1State() {
  CountRun(Flag(kV22Sb1Seen));
  if (RxCount() < 132) return;
  if (Flag(kV22Mode2400)) {
    // The count is kept here, so training at 1200 bit/s runs from symbol 132 to 270. In the other
    // branch it is cleared, for 180 further symbols, 300 ms.
    SetWord(kV22RxTrain1200End, 270);
  } else {
    SetRun(0);
    // The calling side has sent open-ended ones until now; this gives them an end. The answering
    // side's was set when it began its reply.
    if (Word(kV22Answering) == 0) {
      SetWord(kV22TxSb1At1200End, 459);
      SetTxCount(0);
      GoTx(Slot::V22ControlTxSb1At1200State);
    }
    SetWord(kV22RxTrain1200End, 180);
    SetRxCount(0);
    Call(Slot::V22CorrelatorInit);
  }
  GoRx(Slot::V22RxTrainEqAt1200BpsState);
}

void V22RxTrainEqAt1200BpsState() {
  CountRun(Flag(kV22Sb1Seen));
  if (RxCount() < SignedWord(kV22RxTrain1200End)) return;
  // Past the first training both loops change to slow tracking, trading speed for steadiness.
  Call(Slot::V22InterpolatorSetSlowTracking);
  Call(Slot::V22PllFastTrackingEnable, 0);
  SetRxCount(0);
  if (Flag(kV22Mode2400)) {
    RxRate(v22::kRateTraining);
    return GoRx(Slot::V22RxWait1200bpsSb1EndState);
  }
  // At 1200 bit/s the training counts only if the last nine batches all showed SB1.
  if (Run() < 9) return ClearDown();
  Progress(kTrained1200);
  Call(Slot::V22DemodulatorNoisePowerCalibrationEnable, 1);
  GoRx(Slot::V22RxCheckConvergenceState);
}

void V22RxWait1200bpsSb1EndState() {
  // The remote's ones at 1200 bit/s stop being recognised when it changes to 2400, and that is the
  // cue to follow.
  if (Flag(kV22Sb1Seen)) return;
  GoRx(Slot::V22RxStartTrainEqAt2400BpsState);
  RxRate(v22::kRateSb1At2400);
  // Off for this batch only, as its symbols were still demodulated at the old rate; the next state
  // switches the feedback on again.
  FeedbackOff();
}

void V22RxStartTrainEqAt2400BpsState() {
  FeedbackOn();
  Progress(kTraining2400);
  SetRun(0);
  Rx(Slot::V22RxTrainEqAt2400BpsState);
}

void V22RxTrainEqAt2400BpsState() {
  if (RxCount() >= 2400) return Error();
  // Two batches of ones decoded at 2400 bit/s show that the equaliser has converged; four seconds
  // without them are an error.
  if (CountRun(Flag(kV22Sb1Seen)) < 2) return;
  Progress(kTrained2400);
  Call(Slot::V22DemodulatorNoisePowerCalibrationEnable, 1);
  Rx(Slot::V22RxCheckConvergenceState);
}

void V22RxCheckConvergenceState() {
  // 60 symbols, 100 ms, for calibrating the noise power on a trained receiver.
  if (RxCount() < 60) return;
  Call(Slot::V22DemodulatorNoisePowerCalibrationEnable, 0);
  SetByte(kV22Noisy, 0);
  uint32_t rate = v22::kRateData1200;
  if (Flag(kV22Mode2400)) {
    rate = v22::kRateData2400;
    RxRate(rate);
    // Counted down once a call in V22RxDataState, where it holds off the noise check while the
    // receiver settles.
    SetWord(kV22DataGuardCount, 300);
    if (!Flag(kV22RetrainAllowed)) Call(Slot::V22CorrelatorInit);
  } else {
    RxRate(rate);
  }
  Call(Slot::V22DataPumpReportRxRate, rate);
  Status(softmodem_status::kReceiverInData);
  Rx(Slot::V22RxDataState);
}

// Data mode and recovery.

void V22RxDataState() {
  // Carrier loss is tested first. The feedback is stopped, so that the equaliser does not adapt to
  // an empty line.
  if (!Flag(kV22CarrierOn)) {
    Status(softmodem_status::kCarrierLost);
    FeedbackOff();
    return Rx(Slot::V22RxNoCarrierState);
  }
  // In the data state the symbol count serves as the timer for this step, twice a second.
  if (RxCount() >= 300) {
    // Tap leakage: every part one unit toward zero.
    int16_t taps[32];
    LoadShorts(kV22EqCoefficients, 32, taps);
    CallSlot<void(uint32_t, int16_t*)>(Slot::BlockShortScaleDown, 32u, static_cast<int16_t*>(taps));
    StoreShorts(kV22EqCoefficients, 32, taps);
    SetRxCount(0);
  }
  // S1 during data may be the remote asking for a retrain, and is looked at even while the noise
  // guard runs.
  if (Flag(kV22S1Seen)) {
    SetRun(0);
    return Rx(Slot::V22RxConfirmRetrainS1State);
  }
  int32_t guard = SignedWord(kV22DataGuardCount);
  if (guard > 0) {
    SetWord(kV22DataGuardCount, uint32_t(guard - 1));
    return;
  }
  uint32_t txRate = Word(kV22TxRate);
  // Noise is acted upon only when this side is sending data itself. The feedback is frozen, so
  // that wrong decisions do not spoil the coefficients.
  if (Flag(kV22Noisy) && (txRate == v22::kRateData1200 || txRate == v22::kRateData2400)) {
    FeedbackOff();
    Rx(Slot::V22RxFallBackState);
  }
}

void V22RxNoCarrierState() {
  if (Flag(kV22CarrierOn)) {
    Status(softmodem_status::kCarrierDetected);
    // Returns by way of the fallback state, which resumes data and feedback once a batch is free
    // of noise.
    return Rx(Slot::V22RxFallBackState);
  }
  // 600 symbols, one second, without a carrier end the call.
  if (RxCount() >= 600) ClearDown();
}

void V22RxFallBackState() {
  if (Flag(kV22S1Seen)) {
    SetRun(0);
    return Rx(Slot::V22RxConfirmRetrainS1State);
  }
  // One batch without the noise flag is enough to go back to data.
  if (!Flag(kV22Noisy)) {
    FeedbackOn();
    return Rx(Slot::V22RxDataState);
  }
  // After 480 symbols, 0.8 s, of unbroken noise this side starts a retrain, if it runs at 2400
  // bit/s and may retrain. Otherwise it waits on, and clears down after ten seconds.
  if (RxCount() >= 480 && Flag(kV22Mode2400) && Flag(kV22RetrainAllowed)) {
    Status(kRetrainByThisModem);
    // S1 and the first ones go out at two bits a symbol, so the count of bytes asked for is
    // lowered with the rate.
    SetWord(kV22BitsPerSymbol, 2);
    GoTx(Slot::V22ControlTxOriginateWithS1State);
    TxRate(v22::kRateS1);
    SetTxCount(0);
    GoRx(Slot::V22RxWaitForRetrainS1State);
    RxRate(v22::kRateS1);
    SetRun(0);
    SetRxCount(0);
    return;
  }
  if (RxCount() >= 6000) ClearDown();
}

void V22RxConfirmRetrainS1State() {
  if (Flag(kV22S1Seen)) {
    if (CountRun(true) < 2) return;
    FeedbackOff();
    Progress(kS1Detected);
    GoRx(Slot::V22RxWaitForRetrainS1EndState);
    RxRate(v22::kRateS1);
    SetRxCount(0);
    SetRun(0);
    // Going silent stops user data, and the silent rate later tells V22RxWaitForRetrainS1EndState
    // that the remote began the retrain.
    TxRate(v22::kRateSilence);
    SetWord(kV22BitsPerSymbol, 2);
    return;
  }
  SetRun(0);
  // 27 symbols, 45 ms, without a confirmed S1. The feedback is switched on because the fallback
  // state may have been entered with it off.
  if (RxCount() >= 27) {
    // A false alarm.
    FeedbackOn();
    Rx(Slot::V22RxDataState);
  }
}

void V22RxWaitForRetrainS1State() {
  if (Flag(kV22S1Seen)) {
    if (CountRun(true) < 2) return;
    Progress(kS1Detected);
    SetRun(0);
    return Rx(Slot::V22RxWaitForRetrainS1EndState);
  }
  SetRun(0);
  // Four seconds without the remote's S1 end the attempt this side started.
  if (RxCount() >= 2400) Error();
}

void V22RxWaitForRetrainS1EndState() {
  SetRun(Flag(kV22S1Seen) ? 0 : Run() + 1);
  if (Run() >= 2) {
    // The transmit rate shows who began. SB1 means this side's S1 is over, S1 means it is still
    // being sent, and any other rate means that the remote asked and is now answered with S1.
    uint32_t txRate = Word(kV22TxRate);
    if (txRate == v22::kRateSb1At1200) {
      GoTx(Slot::V22ControlTxSb1At1200State);
    } else if (txRate == v22::kRateS1) {
      GoTx(Slot::V22ControlTxAnsweringWithS1State);
    } else {
      Status(kRetrainByRemote);
      GoTx(Slot::V22ControlTxAnsweringWithS1State);
      TxRate(v22::kRateS1);
    }
    SetWord(kV22TxSb1At1200End, 360);
    SetTxCount(0);
    // The interpolator and carrier loop start afresh, and the ordinary training states take over
    // with the same 360-symbol limit as in the first handshake.
    Call(Slot::V22InterpolatorInit);
    Call(Slot::V22PllResetPhase);
    Call(Slot::V22PllPhaseUpdateEnable, 0);
    Progress(kGainSet);
    return Rx(Slot::V22ControlRxCalculateBaudTimingState);
  }
  // Tested only while S1 has not ended: more than 60 symbols, 100 ms, in this state is an error.
  if (RxCount() >= 60) Error();
}
