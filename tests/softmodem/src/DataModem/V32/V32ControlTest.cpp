// The V.32 rate words: the own word built from the capabilities, the rate a
// word offers and its E word, the refinement by the demodulator's verdicts
// and the margin of the calling modem's second word, together with the
// demodulator's thresholds and the pump's reports of rates and statuses.
#include "softmodem/src/DataModem/V32/V32Control.h"

#include <gtest/gtest.h>

#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/DataModem/V32/V32DataPump.h"
#include "softmodem/src/DataModem/V32/V32Demodulator.h"
#include "softmodem/src/DataModem/V32/V32Rates.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;

namespace {

// The rates the fake demodulator refuses, one bit per rate code.
uint32_t gFailing = 0;
std::vector<uint32_t> gMargins;
uint32_t FakeRateSupported(uint32_t rate, uint32_t margin) {
  gMargins.push_back(margin);
  return (gFailing >> rate) & 1 ? 0 : 1;
}

class V32ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFailing = 0;
    gMargins.clear();
  }
  void FakeDemodulator() { SetSlotWord(Slot::V32DemodulatorRateSupported, ClientRoutineWord(&FakeRateSupported)); }
  CurrentBlockScope scope_;
};

TEST_F(V32ControlTest, TheOfferedRateAndItsEWordFollowTheOrderOfTheBits) {
  struct Case {
    uint32_t word, rate, e;
  };
  const Case cases[] = {
      {0x8990 | 0x0040, v32::kRate9600, 0x89DF},        // 9600 with trellis coding
      {0x8890 | 0x0040, v32::kRate9600Uncoded, 0x88CF},  // 9600 without
      {0x8890 | 0x1000 | 0x0400, v32::kRate14400, 0x999F},
      {0x8990 | 0x4000 | 0x0020, v32::kRate19200, 0xC99F},
      {0x8990 | 0x2000, v32::kRate16800, 0xA99F},
      {0x8990 | 0x0400 | 0x0040, v32::kRate12000, 0x8D9F},
      {0x8990 | 0x0200 | 0x0020, v32::kRate7200, 0x8B9F},
      {0x8890 | 0x0020, v32::kRate4800, 0x88AF},
      {0x8990, 0, 0x888F},                  // none of 0x7660
      {0xFFFF & ~0x7660u, 0, 0x888F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(V32ControlDetermineRate(c.word), c.rate) << std::hex << c.word;
    EXPECT_EQ(V32ControlDefineE(c.word), c.e) << std::hex << c.word;
  }
  // Each E word offers the rate it confirms.
  for (const Case& c : cases) EXPECT_EQ(V32ControlDetermineRate(V32ControlDefineE(c.word)), c.rate) << std::hex << c.word;
}

TEST_F(V32ControlTest, TheOwnWordOffersTheCapabilitiesRates) {
  struct Case {
    uint32_t dataRates, trellis, r;
  };
  const Case cases[] = {
      {0x1FC0, 1, 0x8990 | 0x7660},  // every rate
      {0x0040, 1, 0x89B0},
      {0x0100, 1, 0x89D0},
      {0x0480, 1, 0x9B90},
      {0x1FC0, 0, 0x88F0},  // without trellis coding only 4800 and 9600 uncoded
      {0x0E80, 0, 0x8890},
      {0, 1, 0x8990},
  };
  for (const Case& c : cases) EXPECT_EQ(V32ControlOwnR(c.dataRates, c.trellis), c.r) << std::hex << c.dataRates;
  // Without trellis coding no capability brings the trellis bit or a coded rate.
  for (uint32_t rates = 0; rates < 0x2000; rates += 0x40) {
    uint32_t r = V32ControlOwnR(rates, 0);
    EXPECT_EQ(r & (0x0100 | 0x0200 | 0x0400 | 0x1000 | 0x2000 | 0x4000), 0u) << std::hex << rates;
  }
}

TEST_F(V32ControlTest, RefiningClearsTheRatesTheDemodulatorRefuses) {
  FakeDemodulator();
  constexpr uint32_t kAllCoded = 0x8990 | 0x7660;
  constexpr uint32_t kUncoded = 0x8890 | 0x0060;
  struct Case {
    uint32_t r, failing, refined;
  };
  const Case cases[] = {
      {kAllCoded, 0, kAllCoded},
      {kAllCoded, 1u << v32::kRate4800, 0x8880},
      {kUncoded, 1u << v32::kRate4800, 0x8880},
      {kAllCoded, 1u << v32::kRate19200, kAllCoded & ~0x4000u},
      {kAllCoded, 1u << v32::kRate16800, kAllCoded & ~0x2000u},
      {kAllCoded, 1u << v32::kRate14400, kAllCoded & ~0x1000u},
      {kAllCoded, 1u << v32::kRate12000, kAllCoded & ~0x0400u},
      {kAllCoded, 1u << v32::kRate9600, kAllCoded & ~0x0040u},
      {kAllCoded, 1u << v32::kRate7200, kAllCoded & ~0x0200u},
      {kAllCoded, (1u << v32::kRate19200) | (1u << v32::kRate16800) | (1u << v32::kRate14400), 0x8990 | 0x0660},
      // The uncoded 9600 verdict does not touch a coded word.
      {kAllCoded, 1u << v32::kRate9600Uncoded, kAllCoded},
      {kUncoded, 1u << v32::kRate9600Uncoded, 0x8890 | 0x0020},
      // Without the trellis bit the coded rates go whatever the verdicts.
      {0x8890 | 0x7660, 0, 0x8890 | 0x0060},
  };
  for (const Case& c : cases) {
    gFailing = c.failing;
    EXPECT_EQ(V32ControlRefineR(c.r, 0x123), c.refined) << std::hex << c.r << " " << c.failing;
  }
  for (uint32_t m : gMargins) EXPECT_EQ(m, 0x123u);
}

TEST_F(V32ControlTest, TheMarginOfASilentTrainingIsTheLowest) {
  struct Case {
    uint32_t shift, power, margin;
  };
  const Case cases[] = {
      {0, 0x100000, 0x100},  // m2 = 0: full margin
      {0, 0x100, 0xE0},      // m2 limited to 0x100
      {0, 0x400, 0xF0},      // m2 = 0x80
      {0, 0x800, 0xF8},      // m2 = 0x40
      {1, 0x100000, 0x400},
      {3, 0x100000, 0x4000},
      {4, 0x100000, 0x7FFF},
      {40, 0x100000, 0x7FFF},
      {0, 0, 0xE0},  // no power: the largest m2, never a division by zero
      {4, 0, (0x700 * 0x7FFF) >> 11},
  };
  for (const Case& c : cases) EXPECT_EQ(V32ControlMargin(c.shift, c.power), c.margin) << c.shift << " " << c.power;
  // No margin for any power lies below the one of no power.
  for (uint32_t p = 1; p < 0x100000; p = p * 3 + 1) EXPECT_GE(V32ControlMargin(0, p), V32ControlMargin(0, 0)) << p;
}

TEST_F(V32ControlTest, TheDemodulatorsThresholdsAndVerdictsFollowTheAdjustment) {
  struct Case {
    uint32_t adjust, rate, fallBack, fallForward, mse;
  };
  const Case cases[] = {
      {0x100, 9, 123, 28, 0x00520000}, {0x80, 9, 61, 14, 0x00520000}, {0x100, 4, 1957, 495, 0x05190000},
      {0x100, 11, 28, 14, 0x00130000}, {0x100, 3, 0xFFFF, 0, 0},        {0x100, 12, 0xFFFF, 0, 0},
  };
  for (const Case& c : cases) {
    SetWord(kV32DemodThresholdAdjust, c.adjust);
    V32DemodulatorSetRate(c.rate);
    EXPECT_EQ(Half(kV32DemodFallBackThreshold), c.fallBack) << c.rate;
    EXPECT_EQ(Half(kV32DemodFallForwardThreshold), c.fallForward) << c.rate;
    EXPECT_EQ(Word(kV32DemodMse), c.mse) << c.rate;
  }
  SetWord(kV32DemodThresholdAdjust, 0x100);
  // 14400 allows an error power below (0x100·82 >> 8)·margin after >> 8.
  SetWord(kV32DemodMse, (82u * 0x100 - 1) << 8);
  EXPECT_EQ(V32DemodulatorRateSupported(9, 0x100), 1u);
  SetWord(kV32DemodMse, (82u * 0x100) << 8);
  EXPECT_EQ(V32DemodulatorRateSupported(9, 0x100), 0u);
  EXPECT_EQ(V32DemodulatorRateSupported(9, 0x200), 1u);
  // A large adjustment and margin never wrap to a small limit.
  SetWord(kV32DemodThresholdAdjust, 0xFFFF);
  SetWord(kV32DemodMse, 0xFFFFFF00);
  EXPECT_EQ(V32DemodulatorRateSupported(4, 0x7FFF), 1u);
  SetWord(kV32DemodMse, 0);
  for (uint32_t rate : {0u, 1u, 2u, 3u, 12u, 0xFFu}) EXPECT_EQ(V32DemodulatorRateSupported(rate, 0x7FFF), 0u) << rate;
}

TEST_F(V32ControlTest, TheReportsCarryTheDataRateBits) {
  const uint32_t bits[] = {0, 0, 0, 0, 0x40, 0x100, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0, 0};
  for (uint32_t rate = 0; rate < 14; ++rate) EXPECT_EQ(V32DataPumpConvertRate(rate), bits[rate]) << rate;
  EXPECT_EQ(V32DataPumpConvertRate(0xFFFFFFFF), 0u);

  RecordingClient client;
  client.TakeStatuses();
  SetWord(kV32StatusHandler, RecordingClient::StatusHandlerWord());
  V32DataPumpReportRxRate(v32::kRate14400);
  V32DataPumpReportTxRate(v32::kRate7200);
  V32DataPumpReportStatus(0x24);
  V32DataPumpReportError(3);
  V32DataPumpReportTrainingProgress(1);
  V32DataPumpReportRateSignal(0x0D, 0x8990);
  V32DataPumpReportConnectionInfo(7, 0x1234);
  const std::vector<StatusRecord> expected = {{0x0B, 0x400, 0}, {0x0C, 0x80, 0}, {0x24, 0, 0}, {0x20, 3, 0},
                                              {0x40, 1, 0},     {0x40, 0x0D, 0x8990}, {0x41, 7, 0x1234}};
  EXPECT_EQ(client.TakeStatuses(), expected);
}

}  // namespace
