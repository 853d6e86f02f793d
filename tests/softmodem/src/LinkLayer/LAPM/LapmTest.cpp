// LAPM: the XID frame and its negotiation against octets written out by
// hand, a table of received frames and the reply each gets, selective
// reject, retries, break, TEST, busy delivery, the buffer demand, the
// timers' values and the detection phase.
#include "softmodem/src/LinkLayer/LAPM/Lapm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/LinkLayer/Main/LinkLayer.h"
#include "softmodem/src/LinkLayer/V42bis/V42bis.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using Octets = std::vector<uint8_t>;
using Statuses = std::vector<StatusRecord>;
using namespace softmodem_block;
using namespace lapm;

namespace {

// The receive side's appetite: bytes taken per call, all when negative.
int32_t gRxTake = -1;
// The bytes RxData accepted, in order. SetUp clears it, and it stays empty in tests that leave
// RxData uninstalled.
Octets gReceived;
// Stands in for a client that may take less than it is offered: the return value is the count it
// kept. With gRxTake 0 it refuses everything, which is how the tests make the receiver busy; with
// 4, an offer of 6 bytes keeps 4 and leaves 2 with the caller.
int32_t RxData(int32_t count, uint8_t* bytes) {
  int32_t n = gRxTake < 0 ? count : std::min(count, gRxTake);
  gReceived.insert(gReceived.end(), bytes, bytes + n);
  return n;
}

// Setup words: N401 128 (4 in bits 13-15) and k 15, the defaults.
constexpr uint32_t kN401x128 = 4u << 13, kK15 = 15u << 8;
// Works out as 0x8000 | 0x0F00 = 0x8F00. Tests OR further fields into it, so those must stay clear
// of bits 8-15.
constexpr uint32_t kBase = kN401x128 | kK15;

// An XID frame as the peer writes it: parameters with their lengths.
Octets Xid(uint8_t address, uint8_t control, bool srej, bool test, uint32_t n401, uint32_t k, uint32_t p0 = 0,
           uint32_t p1 = 512, uint32_t p2 = 6) {
  // The frame carries N401 in bits, not octets: 128 becomes 1024 and goes out as 0x04, 0x00.
  uint32_t bits = n401 * 8;
  // The group lengths are constants and must be changed with the parameters. The first group's
  // 0x13 is 5 + 4 + 4 + 3 + 3 = 19 octets, the second's 0x0F is 5 + 3 + 4 + 3 = 15; with 6 octets
  // before the first and 3 heading the second, the frame has 43. Tests that patch octets by index
  // rely on this layout.
  return {address, control, 0x82, 0x80, 0x00, 0x13, 3, 3, uint8_t(0x8A | (srej ? 4 : 0)),
          uint8_t(0x89 | (test ? 0x20 : 0)), 0x00, 5, 2, uint8_t(bits >> 8), uint8_t(bits), 6, 2, uint8_t(bits >> 8),
          uint8_t(bits), 7, 1, uint8_t(k), 8, 1, uint8_t(k), 0xF0, 0x00, 0x0F, 0, 3, 'V', '4', '2', 1, 1,
          uint8_t(p0), 2, 2, uint8_t(p1 >> 8), uint8_t(p1), 3, 1, uint8_t(p2)};
}

// Drives LAPM from both ends without a line: Feed plays the peer, Next and Drain collect what LAPM
// would send, and the client's status records show its reports. Init or ConnectAnswering has to
// come first. Addresses follow LAPM: 0x03 marks the originator's commands and the answerer's
// responses, 0x01 the answerer's commands and the originator's responses.
class LapmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gRxTake = -1;
    gReceived.clear();
    client.Start();
    client.Select();
    // The entry stays open for the whole test, since the tests call LAPM functions and read its
    // block directly. It is declared after the client, so it is destroyed before it.
    entry.emplace();
  }
  // A receive routine of 0 leaves received data to be fetched with LinkLayerRead; ownRx hands it
  // to RxData instead. Statuses raised by the start stay queued, so callers that compare whole
  // lists take them first.
  void Init(uint32_t setup, bool ownRx = false) {
    ASSERT_EQ(client.Command({6, link_layer::kTypeLAPM, setup, ownRx ? ClientRoutineWord(&RxData) : 0, 0}), 1);
  }
  // Passes a copy, so constant table entries can be fed and used again even though the handler
  // gets a writable buffer.
  void Feed(const Octets& f) {
    Octets copy = f;
    LapmRcvFrameHandler(int32_t(copy.size()), copy.data());
  }
  // A result of 0 from the handler means it has nothing to send now, which comes back as an empty
  // vector.
  Octets Next() {
    Octets out(2048);
    out.resize(size_t(LapmXmtFrameHandler(2048, out.data())));
    return out;
  }
  // Stops at the first empty result, so frames held back for an acknowledgement or a timer are not
  // included and show up in a later Drain.
  std::vector<Octets> Drain() {
    std::vector<Octets> all;
    for (Octets f = Next(); !f.empty(); f = Next()) all.push_back(f);
    return all;
  }
  // The answering modem, connected after the peer's XID and SABME.
  void ConnectAnswering(uint32_t setup = kBase, bool srej = false, bool test = true, bool ownRx = false) {
    // Two frames are due: the XID response and the UA (0x73) answering SABME. Statuses are dropped
    // at the end so that a test sees just those it causes. The ASSERTs here leave this helper, not
    // the calling test.
    Init(setup | kSetupAnswering, ownRx);
    Feed(Xid(0x03, 0xBF, srej, test, 128, 15));
    Feed({0x03, 0x7F});
    std::vector<Octets> out = Drain();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1], (Octets{0x03, 0x73}));
    ASSERT_EQ(Byte(kLapmConnected), 1);
    client.TakeStatuses();
  }
  Octets IFrame(uint32_t ns, uint32_t nr, const std::string& text, uint8_t address = 0x03) {
    Octets f{address, uint8_t(ns << 1), uint8_t(nr << 1)};
    f.insert(f.end(), text.begin(), text.end());
    return f;
  }
  // Reports the slot's remaining ticks as elapsed time. LapmTimers is given a tick count and no
  // slot, so another timer with as few ticks left can run out in the same call. A stopped slot
  // holds 0, so no time passes; tests check for a running timer where that matters.
  void Expire(uint32_t slot) { LapmTimers(Word(kLapmTimers + 4 * slot)); }
  // Looks for one record among others, for places where further statuses may come with it.
  bool Has(const Statuses& s, StatusRecord r) { return std::find(s.begin(), s.end(), r) != s.end(); }
  RecordingClient client;
  std::optional<SoftModemEntry> entry;
};

