// Our LAPM against an independent implementation of the same protocol
// (spandsp's, bit by bit with its own HDLC), in both roles, with and without
// the detection phase, and with V.42bis agreed (the library leaves the
// compression to its user, so its own V.42bis runs in the test), through a
// line that damages bytes: the link comes up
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
// A block is 48 samples, 1/150 s at 7200 samples a second, and 12 bytes are 96 bits, so the link
// runs at 96 * 150 = 14400 bit/s, the rate reported to the link layer below.
constexpr uint32_t kBlock = 48, kBytesPerBlock = 12, kRate14400 = 0x400;
constexpr uint32_t kSetup = (4u << 13) | (15u << 8);

// The oracle's user side: what it sends and what it has received. Its
// V.42 agrees on compression but leaves it to the user: the library's own
// V.42bis runs here, in the directions the negotiation chose.
struct OracleData {
  Octets toSend, received;
  // Counts the octets of toSend already taken, by V.42 itself or by the compressor. With
  // compression it can reach the end while pending still holds octets to hand over.
  size_t sent = 0;
  bool connected = false;
  bool compressed = false;  // the test asks for compression
  v42bis_state_t* v42bis = nullptr;
  bool compressTx = false, decompressRx = false, flushed = false;
  Octets pending;  // compressed, not yet handed to the oracle's V.42
};

// Runs inside v42bis_compress and v42bis_compress_flush. The output is parked in pending because
// its size need not match what GetData may return in one call.
void Compressed(void* user, const uint8_t* msg, int length) {
  auto* d = static_cast<OracleData*>(user);
  if (length > 0) d->pending.insert(d->pending.end(), msg, msg + length);
}

void Decompressed(void* user, const uint8_t* msg, int length) {
  auto* d = static_cast<OracleData*>(user);
  if (length > 0) d->received.insert(d->received.end(), msg, msg + length);
}

// V.42 asks here for the next octets to send: at most maxLength are copied and their count
// returned, 0 when there is nothing to send.
int GetData(void* user, uint8_t* msg, int maxLength) {
  auto* d = static_cast<OracleData*>(user);
  if (d->compressed && d->v42bis == nullptr) return 0;  // not agreed yet
  // This direction goes plain, either without compression or because the negotiation chose only
  // the other direction.
  if (!d->compressTx) {
    int n = int(std::min<size_t>(size_t(maxLength), d->toSend.size() - d->sent));
    std::copy(d->toSend.begin() + long(d->sent), d->toSend.begin() + long(d->sent) + n, msg);
    d->sent += size_t(n);
    return n;
  }
  // One piece of input may yield little or no output, as the compressor holds on to a string it is
  // still matching. So pieces of up to 256 octets go in until a full message is pending or the
  // input ends.
  while (d->pending.size() < size_t(maxLength) && d->sent < d->toSend.size()) {
    int n = int(std::min<size_t>(256, d->toSend.size() - d->sent));
    v42bis_compress(d->v42bis, d->toSend.data() + d->sent, n);
    d->sent += size_t(n);
  }
  // The flush brings out the string still being matched, without which the end of the file would
  // be missing. The flag keeps later calls from flushing again and adding octets to the stream.
  if (d->sent == d->toSend.size() && !d->flushed) {
    v42bis_compress_flush(d->v42bis);
    d->flushed = true;
  }
  int n = int(std::min<size_t>(size_t(maxLength), d->pending.size()));
  std::copy(d->pending.begin(), d->pending.begin() + n, msg);
  d->pending.erase(d->pending.begin(), d->pending.begin() + n);
  return n;
}

void PutData(void* user, const uint8_t* msg, int length) {
  auto* d = static_cast<OracleData*>(user);
  // Nothing to store, and a negative length would make a backward range for the insert below.
  if (length <= 0) return;
  if (!d->decompressRx) {
    d->received.insert(d->received.end(), msg, msg + length);
    return;
  }
  v42bis_decompress(d->v42bis, msg, length);
  // Flushing after each message moves decoded octets out of the library's buffer into received.
  // The test's loop waits on the size of received, so octets left behind would keep it running to
  // its block limit.
  v42bis_decompress_flush(d->v42bis);
}

// The library's v42bis_free leaves the state it allocated.
void FreeCompression(OracleData& d) {
  // The state is null in the cases without compression, so the test can call this for every case.
  if (d.v42bis == nullptr) return;
  v42bis_release(d.v42bis);
  std::free(d.v42bis);
  d.v42bis = nullptr;
}

