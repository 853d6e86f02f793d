// Two V.29 fax modems through the line harness, one way (A sends, B
// receives): the receiver's reports at the three rates, a training check
// of zeros without a bit error at any delay and with noise at 30 dB and
// offsets, and a dropout in data mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "softmodem/LineHarness/FaxLineHarness.h"
#include "softmodem/src/Main/SoftModem.h"

namespace {

constexpr uint32_t kV29 = 0x2000;
constexpr uint32_t kBlocksPerSecond = 150;

std::string Show(const std::vector<StatusRecord>& statuses) {
  std::string s;
  for (const StatusRecord& r : statuses) s += "{" + std::to_string(r.code) + "," + std::to_string(r.first) + "} ";
  return s;
}

TEST(V29BackToBackTest, TheReceiverTrainsAndReportsDataModeAtEachRate) {
  struct Case {
    uint32_t rates, rate;
  };
  for (Case c : {Case{0x100, 0x100}, Case{0x80, 0x80}, Case{0x40, 0x40}}) {
    for (uint32_t features : {0u, 0x100u}) {
      FaxLineHarness line(FaxLine(0, INFINITY), FaxData::kPrbs);
      line.Start(kV29, c.rates, features);
      std::vector<StatusRecord> b = line.B().TakeOwnStatuses();
      std::string what = "rate " + std::to_string(c.rate) + " features " + std::to_string(features);
      ASSERT_TRUE(line.RunToData(2, &b)) << what << ": " << Show(b);
      EXPECT_EQ(b, (std::vector<StatusRecord>{{2, kV29, 0}, {11, c.rate, 0}, {64, 0, 0}, {64, 1, 0}, {13, 0, 0}}))
          << what << ": " << Show(b);
      EXPECT_TRUE(line.Checker().Synchronised()) << what;
      EXPECT_GT(line.Checker().Bits(), 8000u) << what;
      EXPECT_EQ(line.Checker().Errors(), 0u) << what;
    }
  }
}

TEST(V29BackToBackTest, ATrainingCheckArrivesWithoutABitErrorAtAnyDelayAndAt30dB) {
  struct Case {
    uint32_t rate, delay;
    double snr, carrier, ppm;
  };
  for (Case c : {Case{0x100, 1, INFINITY, 0, 0}, Case{0x100, 2, INFINITY, 0, 0}, Case{0x100, 333, INFINITY, 0, 0},
                 Case{0x100, 1234, INFINITY, 0, 0}, Case{0x80, 5, INFINITY, 0, 0}, Case{0x40, 7, INFINITY, 0, 0},
                 Case{0x100, 17, 30, 7, 100}, Case{0x100, 17, 30, -7, -100}, Case{0x80, 17, 30, 7, -100},
                 Case{0x40, 17, 30, -7, 100}}) {
    std::string what = "rate " + std::to_string(c.rate) + " delay " + std::to_string(c.delay) + " snr " +
                       std::to_string(c.snr) + " offset " + std::to_string(c.carrier);
    FaxLineHarness line(FaxLine(c.delay, c.snr, c.carrier, c.ppm, c.delay + 1), FaxData::kZeros);
    line.Start(kV29, c.rate);
    ASSERT_TRUE(line.RunToData(1.6)) << what;
    uint64_t expected = c.rate == 0x100 ? 14400 : c.rate == 0x80 ? 10800 : 7200;
    EXPECT_GE(line.Zeros().bits, expected) << what;
    EXPECT_EQ(line.Zeros().ones, 0u) << what;
  }
}

// A cut in data mode reports the carrier lost once it is seen and, after 120
// symbols without it, clears down.
TEST(V29BackToBackTest, ALongDropoutInDataModeReportsCarrierLostAndClearsDown) {
  for (uint32_t rate : {0x100u, 0x40u}) {
    FaxLineHarness line(FaxLine(0, INFINITY), FaxData::kPrbs);
    line.Start(kV29, rate);
    ASSERT_TRUE(line.RunToData(1));
    line.B().TakeOwnStatuses();
    line.Line().SetCut(true);
    // Status 37 comes as soon as the error level (an average over 32
    // sub-blocks) passes its limit, seven blocks in; status 34 120 symbols
    // after it.
    line.Run(10);
    EXPECT_EQ(line.B().TakeOwnStatuses(), (std::vector<StatusRecord>{{37, 0, 0}})) << rate;
    line.Run(40);
    line.Line().SetCut(false);
    line.Run(kBlocksPerSecond);
    EXPECT_EQ(line.B().TakeOwnStatuses(), (std::vector<StatusRecord>{{34, 0, 0}})) << rate;
    uint64_t received = line.BytesReceived();
    line.Run(kBlocksPerSecond);
    EXPECT_EQ(line.BytesReceived(), received) << rate;
  }
}

}  // namespace