TEST_F(LapmTest, XidCommandIsTheOctetsWrittenOutAndSabmeFollows) {
  // N401 128, k 15, SREJ, P0 3, P1 2048 (2 in bits 22-23), P2 32.
  Init(kBase | kSetupSrej | (3u << 4) | (2u << 22) | (32u << 24));
  // Against the setup: 0x8E is 0x8A with the SREJ bit 4, 0xA9 is 0x89 with the TEST bit 0x20,
  // 0x0400 is 128 octets in bits, 0x0F is k, and the last parameters hold P0 3, P1 0x0800 = 2048
  // and P2 0x20 = 32.
  const Octets kXid = {0x03, 0xAF, 0x82, 0x80, 0x00, 0x13, 0x03, 0x03, 0x8E, 0xA9, 0x00, 0x05, 0x02, 0x04, 0x00,
                       0x06, 0x02, 0x04, 0x00, 0x07, 0x01, 0x0F, 0x08, 0x01, 0x0F, 0xF0, 0x00, 0x0F, 0x00, 0x03,
                       0x56, 0x34, 0x32, 0x01, 0x01, 0x03, 0x02, 0x02, 0x08, 0x00, 0x03, 0x01, 0x20};
  ASSERT_EQ(kXid.size(), 43u);
  EXPECT_EQ(Next(), kXid);
  // SABME waits for the XID's answer: one exception at a time.
  EXPECT_TRUE(Next().empty());
  // The response repeats the proposal, so nothing is reduced and both compression directions
  // remain, which the 3 at the end confirms.
  Feed(Xid(0x03, 0xBF, true, true, 128, 15, 3, 2048, 32));
  EXPECT_EQ(Next(), (Octets{0x03, 0x7F}));
  Feed({0x03, 0x73});
  EXPECT_TRUE(Has(client.TakeStatuses(), {kStatusEvent, kEventConnected, 0}));
  EXPECT_EQ(Byte(kV42bisDirections), 3);
}

TEST_F(LapmTest, NegotiationTakesTheSmallerOfEachPair) {
  struct Case {
    bool initiator;
    Octets peer;
    // As the cases show, the order is k twice, N401 twice, TEST, SREJ, P0, P1, P2.
    std::vector<uint32_t> reported;  // codes 0..8
    uint8_t directions;
  };
  const Case kCases[] = {
      // The responder: smaller sizes, TEST only if both, P0 the AND, bits 0 and 1 exchanged.
      {false, Xid(0x03, 0xBF, true, false, 64, 7, 1, 1024, 250), {7, 7, 64, 64, 0, 1, 1, 1024, 32}, 2},
      // A P1 not a multiple of 512 becomes 512, a P2 outside 6..250 becomes 6.
      {false, Xid(0x03, 0xBF, false, true, 256, 20, 3, 1000, 251), {15, 15, 128, 128, 1, 0, 3, 512, 6}, 3},
      // The initiator takes the response, never above its proposal.
      {true, Xid(0x03, 0xBF, true, true, 512, 31, 2, 4096, 250), {15, 15, 128, 128, 1, 1, 2, 2048, 32}, 2},
  };
  for (const Case& c : kCases) {
    Init(kBase | kSetupSrej | (3u << 4) | (3u << 22) | (32u << 24) | (c.initiator ? 0 : kSetupAnswering));
    // Takes the initiator's own XID command out of the way before the response is fed; the
    // answering side has sent nothing yet.
    Drain();
    client.TakeStatuses();
    Feed(c.peer);
    Statuses got = client.TakeStatuses();
    std::vector<uint32_t> values;
    // Just the values are gathered, so it is the order of the reports that ties each one to its
    // parameter.
    for (const StatusRecord& r : got)
      if (r.code == kStatusParameter) values.push_back(r.second);
    EXPECT_EQ(values, c.reported);
    EXPECT_EQ(Byte(kV42bisDirections), c.directions);
    if (!c.initiator) {
      std::vector<Octets> out = Drain();
      ASSERT_FALSE(out.empty());
      EXPECT_EQ(out[0][0], 0x03);
      EXPECT_EQ(out[0][1], 0xAF);
      // Octet 13 is the high octet of the first N401, so the response must carry the negotiated
      // size: 64 * 8 = 512 gives 2, where the setup's 128 would give 4.
      EXPECT_EQ(out[0][13], uint8_t(c.reported[2] * 8 >> 8));
    }
  }
}