void OracleStatus(void* user, int status) {
  if (status == SIG_STATUS_LINK_CONNECTED) static_cast<OracleData*>(user)->connected = true;
}

struct Case {
  const char* what;
  bool weOriginate, detect;
  bool compressed = false;
};
// P0 3, P1 2048, P2 32.
constexpr uint32_t kCompression = (3u << 4) | (2u << 22) | (32u << 24);

// The last report of a parameter wins. One that was not reported gives 0xFFFFFFFF, which fails the
// test's comparisons.
uint32_t Parameter(const std::vector<StatusRecord>& statuses, uint32_t code) {
  uint32_t v = 0xFFFFFFFF;
  for (const StatusRecord& r : statuses)
    if (r.code == lapm::kStatusParameter && r.first == code) v = r.second;
  return v;
}

// Bit 0 of P0 compresses from the XID's initiator (the originating modem)
// to the responder, bit 1 the other way.
void StartOracleCompression(OracleData& d, bool weOriginate, const std::vector<StatusRecord>& statuses) {
  // The parameters must already be among the statuses: a missing P0 would read as all ones and
  // turn on both directions.
  uint32_t p0 = Parameter(statuses, 6);
  // With P0 at 1 and us originating, toOracle is 1 and fromOracle 2: the oracle decompresses what
  // it hears and sends plain. With us answering the two swap, and it compresses what it sends and
  // receives plain.
  uint32_t toOracle = weOriginate ? 1 : 2, fromOracle = weOriginate ? 2 : 1;
  d.decompressRx = (p0 & toOracle) != 0;
  d.compressTx = (p0 & fromOracle) != 0;
  // The library keeps &d for its callbacks, so d must stay where it is until FreeCompression.
  d.v42bis = v42bis_init(nullptr, 3, int(Parameter(statuses, 7)), int(Parameter(statuses, 8)), Compressed, &d, 128,
                         Decompressed, &d, 128);
}

class V42Oracle : public ::testing::TestWithParam<Case> {};

