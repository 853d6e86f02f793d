// Two LAPM link layers on a damaged byte line, each in its own block: the
// link comes up, negotiates, and carries a file each way intact and in
// order through bit errors and dropped bytes, with and without V.42bis and
// with and without the detection phase; a short line's compressed tail is
// sent once the writer stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "softmodem/LossyPipe/LossyPipe.h"
#include "softmodem/Support/Corpus.h"
#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/LinkLayer/LAPM/Lapm.h"
#include "softmodem/src/LinkLayer/Main/LinkLayer.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"
#include "softmodem/src/Main/SoftModem.h"

using Octets = std::vector<uint8_t>;

namespace {
// A block is 48 samples at 7200 a second, 1/150 s; at 14400 bit/s that is 96 bits, the 12 bytes
// below. Change these constants together.
constexpr uint32_t kBlock = 48;
constexpr uint32_t kBytesPerBlock = 12;  // 14400 bit/s
constexpr uint32_t kRate14400 = 0x400;
// N401 128, k 15, SREJ; with compression P0 3, P1 2048, P2 32.
constexpr uint32_t kSetup = (4u << 13) | (15u << 8) | lapm::kSetupSrej;
// Serves as a mask too: the test looks for these bits in a case's setup to tell whether
// compression should be negotiated.
constexpr uint32_t kCompression = (3u << 4) | (2u << 22) | (32u << 24);

// One side: its client, what it has to send and what it has received.
struct Side {
  RecordingClient client;
  Octets toSend, received;
  size_t sent = 0;
  std::vector<StatusRecord> statuses;

