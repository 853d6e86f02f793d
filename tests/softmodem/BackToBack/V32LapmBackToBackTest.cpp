// LAPM with V.42bis over two of our V.32 pumps through the line harness at
// 14400 bit/s (35 dB, near and far echo, a carrier offset): a 64 KB file
// arrives byte for byte each way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "softmodem/LineHarness/LineHarness.h"
#include "softmodem/Support/Corpus.h"
#include "softmodem/src/LinkLayer/LAPM/Lapm.h"
#include "softmodem/src/Main/SoftModem.h"

namespace {
using Octets = std::vector<uint8_t>;
constexpr uint32_t kV32 = 0x80, kUpTo14400 = 0x07C0, kFeatures = 0x70, kTracking = 0xB00, kUnitAdjust = 0x100;
constexpr uint32_t kHybridDelay = 355;  // 160 samples, in 1/16 ms
// N401 128, k 15, SREJ, P0 3, P1 2048, P2 32.
constexpr uint32_t kSetup = (4u << 13) | (15u << 8) | lapm::kSetupSrej | (3u << 4) | (2u << 22) | (32u << 24);

LineSettings Line(uint32_t delay, double carrierHz, uint32_t seed) {
  LineSettings s;
  s.gain = 0.5;
  s.delaySamples = delay;
  s.snrDb = 35;
  s.carrierOffsetHz = carrierHz;
  s.seed = seed;
  return s;
}

struct Transfer {
  Octets toSend, received;
  size_t sent = 0;
  void Step(RecordingClient& c) {
    c.Select();
    if (sent < toSend.size()) {
      sent += size_t(SoftModemWrite(int32_t(std::min<size_t>(toSend.size() - sent, 1024)), toSend.data() + sent));
    }
    uint8_t buffer[512];
    for (int32_t n; (n = SoftModemRead(sizeof buffer, buffer)) > 0;) received.insert(received.end(), buffer, buffer + n);
  }
};

bool Has(const std::vector<StatusRecord>& s, StatusRecord r) { return std::find(s.begin(), s.end(), r) != s.end(); }

TEST(V32LapmBackToBack, LapmWithCompressionCarriesAFileBothWaysAt14400) {
  HybridEcho echo{0.3, 20, 0.02, 216, 2};
  LineHarness line(Line(100, 5, 1), Line(103, -5, 2), echo, echo);
  line.SetHybridDelay(kHybridDelay);
  line.StartData(kV32, kUpTo14400, kFeatures, kTracking, kUnitAdjust);
  ASSERT_EQ(line.A().Command({softmodem_command::kStartLinkLayer, 4, kSetup | lapm::kSetupAnswering, 0, 0}), 1);
  ASSERT_EQ(line.B().Command({softmodem_command::kStartLinkLayer, 4, kSetup, 0, 0}), 1);
  Transfer a, b;
  a.toSend = WordText(65536, 3);
  b.toSend = WordText(65536, 4);
  std::vector<StatusRecord> statusesA, statusesB;
  uint32_t blocks = 0, connectedAt = 0;
  const uint32_t kLimit = 7200 / 48 * 120;  // two minutes of line
  for (; blocks < kLimit; ++blocks) {
    if (a.received.size() >= b.toSend.size() && b.received.size() >= a.toSend.size()) break;
    line.Tick();
    a.Step(line.A());
    b.Step(line.B());
    for (const StatusRecord& r : line.A().TakeOwnStatuses()) statusesA.push_back(r);
    for (const StatusRecord& r : line.B().TakeOwnStatuses()) statusesB.push_back(r);
    if (connectedAt == 0 && Has(statusesB, {lapm::kStatusEvent, lapm::kEventConnected, 0})) connectedAt = blocks;
  }
  for (const auto* s : {&statusesA, &statusesB}) {
    EXPECT_TRUE(Has(*s, {0x0B, 0x400, 0})) << "14400 bit/s received";
    EXPECT_TRUE(Has(*s, {0x0C, 0x400, 0})) << "14400 bit/s sent";
    EXPECT_TRUE(Has(*s, {lapm::kStatusEvent, lapm::kEventConnected, 0}));
    EXPECT_TRUE(Has(*s, {lapm::kStatusParameter, 6, 3})) << "V.42bis both ways";
    for (const StatusRecord& r : *s) EXPECT_FALSE(r.code == lapm::kStatusEvent && r.first == lapm::kEventDisconnected);
  }
  EXPECT_TRUE(b.received == a.toSend) << b.received.size() << " of 65536";
  EXPECT_TRUE(a.received == b.toSend) << a.received.size() << " of 65536";
  double seconds = (blocks - connectedAt) * 48.0 / 7200;
  std::printf("64 KB each way over V.32 at 14400 bit/s: %.1f s after the link came up, %.0f user bit/s each way\n",
              seconds, 65536 * 8 / seconds);
}

}  // namespace