// No pump runs here. Each turn of the loop carries one block of bytes each way between the two
// link layers, through a separate lossy pipe for each direction, until both files have arrived.
TEST_P(V42Oracle, TheLinkComesUpAndAFileArrivesBothWays) {
  const Case& c = GetParam();
  RecordingClient ours;
  ours.Start();
  ours.Select();
  uint32_t setup = kSetup | (c.weOriginate ? 0 : lapm::kSetupAnswering) | (c.detect ? lapm::kSetupDetect : 0) |
                   (c.compressed ? kCompression : 0);
  ASSERT_EQ(ours.Command({softmodem_command::kStartLinkLayer, 4, setup, 0, 0}), 1);
  {
    SoftModemEntry entry;
    // These reports stand in for the pump: 11 and 12 carry the rate, 13 and 14 follow without a
    // value, as when a real call reaches data.
    for (int32_t code : {11, 12}) ReportStatusTo(SlotWord(Slot::LinkLayerStatusHandler), code, kRate14400);
    for (int32_t code : {13, 14}) ReportStatusTo(SlotWord(Slot::LinkLayerStatusHandler), code);
  }
  OracleData oracle;
  oracle.compressed = c.compressed;
  // Word text gives the compressor something to find, random octets do not. Seed 7 here and 8 for
  // our file make the two differ, so an end that got its own data back would fail the comparison.
  oracle.toSend = c.compressed ? WordText(65536, 7) : RandomOctets(65536, 7);
  v42_state_t* v42 = v42_init(nullptr, c.weOriginate ? 0 : 1, c.detect ? 1 : 0, GetData, PutData, &oracle);
  ASSERT_NE(v42, nullptr);
  v42_set_status_callback(v42, OracleStatus, &oracle);
  v42_restart(v42);  // the library starts its protocol here

  LossySettings toOracle, fromOracle;
  // At 1e-4 a block of 96 bits is hit about once in 100 blocks, so frames are damaged many times
  // over a file and must be sent again.
  toOracle.bitErrorRate = fromOracle.bitErrorRate = 1e-4;
  toOracle.dropOneIn = fromOracle.dropOneIn = 5000;
  toOracle.seed = 21;
  fromOracle.seed = 22;
  LossyPipe ourLine(toOracle), oracleLine(fromOracle);
  Octets toSend = c.compressed ? WordText(65536, 8) : RandomOctets(65536, 8), received;
  size_t sent = 0;
  std::vector<StatusRecord> statuses;
  uint32_t blocks = 0;
  // The limit is 120000 / 150 = 800 s of line. A link that stalls ends there and fails the checks
  // below instead of hanging.
  for (; blocks < 120000 && (received.size() < oracle.toSend.size() || oracle.received.size() < toSend.size());
       ++blocks) {
    ours.Select();
    // The modem may take less than it is offered. Only the count it returns moves sent, so the
    // rest is offered again in the next block.
    if (sent < toSend.size())
      sent += size_t(SoftModemWrite(int32_t(std::min<size_t>(toSend.size() - sent, 1024)), toSend.data() + sent));
    Octets line(kBytesPerBlock);
    Octets heard(kBytesPerBlock);
    for (uint8_t& b : heard) {
      b = 0;
      // The first bit sent becomes bit 0 of the octet. The receiving loop below unpacks in the
      // same order, and the two must agree with the link layer's bytes.
      for (int i = 0; i < 8; ++i) b |= uint8_t((v42_tx_bit(v42) & 1) << i);
    }
    heard = oracleLine.Pass(heard);
    {
      SoftModemEntry entry;
      LinkLayerTx(int32_t(line.size()), line.data());
      LinkLayerRx(int32_t(heard.size()), heard.data());
      // The link layer's clock advances by the block's 48 samples, in step with the bytes carried.
      LinkLayerTimer(kBlock);
    }
    for (uint8_t b : ourLine.Pass(line))
      for (int i = 0; i < 8; ++i) v42_rx_bit(v42, (b >> i) & 1);
    uint8_t buffer[512];
    for (int32_t n; (n = SoftModemRead(sizeof buffer, buffer)) > 0;) received.insert(received.end(), buffer, buffer + n);
    for (const StatusRecord& r : ours.TakeOwnStatuses()) statuses.push_back(r);
    // Runs once, in the block where our side reports the connection. Until then GetData holds the
    // oracle's file back, so no octet goes out before its direction's compression is known.
    if (c.compressed && oracle.v42bis == nullptr &&
        std::find(statuses.begin(), statuses.end(), StatusRecord{lapm::kStatusEvent, lapm::kEventConnected, 0}) !=
            statuses.end())
      StartOracleCompression(oracle, c.weOriginate, statuses);
  }
  EXPECT_TRUE(std::find(statuses.begin(), statuses.end(), StatusRecord{lapm::kStatusEvent, lapm::kEventConnected, 0}) !=
              statuses.end());
  EXPECT_TRUE(oracle.connected);
  if (c.detect) {
    // The role decides which event shows that detection succeeded.
    StatusRecord done{lapm::kStatusEvent, c.weOriginate ? lapm::kEventLapmOffered : lapm::kEventDetectionDone, 0};
    EXPECT_TRUE(std::find(statuses.begin(), statuses.end(), done) != statuses.end());
  }
  auto parameter = [&](uint32_t code) { return Parameter(statuses, code); };
  EXPECT_EQ(parameter(0), 15u);
  EXPECT_EQ(parameter(2), 128u);
  // The oracle compresses only from the initiator to the responder.
  if (c.compressed) {
    EXPECT_EQ(parameter(6), 1u);
    EXPECT_NE(oracle.v42bis, nullptr);
  }
  // Comparing inside EXPECT_TRUE keeps a failure from printing both files; the sizes tell a short
  // file from a damaged one.
  EXPECT_TRUE(received == oracle.toSend) << c.what << ": " << received.size() << " of 65536";
  EXPECT_TRUE(oracle.received == toSend) << c.what << ": " << oracle.received.size() << " of 65536";
  std::printf("%s: %u blocks (%.1f s of line), bit errors %llu, dropped %llu\n", c.what, blocks, blocks * 48.0 / 7200,
              (unsigned long long)(ourLine.BitErrors() + oracleLine.BitErrors()),
              (unsigned long long)(ourLine.Dropped() + oracleLine.Dropped()));
  // V.42 goes first, as its callbacks use the compression state.
  v42_free(v42);
  FreeCompression(oracle);
}

INSTANTIATE_TEST_SUITE_P(Roles, V42Oracle,
                         ::testing::Values(Case{"we originate", true, false}, Case{"we answer", false, false},
                                           Case{"we originate with detection", true, true},
                                           Case{"we answer with detection", false, true},
                                           Case{"we originate compressed", true, false, true},
                                           Case{"we answer compressed", false, false, true}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.what;
                           // Test names may hold only letters, digits and underscores, so "we
                           // answer" becomes "we_answer".
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });
}  // namespace
