/*
 * Chooses and refines the V.32 rate words and drives the start-up and data-mode states.
 * V32ControlInit stores what the capabilities allow and resets; from then on V32ControlRcv and
 * V32ControlXmt add each block's symbols to their counts and call the state their routine word
 * names. States share their counts, flags and words through the block, so a state change is just a
 * new routine word. An error reports itself and starts the sequence again, while a clear-down ends
 * in silence.
 */
#include "softmodem/src/DataModem/V32/V32Control.h"

#include "softmodem/src/DataModem/V32/V32ControlSteps.h"
#include "softmodem/src/DataModem/V32/V32Rates.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

namespace {
// A data-rate bit of the capabilities and the rate-word bit it offers.
struct RateOffer {
  uint32_t dataRate;
  uint32_t word;
};
constexpr RateOffer kOffers[] = {{0x40, v32::kWord4800},   {0x80, v32::kWord7200},   {0x100, v32::kWord9600},
                                 {0x200, v32::kWord12000}, {0x400, v32::kWord14400}, {0x800, v32::kWord16800},
                                 {0x1000, v32::kWord19200}};

// The rates a word may offer, highest first: the bits that must be present
// and the rate code and E word they give.
struct RateChoice {
  uint32_t bits;
  uint32_t rate;
  uint32_t e;
};
// The order is the priority, as Choose takes the first entry whose bits are all present. Trellis
// 9600 must stand before uncoded 9600, whose single bit would match the same words.
constexpr RateChoice kChoices[] = {
    {v32::kWord19200, v32::kRate19200, 0xC99F},
    {v32::kWord16800, v32::kRate16800, 0xA99F},
    {v32::kWord14400, v32::kRate14400, 0x999F},
    {v32::kWord12000, v32::kRate12000, 0x8D9F},
    {v32::kWord9600 | v32::kWordTrellis, v32::kRate9600, 0x89DF},
    {v32::kWord9600, v32::kRate9600Uncoded, 0x88CF},
    {v32::kWord7200, v32::kRate7200, 0x8B9F},
    {v32::kWord4800, v32::kRate4800, 0x88AF},
};
constexpr uint32_t kNoRateE = 0x888F;

const RateChoice* Choose(uint32_t word) {
  for (const RateChoice& c : kChoices) {
    if ((word & c.bits) == c.bits) return &c;
  }
  return nullptr;
}

bool Supported(uint32_t rate, uint32_t margin) {
  return CallSlot<uint32_t(uint32_t, uint32_t)>(Slot::V32DemodulatorRateSupported, rate, margin) != 0;
}

// The coded rates and the word bit each one keeps.
struct CodedRate {
  uint32_t rate;
  uint32_t word;
};
constexpr CodedRate kCoded[] = {{v32::kRate19200, v32::kWord19200}, {v32::kRate16800, v32::kWord16800},
                                {v32::kRate14400, v32::kWord14400}, {v32::kRate12000, v32::kWord12000},
                                {v32::kRate9600, v32::kWord9600},   {v32::kRate7200, v32::kWord7200}};
}  // namespace

uint32_t V32ControlOwnR(uint32_t dataRates, uint32_t trellisAllowed) {
  uint32_t r = v32::kWordSync | v32::kWordOwn;
  if (trellisAllowed != 0) {
    r |= v32::kWordTrellis;
  } else {
    // Keeps the capability bits of 4800 and 9600 alone: 0x1C0 becomes 0x140 and loses 7200.
    dataRates &= 0x140;
  }
  for (const RateOffer& o : kOffers) {
    if ((dataRates & o.dataRate) != 0) r |= o.word;
  }
  return r;
}

uint32_t V32ControlDetermineRate(uint32_t word) {
  const RateChoice* c = Choose(word);
  return c == nullptr ? 0 : c->rate;
}

uint32_t V32ControlDefineE(uint32_t word) {
  const RateChoice* c = Choose(word);
  return c == nullptr ? kNoRateE : c->e;
}

uint32_t V32ControlRefineR(uint32_t r, uint32_t margin) {
  // 4800 is the floor: if it cannot be held, no higher rate is tried and the bare sync word is the
  // answer.
  if (!Supported(v32::kRate4800, margin)) return v32::kWordSync;
  if ((r & v32::kWordTrellis) == 0) {
    // Without trellis coding, uncoded 9600 is the one rate left to test; the mask first takes the
    // bits 0x7600 out of the word.
    r &= 0x89FF;
    if (!Supported(v32::kRate9600Uncoded, margin)) r &= ~v32::kWord9600;
    return r;
  }
  // 4800 is not in this table, as it has passed above and stays in the word.
  for (const CodedRate& c : kCoded) {
    if (!Supported(c.rate, margin)) r &= ~c.word;
  }
  return r;
}