TEST_F(LapmTest, MalformedXidIsIgnored) {
  Octets good = Xid(0x03, 0xBF, false, true, 128, 15);
  Octets noFormat = good, noGroup = good, lyingGroup = good, lyingParameter = good, lyingUser = good;
  // Each frame has a single fault: a wrong format identifier here, a wrong group identifier next,
  // then lengths that run past what follows them. The truncated one ends right after parameter 5's
  // identifier, before its length.
  noFormat[2] = 0x81;
  noGroup[3] = 0x81;
  lyingGroup[5] = 0x40;      // a group longer than the frame
  lyingParameter[12] = 0x30;  // parameter 5 claims 48 octets
  lyingUser[27] = 0x40;
  Octets truncated(good.begin(), good.begin() + 12);
  for (const Octets& bad : {noFormat, noGroup, lyingGroup, lyingParameter, lyingUser, truncated, Octets{0x03, 0xBF}}) {
    Init(kBase | kSetupAnswering);
    client.TakeStatuses();
    Feed(bad);
    // A bad XID is dropped without a frame reject or a report, leaving negotiation open for a
    // proper one.
    EXPECT_TRUE(client.TakeStatuses().empty());
    EXPECT_TRUE(Drain().empty());
  }
}

TEST_F(LapmTest, ReceivedFramesGetTheirReplyAndReport) {
  struct Case {
    const char* what;
    bool answering, connect;
    std::vector<Octets> before;
    Octets frame;
    std::vector<Octets> replies;
    Statuses reports;
  };
  // In a frame reject (0x87) the two octets after the control repeat the rejected control field,
  // and the last gives the cause: 1 unknown, 2 wrong length, 4 field too long, 8 bad N(R). The
  // octet before the cause is 1 for the frame that came with address 0x01 and 0 for those with
  // 0x03. In the first case 0x0A is N(R) 5 while V(S) is still 0.
  const Case kCases[] = {
      {"RR with N(R) beyond V(S)", true, true, {}, {0x01, 0x01, 0x0A},
       {{0x03, 0x87, 0x01, 0x0A, 0x00, 0x01, 0x08}}, {{kStatusEvent, kEventError, kErrorFrameReject}}},
      {"S frame of the wrong length", true, true, {}, {0x03, 0x01, 0x00, 0x00},
       {{0x03, 0x87, 0x01, 0x00, 0x00, 0x00, 0x02}}, {{kStatusEvent, kEventError, kErrorFrameReject}}},
      {"unknown U frame", true, true, {}, {0x03, 0x2F},
       {{0x03, 0x87, 0x2F, 0x00, 0x00, 0x00, 0x01}}, {{kStatusEvent, kEventError, kErrorFrameReject}}},
      {"I frame too long", true, true, {}, [] {
         // Three octets of header and 129 of data, one more than N401. The zeros make N(S) and
         // N(R) 0, which are in sequence, so the length is the sole fault.
         Octets f(3 + 129, 0x00);
         f[0] = 0x03;
         return f;
       }(),
       {{0x03, 0x87, 0x00, 0x00, 0x00, 0x00, 0x04}}, {{kStatusEvent, kEventError, kErrorFrameReject}}},
      {"I frame more than k ahead", true, true, {}, {0x03, 20 << 1, 0x00, 'x'}, {}, {}},
      {"DISC while connected", true, true, {}, {0x03, 0x53}, {{0x03, 0x73}},
       {{kStatusEvent, kEventDisconnected, kReasonPeerDisc}}},
      {"SABME while connected after data", true, true, {{0x03, 0x00, 0x00, 'a'}}, {0x03, 0x7F}, {{0x03, 0x1F}},
       {{kStatusEvent, kEventDisconnected, kReasonReset}}},
      {"SABME before any data sets the link up again", true, true, {}, {0x03, 0x7F}, {{0x03, 0x73}},
       {{kStatusEvent, kEventConnected, 0}}},
      {"DM with F while establishing", false, false, {}, {0x03, 0x1F}, {},
       {{kStatusEvent, kEventDisconnected, kReasonRefused}}},
      {"DISC while disconnected", true, false, {}, {0x03, 0x53}, {{0x03, 0x1F}}, {}},
      {"frame of a foreign address", true, true, {}, {0x07, 0x53}, {}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.connect) {
      ConnectAnswering();
    } else {
      Init(kBase | (c.answering ? kSetupAnswering : 0));
      Feed(Xid(0x03, 0xBF, false, true, 128, 15));
    }
    for (const Octets& f : c.before) Feed(f);
    // Clears what the preparation left to send, such as the SABME of the establishing case or
    // acknowledgements of the frames fed before, so the replies compared below belong to the
    // tested frame.
    std::vector<Octets> unused = Drain();
    client.TakeStatuses();
    Feed(c.frame);
    EXPECT_EQ(Drain(), c.replies);
    Statuses got = client.TakeStatuses();
    EXPECT_EQ(got, c.reports);
  }
}

