// The V.32 control's state machines driven block by block through the
// flags the front end, the decoder and the demodulator raise: both start-up
// sequences into data mode with their reports in order, the time-outs, the
// round-trip wait, data-mode supervision, fall back, fall forward and the
// renegotiation either modem starts.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/DataModem/V32/V32AnswerSequence.h"
#include "softmodem/src/DataModem/V32/V32Control.h"
#include "softmodem/src/DataModem/V32/V32DataMode.h"
#include "softmodem/src/DataModem/V32/V32DataPump.h"
#include "softmodem/src/DataModem/V32/V32OriginateSequence.h"
#include "softmodem/src/DataModem/V32/V32Rates.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Util/Math/UtilMath.h"

using namespace softmodem_block;

namespace {

// The rates the fake demodulator refuses, one bit per rate code, and the
// margins it was asked about.
uint32_t gFailing = 0;
// Start empties this list and gFailing. They are globals because the fake below is a plain
// function called through a routine slot, with no object to keep them in.
std::vector<uint32_t> gMargins;
// The margin is recorded before the answer, so refused questions leave one too. Bit n of gFailing
// stands for rate code n: with gFailing at 1u << v32::kRate14400 the fake answers 0 for 14400 and
// 1 for the others.
uint32_t FakeRateSupported(uint32_t rate, uint32_t margin) {
  gMargins.push_back(margin);
  return (gFailing >> rate) & 1 ? 0 : 1;
}

constexpr uint32_t kAnswering = 1;
constexpr uint32_t kOriginating = 0;
// Seven bits, 6 to 12, in the capability's numbering, which is not that of a rate word: in the
// capability test below 0x0140 comes out as the R bits 0x0060.
constexpr uint32_t kEveryRate = 0x1FC0;
// One bit each from the lowest up: 0x10, 0x20 and 0x40. The tests leave one out at a time, as 0x30
// for no trellis coding and 0x50 for no fall forward.
constexpr uint32_t kAllFeatures = 0x70;  // fall back, fall forward, trellis coding
// The two parts share no bit: 0x7660 holds the rates and 0x8990 the rest of the word, 0xFFF0
// together. A word with none of 0x7660 offers no rate, and without trellis coding the 0x0100 of
// the first part goes as well.
constexpr uint32_t kOwnR = 0x8990 | 0x7660;

// The events of one block. The carrier is on by default, so a default value means a line with a
// signal on it and nothing happening, and a test names just what differs.
struct Flags {
  bool carrier = true;
  bool periodic = false;
  bool reversal = false;
  bool rise = false;
  bool drop = false;
  uint32_t position = 0;
  bool fallBack = false;
  bool fallForward = false;
};
const Flags kQuiet{};
Flags Periodic() {
  Flags f;
  f.periodic = true;
  return f;
}
Flags Reversal(uint32_t p) {
  Flags f;
  f.reversal = true;
  f.position = p;
  return f;
}

using Report = std::pair<int32_t, uint32_t>;  // code and first word

// Drives the control without any signal processing: Block plays the front end and the demodulator
// by writing their flags, SeeR and SeeE play the decoder, and the tests read the state words, the
// patterns and the recorded reports. All counts of blocks below rest on 48 samples being 16
// symbols.
class V32SequenceTest : public ::testing::Test {
 protected:
  // May be called again within a test, as the case loops do, and then begins a new pump with
  // nothing refused. The client has to be started and selected before the entry is made, and the
  // entry before the pump is set up.
  void Start(uint32_t role, uint32_t features = kAllFeatures, uint32_t rates = kEveryRate) {
    client.Start();
    client.Select();
    entry.emplace();
    gFailing = 0;
    gMargins.clear();
    uint8_t capabilities[20] = {};
    softmodem_record::SetWord(capabilities, 1, rates);
    softmodem_record::SetWord(capabilities, 2, features);
    softmodem_record::SetWord(capabilities, 3, 0xB00);
    softmodem_record::SetWord(capabilities, 4, 0x100);
    V32DataPumpInit(role, capabilities, 0, 0, RecordingClient::StatusHandlerWord(), 0);
    // Goes in after the pump's init, so that nothing the init puts in this slot can replace the
    // fake.
    SetSlotWord(Slot::V32DemodulatorRateSupported, ClientRoutineWord(&FakeRateSupported));
    // Drops what the init reported, so a test's first list starts with its own first block.
    client.TakeOwnStatuses();
  }
  // One 48-sample block: the transmit state, then the receive state with
  // the flags of the block.
  uint32_t Block(const Flags& f) {
    // Each flag is written in every block, set or clear, so an event lasts for one block unless
    // the test repeats it. The R and E flags are left alone here: a word given by SeeR stays until
    // the control takes it, which may be many blocks later.
    SetByte(kV32CarrierFlag, f.carrier ? 1 : 0);
    SetByte(kV32PeriodicFlag, f.periodic ? 1 : 0);
    SetByte(kV32ReversalFlag, f.reversal ? 1 : 0);
    SetByte(kV32PowerRiseFlag, f.rise ? 1 : 0);
    SetByte(kV32PowerDropFlag, f.drop ? 1 : 0);
    SetWord(kV32ReversalPosition, f.position);
    SetByte(kV32FallBackRequest, f.fallBack ? 1 : 0);
    SetByte(kV32FallForwardRequest, f.fallForward ? 1 : 0);
    // Transmit comes first, so a transmit state that the receive half installs does not run before
    // the next block. That is why many tests see a start state, run one more block and only then
    // look at the pattern.
    uint32_t bytes = V32ControlXmt(48);
    V32ControlRcv(48);
    return bytes;
  }
  void Blocks(int n, const Flags& f = kQuiet) {
    for (int i = 0; i < n; ++i) Block(f);
  }
  // Runs blocks until the state word at offset names the state; answers the
  // blocks it took (limit + 1 when it never did).
  int RunUntil(uint32_t offset, Slot state, const Flags& f, int limit) {
    // The state is looked at after each block, so the answer counts the block that entered it and
    // is at least 1, even if the state was already there at the call.
    for (int i = 1; i <= limit; ++i) {
      Block(f);
      if (Word(offset) == SlotWord(state)) return i;
    }
    return limit + 1;
  }
  // Runs blocks until no transmit state is left; answers the blocks.
  int TxUntilNone(int limit) {
    for (int i = 1; i <= limit; ++i) {
      Block(kQuiet);
      if (Word(kV32TxState) == 0) return i;
    }
    return limit + 1;
  }
  int RxUntil(Slot state, const Flags& f, int limit) { return RunUntil(kV32RxState, state, f, limit); }
  int TxUntil(Slot state, const Flags& f, int limit) { return RunUntil(kV32TxState, state, f, limit); }
  // A state word holds the routine word of the state's slot; 0 means that no state is left to run
  // on that side.
  bool RxIs(Slot state) { return Word(kV32RxState) == SlotWord(state); }
  bool TxIs(Slot state) { return Word(kV32TxState) == SlotWord(state); }
  void SeeR(uint32_t word) {
    SetByte(kV32RSeen, 1);
    SetWord(kV32RWord, word);
  }
  void SeeE(uint32_t word) {
    SetByte(kV32ESeen, 1);
    SetWord(kV32EWord, word);
  }
  // The pattern the transmit data stage repeats.
  uint32_t PatternWord() { return Byte(kV32TxPattern) | (uint32_t(Byte(kV32TxPattern + 1)) << 8); }
  // Two bytes at offset 14 of the pattern, low byte first. The tests find here the words that go
  // out once, such as E or the turned-over end of a preamble, while PatternWord shows the one that
  // repeats.
  uint32_t ShortPatternWord() { return Byte(kV32TxPattern + 14) | (uint32_t(Byte(kV32TxPattern + 15)) << 8); }
  std::vector<Report> Reports() {
    // Taking the statuses empties the record, so each list begins where the last one ended. The
    // third word is dropped; tests that need it compare the StatusRecords themselves.
    std::vector<Report> out;
    for (const StatusRecord& r : client.TakeOwnStatuses()) out.push_back({r.code, r.first});
    return out;
  }
  // A pump in data mode at 14400 bit/s both ways, as a start-up leaves it.
  void InData(uint32_t role) {
    // Skips the start-up and writes the words it would have left. The remote R lacks 0x4000 and
    // 0x2000, so 14400 is its highest rate, and 6 bits a symbol at 2400 symbols a second are those
    // 14400 bit/s. Start is called with all features, so a test that wants one off must clear it
    // afterwards.
    Start(role);
    SetWord(kV32RemoteHighestRate, v32::kRate14400);
    SetWord(kV32RemoteR, 0x8990 | 0x1660);
    SetWord(kV32RWord, kOwnR);
    V32DataPumpSetRxRate(v32::kRate14400);
    SetWord(kV32CurrentRxRate, v32::kRate14400);
    SetWord(kV32CurrentTxRate, v32::kRate14400);
    SetByte(kV32BitsPerSymbol, 6);
    V32ControlSetDataMode();
    // Entering data mode reports too; those reports are dropped so that the tests see just what
    // follows.
    client.TakeOwnStatuses();
  }
  RecordingClient client;
  // Optional so that Start can make it after the client is selected, and anew on each call. It
  // stands after the client, so it is destroyed before it.
  std::optional<SoftModemEntry> entry;
};

TEST_F(V32SequenceTest, TheAnswererWalksItsStartUpIntoDataModeWithItsReportsInOrder) {
  Start(kAnswering);
  EXPECT_EQ(PatternWord(), 0x3333u) << "AC";
  // AC for 384 symbols, then the receiver waits for the caller's AA.
  EXPECT_EQ(RxUntil(Slot::V32AnsRxWaitPeriodicalState, kQuiet, 100), 24);
  // With no transmit state left the pattern set last goes on repeating, so the tone lasts for as
  // long as the receiver has to wait.
  EXPECT_EQ(Word(kV32TxState), 0u);
  Flags lost;
  lost.carrier = false;
  Block(lost);
  EXPECT_TRUE(RxIs(Slot::V32AnsRxNoCarrierState));
  Block(kQuiet);
  Blocks(2, Periodic());
  EXPECT_TRUE(RxIs(Slot::V32AnsRxWaitPeriodicalState)) << "two periodic blocks are not AA yet";
  Block(Periodic());
  EXPECT_TRUE(RxIs(Slot::V32AnsRxWaitPhaseReversalState));
  EXPECT_EQ(PatternWord(), 0xCCCCu) << "CA";
  // The caller's AA turns into CC after 320 symbols: the round trip.
  Blocks(19);
  Block(Reversal(30));
  EXPECT_TRUE(RxIs(Slot::V32AnsRxWaitRTDelayState));
  EXPECT_EQ(Word(kV32RoundTrip), 320u);
  // The reversal's place enters this delay but not the round trip, which stays at whole blocks: 20
  // blocks are 320 symbols or 960 samples, and 960 - 30 - 192 gives 738.
  EXPECT_EQ(Word(kV32FeecDelay), 3u * 320 - 30 - 192);
  EXPECT_EQ(PatternWord(), 0x3333u);
  EXPECT_EQ(RxUntil(Slot::V32AnsRxWaitEndCCState, kQuiet, 100), 16) << "D - 64 symbols";
  Flags drop;
  drop.drop = true;
  Block(drop);
  EXPECT_EQ(Word(kV32RxState), 0u);
  EXPECT_TRUE(TxIs(Slot::V32AnsTxStartGapState));
  EXPECT_EQ(Reports(), (std::vector<Report>{{0x25, 0}, {0x24, 0}, {0x40, 0}, {0x40, 1}, {0x41, 1}, {0x40, 3}}));

  // A gap of 16 symbols, then S while the own echo's delay is measured.
  Block(kQuiet);
  EXPECT_EQ(Byte(kV32TxMap), v32::kRateSilence);
  Block(kQuiet);
  EXPECT_TRUE(TxIs(Slot::V32AnsTxSendFirstSState));
  EXPECT_TRUE(RxIs(Slot::V32RxDetectNearEndPeriodicalState));
  EXPECT_EQ(PatternWord(), 0x1111u);
  // These 3 blocks, the 5 after them and the reversal's block are the 9 taken off the 16 blocks of
  // S below.
  Blocks(3, Periodic());
  EXPECT_TRUE(RxIs(Slot::RxDetectNearEndPhaseReversalState));
  Blocks(5, Periodic());
  // The tenth block counted from the one that began S, so 160 symbols or 480 samples have gone by.
  // The figure reported below is then 272 times 160 plus 36, or 43556, and the integer division by
  // 72 leaves 604.
  Block(Reversal(6));
  EXPECT_EQ(Word(kV32RxState), 0u);
  EXPECT_EQ(Byte(kV32NearEndEstimator), 0);
  // 160 symbols from the start of S: ((480 - 6 + 0 - 202) 160 + 36) / 72.
  EXPECT_EQ(client.TakeOwnStatuses(), (std::vector<StatusRecord>{{0x41, 9, 604}}));

  // The answerer's own training: S-bar, two- and four-point TRN, then R1.
  EXPECT_EQ(TxUntil(Slot::V32AnsTxSendFirstSbarState, kQuiet, 100), 16 - 9);
  EXPECT_EQ(PatternWord(), 0xEEEEu);
  EXPECT_EQ(TxUntil(Slot::V32AnsTxSendFirst2PointsTRNState, kQuiet, 100), 1);
  EXPECT_EQ(Byte(kV32NeecActive), 1);
  EXPECT_EQ(TxUntil(Slot::V32AnsTxSendFirst4PointsTRNStatePart1, kQuiet, 100), 16);
  // The training states share one count that starts with the two-point part: it passes 16, 128,
  // 256 and 504 blocks, and each expectation here is the difference from the mark before it. The
  // last mark is 8064 symbols.
  EXPECT_EQ(TxUntil(Slot::V32AnsTxSendFirst4PointsTRNStatePart2, kQuiet, 1000), 128 - 16);
  // The echo's handover: on entry to this part the near-echo filter of the demodulator begins to
  // learn, while the front end's canceller stops adapting and stays as it is.
  EXPECT_EQ(Byte(kV32NearUpdate), 1);
  EXPECT_EQ(Byte(kV32NeecAdapting), 0) << "frozen";
  EXPECT_EQ(TxUntil(Slot::V32AnsTxSendFirst4PointsTRNStatePart3, kQuiet, 1000), 128);
  EXPECT_EQ(TxUntil(Slot::V32AnsTxSendR1State, kQuiet, 1000), 504 - 256);
  EXPECT_EQ(PatternWord(), kOwnR);
  EXPECT_EQ(Byte(kV32TxMap), v32::kRate4800);
  EXPECT_EQ(RxUntil(Slot::V32AnsRxWaitSState, kQuiet, 100), 16) << "D - 64 symbols of R1";
  EXPECT_EQ(Byte(kV32NearUpdate), 0);
  EXPECT_EQ(Reports(), (std::vector<Report>{{0x41, 7}}));

  // The caller's S, S-bar and training.
  Blocks(3, Periodic());
  EXPECT_TRUE(RxIs(Slot::V32AnsRxWaitSbarState));
  EXPECT_EQ(Byte(kV32TxMap), v32::kRateSilence) << "R1 stops";
  Block(Reversal(9));
  EXPECT_TRUE(RxIs(Slot::V32AnsRxWaitTRNState));
  EXPECT_EQ(RxUntil(Slot::V32AnsRxTrain2PointsTRNState, kQuiet, 100), 2);
  EXPECT_EQ(Byte(kV32RxRate), v32::kRateTwoPointTraining);
  EXPECT_EQ(Byte(kV32EqUpdate), 1);
  // A value planted just before the change to four-point training, where the control keeps it as
  // the training power. The margin for the later rate questions is worked out from that kept word.
  SetWord(kV32RcvPower, 0x12345);
  EXPECT_EQ(RxUntil(Slot::V32AnsRxTrain4PointsTRNState, kQuiet, 100), 16);
  EXPECT_EQ(Word(kV32TrainingPower), 0x12345u);
  EXPECT_EQ(Byte(kV32TimingPhaseTracking), 1);
  EXPECT_EQ(Byte(kV32TimingOffsetTracking), 1) << "the answerer tracks the offset from the four-point training on";
  EXPECT_EQ(RxUntil(Slot::V32AnsRxWaitR2State, kQuiet, 100), 64 - 16);
  EXPECT_EQ(Byte(kV32RxRate), v32::kRate4800);
  EXPECT_EQ(Reports(), (std::vector<Report>{{0x40, 0}, {0x40, 1}, {0x41, 2}}));

  // R2 is taken only once the caller's training has had 4096 symbols.
  constexpr uint32_t kR2 = 0x8990 | 0x1000 | 0x0400 | 0x0200 | 0x0040 | 0x0020;
  // Given 64 blocks into the training and held for 192 more. The count reaches 4096 symbols with
  // block 256 and the block after it takes the word, hence the 1 added below.
  SeeR(kR2);
  EXPECT_EQ(TxUntil(Slot::V32AnsTxStartSecondSState, kQuiet, 1000), 256 - 64 + 1);
  EXPECT_EQ(Word(kV32RxState), 0u);
  EXPECT_EQ(Word(kV32RemoteHighestRate), v32::kRate14400);
  EXPECT_EQ(Reports(), (std::vector<Report>{{0x40, 0x0D}, {0x41, 6}, {0x41, 4}}));

  // The second S, S-bar and training, then R3.
  Block(kQuiet);
  EXPECT_EQ(PatternWord(), 0x1111u);
  EXPECT_EQ(TxUntil(Slot::V32AnsTxSendSecondSbarState, kQuiet, 100), 16);
  EXPECT_EQ(TxUntil(Slot::V32AnsTxSendSecond2PointsTRNState, kQuiet, 100), 1) << "16 symbols of S-bar";
  EXPECT_EQ(TxUntil(Slot::V32AnsTxSendSecond4PointsTRNStatePart1, kQuiet, 100), 16);
  EXPECT_EQ(TxUntil(Slot::V32AnsTxSendSecond4PointsTRNStatePart2, kQuiet, 1000), 216 - 16);
  // Refused before R3 is built at the end of the training. R2 offers 0x1660 of the own 0x7660;
  // without the bit 0x1000 of 14400 that leaves 0x0660.
  gFailing = 1u << v32::kRate14400;
  EXPECT_EQ(RxUntil(Slot::V32AnsRxWaitEState, kQuiet, 1000), 504 - 216);
  EXPECT_EQ(PatternWord(), kR2 & ~0x1000u) << "R3: R2 and the own R, refined";
  EXPECT_EQ(Reports(), (std::vector<Report>{{0x41, 3}}));

  // The caller's E for 12000 bit/s; the answerer sends it back, then B1.
  SeeE(0x8D9F);
  Block(kQuiet);
  EXPECT_TRUE(RxIs(Slot::V32AnsRxEnableUpdateState));
  // 0x8D9F is 0x8990 with 0x0400, the bit of 12000 bit/s, and the low four bits, which the E words
  // here carry and the R words leave clear.
  EXPECT_EQ(Byte(kV32RxRate), v32::kRate12000);
  EXPECT_EQ(Byte(kV32JitterFrozen), 1);
  Block(kQuiet);
  EXPECT_EQ(ShortPatternWord(), 0x8D9Fu) << "E goes out once";
  EXPECT_EQ(Word(kV32RxState), 0u);
  EXPECT_EQ(Byte(kV32EqUpdate), 1);
  EXPECT_EQ(Byte(kV32JitterFrozen), 0);
  EXPECT_EQ(Block(kQuiet), 10u) << "16 symbols of 5 bits";
  EXPECT_EQ(PatternWord(), 0xFFFFu);
  EXPECT_EQ(RxUntil(Slot::V32DataModeRxState, kQuiet, 100), 8) << "128 symbols of B1";
  EXPECT_EQ(Byte(kV32TxDataMode), 1);
  EXPECT_EQ(Byte(kV32RxDataMode), 1);
  // The reports 0x0B and 0x0C give the rate as a single bit numbered as in the capability: 0x200
  // for 12000 here and 0x800 for 16800 in the fall-forward test.
  EXPECT_EQ(Reports(), (std::vector<Report>{{0x41, 6}, {0x40, 0x0E}, {0x0B, 0x200}, {0x0C, 0x200}, {0x0D, 0},
                                            {0x0E, 0}}));
}

TEST_F(V32SequenceTest, TheCallerWalksItsStartUpIntoDataModeWithItsReportsInOrder) {
  Start(kOriginating);
  EXPECT_EQ(PatternWord(), 0u) << "AA";
  Flags lost;
  lost.carrier = false;
  Blocks(5, lost);
  EXPECT_TRUE(RxIs(Slot::V32OrgRxNoCarrierState));
  Blocks(2, Periodic());
  EXPECT_TRUE(RxIs(Slot::V32OrgRxInitState));
  Blocks(3, Periodic());
  EXPECT_TRUE(RxIs(Slot::V32OrgRxWaitPhaseReversalState));
  // AC turns into CA: CC goes out with the delay the reversal's place asks.
  Blocks(4);
  Block(Reversal(20));
  EXPECT_TRUE(RxIs(Slot::V32OrgRxWaitSecondPhaseReversalState));
  EXPECT_EQ(PatternWord(), 0xFFFFu);
  // The product of 20 and 21 is 420; with 128 added and shifted right by 8 that is 2, and 2 times
  // 12 samples are 24, or 8 symbols. The count starts from them, so the round trip below is 8 + 17
  // times 16, or 280 symbols.
  EXPECT_EQ(Word(kV32RxCount), 8u) << "((20 21 + 128) >> 8) 12 samples are 8 symbols";
  // The answerer's second reversal 272 symbols later: D > 264.
  Blocks(16);
  Block(Reversal(40));
  EXPECT_TRUE(RxIs(Slot::V32OrgRxWaitRTDelayState));
  EXPECT_EQ(Word(kV32RoundTrip), 280u);
  EXPECT_EQ(Byte(kV32TxMap), v32::kRateSilence);
  EXPECT_EQ(Byte(kV32NeecActive), 1);
  EXPECT_EQ(Byte(kV32NeecAdapting), 0);
  // The wait covers what the round trip has beyond 264 symbols: 280 - 264 is 16, a single block.
  Block(kQuiet);
  EXPECT_TRUE(RxIs(Slot::V32OrgRxWaitEndACState));
  Flags rise;
  rise.rise = true;
  Block(rise);
  EXPECT_TRUE(RxIs(Slot::V32OrgRxConfirmFirstSState));
  Blocks(3, Periodic());
  EXPECT_TRUE(RxIs(Slot::V32OrgRxWaitFirstSbarState));
  Block(Reversal(3));
  EXPECT_EQ(RxUntil(Slot::V32OrgRxTrainFirst2PointsTRNState, kQuiet, 100), 2);
  EXPECT_EQ(RxUntil(Slot::V32OrgRxTrainFirst4PointsTRNState, kQuiet, 100), 16);
  EXPECT_EQ(RxUntil(Slot::V32OrgRxWaitR1State, kQuiet, 100), 80 - 16);
  EXPECT_EQ(Byte(kV32TimingOffsetTracking), 1);
  EXPECT_EQ(Reports(), (std::vector<Report>{{0x25, 0}, {0x24, 0}, {0x40, 0}, {0x40, 1}, {0x40, 1}, {0x41, 1},
                                            {0x40, 2}, {0x40, 0}, {0x40, 1}, {0x41, 2}}));

  // R1 once the training has had 4096 symbols (1280 went to TRN): the
  // caller's own S and training follow.
  SeeR(kOwnR);
  // 19200 has the bit 0x4000 in a rate word, so that bit is gone from the base kept here and from
  // the caller's R2 later on.
  gFailing = 1u << v32::kRate19200;
  // 1280 symbols, or 80 blocks, had passed when the wait for R1 began. 4112 is 4096 and one block
  // more: the count reaches its mark in block 256 and block 257 takes the word, so 177 blocks are
  // left.
  EXPECT_EQ(TxUntil(Slot::V32OrgTxStartSState, kQuiet, 1000), (4112 - 1280) / 16);
  EXPECT_EQ(Word(kV32RBase), kOwnR & ~0x4000u);
  EXPECT_EQ(Byte(kV32RxRate), v32::kRateSilence);
  EXPECT_EQ(Reports(), (std::vector<Report>{{0x40, 0x0D}, {0x41, 6}, {0x41, 4}}));
  Block(kQuiet);
  EXPECT_EQ(PatternWord(), 0x1111u);
  EXPECT_TRUE(RxIs(Slot::V32RxDetectNearEndPeriodicalState));
  // 280 + 256 are 536 symbols or 33.5 blocks, and a state changes at a block's end at the
  // earliest, so it takes 34.
  EXPECT_EQ(TxUntil(Slot::V32OrgTxSendSbarState, kQuiet, 100), 34) << "D + 256 symbols of S";
  EXPECT_EQ(Byte(kV32NearEndEstimator), 1) << "no reversal of the own echo seen yet";
  EXPECT_EQ(TxUntil(Slot::V32OrgTxSend2PointsTRNState, kQuiet, 100), 1);
  EXPECT_EQ(TxUntil(Slot::V32OrgTxSend4PointsTRNStatePart1, kQuiet, 100), 16);
  EXPECT_EQ(TxUntil(Slot::V32OrgTxSend4PointsTRNStatePart2, kQuiet, 1000), 112);
  EXPECT_EQ(Byte(kV32NearUpdate), 1);
  EXPECT_EQ(TxUntil(Slot::V32OrgTxSend4PointsTRNStatePart3, kQuiet, 1000), 128);
  // R2 is refined with the margin of the training's power.
  SetWord(kV32TrainingPower, 0x400);
  // Taking R1 has asked the fake already. Once the list is empty, its front is the first question
  // asked for R2.
  gMargins.clear();
  EXPECT_EQ(RxUntil(Slot::V32OrgRxWaitSecondRTDelayState, kQuiet, 1000), 248);
  EXPECT_EQ(PatternWord(), kOwnR & ~0x4000u);
  EXPECT_EQ(Byte(kV32NearEndEstimator), 0) << "the detector hears the answerer again, not the own echo";
  // Has to stop the test here, since front() of an empty vector is undefined.
  ASSERT_FALSE(gMargins.empty());
  EXPECT_EQ(gMargins.front(), V32ControlMargin(Word(kV32KeptGainShift), 0x400));
  EXPECT_EQ(Reports(), (std::vector<Report>{{0x41, 7}}));

  // The answerer's second S, S-bar and training, then R3 and E.
  EXPECT_EQ(RxUntil(Slot::V32OrgRxWaitSecondSState, kQuiet, 100), 13) << "D - 64 symbols, the first block counted";
  EXPECT_EQ(Byte(kV32NearUpdate), 0);
  Blocks(3, Periodic());
  Block(Reversal(0));
  EXPECT_TRUE(RxIs(Slot::V32OrgRxWaitTimingState));
  EXPECT_EQ(Byte(kV32RxRate), v32::kRate4800);
  EXPECT_EQ(RxUntil(Slot::V32OrgRxWaitPhaseJitterState, kQuiet, 100), 64);
  EXPECT_EQ(Byte(kV32EqUpdate), 1);
  EXPECT_EQ(RxUntil(Slot::V32OrgRxWaitR3State, kQuiet, 100), 16);
  // Offers 0x0400 and 0x0040, and the higher of the two, 12000, is the rate the caller names in
  // its E.
  constexpr uint32_t kR3 = 0x8990 | 0x0400 | 0x0040;
  SeeR(kR3);
  EXPECT_EQ(TxUntil(Slot::V32OrgTxSendEState, kQuiet, 1000), (4112 - 1280) / 16);
  Block(kQuiet);
  EXPECT_EQ(ShortPatternWord(), 0x8D9Fu) << "E for 12000 goes out once";
  Block(kQuiet);
  EXPECT_TRUE(RxIs(Slot::V32OrgRxWaitEState));
  EXPECT_EQ(Word(kV32TxState), 0u);
  EXPECT_EQ(PatternWord(), 0xFFFFu) << "B1";
  EXPECT_EQ(Block(kQuiet), 10u);
  SeeE(0x8D9F);
  Block(kQuiet);
  EXPECT_TRUE(RxIs(Slot::V32OrgRxEnableUpdateState));
  EXPECT_EQ(RxUntil(Slot::V32DataModeRxState, kQuiet, 100), 9);
  EXPECT_EQ(Reports(), (std::vector<Report>{{0x40, 0}, {0x40, 1}, {0x40, 0x0D}, {0x41, 3}, {0x0C, 0x200},
                                            {0x41, 6}, {0x40, 0x0E}, {0x0B, 0x200}, {0x0D, 0}, {0x0E, 0}}));
}

TEST_F(V32SequenceTest, ARoundTripOfAtMost264SymbolsGoesStraightToTheEndOfAC) {
  struct Case {
    int blocks;  // from the first reversal, which leaves 8 symbols counted
    uint32_t d;
    Slot next;
    int waitBlocks;
  };
  // Each round trip is 8 + 16 times the blocks, so 30 blocks give 488 symbols. The wait is what
  // exceeds 264: 224 symbols or 14 blocks. 264 itself needs no wait, which fixes the limit as
  // inclusive.
  const Case cases[] = {
      {16, 264, Slot::V32OrgRxWaitEndACState, 0},
      {17, 280, Slot::V32OrgRxWaitRTDelayState, 1},
      {30, 488, Slot::V32OrgRxWaitRTDelayState, 14},
      {4, 72, Slot::V32OrgRxWaitEndACState, 0},
  };
  for (const Case& c : cases) {
    Start(kOriginating);
    Blocks(3, Periodic());
    Block(Reversal(20));
    Blocks(c.blocks - 1);
    Block(Reversal(40));
    EXPECT_EQ(Word(kV32RoundTrip), c.d);
    EXPECT_TRUE(RxIs(c.next)) << c.d;
    if (c.waitBlocks > 0) {
      EXPECT_EQ(RxUntil(Slot::V32OrgRxWaitEndACState, kQuiet, 100), c.waitBlocks) << c.d;
    }
  }
  // A reversal within 64 symbols of the first is not the second one.
  Start(kOriginating);
  Blocks(3, Periodic());
  Block(Reversal(20));
  // Two blocks bring the count to 8 + 32, or 40 symbols, so both reversals come too early. The
  // case of 4 blocks above, at 72 symbols, is accepted.
  Blocks(2, Reversal(40));
  EXPECT_TRUE(RxIs(Slot::V32OrgRxWaitSecondPhaseReversalState));
}

TEST_F(V32SequenceTest, EveryWaitEndsInItsTimeOut) {
  struct Case {
    uint32_t role;
    Slot state;
    bool carrier;
    int blocks;  // the wait's length in blocks
    std::vector<StatusRecord> reports;
    Slot rxAfter;  // Idle: no receive state
  };
  // At 2400 symbols a second there are 150 blocks a second: 1500 blocks are ten seconds, 1200
  // eight, 600 four and 150 one. The 16 blocks for S-bar are 256 symbols.
  const Case cases[] = {
      {kAnswering, Slot::V32AnsRxWaitPeriodicalState, true, 1500, {{0x22, 0, 0}}, Slot::Idle},
      {kAnswering, Slot::V32AnsRxNoCarrierState, false, 1500, {{0x22, 0, 0}}, Slot::Idle},
      {kAnswering, Slot::V32AnsRxWaitPhaseReversalState, true, 600, {{0x20, 1, 0}}, Slot::Idle},
      {kAnswering, Slot::V32AnsRxWaitSbarState, true, 600, {{0x20, 3, 0}}, Slot::Idle},
      {kAnswering, Slot::V32AnsRxWaitR2State, true, 1200, {{0x20, 1, 0}}, Slot::Idle},
      {kOriginating, Slot::V32OrgRxInitState, true, 1500, {{0x22, 0, 0}}, Slot::Idle},
      {kOriginating, Slot::V32OrgRxWaitPhaseReversalState, true, 600, {{0x22, 0, 0}}, Slot::Idle},
      {kOriginating, Slot::V32OrgRxConfirmFirstSState, true, 600, {{0x20, 2, 0}}, Slot::V32OrgRxInitState},
      {kOriginating, Slot::V32OrgRxWaitSecondSbarState, true, 16, {{0x20, 3, 0}}, Slot::V32OrgRxInitState},
      {kOriginating, Slot::V32OrgRxWaitR3State, true, 1200, {{0x20, 1, 0}}, Slot::V32OrgRxInitState},
      {kOriginating, Slot::V32DataModeRxNoCarrierState, false, 150, {{0x22, 0, 0}}, Slot::Idle},
  };
  for (const Case& c : cases) {
    Start(c.role);
    // Puts the pump straight into the state with a count of 0 and no transmit state, so each wait
    // is timed alone, without the start-up that leads to it.
    SetWord(kV32RxState, SlotWord(c.state));
    SetWord(kV32RxCount, 0);
    SetWord(kV32TxState, 0);
    Flags f;
    f.carrier = c.carrier;
    // One block short of the limit, and nothing may have been reported yet; together with the next
    // block this pins the length exactly.
    Blocks(c.blocks - 1, f);
    EXPECT_TRUE(client.TakeOwnStatuses().empty()) << uint32_t(c.state);
    Block(f);
    EXPECT_EQ(client.TakeOwnStatuses(), c.reports) << uint32_t(c.state);
    uint32_t expected = c.rxAfter == Slot::Idle ? 0 : SlotWord(c.rxAfter);
    if (c.role == kAnswering && c.reports[0].code == 0x20) expected = 0;
    EXPECT_EQ(Word(kV32RxState), expected) << uint32_t(c.state);
    // The code tells the two outcomes apart. After 0x20 the start-up begins again, the answerer
    // with its transmit state and the caller with its receive state, as each role's first move
    // asks. After 0x22 the call is cleared down.
    if (c.reports[0].code == 0x20) {
      EXPECT_EQ(Word(kV32TxState), c.role == kAnswering ? SlotWord(Slot::V32AnsTxInitState) : 0) << "restarted";
    } else {
      EXPECT_EQ(Word(kV32TxState), SlotWord(Slot::TxClearDownState)) << uint32_t(c.state);
    }
  }
}

TEST_F(V32SequenceTest, ACapabilityWithoutTrellisCodingOffersNoCodedRateAndNoFallForward) {
  struct Case {
    uint32_t features, rates, ownR;
    uint8_t fallForward;
  };
  // Without trellis coding 0x0060 is all that stays of the rates, and the 0x0100 of the fixed part
  // goes too. With the rates cut to 0x0140 that bit stays, but there is nothing higher to move to,
  // so fall forward is off although it was asked for.
  const Case cases[] = {
      {kAllFeatures, kEveryRate, kOwnR, 1},
      {0x30, kEveryRate, 0x8890 | 0x0060, 0},  // no trellis coding
      {kAllFeatures, 0x0140, 0x8990 | 0x0060, 0},  // no rate to fall forward to
      {0x50, kEveryRate, kOwnR, 0},  // fall forward not asked for
  };
  for (const Case& c : cases) {
    Start(kAnswering, c.features, c.rates);
    EXPECT_EQ(Word(kV32OwnR), c.ownR) << std::hex << c.features << " " << c.rates;
    EXPECT_EQ(Byte(kV32FallForwardAllowed), c.fallForward) << std::hex << c.features << " " << c.rates;
  }
}

TEST_F(V32SequenceTest, ARateWordOfferingNoRateClearsDownAndTheLineFallsSilent) {
  Start(kAnswering);
  SetWord(kV32RxState, SlotWord(Slot::V32AnsRxWaitR2State));
  // Meets the 4096 symbols of training that the wait demands, so the very next block takes the
  // word.
  SetWord(kV32RxCount, 4096);
  SetWord(kV32TxState, 0);
  // 0x0010 is already part of 0x8990, so the word is 0x8990 and that is what the report gives.
  SeeR(0x8990 | 0x0010);  // none of 0x7660
  Block(kQuiet);
  EXPECT_EQ(client.TakeOwnStatuses(), (std::vector<StatusRecord>{{0x40, 0x0D, 0x8990}, {0x23, 0, 0}}));
  EXPECT_EQ(Word(kV32RxState), 0u);
  EXPECT_TRUE(TxIs(Slot::TxClearDownState));
  EXPECT_EQ(TxUntilNone(100), 16) << "256 symbols after the clear-down the transmitter stops";
  EXPECT_EQ(Byte(kV32TxMap), v32::kRateSilence);
  EXPECT_EQ(Byte(kV32RxRate), v32::kRateSilence);
  // Silence still fills the block: 16 symbols of 2 bits are 4 bytes.
  EXPECT_EQ(Block(kQuiet), 4u);

  // The caller's R3 or the E it defines without a rate: E goes back once.
  struct Case {
    uint32_t r3;
    int32_t code;
  };
  for (const Case& c : {Case{0x8990, 0x23}, Case{0x8990 | 0x0800, 0x23}}) {
    Start(kOriginating);
    SetWord(kV32RxState, SlotWord(Slot::V32OrgRxWaitR3State));
    SetWord(kV32RxCount, 4096);
    SeeR(c.r3);
    Block(kQuiet);
    EXPECT_EQ(client.TakeOwnStatuses(), (std::vector<StatusRecord>{{0x40, 0x0D, c.r3}, {c.code, 0, 0}}));
    // An E with no rate in it: the low four bits are set, and the bits 0x7660 as well as 0x0100
    // and 0x0010 are clear.
    EXPECT_EQ(ShortPatternWord(), 0x888Fu);
  }
}

TEST_F(V32SequenceTest, DataModeReportsCarrierLossAndTheSignalToNoiseEveryThirtySeconds) {
  InData(kAnswering);
  Flags lost;
  lost.carrier = false;
  Block(lost);
  EXPECT_TRUE(RxIs(Slot::V32DataModeRxNoCarrierState));
  // With the block before, 149 without carrier, or 2384 symbols. One more would reach the 2400 at
  // which the call is cleared down.
  Blocks(148, lost);
  Block(kQuiet);
  EXPECT_TRUE(RxIs(Slot::V32DataModeRxState)) << "the carrier came back before 2400 symbols";
  EXPECT_EQ(Reports(), (std::vector<Report>{{0x25, 0}, {0x24, 0}}));
  InData(kAnswering);
  // 4500 blocks at 150 a second are the thirty seconds, so the report is due in the block after
  // these.
  Blocks(4499);
  EXPECT_TRUE(Reports().empty());
  Blocks(1);
  EXPECT_EQ(Reports(), (std::vector<Report>{{0x41, 6}}));
}

TEST_F(V32SequenceTest, EachRefinementTickDropsARateOnlyOnceTwoTicksRefinedItAway) {
  InData(kOriginating);
  struct Tick {
    uint32_t failing, renegotiation;
  };
  // Each expected word is the union of the last two refinements. Refusing 19200 once changes
  // nothing, as the tick before still had it; the second time 0x4000 goes, and one good tick
  // brings it back. Refusing 4800 leaves no rate at all, 0x8880, which again shows from the second
  // tick on.
  const Tick ticks[] = {
      {1u << v32::kRate19200, kOwnR},
      {1u << v32::kRate19200, kOwnR & ~0x4000u},
      {0, kOwnR},
      {1u << v32::kRate4800, kOwnR | 0x8880},
      {1u << v32::kRate4800, 0x8880},
  };
  for (const Tick& t : ticks) {
    gFailing = t.failing;
    SetWord(kV32FallBackHoldOff, 100000);  // no fall back in between
    // One refinement tick, 32 blocks or 512 symbols.
    Blocks(32);
    EXPECT_EQ(Word(kV32RenegotiationR), t.renegotiation) << std::hex << t.failing;
  }
}

TEST_F(V32SequenceTest, FallBackWaitsForItsHoldOffAndRetrainsWhenTheRequestsPersist) {
  InData(kAnswering);
  Flags request;
  request.fallBack = true;
  EXPECT_EQ(RxUntil(Slot::V32DataModeRxFallBackState, request, 3000), 2251) << "2250 blocks of hold-off";
  Block(kQuiet);
  EXPECT_TRUE(RxIs(Slot::V32DataModeRxState)) << "the requests stopped";
  // The hold-off has run out and leaving the state did not renew it, so one request is enough to
  // come back.
  Block(request);
  EXPECT_TRUE(RxIs(Slot::V32DataModeRxFallBackState));
  // The requests must go on for 128 blocks after the one that entered the state; these are all but
  // the last.
  Blocks(127, request);
  EXPECT_TRUE(Reports().empty());
  Block(request);
  EXPECT_EQ(Reports(), (std::vector<Report>{{0x26, 0}}));
  EXPECT_TRUE(TxIs(Slot::V32AnsTxInitState)) << "the whole start-up again";
  EXPECT_EQ(PatternWord(), 0x3333u);
  // Without fall back allowed the requests change nothing.
  Start(kAnswering, 0x60);
  InData(kAnswering);
  // InData has started the pump anew with all features, so the permission is taken away here,
  // after it.
  SetByte(kV32FallBackAllowed, 0);
  Blocks(2400, request);
  EXPECT_TRUE(RxIs(Slot::V32DataModeRxState));
}

TEST_F(V32SequenceTest, FallForwardRenegotiatesAHigherRate) {
  InData(kOriginating);
  // Leaves room above: the remote modem's highest rate is still 14400.
  SetWord(kV32CurrentRxRate, v32::kRate12000);
  Flags request;
  request.fallForward = true;
  EXPECT_EQ(RxUntil(Slot::V32DataModeRxFallForwardState, request, 3000), 2251);
  Blocks(127, request);
  EXPECT_TRUE(Reports().empty());
  Block(request);
  EXPECT_EQ(Reports(), (std::vector<Report>{{0x28, 0}}));
  EXPECT_TRUE(RxIs(Slot::V32DataModeRxWaitRemotePreambleState));
  EXPECT_EQ(Word(kV32RenegotiationR), kOwnR);
  // The preamble: AA for 48 symbols with CC once behind it, then R.
  EXPECT_EQ(Block(kQuiet), 4u);
  EXPECT_EQ(Byte(kV32TxDataMode), 0);
  EXPECT_EQ(PatternWord(), 0u);
  EXPECT_EQ(TxUntil(Slot::V32DataModeTxStartRState, kQuiet, 10), 3);
  EXPECT_EQ(ShortPatternWord(), 0xFFFFu);
  Block(kQuiet);
  EXPECT_TRUE(TxIs(Slot::V32DataModeTxSendRState));
  EXPECT_EQ(PatternWord(), kOwnR);
  // The answerer's preamble and its R; then both send E and B1.
  Block(Periodic());
  // One periodic block is enough here, since this modem began the exchange and waits for the
  // preamble. In data mode, where it comes unasked, two in a row are needed.
  EXPECT_TRUE(RxIs(Slot::V32DataModeRxWaitRState));
  EXPECT_EQ(Byte(kV32RxRate), v32::kRate4800);
  EXPECT_EQ(Byte(kV32RxDataMode), 0);
  // The highest rate common to both words is 0x2000, 16800 bit/s; with 0x8990 and the low four
  // bits that makes the E 0xA99F.
  constexpr uint32_t kRemote = 0x8990 | 0x2000 | 0x1000 | 0x0400;
  SeeR(kRemote);
  Block(kQuiet);
  EXPECT_TRUE(RxIs(Slot::V32DataModeRxWaitEState));
  EXPECT_TRUE(TxIs(Slot::V32DataModeTxSendRState)) << "R goes out for 64 symbols at least";
  // R has gone out for two blocks by now, and these two complete its 64 symbols although the
  // remote R came earlier.
  EXPECT_EQ(TxUntil(Slot::V32DataModeTxStartB1State, kQuiet, 10), 2);
  EXPECT_EQ(ShortPatternWord(), 0xA99Fu) << "E for 16800";
  SeeE(0xA99F);
  Block(kQuiet);
  EXPECT_EQ(Byte(kV32BitsPerSymbol), 7);
  EXPECT_EQ(Byte(kV32RxRate), v32::kRate16800);
  EXPECT_EQ(TxUntilNone(10), 2) << "24 symbols of B1";
  EXPECT_EQ(Byte(kV32TxDataMode), 1);
  // 9000 blocks are a minute, against the 15 seconds of the 2250 waited for above, so a new rate
  // is kept for a while before the next change.
  EXPECT_EQ(Word(kV32FallForwardHoldOff), 9000u) << "the rate changed";
  Block(kQuiet);
  EXPECT_TRUE(RxIs(Slot::V32DataModeRxState)) << "24 symbols of the answerer's B1";
  EXPECT_EQ(Byte(kV32RxDataMode), 1);
  EXPECT_EQ(Reports(), (std::vector<Report>{{0x40, 0x0D}, {0x0C, 0x800}, {0x40, 0x0E}, {0x0B, 0x800}, {0x0E, 0},
                                            {0x0D, 0}}));
  // No fall forward from the highest rate either modem offers.
  InData(kOriginating);
  SetWord(kV32RemoteHighestRate, v32::kRate12000);
  SetWord(kV32CurrentRxRate, v32::kRate12000);
  Blocks(2400, request);
  EXPECT_TRUE(RxIs(Slot::V32DataModeRxState));
}

TEST_F(V32SequenceTest, TheRemoteModemsPreambleInDataModeIsAnsweredOrRetrainedFrom) {
  // A single periodic block is no preamble.
  InData(kAnswering);
  Block(Periodic());
  EXPECT_TRUE(RxIs(Slot::V32DataModeRxCheckRemotePreambleState));
  Block(kQuiet);
  EXPECT_TRUE(RxIs(Slot::V32DataModeRxState));
  EXPECT_EQ(Byte(kV32RxDataMode), 1);
  // A preamble without R within 160 symbols: a retrain.
  InData(kAnswering);
  Blocks(2, Periodic());
  EXPECT_TRUE(RxIs(Slot::V32DataModeRxCheckRState));
  EXPECT_EQ(Byte(kV32RxDataMode), 0);
  // With the block after them these make 10 blocks or 160 symbols, the whole time allowed for R.
  Blocks(9);
  EXPECT_TRUE(Reports().empty());
  Block(kQuiet);
  // A retrain that follows the remote modem's preamble is reported as 0x27, one from this modem's
  // own fall-back requests as 0x26.
  EXPECT_EQ(Reports(), (std::vector<Report>{{0x27, 0}}));
  EXPECT_TRUE(TxIs(Slot::V32AnsTxInitState));
  // An R without a rate clears down.
  InData(kAnswering);
  Blocks(2, Periodic());
  SeeR(0x8990);
  Block(kQuiet);
  // The rate word itself is not reported here, unlike in the start-up, where {0x40, 0x0D} comes
  // before the 0x23.
  EXPECT_EQ(Reports(), (std::vector<Report>{{0x23, 0}}));
  // An R with a rate is answered: AC, CA once, then R, E and B1.
  InData(kAnswering);
  Blocks(2, Periodic());
  SeeR(0x8990 | 0x0400 | 0x0040);
  Block(kQuiet);
  // 0x29 marks a renegotiation the remote modem began; one begun here is 0x28.
  EXPECT_EQ(Reports(), (std::vector<Report>{{0x29, 0}, {0x40, 0x0D}}));
  EXPECT_TRUE(TxIs(Slot::V32DataModeTxStartPreambleState));
  Block(kQuiet);
  EXPECT_EQ(PatternWord(), 0x3333u);
  EXPECT_EQ(TxUntil(Slot::V32DataModeTxStartRState, kQuiet, 10), 3);
  EXPECT_EQ(ShortPatternWord(), 0xCCCCu);
  // One block to start R and four for its 64 symbols, since the remote R is already in hand and
  // nothing else holds the transmitter back.
  EXPECT_EQ(TxUntil(Slot::V32DataModeTxStartB1State, kQuiet, 10), 5);
  EXPECT_EQ(ShortPatternWord(), 0x8D9Fu) << "E for 12000";
  SeeE(0x8D9F);
  EXPECT_EQ(TxUntilNone(10), 3);
  EXPECT_EQ(Word(kV32FallBackHoldOff), 9000u);
  EXPECT_EQ(Word(kV32FallForwardHoldOff), 9000u);
  Block(kQuiet);
  EXPECT_TRUE(RxIs(Slot::V32DataModeRxState));
  EXPECT_EQ(Reports(), (std::vector<Report>{{0x0C, 0x200}, {0x40, 0x0E}, {0x0B, 0x200}, {0x0E, 0}, {0x0D, 0}}));
}

}  // namespace