uint32_t V32ControlMargin(uint32_t gainShift, uint32_t trainingPower) {
  // m1 = 1.0 doubled twice per gain shift, at most 0x7FFF.
  uint32_t m1 = 0x7FFF;
  // A shift of 3 gives 64.0, or 0x4000 in Q8; a shift of 4 would give 0x10000, past the limit.
  if (gainShift < 4) m1 = v32::kUnitMargin << (2 * gainShift);
  // A silent training leaves no power to divide by: the largest m2, which
  // the smallest powers reach too, gives the lowest margin.
  uint32_t m2 = v32::kUnitMargin;
  if (trainingPower != 0 && 0x20000 / trainingPower < m2) m2 = 0x20000 / trainingPower;
  // With no gain shift and a power of 0x400, m2 is 0x20000 / 0x400 = 128 and the margin (2048 -
  // 128) * 256 >> 11 = 240. Powers up to 512 leave m2 at 256 and give 224.
  return ((0x800 - m2) * m1) >> 11;
}

namespace {
using namespace v32_steps;

constexpr uint32_t kFeatureFallBack = 0x10;
constexpr uint32_t kFeatureFallForward = 0x20;
constexpr uint32_t kFeatureTrellis = 0x40;
constexpr uint32_t kFallForwardRates = 0x1E80;
constexpr uint32_t kDemodTimingTracking = 0x100;
constexpr uint32_t kDemodCarrierTracking = 0x200;
constexpr uint32_t kDemodJitterTracking = 0x800;
constexpr int32_t kNearEndLimit = 4800;
constexpr int32_t kClearDownSymbols = 256;

// The front end's flags of a block and the demodulator's requests, which
// the receive state has seen once it ran.
constexpr uint32_t kBlockFlags[] = {kV32ReversalFlag, kV32PowerRiseFlag, kV32PowerDropFlag, kV32PeriodicFlag,
                                    kV32FallBackRequest, kV32FallForwardRequest};

// About a third of n: 85 / 256 falls just short of it, and the 128 makes up for that. For n = 48,
// 4208 >> 8 = 16, where 4080 >> 8 would be 15.
uint32_t SymbolsOf(uint32_t n) { return (n * 85 + 128) >> 8; }

void StopNearEndDetection() {
  Call(Slot::V32FrontEndEnableNearEndDelayEstimator, 0);
  NoRx();
}
}  // namespace

void V32ControlInit(uint32_t role, const uint8_t* capabilities, uint32_t) {
  SetByte(kV32Role, role == 1 ? 1 : 0);
  uint32_t rates = softmodem_record::Word(capabilities, 1);
  uint32_t features = softmodem_record::Word(capabilities, 2);
  uint32_t demod = softmodem_record::Word(capabilities, 3);
  bool trellis = (features & kFeatureTrellis) != 0;
  Switch(kV32FallBackAllowed, (features & kFeatureFallBack) != 0);
  Switch(kV32TrellisAllowed, trellis);
  // Falling forward needs trellis coding and a rate other than 4800 and 9600: the mask holds the
  // capability bits of 7200 and of 12000 to 19200.
  Switch(kV32FallForwardAllowed, (features & kFeatureFallForward) != 0 && trellis && (rates & kFallForwardRates) != 0);
  Switch(kV32CarrierTracking, (demod & kDemodCarrierTracking) != 0);
  Switch(kV32TimingTracking, (demod & kDemodTimingTracking) != 0);
  Switch(kV32JitterTracking, (demod & kDemodJitterTracking) != 0);
  uint32_t r = CallSlot<uint32_t(uint32_t, uint32_t)>(Slot::V32ControlOwnR, rates, trellis ? 1u : 0u);
  SetWord(kV32OwnR, r);
  SetWord(kV32OwnHighestRate, DetermineRate(r));
  SetWord(kV32RemoteHighestRate, 0);
  // Comes last, once the role and the own rate word the sequence works with are in place.
  Reset();
}

void V32ControlReset() {
  if (Answering()) {
    Pattern(kPatternAC);
    NoRx();
    GoTx(Slot::V32AnsTxInitState);
  } else {
    Pattern(kPatternAA);
    NoTx();
    GoRx(Slot::V32OrgRxInitState);
  }
  SetRx(0);
  SetTx(0);
  SetWord(kV32DetectCount, 0);
  for (uint32_t flag : kBlockFlags) SetByte(flag, 0);
  // V32ControlRcv does not clear these three, so without this a restart would still see the words
  // of the failed attempt.
  for (uint32_t flag : {kV32RSeen, kV32ESeen, kV32PowerRose}) SetByte(flag, 0);
  SetByte(kV32CarrierFlag, 1);
  SetByte(kV32BitsPerSymbol, 2);
  Call(Slot::V32FrontEndReset);
  Call(Slot::V32FrontEndNeecActivate, 0);
  Call(Slot::V32FrontEndEnableNearEndDelayEstimator, 0);
  // A restart after an error mid-sequence sends without the delay the
  // failed start-up measured.
  Call(Slot::V32FrontEndSetXmtDelay, 0);
  TimingPhase(false);
  TimingOffset(false);
  Call(Slot::V32DemodulatorReset);
  Call(Slot::V32RxDataSetDataMode, 0);
  Call(Slot::V32TxDataSetDataMode, 0);
  RxRate(v32::kRatePattern);
  TxRate(v32::kRatePattern);
}