// Frame 3 is missing. Frame 4 reveals the gap and brings one SREJ for 3, frames 5 and 6 bring no
// more, and the timer allows a single repeat. When 3 arrives, the kept frames 4 to 6 are delivered
// after it in order.
TEST_F(LapmTest, SelectiveRejectAsksOnceThenOnceMoreAfterItsTimer) {
  ConnectAnswering(kBase | kSetupSrej, true);
  for (uint32_t ns = 0; ns < 3; ++ns) Feed(IFrame(ns, 0, "f" + std::to_string(ns)));
  Drain();
  const Octets kSrej3 = {0x03, 0x0D, 3 << 1};
  // Counts SREJ frames alone, so receiver-ready responses in the same drain do not disturb the
  // result.
  auto srejs = [&] {
    std::vector<Octets> out = Drain();
    return std::count(out.begin(), out.end(), kSrej3);
  };
  Feed(IFrame(4, 0, "f4"));
  Feed(IFrame(5, 0, "f5"));
  EXPECT_EQ(srejs(), 1);
  Feed(IFrame(6, 0, "f6"));
  EXPECT_EQ(srejs(), 0);
  ASSERT_NE(Word(kLapmTimers + 4 * kTSrej), 0u);
  Expire(kTSrej);
  EXPECT_EQ(srejs(), 1);
  // Started by hand so that a second expiry surely takes place; without a running timer the
  // missing SREJ would prove nothing.
  LapmStartTimer(kTSrej);
  Expire(kTSrej);
  EXPECT_EQ(srejs(), 0);
  Feed(IFrame(3, 0, "f3"));
  EXPECT_EQ(std::string(gReceived.begin(), gReceived.end()), "");  // the queue handler is in use
  Octets got(64);
  got.resize(size_t(LinkLayerRead(64, got.data())));
  EXPECT_EQ(std::string(got.begin(), got.end()), "f0f1f2f3f4f5f6");
}

TEST_F(LapmTest, RetryLimitDisconnectsAndNoLimitNeverDoes) {
  // N400 4 (1 in bits 6-7): the SABME goes out again three times, then DISC.
  Init(kBase | (1u << 6));
  Feed(Xid(0x03, 0xBF, false, true, 128, 15));
  EXPECT_EQ(Drain(), (std::vector<Octets>{{0x03, 0x7F}}));
  std::vector<Octets> out;
  // The first SABME has already gone out, so three repeats make the four transmissions N400
  // allows, and the fourth expiry gives up and sends DISC.
  for (int i = 0; i < 4; ++i) {
    Expire(kT401);
    for (const Octets& f : Drain()) out.push_back(f);
  }
  EXPECT_EQ(out, (std::vector<Octets>{{0x03, 0x7F}, {0x03, 0x7F}, {0x03, 0x7F}, {0x03, 0x53}}));
  EXPECT_TRUE(Has(client.TakeStatuses(), {kStatusEvent, kEventDisconnected, kReasonRetryLimit}));
  // The DISC is retried as often, then the retries end without another report.
  for (int i = 0; i < 6; ++i) {
    // Six expiries are more than the DISC's retries need. Once they end, T401 is stopped and holds
    // 0, which makes any remaining calls pass no time.
    Expire(kT401);
    Drain();
  }
  EXPECT_TRUE(client.TakeStatuses().empty());
  EXPECT_EQ(Word(kLapmTimers + 4 * kT401), 0u);

  // With bits 6-7 at zero there is no retry limit, so each of the 50 expiries sends exactly one
  // more SABME.
  Init(kBase);
  Feed(Xid(0x03, 0xBF, false, true, 128, 15));
  for (int i = 0; i < 50; ++i) {
    Expire(kT401);
    EXPECT_EQ(Drain(), (std::vector<Octets>{{0x03, 0x7F}}));
  }
  EXPECT_FALSE(Has(client.TakeStatuses(), {kStatusEvent, kEventDisconnected, kReasonRetryLimit}));
}

TEST_F(LapmTest, IdleExpiryPollsAndTheFinalResponseEndsThePoll) {
  ConnectAnswering();
  // Calls the expiry directly on a connected link with no frame unacknowledged. That sends RR as a
  // command with the poll bit and keeps kPoll set until a final response comes.
  LapmT401Expired();
  EXPECT_EQ(Drain(), (std::vector<Octets>{{0x01, 0x01, 0x01}}));
  EXPECT_EQ(Half(kLapmExceptions), kPoll);
  // The same octets as the poll just sent, but from the peer address 0x01 marks a response, so the
  // last bit is F. With address 0x03, as below, it is a command and the bit is P.
  Feed({0x01, 0x01, 0x01});
  EXPECT_EQ(Half(kLapmExceptions), 0u);
  // A poll from the peer is answered with F.
  Feed({0x03, 0x01, 0x01});
  EXPECT_EQ(Drain(), (std::vector<Octets>{{0x03, 0x01, 0x01}}));
}

TEST_F(LapmTest, NonExpeditedBreakWaitsForTheAcknowledgement) {
  ConnectAnswering();
  std::string data(300, 'd');
  // With N401 128 the 300 bytes go out as 128 + 128 + 44, hence three frames and three
  // acknowledgements pending.
  ASSERT_EQ(LinkLayerWrite(300, reinterpret_cast<const uint8_t*>(data.data())), 300);
  std::vector<Octets> sent = Drain();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(LapmGetAckPending(), 3u);
  EXPECT_EQ(LapmSendBRK(0, 0), 1);
  EXPECT_EQ(LapmSendBRK(1, 0), 0);  // one break at a time
  EXPECT_TRUE(Drain().empty());
  Feed({0x01, 0x01, 3 << 1});
  EXPECT_EQ(Drain(), (std::vector<Octets>{{0x01, 0x03, 0x40, 0x00}}));
  // Its acknowledgement carries the other toggle.
  Feed({0x01, 0x03, 0xE0});
  EXPECT_EQ(Half(kLapmExceptions), 0u);
  EXPECT_EQ(LapmSendBRK(3, 7), 1);
  // The toggle in bit 0x80 has flipped, turning the 0x40 of the first break into 0xC0. The next
  // octet is the kind in its top two bits, 3 << 6 = 0xC0, and the length 7 follows. The first
  // break had length 0 and so carried no length octet.
  EXPECT_EQ(Drain(), (std::vector<Octets>{{0x01, 0x03, 0xC0, 0xC0, 0x07}}));
  EXPECT_EQ(LapmSendBRK(2, 0), 0);
}

