// LAPM with V.42bis over two of our V.22bis pumps through the line harness
// (2400 bit/s, 14 dB and 10 dB): a 64 KB file arrives intact each way, and the test
// prints the throughput and the frames that failed their check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "softmodem/LineHarness/LineHarness.h"
#include "softmodem/Support/Corpus.h"
#include "softmodem/src/LinkLayer/LAPM/Lapm.h"
#include "softmodem/src/Main/SoftModem.h"

namespace {
using Octets = std::vector<uint8_t>;
constexpr uint32_t kV22 = 0x20, kBoth = 0x30, kRetrain = 0x10, kTracking = 0x300;
// N401 128, k 15, SREJ, P0 3, P1 2048, P2 32.
constexpr uint32_t kSetup = (4u << 13) | (15u << 8) | lapm::kSetupSrej | (3u << 4) | (2u << 22) | (32u << 24);

LineSettings Line(uint32_t delay, double snr, uint32_t seed) {
  LineSettings s;
  s.gain = 0.5;
  s.delaySamples = delay;
  s.snrDb = snr;
  s.seed = seed;
  return s;
}

struct Transfer {
  Octets toSend, received;
  size_t sent = 0;
  void Step(RecordingClient& c) {
    c.Select();
    if (sent < toSend.size())
      sent += size_t(SoftModemWrite(int32_t(std::min<size_t>(toSend.size() - sent, 1024)), toSend.data() + sent));
    uint8_t buffer[512];
    for (int32_t n; (n = SoftModemRead(sizeof buffer, buffer)) > 0;) received.insert(received.end(), buffer, buffer + n);
  }
};

class V22LapmBackToBack : public ::testing::TestWithParam<double> {};

// At 14 dB the pump makes no errors; at 10 dB LAPM recovers the frames its
// errors cost.
TEST_P(V22LapmBackToBack, LapmWithCompressionCarriesAFileBothWays) {
  const double snr = GetParam();
  LineHarness line(Line(30, snr, 1), Line(33, snr, 2), {0.1, 20});
  line.StartData(kV22, kBoth, kRetrain, kTracking);
  ASSERT_EQ(line.A().Command({softmodem_command::kStartLinkLayer, 4, kSetup | lapm::kSetupAnswering, 0, 0}), 1);
  ASSERT_EQ(line.B().Command({softmodem_command::kStartLinkLayer, 4, kSetup, 0, 0}), 1);
  Transfer a, b;
  a.toSend = WordText(65536, 3);
  b.toSend = WordText(65536, 4);
  std::vector<StatusRecord> statusesA, statusesB;
  uint32_t blocks = 0, connectedAt = 0;
  const uint32_t kLimit = 7200 / 48 * 600;  // ten minutes of line
  for (; blocks < kLimit; ++blocks) {
    if (a.received.size() >= b.toSend.size() && b.received.size() >= a.toSend.size()) break;
    line.Tick();
    a.Step(line.A());
    b.Step(line.B());
    for (const StatusRecord& r : line.A().TakeOwnStatuses()) statusesA.push_back(r);
    for (const StatusRecord& r : line.B().TakeOwnStatuses()) statusesB.push_back(r);
    if (connectedAt == 0 &&
        std::find(statusesB.begin(), statusesB.end(), StatusRecord{lapm::kStatusEvent, lapm::kEventConnected, 0}) !=
            statusesB.end())
      connectedAt = blocks;
  }
  for (const auto* s : {&statusesA, &statusesB}) {
    EXPECT_TRUE(std::find(s->begin(), s->end(), StatusRecord{lapm::kStatusEvent, lapm::kEventConnected, 0}) !=
                s->end());
    EXPECT_TRUE(std::find(s->begin(), s->end(), StatusRecord{lapm::kStatusParameter, 6, 3}) != s->end());
    for (const StatusRecord& r : *s) EXPECT_FALSE(r.code == lapm::kStatusEvent && r.first == lapm::kEventDisconnected);
  }
  EXPECT_TRUE(b.received == a.toSend) << b.received.size() << " of 65536";
  EXPECT_TRUE(a.received == b.toSend) << a.received.size() << " of 65536";
  double seconds = (blocks - connectedAt) * 48.0 / 7200;
  size_t badFrames = 0;
  for (const auto* s : {&statusesA, &statusesB})
    badFrames += size_t(std::count(s->begin(), s->end(), StatusRecord{67, 2, 0}));
  std::printf("64 KB each way over V.22bis at %.0f dB: %.1f s after the link came up, %.0f user bit/s each way "
              "(line 2400), %zu frames failed their check\n",
              snr, seconds, 65536 * 8 / seconds, badFrames);
}

INSTANTIATE_TEST_SUITE_P(Snr, V22LapmBackToBack, ::testing::Values(14.0, 10.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                           return std::to_string(int(info.param)) + "dB";
                         });
}  // namespace