void V32ControlRcv(uint32_t n) {
  // The count moves before the state runs, so a state's wait includes the present block.
  SetRx(Rx() + int32_t(SymbolsOf(n)));
  CallRoutine<void()>(Word(kV32RxState));
  for (uint32_t flag : kBlockFlags) SetByte(flag, 0);
}

uint32_t V32ControlXmt(uint32_t n) {
  uint32_t symbols = SymbolsOf(n);
  SetTx(Tx() + int32_t(symbols));
  SetWord(kV32InfoCount, Word(kV32InfoCount) + symbols);
  CallRoutine<void()>(Word(kV32TxState));
  // Read after the state has run, so a state that changes the bits per symbol does so for this
  // very block. 16 symbols of 2 bits make 4 bytes; a part of a byte is dropped.
  return (symbols * Byte(kV32BitsPerSymbol)) >> 3;
}

void V32ControlSetDataMode() {
  Status(kReceiverInData);
  Status(kTransmitterInData);
  Call(Slot::V32RxDataSetDataMode, 1);
  Call(Slot::V32TxDataSetDataMode, 1);
  SetWord(kV32FallBackHoldOff, kHoldOff15s);
  SetWord(kV32FallForwardHoldOff, kHoldOff15s);
  SetByte(kV32FallBackRequest, 0);
  SetByte(kV32FallForwardRequest, 0);
  SetRx(0);
  SetTx(0);
  SetWord(kV32InfoCount, 0);
  // The refined word starts out as the last rate word received.
  SetWord(kV32RefinedWord, Word(kV32RWord));
  NoTx();
  GoRx(Slot::V32DataModeRxState);
}

void V32ControlClearDown(int32_t code) {
  Call(Slot::V32RxDataSetDataMode, 0);
  Call(Slot::V32TxDataSetDataMode, 0);
  Status(code);
  NoRx();
  // TxClearDownState counts its 256 symbols from here, whatever the count was before.
  SetRx(0);
  SetTx(0);
  GoTx(Slot::TxClearDownState);
}

void V32ControlError(uint32_t code) {
  Call(Slot::V32DataPumpReportError, code);
  // The reset has already named the first states of a new sequence, so a state that reports an
  // error must return at once; naming a successor would overwrite them.
  Reset();
}

void V32ControlEnableDemodulatorUpdate() {
  Switch(kV32EqUpdate, true);
  EchoUpdates(true);
  // The equalizer and the echo updates come back in every case, the carrier and far loops only if
  // carrier tracking is enabled.
  CarrierLoop(CarrierTracking(), CarrierTracking());
  FarLoop(CarrierTracking(), CarrierTracking());
}

void V32ControlDisableDemodulatorUpdate() {
  Switch(kV32EqUpdate, false);
  EchoUpdates(false);
  CarrierLoop(false, false);
  FarLoop(false, false);
}

void TxClearDownState() {
  // Until the count is full the pattern and rate last set keep going out; then both directions
  // fall silent and the transmit state ends.
  if (Tx() < kClearDownSymbols) return;
  TxRate(v32::kRateSilence);
  RxRate(v32::kRateSilence);
  SetByte(kV32BitsPerSymbol, 2);
  NoTx();
}

void V32RxDetectNearEndPeriodicalState() {
  // 4800 symbols are two seconds at V.32's 2400 a second. Giving up reports no delay and leaves
  // the receive side parked.
  if (Rx() >= kNearEndLimit) {
    StopNearEndDetection();
    return;
  }
  if (CountRun(Flag(kV32PeriodicFlag) && Flag(kV32CarrierFlag)) >= 3) GoRx(Slot::RxDetectNearEndPhaseReversalState);
}

void RxDetectNearEndPhaseReversalState() {
  if (Rx() >= kNearEndLimit) {
    StopNearEndDetection();
    return;
  }
  // Tested before CountRun takes in this block, so the run up to the block before decides, and the
  // reversal itself cannot spoil it.
  if (Flag(kV32ReversalFlag) && Word(kV32DetectCount) >= 3) {
    // The count becomes samples at three a symbol. It runs from the S-bar turn, where the transmit
    // state zeroed it.
    int32_t samples = Rx() * 3 - ReversalPosition() + int32_t(Word(kV32HybridD1)) - 202;
    // Scales by 160 / 72, with 36 as the half that rounds: 8 samples give 1316 / 72 = 18, for
    // 17.8.
    Info(kInfoNearEchoDelay, (samples * 160 + 36) / 72);
    StopNearEndDetection();
    return;
  }
  CountRun(Flag(kV32PeriodicFlag));
}