TEST_F(LapmTest, ReceivedBreakIsReportedOnceAndAcknowledged) {
  ConnectAnswering();
  // The second 0x40 is kind 1 in the top two bits and 5 is the length, which is what the status
  // reports. The acknowledgement goes back as a response, with address 0x03.
  Feed({0x03, 0x03, 0x40, 0x40, 0x05});
  EXPECT_EQ(client.TakeStatuses(), (Statuses{{kStatusBreak, 1, 5}}));
  EXPECT_EQ(Drain(), (std::vector<Octets>{{0x03, 0x03, 0xE0}}));
  Feed({0x03, 0x03, 0x40, 0x40, 0x05});  // the same toggle: a repeat
  EXPECT_TRUE(client.TakeStatuses().empty());
  EXPECT_TRUE(Drain().empty());
  // A destructive break drops what is in transit: the frame sent and not
  // yet acknowledged, and numbering starts again.
  std::string data(100, 'd');
  ASSERT_EQ(LinkLayerWrite(100, reinterpret_cast<const uint8_t*>(data.data())), 100);
  ASSERT_EQ(Drain().size(), 1u);
  ASSERT_EQ(LapmGetAckPending(), 1u);
  client.TakeStatuses();
  // The toggle has changed, so this counts as a new break. Its kind is 3 (0xC0 >> 6), and the
  // absent length octet is reported as 0.
  Feed({0x03, 0x03, 0xC0, 0xC0});
  EXPECT_EQ(client.TakeStatuses(), (Statuses{{kStatusBreak, 3, 0}}));
  EXPECT_EQ(LapmGetAckPending(), 0u);
  EXPECT_EQ(Byte(kLapmVS), 0);
  Feed({0x03, 0x03, 0x41, 0x00});
  // An unknown message in a UI frame is rejected with cause 1. The last frame is compared because
  // nothing has been drained since the break, whose acknowledgement can come first.
  EXPECT_EQ(Drain().back(), (Octets{0x03, 0x87, 0x03, 0x00, 0x00, 0x00, 0x01}));
}

TEST_F(LapmTest, TestFramesAreRefusedEchoedAndCompared) {
  const uint8_t kData[] = {'a', 'b', 'c'};
  // Not negotiated.
  ConnectAnswering(kBase, false, false);
  EXPECT_EQ(LapmSendTEST(3, kData), 0);
  EXPECT_EQ(client.TakeStatuses(), (Statuses{{kStatusEvent, kEventTestResult, kTestNotNegotiated}}));
  // Negotiated but not connected.
  Init(kBase | kSetupAnswering);
  Feed(Xid(0x03, 0xBF, false, true, 128, 15));
  client.TakeStatuses();
  EXPECT_EQ(LapmSendTEST(3, kData), 0);
  EXPECT_EQ(client.TakeStatuses(), (Statuses{{kStatusEvent, kEventTestResult, kTestNotConnected}}));
  ConnectAnswering();
  EXPECT_EQ(LapmSendTEST(3, kData), 1);
  // One TEST may be outstanding at a time. A response ends it whether or not the data matches,
  // which is why the next one is accepted after the mismatch below.
  EXPECT_EQ(LapmSendTEST(3, kData), 0);
  EXPECT_EQ(client.TakeStatuses(), (Statuses{{kStatusEvent, kEventTestResult, kTestOutstanding}}));
  EXPECT_EQ(Drain(), (std::vector<Octets>{{0x01, 0xE3, 'a', 'b', 'c'}}));
  Feed({0x01, 0xE3, 'a', 'b', 'd'});
  EXPECT_EQ(client.TakeStatuses(), (Statuses{{kStatusEvent, kEventTestResult, kTestMismatch}}));
  EXPECT_EQ(LapmSendTEST(3, kData), 1);
  Drain();
  Feed({0x01, 0xE3, 'a', 'b', 'c'});
  EXPECT_EQ(client.TakeStatuses(), (Statuses{{kStatusEvent, kEventTestResult, kTestPassed}}));
  // The peer's TEST command comes back with its data.
  Feed({0x03, 0xF3, 'x', 'y'});
  EXPECT_EQ(Drain(), (std::vector<Octets>{{0x03, 0xE3, 'x', 'y'}}));
  Feed(Octets{0x03, 0xE3});
  EXPECT_EQ(Drain().back(), (Octets{0x03, 0x87, 0xE3, 0x00, 0x00, 0x00, 0x02}));
  // Command 15 gives the data's address in two words, high then low.
  ConnectAnswering();
  uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(kData));
  EXPECT_EQ(client.Command({15, 2, uint32_t(address >> 32), uint32_t(address)}), 1);
  EXPECT_EQ(Drain(), (std::vector<Octets>{{0x01, 0xE3, 'a', 'b'}}));
}

TEST_F(LapmTest, BusyReceiverSignalsRnrAndDeliversInOrderLater) {
  ConnectAnswering(kBase, false, true, true);
  gRxTake = 0;
  Feed(IFrame(0, 0, "first "));
  // RNR carries N(R) 0: the client refused frame 0, so it is not acknowledged yet. Frames 1 and 2
  // are still taken in and kept while the receiver is busy.
  EXPECT_EQ(Drain(), (std::vector<Octets>{{0x03, 0x05, 0x00}}));
  Feed(IFrame(1, 0, "second "));
  Feed(IFrame(2, 0, "third"));
  ASSERT_NE(Word(kLapmTimers + 4 * kTDelivery), 0u);
  gRxTake = 4;  // part of a field: the rest waits in the carry-over buffer
  // The three texts have 18 bytes, which at four a call need at least five calls. The bound of 20
  // makes a receiver that never clears fail the checks below instead of looping forever.
  for (int i = 0; i < 20 && Byte(kLapmOwnBusy) != 0; ++i) Expire(kTDelivery);
  EXPECT_EQ(std::string(gReceived.begin(), gReceived.end()), "first second third");
  EXPECT_EQ(Byte(kLapmVR), 3);
  std::vector<Octets> out = Drain();
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), (Octets{0x03, 0x01, 3 << 1}));
}

