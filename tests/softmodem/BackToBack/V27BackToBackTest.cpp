// Two V.27ter fax modems through the line harness, one way (A sends, B
// receives): the receiver's reports at both rates, a training check of
// zeros and pseudo-random data without a bit error at any delay, and with
// noise at 30 dB.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "softmodem/LineHarness/FaxLineHarness.h"
#include "softmodem/src/Main/SoftModem.h"

namespace {

constexpr uint32_t kV27ter = 0x1000;
constexpr uint32_t kBlocksPerSecond = 150;

std::string Show(const std::vector<StatusRecord>& statuses) {
  std::string s;
  for (const StatusRecord& r : statuses) s += "{" + std::to_string(r.code) + "," + std::to_string(r.first) + "} ";
  return s;
}

TEST(V27BackToBackTest, TheReceiverTrainsAndReportsDataModeAtBothRates) {
  for (uint32_t rate : {0x40u, 0x20u}) {
    for (uint32_t features : {0u, 0x100u}) {
      FaxLineHarness line(FaxLine(0, INFINITY), FaxData::kPrbs);
      line.Start(kV27ter, rate, features);
      std::vector<StatusRecord> a = line.A().TakeOwnStatuses();
      std::vector<StatusRecord> b = line.B().TakeOwnStatuses();
      line.Run(3 * kBlocksPerSecond);
      std::vector<StatusRecord> more = line.B().TakeOwnStatuses();
      b.insert(b.end(), more.begin(), more.end());
      std::string what = "rate " + std::to_string(rate) + " features " + std::to_string(features);
      EXPECT_EQ(b, (std::vector<StatusRecord>{{2, kV27ter, 0}, {11, rate, 0}, {64, 0, 0}, {64, 1, 0}, {13, 0, 0}}))
          << what << ": " << Show(b);
      EXPECT_TRUE(line.Checker().Synchronised()) << what;
      EXPECT_GT(line.Checker().Bits(), 2000u) << what;
      EXPECT_EQ(line.Checker().Errors(), 0u) << what;
    }
  }
}

TEST(V27BackToBackTest, ATrainingCheckArrivesWithoutABitErrorAtAnyDelayAndAt30dB) {
  struct Case {
    uint32_t rate, delay;
    double snr, carrier, ppm;
  };
  for (Case c : {Case{0x40, 0, INFINITY, 0, 0}, Case{0x40, 1, INFINITY, 0, 0}, Case{0x40, 5, INFINITY, 0, 0},
                 Case{0x40, 333, INFINITY, 0, 0}, Case{0x40, 1234, INFINITY, 0, 0}, Case{0x20, 0, INFINITY, 0, 0},
                 Case{0x20, 3, INFINITY, 0, 0}, Case{0x20, 1234, INFINITY, 0, 0}, Case{0x40, 17, 30, 7, 100},
                 Case{0x40, 17, 30, -7, -100}, Case{0x20, 17, 30, 7, -100}, Case{0x20, 17, 30, -7, 100}}) {
    std::string what = "rate " + std::to_string(c.rate) + " delay " + std::to_string(c.delay) + " snr " +
                       std::to_string(c.snr) + " offset " + std::to_string(c.carrier);
    FaxLineHarness line(FaxLine(c.delay, c.snr, c.carrier, c.ppm, c.delay + 1), FaxData::kZeros);
    line.Start(kV27ter, c.rate);
    ASSERT_TRUE(line.RunToData(1.6)) << what;
    // 1.5 s of zeros at the rate, every bit of it counted.
    uint64_t expected = c.rate == 0x40 ? 7200 : 3600;
    EXPECT_GE(line.Zeros().bits, expected) << what;
    EXPECT_EQ(line.Zeros().ones, 0u) << what;
  }
}

TEST(V27BackToBackTest, PseudoRandomDataPassesAt30dBWithCarrierAndClockOffsets) {
  for (uint32_t rate : {0x40u, 0x20u}) {
    FaxLineHarness line(FaxLine(40, 30, 7, 100, 9), FaxData::kPrbs);
    line.Start(kV27ter, rate, 0x100);
    ASSERT_TRUE(line.RunToData(4)) << rate;
    EXPECT_TRUE(line.Checker().Synchronised()) << rate;
    EXPECT_GE(line.Checker().Bits(), rate == 0x40 ? 18000u : 9000u) << rate;
    EXPECT_EQ(line.Checker().Errors(), 0u) << rate;
  }
}

// A line cut long enough to be seen ends the phase. (A dropout of a pass
// or two fills the error average to its cap, which takes longer than the
// 80 symbols of grace to drain: the silent resumption is shown on the
// control alone, in the receiver's tests.)
TEST(V27BackToBackTest, ALongDropoutInDataModeReportsCarrierLostAndClearsDown) {
  for (uint32_t rate : {0x40u, 0x20u}) {
    FaxLineHarness line(FaxLine(0, INFINITY), FaxData::kPrbs);
    line.Start(kV27ter, rate);
    ASSERT_TRUE(line.RunToData(1));
    line.B().TakeOwnStatuses();
    line.Line().SetCut(true);
    line.Run(40);
    line.Line().SetCut(false);
    line.Run(kBlocksPerSecond);
    EXPECT_EQ(line.B().TakeOwnStatuses(), (std::vector<StatusRecord>{{37, 0, 0}, {34, 0, 0}})) << rate;
    // Cleared down, the receiver delivers nothing more.
    uint64_t received = line.BytesReceived();
    line.Run(kBlocksPerSecond);
    EXPECT_EQ(line.BytesReceived(), received) << rate;
  }
}

}  // namespace
