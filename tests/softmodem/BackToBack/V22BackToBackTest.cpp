// Two V.22/V.22bis modems through the line harness (A answers, B calls):
// the handshake's status reports in their order at 2400 and 1200 bit/s,
// no bit errors at any delay, a retrain that noise starts, and a carrier
// that drops and comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "softmodem/BackToBack/BackToBackSupport.h"
#include "softmodem/LineHarness/LineHarness.h"
#include "softmodem/src/Main/SoftModem.h"

namespace {

using back_to_back::ExpectClean;
using back_to_back::Line;
using back_to_back::Only;

constexpr uint32_t kV22 = 0x20;
constexpr uint32_t kBoth = 0x30;       // 1200 and 2400 bit/s
constexpr uint32_t kRetrain = 0x10;    // features
constexpr uint32_t kTracking = 0x300;  // carrier loop and timing tracking

std::string Show(const std::vector<StatusRecord>& statuses) {
  std::string s;
  for (const StatusRecord& r : statuses) s += "{" + std::to_string(r.code) + "," + std::to_string(r.first) + "} ";
  return s;
}

TEST(V22BackToBack, AV22bisCallTrainsInOrderAndCarriesDataWithoutErrorsAtAnyDelay) {
  for (uint32_t delay : {0u, 7u, 100u, 1234u}) {
    LineHarness line(Line(delay, INFINITY, 0, 0, 1), Line(delay + 3, INFINITY, 0, 0, 2), {0.1, 20});
    line.StartData(kV22, kBoth, kRetrain, kTracking);
    line.A().TakeOwnStatuses();
    line.B().TakeOwnStatuses();
    line.Run(3000);  // 20 s
    std::vector<StatusRecord> a = line.A().TakeOwnStatuses(), b = line.B().TakeOwnStatuses();
    std::string what = "delay " + std::to_string(delay) + ": A " + Show(a) + " B " + Show(b);
    // The receivers' training progress and data reports; the transmitters'
    // rate and data reports.
    EXPECT_EQ(Only(a, {64, 11, 13}), (std::vector<StatusRecord>{
                                         {64, 0, 0}, {64, 15, 0}, {64, 16, 0}, {64, 19, 0}, {11, 0x20, 0}, {13, 0, 0}}))
        << what;
    EXPECT_EQ(Only(b, {64, 11, 13}), (std::vector<StatusRecord>{{64, 17, 0},
                                                                {64, 0, 0},
                                                                {64, 15, 0},
                                                                {64, 16, 0},
                                                                {64, 19, 0},
                                                                {11, 0x20, 0},
                                                                {13, 0, 0}}))
        << what;
    for (const auto& side : {a, b}) {
      EXPECT_EQ(Only(side, {12, 14}), (std::vector<StatusRecord>{{12, 0x20, 0}, {14, 0, 0}})) << what;
      EXPECT_TRUE(Only(side, {32, 34, 37, 38, 39}).empty()) << what;
    }
    ExpectClean(line, 30000, what);
  }
}

TEST(V22BackToBack, AV22OnlyAnswererMakesTheCall1200BitsASecond) {
  for (uint32_t features : {0u, kRetrain}) {
    LineHarness line(Line(40, INFINITY, 0, 0, 3), Line(55, INFINITY, 0, 0, 4), {0.1, 20});
    line.StartData(kV22, kBoth, features, kTracking);
    // A allows 1200 bit/s only.
    line.A().Command({softmodem_command::kStartData, 1, kV22, 0, 0x10, features, kTracking});
    line.A().TakeOwnStatuses();
    line.B().TakeOwnStatuses();
    line.Run(3000);
    std::vector<StatusRecord> a = line.A().TakeOwnStatuses(), b = line.B().TakeOwnStatuses();
    std::string what = "A " + Show(a) + " B " + Show(b);
    for (const auto& side : {a, b}) {
      EXPECT_EQ(Only(side, {11, 13, 32, 34}), (std::vector<StatusRecord>{{11, 0x10, 0}, {13, 0, 0}})) << what;
      EXPECT_EQ(Only(side, {12, 14}), (std::vector<StatusRecord>{{12, 0x10, 0}, {14, 0, 0}})) << what;
    }
    ExpectClean(line, 10000, what);
  }
}

// Noise from A to B in data mode: B's equalizer error stays high, B
// falls back and after 800 ms retrains (38); A hears B's S1 in data and
// answers it (39); both train again and return to data once the noise is
// gone.
TEST(V22BackToBack, PersistentNoiseInDataModeStartsARetrainAndBothReturnToData) {
  LineHarness line(Line(40, INFINITY, 0, 0, 5), Line(55, INFINITY, 0, 0, 6), {0.1, 20});
  line.StartData(kV22, kBoth, kRetrain, kTracking);
  line.Run(1500);  // in data
  line.A().TakeOwnStatuses();
  line.B().TakeOwnStatuses();
  line.AToB().SetSnr(3);
  line.Run(200);
  line.AToB().SetSnr(INFINITY);
  line.Run(1500);
  std::vector<StatusRecord> a = line.A().TakeOwnStatuses(), b = line.B().TakeOwnStatuses();
  std::string what = "A " + Show(a) + " B " + Show(b);
  EXPECT_EQ(Only(b, {38, 39, 32, 34}), (std::vector<StatusRecord>{{38, 0, 0}})) << what;
  EXPECT_EQ(Only(a, {38, 39, 32, 34}), (std::vector<StatusRecord>{{39, 0, 0}})) << what;
  for (const auto& side : {a, b}) {
    EXPECT_EQ(Only(side, {13}).size(), 1u) << what;
    EXPECT_EQ(Only(side, {14}).size(), 1u) << what;
  }
}

// The line (45 dB of noise, its floor below the carrier detector's) cut for half a second soon after both modems
// entered data, while the noise of a lost signal is not yet acted on:
// both report the carrier lost, then back, and return to data without a
// retrain.
TEST(V22BackToBack, ACarrierGoneAndBackWithinASecondIsReportedAndTheCallGoesOn) {
  LineHarness line(Line(40, 45, 0, 0, 7), Line(55, 45, 0, 0, 8), {0.1, 20});
  line.StartData(kV22, kBoth, kRetrain, kTracking);
  std::vector<StatusRecord> a, b;
  for (int block = 0; block < 1500 && (Only(a, {13}).empty() || Only(b, {13}).empty()); ++block) {
    line.Tick();
    for (const StatusRecord& r : line.A().TakeOwnStatuses()) a.push_back(r);
    for (const StatusRecord& r : line.B().TakeOwnStatuses()) b.push_back(r);
  }
  ASSERT_FALSE(Only(a, {13}).empty());
  ASSERT_FALSE(Only(b, {13}).empty());
  line.AToB().SetCut(true);
  line.BToA().SetCut(true);
  line.Run(75);
  line.AToB().SetCut(false);
  line.BToA().SetCut(false);
  line.Run(600);
  a = line.A().TakeOwnStatuses();
  b = line.B().TakeOwnStatuses();
  std::string what = "A " + Show(a) + " B " + Show(b);
  for (const auto& side : {a, b}) {
    EXPECT_EQ(Only(side, {36, 37, 32, 34, 38, 39}), (std::vector<StatusRecord>{{37, 0, 0}, {36, 0, 0}})) << what;
  }
  uint64_t errorsBefore[2] = {line.Checker(0).Errors(), line.Checker(1).Errors()};
  uint64_t bitsBefore[2] = {line.Checker(0).Bits(), line.Checker(1).Bits()};
  line.Run(600);
  for (int side : {0, 1}) {
    EXPECT_GT(line.Checker(side).Bits(), bitsBefore[side] + 4000) << side;
    EXPECT_EQ(line.Checker(side).Errors(), errorsBefore[side]) << "the call goes on cleanly, side " << side;
  }
}

// One modem alone on a silent line: the handshake's time-outs, to the block.
TEST(V22Alone, ACallerThatHearsNothingGivesUpAfterFourSecondsAndAnAnswererAfterTen) {
  struct Case {
    uint32_t direction, blocks;  // the block whose pass reaches the limit
  };
  // The caller counts 2400 symbols from the start; the answerer sends 300
  // symbols of USB1 first and then waits 6000.
  const Case cases[] = {{0, 600}, {1, 75 + 1500}};
  for (const Case& c : cases) {
    RecordingClient client;
    client.Start();
    client.Command({softmodem_command::kStartData, c.direction, kV22, 0, kBoth, 0, kTracking});
    client.TakeOwnStatuses();
    std::vector<int16_t> rcv(48, 0), xmt(48);
    for (uint32_t i = 1; i < c.blocks; ++i) client.Run(rcv, xmt);
    EXPECT_TRUE(client.TakeOwnStatuses().empty()) << c.direction;
    client.Run(rcv, xmt);
    EXPECT_EQ(client.TakeOwnStatuses(), (std::vector<StatusRecord>{{32, 1, 0}, {34, 0, 0}})) << c.direction;
    for (int i = 0; i < 10; ++i) client.Run(rcv, xmt);
    EXPECT_EQ(xmt, std::vector<int16_t>(48, 0)) << "cleared down, the line is quiet";
  }
}

}  // namespace

namespace {
// Both modems automoding: A sends its answer tone and offers V.22; B hears
// the answerer's high channel, settles on V.22 and the call trains to data.
TEST(V22BackToBack, TwoAutomodingModemsSettleOnV22AndCarryData) {
  LineHarness line(Line(40, 30, 7, 100, 9), Line(55, 30, -7, -100, 10), {0.1, 20});
  line.StartData(0x31, kBoth, 0x1 | kRetrain, kTracking);
  line.A().TakeOwnStatuses();
  line.B().TakeOwnStatuses();
  line.Run(3000);
  std::vector<StatusRecord> a = line.A().TakeOwnStatuses(), b = line.B().TakeOwnStatuses();
  std::string what = "A " + Show(a) + " B " + Show(b);
  for (const auto& side : {a, b}) {
    EXPECT_EQ(Only(side, {2, 13, 14, 34}).size(), 3u) << what;
    EXPECT_EQ(Only(side, {2}), (std::vector<StatusRecord>{{2, 0x20, 0}})) << what;
  }
  ExpectClean(line, 10000, what);
}
}  // namespace