TEST_F(LapmTest, OutputTheDecoderHoldsIsDeliveredBeforeTheReceiverIsClear) {
  Init(kBase | kSetupAnswering | (3u << 4), true);
  Feed(Xid(0x03, 0xBF, false, true, 128, 15, 3));
  Feed({0x03, 0x7F});
  Drain();
  ASSERT_EQ(Byte(kV42bisDirections), 3);
  // The decoder takes the field (transparent mode: the bytes as they are)
  // but cannot pass it on.
  gRxTake = 0;
  // Unlike the busy case without compression, the decoder has consumed the field, so V(R) moves to
  // 1 and RNR already acknowledges it with N(R) 1 (0x02). The receiver must stay busy until the
  // held output is delivered.
  Feed(IFrame(0, 0, "held line"));
  EXPECT_EQ(Byte(kLapmVR), 1);
  EXPECT_EQ(Byte(kLapmOwnBusy), 1);
  EXPECT_EQ(Drain(), (std::vector<Octets>{{0x03, 0x05, 0x02}}));
  gRxTake = -1;
  Expire(kTDelivery);
  EXPECT_EQ(std::string(gReceived.begin(), gReceived.end()), "held line");
  EXPECT_EQ(Byte(kLapmOwnBusy), 0);
  EXPECT_EQ(Drain().back(), (Octets{0x03, 0x01, 0x02}));
}

TEST_F(LapmTest, BufferDemandOfTheNegotiatedSizes) {
  // N401 512 and k 15 both ways need far more than the pool.
  Init((7u << 13) | kK15 | kSetupAnswering);
  Feed(Xid(0x03, 0xBF, false, true, 512, 15));
  client.TakeStatuses();
  ASSERT_EQ(Drain().size(), 1u);
  // The XID is still answered; it is the SABME that fails for lack of buffers. Both a DISC command
  // (0x01, 0x53) and a DM response (0x03, 0x1F) go out, and the link stays unconnected.
  Feed({0x03, 0x7F});
  EXPECT_EQ(client.TakeStatuses(), (Statuses{{kStatusEvent, kEventError, kErrorBuffers}}));
  EXPECT_EQ(Byte(kLapmConnected), 0);
  std::vector<Octets> out = Drain();
  EXPECT_EQ(out, (std::vector<Octets>{{0x01, 0x53}, {0x03, 0x1F}}));
  // The defaults (a demand of 4538) fit.
  ConnectAnswering();
  // One direction takes 147 * 15 = 2205, both 4410, and one more field of 128 gives 4538. The same
  // sum for N401 512 is 531 * 30 + 512 = 16442.
  EXPECT_EQ((128u + 19) * 15 * 2 + 128, 4538u);
}

TEST_F(LapmTest, ByteTimesAndTimerValues) {
  struct Rate {
    uint32_t bit, ticks;
  };
  // Values are in 1/256 of a tick, as the divisions below show: 6144 is 24 ticks a byte. A rate
  // word of 0 gives 1024, the value in force before the test reports any rate.
  const Rate kRates[] = {{0x2, 196608}, {0x4, 49152}, {0x8, 24576}, {0x10, 12288}, {0x20, 6144},
                         {0x40, 3072},  {0x80, 2048}, {0x100, 1536}, {0x200, 1228}, {0x400, 1024},
                         {0x800, 877},  {0x1000, 768}, {0x2000, 1024}, {0, 1024}};
  for (const Rate& r : kRates) EXPECT_EQ(TicksPerByte(r.bit), r.ticks) << r.bit;
  ConnectAnswering();
  EXPECT_EQ(Word(kLapmRxTicks), 1024u);
  struct Pair {
    uint32_t rx, tx, delay;
  };
  for (Pair p : {Pair{0x20, 0x20, 0}, Pair{0x10, 0x400, 100}}) {
    ReportStatusTo(SlotWord(Slot::LinkLayerStatusHandler), 11, p.rx);
    ReportStatusTo(SlotWord(Slot::LinkLayerStatusHandler), 12, p.tx);
    if (p.delay != 0) ReportStatusTo(SlotWord(Slot::LinkLayerStatusHandler), 65, 1, p.delay);
    int32_t trx = int32_t(TicksPerByte(p.rx)), ttx = int32_t(TicksPerByte(p.tx));
    int32_t r = int32_t((4000 + p.delay) * 256);
    // Expected values by slot number; the divisions truncate, so their order matters. For the
    // first pair both byte times are 6144 and r is 1024000: slot 0 is 6144 + 8000 = 14144, slot 1
    // is 24300 + 4000 + 3240 = 31540, and slot 5 is 3072.
    const int32_t kExpected[6] = {(trx + ttx) / 2 + r / 128,
                                  trx * 135 * 15 / 512 + r / 256 + ttx * 135 / 256,
                                  (ttx * 135 + 7200) / 256,
                                  trx * 135 * 15 / 256 + r / 256 + ttx * 135 / 256,
                                  r / 256 + trx * 135 / 128 + 7 * ttx / 256,
                                  128 * trx / 256};
    for (uint32_t slot = 0; slot < 6; ++slot) {
      LapmStartTimer(slot);
      EXPECT_EQ(Word(kLapmTimers + 4 * slot), uint32_t(kExpected[slot])) << slot;
    }
    LapmStartExceptionTimer();
    // The exception timer uses T401's slot with another value, for the first pair 3408 + 4000 +
    // 168 = 7576 ticks, so the two cannot run side by side.
    EXPECT_EQ(Word(kLapmTimers + 4), uint32_t((trx * 142 + r + 7 * ttx) / 256));
  }
  // The setup word's fixed values.
  Init(kBase | (3u << 16) | (2u << 18) | (1u << 20));
  for (auto [slot, value] : {std::pair{kT400, 216000u}, {kT401, 21600u}, {kT403, 5400u}}) {
    LapmStartTimer(slot);
    EXPECT_EQ(Word(kLapmTimers + 4 * slot), value);
  }
  // Timers run only while the pump is in data mode both ways.
  Init(kBase);
  uint32_t t401 = Word(kLapmTimers + 4);
  ASSERT_NE(t401, 0u);
  // LinkLayerTimer is the gated way in: it counts after statuses 13 and 14 have been reported and
  // stops again after 34. Expire calls LapmTimers directly, so the other tests need none of these
  // reports.
  LinkLayerTimer(48);
  EXPECT_EQ(Word(kLapmTimers + 4), t401);
  ReportStatusTo(SlotWord(Slot::LinkLayerStatusHandler), 13);
  ReportStatusTo(SlotWord(Slot::LinkLayerStatusHandler), 14);
  LinkLayerTimer(48);
  EXPECT_EQ(Word(kLapmTimers + 4), t401 - 48);
  ReportStatusTo(SlotWord(Slot::LinkLayerStatusHandler), 34);
  LinkLayerTimer(48);
  EXPECT_EQ(Word(kLapmTimers + 4), t401 - 48);
}

