// Our LAPM against an independent implementation of the same protocol
// (spandsp's, bit by bit with its own HDLC), in both roles, with and without
// the detection phase, through a line that damages bytes: the link comes up
// and a file arrives intact and in order each way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <spandsp.h>
}

#include "softmodem/LossyPipe/LossyPipe.h"
#include "softmodem/Support/Corpus.h"
#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/LinkLayer/LAPM/Lapm.h"
#include "softmodem/src/LinkLayer/Main/LinkLayer.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"
#include "softmodem/src/Main/SoftModem.h"

namespace {
using Octets = std::vector<uint8_t>;
constexpr uint32_t kBlock = 48, kBytesPerBlock = 12, kRate14400 = 0x400;
constexpr uint32_t kSetup = (4u << 13) | (15u << 8);

// The oracle's user side: what it sends and what it has received.
struct OracleData {
  Octets toSend, received;
  size_t sent = 0;
  bool connected = false;
};

int GetData(void* user, uint8_t* msg, int maxLength) {
  auto* d = static_cast<OracleData*>(user);
  int n = int(std::min<size_t>(size_t(maxLength), d->toSend.size() - d->sent));
  std::copy(d->toSend.begin() + long(d->sent), d->toSend.begin() + long(d->sent) + n, msg);
  d->sent += size_t(n);
  return n;
}

void PutData(void* user, const uint8_t* msg, int length) {
  auto* d = static_cast<OracleData*>(user);
  if (length > 0) d->received.insert(d->received.end(), msg, msg + length);
}

void OracleStatus(void* user, int status) {
  if (status == SIG_STATUS_LINK_CONNECTED) static_cast<OracleData*>(user)->connected = true;
}

struct Case {
  const char* what;
  bool weOriginate, detect;
};

class V42Oracle : public ::testing::TestWithParam<Case> {};

TEST_P(V42Oracle, TheLinkComesUpAndAFileArrivesBothWays) {
  const Case& c = GetParam();
  RecordingClient ours;
  ours.Start();
  ours.Select();
  uint32_t setup = kSetup | (c.weOriginate ? 0 : lapm::kSetupAnswering) | (c.detect ? lapm::kSetupDetect : 0);
  ASSERT_EQ(ours.Command({softmodem_command::kStartLinkLayer, 4, setup, 0, 0}), 1);
  {
    SoftModemEntry entry;
    for (int32_t code : {11, 12}) ReportStatusTo(SlotWord(Slot::LinkLayerStatusHandler), code, kRate14400);
    for (int32_t code : {13, 14}) ReportStatusTo(SlotWord(Slot::LinkLayerStatusHandler), code);
  }
  OracleData oracle;
  oracle.toSend = RandomOctets(65536, 7);
  v42_state_t* v42 = v42_init(nullptr, c.weOriginate ? 0 : 1, c.detect ? 1 : 0, GetData, PutData, &oracle);
  ASSERT_NE(v42, nullptr);
  v42_set_status_callback(v42, OracleStatus, &oracle);
  v42_restart(v42);  // the library starts its protocol here

  LossySettings toOracle, fromOracle;
  toOracle.bitErrorRate = fromOracle.bitErrorRate = 1e-4;
  toOracle.dropOneIn = fromOracle.dropOneIn = 5000;
  toOracle.seed = 21;
  fromOracle.seed = 22;
  LossyPipe ourLine(toOracle), oracleLine(fromOracle);
  Octets toSend = RandomOctets(65536, 8), received;
  size_t sent = 0;
  std::vector<StatusRecord> statuses;
  uint32_t blocks = 0;
  for (; blocks < 120000 && (received.size() < oracle.toSend.size() || oracle.received.size() < toSend.size());
       ++blocks) {
    ours.Select();
    if (sent < toSend.size())
      sent += size_t(SoftModemWrite(int32_t(std::min<size_t>(toSend.size() - sent, 1024)), toSend.data() + sent));
    Octets line(kBytesPerBlock);
    Octets heard(kBytesPerBlock);
    for (uint8_t& b : heard) {
      b = 0;
      for (int i = 0; i < 8; ++i) b |= uint8_t((v42_tx_bit(v42) & 1) << i);
    }
    heard = oracleLine.Pass(heard);
    {
      SoftModemEntry entry;
      LinkLayerTx(int32_t(line.size()), line.data());
      LinkLayerRx(int32_t(heard.size()), heard.data());
      LinkLayerTimer(kBlock);
    }
    for (uint8_t b : ourLine.Pass(line))
      for (int i = 0; i < 8; ++i) v42_rx_bit(v42, (b >> i) & 1);
    uint8_t buffer[512];
    for (int32_t n; (n = SoftModemRead(sizeof buffer, buffer)) > 0;) received.insert(received.end(), buffer, buffer + n);
    for (const StatusRecord& r : ours.TakeOwnStatuses()) statuses.push_back(r);
  }
  auto parameter = [&](uint32_t code) {
    uint32_t v = 0xFFFFFFFF;
    for (const StatusRecord& r : statuses)
      if (r.code == lapm::kStatusParameter && r.first == code) v = r.second;
    return v;
  };
  EXPECT_TRUE(std::find(statuses.begin(), statuses.end(), StatusRecord{lapm::kStatusEvent, lapm::kEventConnected, 0}) !=
              statuses.end());
  EXPECT_TRUE(oracle.connected);
  if (c.detect) {
    StatusRecord done{lapm::kStatusEvent, c.weOriginate ? lapm::kEventLapmOffered : lapm::kEventDetectionDone, 0};
    EXPECT_TRUE(std::find(statuses.begin(), statuses.end(), done) != statuses.end());
  }
  EXPECT_EQ(parameter(0), 15u);
  EXPECT_EQ(parameter(2), 128u);
  EXPECT_TRUE(received == oracle.toSend) << c.what << ": " << received.size() << " of 65536";
  EXPECT_TRUE(oracle.received == toSend) << c.what << ": " << oracle.received.size() << " of 65536";
  std::printf("%s: %u blocks (%.1f s of line), bit errors %llu, dropped %llu\n", c.what, blocks, blocks * 48.0 / 7200,
              (unsigned long long)(ourLine.BitErrors() + oracleLine.BitErrors()),
              (unsigned long long)(ourLine.Dropped() + oracleLine.Dropped()));
  v42_free(v42);
}

INSTANTIATE_TEST_SUITE_P(Roles, V42Oracle,
                         ::testing::Values(Case{"we originate", true, false}, Case{"we answer", false, false},
                                           Case{"we originate with detection", true, true},
                                           Case{"we answer with detection", false, true}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.what;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });
}  // namespace