  // With no data pump here, the test itself reports what one would: first the rate for both
  // directions (11, 12), then data mode (13, 14).
  void Start(uint32_t setup) {
    client.Start();
    client.Select();
    ASSERT_EQ(client.Command({softmodem_command::kStartLinkLayer, 4, setup, 0, 0}), 1);
    SoftModemEntry entry;
    for (int32_t code : {11, 12})
      ReportStatusTo(SlotWord(Slot::LinkLayerStatusHandler), code, kRate14400);
    for (int32_t code : {13, 14}) ReportStatusTo(SlotWord(Slot::LinkLayerStatusHandler), code);
  }
  // The write may take fewer octets than offered, so sent advances by what it returns and the rest
  // is offered again next block.
  Octets Transmit() {
    client.Select();
    if (sent < toSend.size())
      sent += size_t(SoftModemWrite(int32_t(std::min<size_t>(toSend.size() - sent, 1024)), toSend.data() + sent));
    Octets line(kBytesPerBlock);
    SoftModemEntry entry;
    LinkLayerTx(int32_t(line.size()), line.data());
    return line;
  }
  // The pipe can drop or insert bytes, so the line's length varies, yet the timer moves on by one
  // whole block per call.
  void Receive(Octets line) {
    client.Select();
    {
      SoftModemEntry entry;
      LinkLayerRx(int32_t(line.size()), line.data());
      LinkLayerTimer(kBlock);
    }
    uint8_t buffer[512];
    for (int32_t n; (n = SoftModemRead(sizeof buffer, buffer)) > 0;) received.insert(received.end(), buffer, buffer + n);
    for (const StatusRecord& r : client.TakeOwnStatuses()) statuses.push_back(r);
  }
  // The latest report wins. A parameter never reported gives 0xFFFFFFFF, which matches none of the
  // expected values.
  uint32_t Parameter(uint32_t code) const {
    uint32_t v = 0xFFFFFFFF;
    for (const StatusRecord& r : statuses)
      if (r.code == lapm::kStatusParameter && r.first == code) v = r.second;
    return v;
  }
  bool Reported(StatusRecord r) const { return std::find(statuses.begin(), statuses.end(), r) != statuses.end(); }
};

struct Link {
  Side a, b;  // a originates, b answers
  LossyPipe aToB, bToA;
  Link(const LossySettings& ab, const LossySettings& ba) : aToB(ab), bToA(ba) {}
  void Start(uint32_t setup) {
    a.Start(setup);
    b.Start(setup | lapm::kSetupAnswering);
  }
  // Blocks until both files arrived, at most limit.
  uint32_t Until(uint32_t limit) {
    uint32_t blocks = 0;
    for (; blocks < limit; ++blocks) {
      if (a.received.size() >= b.toSend.size() && b.received.size() >= a.toSend.size() && blocks > 0) break;
      // Both sides transmit before either receives, so neither can answer within the same block.
      Octets fromA = a.Transmit(), fromB = b.Transmit();
      b.Receive(aToB.Pass(fromA));
      a.Receive(bToA.Pass(fromB));
    }
    return blocks;
  }
};

// Sending 65536 octets uncompressed takes at least 524288 bits, so the milder 1e-4 still means
// about 52 bit errors. The delay of 30 bytes is two and a half blocks.
LossySettings Noisy(uint32_t seed, bool harsh) {
  LossySettings s;
  s.bitErrorRate = harsh ? 5e-4 : 1e-4;
  s.dropOneIn = harsh ? 1000 : 5000;
  s.insertOneIn = harsh ? 2000 : 0;
  s.delayBytes = 30;
  s.seed = seed;
  return s;
}

struct Case {
  const char* what;
  uint32_t setup;
  bool text;
  bool harsh = false;
};

class LapmBackToBack : public ::testing::TestWithParam<Case> {};

TEST_P(LapmBackToBack, AFileArrivesIntactAndInOrderBothWays) {
  const Case& c = GetParam();
  Link run(Noisy(11, c.harsh), Noisy(12, c.harsh));
  // Different seeds each way, so that one side's data cannot pass for the other's.
  run.a.toSend = c.text ? WordText(65536, 1) : RandomOctets(65536, 1);
  run.b.toSend = c.text ? WordText(65536, 2) : RandomOctets(65536, 2);
  run.Start(c.setup);
  // The limit is about 1333 s of line time.
  uint32_t blocks = run.Until(200000);
  for (Side* s : {&run.a, &run.b}) {
    EXPECT_TRUE(s->Reported({lapm::kStatusEvent, lapm::kEventConnected, 0}));
    // Parameter 0 is checked against k and 2 against N401; parameter 6 is 3 with compression both
    // ways and 0 without.
    EXPECT_EQ(s->Parameter(0), 15u);
    EXPECT_EQ(s->Parameter(2), 128u);
    EXPECT_EQ(s->Parameter(6), (c.setup & kCompression) != 0 ? 3u : 0u);
  }
  // The line did damage what it carried, each way.
  for (LossyPipe* p : {&run.aToB, &run.bToA}) EXPECT_GT(p->BitErrors(), 3u);
  // Drops are rarer than bit errors, so one in either direction is enough.
  EXPECT_GT(run.aToB.Dropped() + run.bToA.Dropped(), 0u);
  // Compared inside EXPECT_TRUE so that a failure prints the lengths, not the octets.
  EXPECT_TRUE(run.b.received == run.a.toSend) << c.what << ": " << run.b.received.size() << " of 65536";
  EXPECT_TRUE(run.a.received == run.b.toSend) << c.what << ": " << run.a.received.size() << " of 65536";
  std::printf("%s: %u blocks (%.1f s of line) for 64 KB each way\n", c.what, blocks, blocks * 48.0 / 7200);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, LapmBackToBack,
    ::testing::Values(Case{"plain", kSetup, false}, Case{"compressed", kSetup | kCompression, true},
                      Case{"compressed random", kSetup | kCompression, false},
                      Case{"detection", kSetup | lapm::kSetupDetect, false},
                      Case{"detection compressed", kSetup | lapm::kSetupDetect | kCompression, true},
                      Case{"harsh", kSetup, false, true}, Case{"harsh compressed", kSetup | kCompression, true, true},
                      Case{"harsh go back", (4u << 13) | (15u << 8), false, true}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name = info.param.what;
      // GoogleTest allows no spaces in test names: "harsh go back", the case without SREJ, becomes
      // harsh_go_back.
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(LapmBackToBackTail, AShortLineIsSentWhenTheWriterStops) {
  Link run(LossySettings{}, LossySettings{});
  run.Start(kSetup | kCompression);
  run.Until(2000);  // both connected and idle
  const std::string kLine = "ATDT 5551234\r\n";
  // The 14 octets are all that is written, so no later data can push them out of the compressor.
  run.a.toSend.assign(kLine.begin(), kLine.end());
  // sent indexes toSend, so it restarts with the new contents.
  run.a.sent = 0;
  run.Until(400);
  EXPECT_EQ(std::string(run.b.received.begin(), run.b.received.end()), kLine);
}

}  // namespace