// The detection phase on the line bytes.
class LapmDetectionTest : public LapmTest {
 protected:
  Octets Line(size_t n) {
    Octets out(n);
    LinkLayerTx(int32_t(n), out.data());
    return out;
  }
  void Hear(Octets bytes) { LinkLayerRx(int32_t(bytes.size()), bytes.data()); }
  static Octets Repeat(const Octets& pattern, size_t times) {
    Octets out;
    for (size_t i = 0; i < times; ++i) out.insert(out.end(), pattern.begin(), pattern.end());
    return out;
  }
  // Start-stop characters, 8 data bits and one stop bit, packed least
  // significant bit first with a mark between characters.
  static Octets Characters(const Octets& chars) {
    // Each character takes 11 bits: a 0 start bit, eight data bits, the stop bit and one mark. Six
    // characters make 66 bits, filled up with ones to 72, so the padding reads as an idle line and
    // not as a start bit.
    std::vector<int> bits;
    for (uint8_t c : chars) {
      bits.push_back(0);
      for (int i = 0; i < 8; ++i) bits.push_back((c >> i) & 1);
      bits.push_back(1);
      bits.push_back(1);
    }
    while (bits.size() % 8 != 0) bits.push_back(1);
    Octets out(bits.size() / 8, 0);
    for (size_t i = 0; i < bits.size(); ++i) out[i / 8] |= uint8_t(bits[i] << (i % 8));
    return out;
  }
};

const Octets kODP = {0x22, 0xFE, 0x2F, 0xF2, 0xFF};
const Octets kADP = {0x8A, 0xFE, 0x6F, 0xE8, 0xFF};

TEST_F(LapmDetectionTest, OriginatorSendsOdpAndHearsTheAnswer) {
  struct Case {
    Octets heard;
    Statuses reports;
  };
  const Case kCases[] = {
      {Repeat(kADP, 4), {{kStatusEvent, kEventLapmOffered, 0}}},
      {Characters({0x45, 0x00, 0x45, 0x00, 0x45, 0x00}), {{kStatusEvent, kEventNoLapm, 0}}},
      {Characters({0x45, 0x55, 0x45, 0x55, 0x45, 0x55}), {}},
  };
  for (const Case& c : kCases) {
    Init(kBase | kSetupDetect);
    // Without the answering flag the pattern is sent at once, before anything is heard. Three
    // repeats of five bytes fill the 15 exactly.
    EXPECT_EQ(Line(15), Repeat(kODP, 3));
    client.TakeStatuses();
    Hear(c.heard);
    EXPECT_EQ(client.TakeStatuses(), c.reports);
  }
  // LAPM started: the line carries flags and the XID frame.
  Init(kBase | kSetupDetect);
  Hear(Repeat(kADP, 4));
  Octets line = Line(80);
  // Only flags are counted in the first 63 bytes; the XID has to come after them, since the
  // receiver at the other end may still be looking for the framing.
  EXPECT_EQ(std::count(line.begin(), line.begin() + 63, 0x7E), 63);
  // No pattern before T400.
  Init(kBase | kSetupDetect);
  client.TakeStatuses();
  Expire(kT400);
  EXPECT_EQ(client.TakeStatuses(), (Statuses{{kStatusEvent, kEventNoPattern, 0}}));
  EXPECT_EQ(Line(5), Octets(5, 0xFF));
}

TEST_F(LapmDetectionTest, AnswererAnswersOdpTenTimesThenStartsLapm) {
  Init(kBase | kSetupDetect | kSetupAnswering);
  EXPECT_EQ(Line(10), Octets(10, 0xFF));
  Hear(Repeat(kODP, 3));
  client.TakeStatuses();
  Octets line = Line(60);
  EXPECT_EQ(Octets(line.begin(), line.begin() + 50), Repeat(kADP, 10));
  // The marks fill the rest of the call in which detection ends. Flags begin with the next call
  // for line bytes, as the last check shows.
  EXPECT_EQ(Octets(line.begin() + 50, line.end()), Octets(10, 0xFF));
  EXPECT_EQ(client.TakeStatuses(), (Statuses{{kStatusEvent, kEventDetectionDone, 0}}));
  EXPECT_EQ(Byte(kLapmDetecting), 0);
  EXPECT_EQ(Line(4), Octets(4, 0x7E));
}

TEST_F(LapmDetectionTest, FrameWhileDetectingStartsLapm) {
  Init(kBase | kSetupDetect | kSetupAnswering | kSetupEndlessAdp);
  Hear(Repeat(kODP, 3));
  // 200 bytes are 40 patterns, four times the count that ends detection without the endless setup,
  // so what stops it below is the frame.
  Line(200);
  EXPECT_EQ(Byte(kLapmDetecting), 1);  // endless ADP
  Feed(Xid(0x03, 0xBF, false, true, 128, 15));
  EXPECT_EQ(Byte(kLapmDetecting), 0);
  std::vector<Octets> out = Drain();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0][1], 0xAF);
}

// Every buffer is on exactly one list, and the lists end.
uint32_t ListLength(uint32_t head) {
  uint32_t n = 0;
  for (uint32_t b = Half(head); b != 0 && n < 100; b = Half(b + kBufNext)) {
    EXPECT_GE(b, kLapmPool);
    EXPECT_LT(b, kLapmEnd);
    ++n;
  }
  return n;
}

TEST_F(LapmTest, RandomFramesInEveryStateKeepTheBuffersWhole) {
  // The fixed seed lets a failing run be repeated with the same build.
  std::mt19937 rng(154);
  const uint8_t kControls[] = {0x00, 0x02, 0x01, 0x05, 0x09, 0x0D, 0x6F, 0x7F, 0x43, 0x53, 0x03, 0xAF, 0xBF,
                               0xE3, 0xF3, 0x63, 0x73, 0x0F, 0x1F, 0x87, 0x97, 0x2F};
  uint32_t connectedSteps = 0;
  for (int round = 0; round < 20; ++round) {
    ConnectAnswering(kBase | kSetupSrej, true, true);
    std::string data(500, 'r');
    LinkLayerWrite(500, reinterpret_cast<const uint8_t*>(data.data()));
    for (int i = 0; i < 300; ++i) {
      Octets f(size_t(2 + rng() % (i % 7 == 0 ? 200 : 8)));
      for (auto& x : f) x = uint8_t(rng());
      f[0] = rng() % 8 == 0 ? uint8_t(rng()) : (rng() % 2 ? 0x01 : 0x03);
      f[1] = rng() % 4 == 0 ? uint8_t(rng()) : kControls[rng() % sizeof kControls];
      // Random octets would hardly ever form an acceptable XID, so these are replaced with
      // well-formed ones, with N401 from 8 to 1024 and k from 0 to 31, including values outside
      // what the link can use.
      if (f[1] == 0xAF || f[1] == 0xBF) f = Xid(f[0], f[1], rng() % 2, rng() % 2, 8u << (rng() % 8), rng() % 32);
      Feed(f);
      if (rng() % 5 == 0) Expire(rng() % 6);
      if (rng() % 3 == 0) Drain();
      if (rng() % 50 == 0) LapmSendBRK(rng() % 4, rng() % 300);
      if (Byte(kLapmConnected) != 0) {
        // While connected, each negotiated transmit buffer is either free or sent and
        // unacknowledged, and each receive buffer either free or holding a frame. A lost or doubly
        // linked buffer breaks one of these sums.
        EXPECT_EQ(ListLength(kLapmTxFree) + ListLength(kLapmTxSent), Byte(kLapmNegotiated + kParamKTx));
        EXPECT_EQ(ListLength(kLapmRxFree) + ListLength(kLapmRxList), Byte(kLapmNegotiated + kParamKRx));
        EXPECT_EQ(ListLength(kLapmTxSent), LapmGetAckPending());
      }
      EXPECT_LE(Half(kLapmCarryCount), Half(kLapmNegotiated + kParamN401Rx));
      connectedSteps += Byte(kLapmConnected);
    }
  }
  // Most of the frames met a connected link.
  EXPECT_GT(connectedSteps, 20u * 300 / 2);
}

TEST_F(LapmTest, CommandsReachLapm) {
  ASSERT_EQ(client.Command({6, 4, kBase | kSetupAnswering, 0, 0}), 1);
  client.TakeStatuses();
  // Command 16 ends the link on this side, and is accepted and reported even though no connection
  // was made.
  EXPECT_EQ(client.Command({16}), 1);
  EXPECT_TRUE(Has(client.TakeStatuses(), {kStatusEvent, kEventDisconnected, kReasonOwnDisc}));
  // A break while not connected is refused, reported as a failed command.
  EXPECT_EQ(client.Command({14, 0, 0}), 0);
  EXPECT_TRUE(Has(client.TakeStatuses(), {softmodem_status::kCommandFailed, 0, 14}));
  // A TEST without its data's address fails the same way.
  EXPECT_EQ(client.Command({15, 3, 0, 0}), 0);
  // Without LAPM the three commands are nobody's.
  ASSERT_EQ(client.Command({6, 1, 0xFF, 0, 0}), 1);
  EXPECT_EQ(client.Command({16}), 0);
}

}  // namespace
