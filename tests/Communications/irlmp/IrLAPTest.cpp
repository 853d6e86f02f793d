// The infrared link-access layer against a scripted peer (IrDAPeerWorld.h).
#include "Communications/irlmp/IrLAP.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Communications/SerialServers/SerialServerOstraIrDA.h"
#include "Communications/irlmp/IrDAPeerWorld.h"
#include "Hardware/PowerManagement/CanPreventSleep.h"

namespace {

using namespace irlap;
using namespace irda_world;

// A fixture with no members of its own: the station, the frames the peer took, the indications in
// up and the virtual clock come from IrDAPeerWorld.
class IrLAPTest : public ::testing::Test, public IrDAPeerWorld {};

// --- framing ------------------------------------------------------------------

TEST_F(IrLAPTest, SendingEscapesTheFlagBytesPrecedesEachFrameWithItsStartFlagsAndWritesOncePerFrame) {
  // xbofs is the number of FF fill bytes expected before the C0 start flag. It is one less than
  // n_bofs, so 11 gives 10 and 1 gives none, and n_bofs 0 must also give none instead of wrapping
  // below zero.
  struct Row {
    uint32_t n_bofs;
    uint32_t xbofs;
  };
  const Row rows[] = {{11, 10}, {4, 3}, {1, 0}, {0, 0}};
  const Bytes data = {0x31, 0xC0, 0x32, 0xC1, 0x7D, 0x33};
  Drive([&] {
    for (const Row& row : rows) {
      station.SetNBofs(row.n_bofs);
      MbufView f = alloc_buf(uint32_t(data.size()));
      // The payload starts at offset 2, leaving two bytes at the front for the address and control
      // bytes. The length set below counts those two, while irlapBroadcast returns the payload
      // size alone: 6, not 8.
      for (size_t i = 0; i < data.size(); ++i) f.SetAt(uint32_t(2 + i), data[i]);
      f.SetLen(uint32_t(2 + data.size()));
      EXPECT_EQ(irlapBroadcast(station, f), int32_t(data.size()));
    }
  });
  // One write per row is both the claim under test and what makes indexing writes[i] below valid.
  ASSERT_EQ(writes.size(), std::size(rows));
  Bytes body = {0xFF, 0x13};
  body.insert(body.end(), data.begin(), data.end());
  // The check covers the unescaped address, control and payload, and is sent complemented with the
  // low byte first. It goes through Escaped as well, since a check byte may itself equal C0, C1 or
  // 7D.
  const uint16_t fcs = uint16_t(~BitwiseFCS(body));
  Bytes tail = Escaped(body);
  for (uint8_t b : Escaped({uint8_t(fcs), uint8_t(fcs >> 8)})) tail.push_back(b);
  // The end flag is added after the escaping; an escaped C1 would be read as data and the frame
  // would not end.
  tail.push_back(0xC1);
  // The escapes by hand: C0, C1 and 7D go as 7D E0, 7D E1, 7D 5D.
  EXPECT_EQ(Bytes(tail.begin(), tail.begin() + 11), (Bytes{0xFF, 0x13, 0x31, 0x7D, 0xE0, 0x32, 0x7D, 0xE1, 0x7D, 0x5D, 0x33}));
  for (size_t i = 0; i < std::size(rows); ++i) {
    Bytes expected(rows[i].xbofs, 0xFF);
    expected.push_back(0xC0);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(Hex(writes[i]), Hex(expected)) << "n_bofs " << rows[i].n_bofs;
  }
  EXPECT_EQ(peer.badFrames, 0u);
  EXPECT_TRUE(ended);
}

TEST_F(IrLAPTest, ReceivingTakesEscapedFramesBackAndDropsBadOnes) {
  // After the two header bytes come the three values that have to be escaped on the wire, then a
  // plain 41.
  const Bytes good = {0xFF, 0x03, 0xC0, 0x7D, 0xC1, 0x41};
  Bytes longest = {0xFF, 0x03};
  longest.resize(514, 0x55);  // 514 bytes and the two check bytes: 516
  Bytes tooLong = longest;
  tooLong.push_back(0x55);
  Bytes badCheck = PeerFrame(good);
  // The last byte on the wire is the end flag, so size - 2 is the last byte of the check as sent.
  // One flipped bit there must cost the whole frame.
  badCheck[badCheck.size() - 2] ^= 0x01;
  Bytes escapeBeforeEnd = PeerFrame(good);
  // This puts 7D directly before the end flag C1. The check bytes ahead of it are intact, yet the
  // frame has to be dropped because an escape was left open.
  escapeBeforeEnd.insert(escapeBeforeEnd.end() - 1, 0x7D);
  // The bytes 11 22 must be forgotten at the second C0. If they stayed in the buffer or in the
  // running check, the good frame after them would be lost.
  Bytes restarted = {0xC0, 0x11, 0x22};  // cut off by a new start flag
  for (uint8_t b : PeerFrame(good)) restarted.push_back(b);
  Bytes withFill = {0xFF, 0xFF, 0xFF};
  for (uint8_t b : PeerFrame(good)) withFill.push_back(b);
  struct Row {
    const char* name;
    Bytes wire;
    // The payload expected to be indicated, without the two header bytes; nullopt means that no
    // indication at all may arrive.
    std::optional<Bytes> delivered;
  };
  const std::vector<Row> rows = {
      {"escaped bytes", PeerFrame(good), Bytes(good.begin() + 2, good.end())},
      {"516 bytes", PeerFrame(longest), Bytes(longest.begin() + 2, longest.end())},
      {"517 bytes", PeerFrame(tooLong), std::nullopt},
      {"bad check", badCheck, std::nullopt},
      {"escape before the end", escapeBeforeEnd, std::nullopt},
      {"restarted by a start flag", restarted, Bytes(good.begin() + 2, good.end())},
      {"fill before the start", withFill, Bytes(good.begin() + 2, good.end())},
      {"one byte", PeerFrame({0xFF}), std::nullopt},
  };
  for (const Row& row : rows) {
    // Indications pile up over the rows, and up[0] below has to belong to this one.
    up.clear();
    Drive([&] {
      Send(row.wire);
      DelayMilliseconds(10);
    });
    if (row.delivered) {
      ASSERT_EQ(up.size(), 1u) << row.name;
      EXPECT_EQ(up[0].kind, "broadcast") << row.name;
      EXPECT_EQ(Hex(up[0].bytes), Hex(*row.delivered)) << row.name;
    } else {
      EXPECT_TRUE(up.empty()) << row.name;
    }
    // The station is closed once Drive is done, so the next row needs a new one. The reset also
    // keeps receive state left by a dropped frame from reaching the next row.
    irlapInit();
    station = irlapOpen(kOwnInfo.data(), uint32_t(kOwnInfo.size()), kOwn);
  }
}

// --- discovery ------------------------------------------------------------------

TEST_F(IrLAPTest, DiscoveryWithSixSlotsSendsTheSlotsEvery80MsAfter160MsThenTheFinalFrame) {
  answer = [&](const Bytes& frame) {
    // Byte 12 of a 14-byte discovery frame is the slot number, so the peer stays silent until slot
    // 3 and answers there once.
    if (frame.size() == 14 && frame[12] == 3) SendFrame(Fixture("peer-xid-answer").With(0));
  };
  Drive([&] {
    irlapDiscover(station, 6);
    DelayMilliseconds(1000);
  });
  // Six slot frames and the final one; the peer's answer in slot 3 must not cut the series short.
  ASSERT_EQ(peer.frames.size(), 7u);
  for (uint32_t slot = 0; slot < 6; ++slot) {
    Bytes expected = Fixture("xid-slot-0").With(0);
    // The slot frames differ only in byte 12, so the slot 0 fixture is patched for each of them.
    // The slot 5 fixture below checks the patching against an independent frame.
    expected[12] = uint8_t(slot);
    EXPECT_EQ(Hex(peer.frames[slot].body), Hex(expected));
    // Slot 0 is due at 160 ms, slot 3 at 400 and slot 5 at 560; the final frame follows one more
    // step later, at 640.
    EXPECT_NEAR(peer.frames[slot].at, 160 + 80 * slot, 1);  // the clock counts 1/32768 s
  }
  EXPECT_TRUE(Fixture("xid-slot-5").Matches(peer.frames[5].body));
  EXPECT_TRUE(Fixture("xid-final").Matches(peer.frames[6].body));
  EXPECT_NEAR(peer.frames[6].at, 160 + 80 * 6, 1);
  ASSERT_EQ(Kinds(), (std::vector<std::string>{"discovered", "discovered"}));
  EXPECT_EQ(up[0].da, kPeer);
  EXPECT_EQ(up[0].bytes, (Bytes{0x02, 0x00, 'F', 'a', 'r'}));
  // The second indication marks the end of the discovery: it carries this station's own address
  // and length -1 in place of a peer's information.
  EXPECT_EQ(up[1].da, kOwn);
  EXPECT_EQ(up[1].length, -1);
}

TEST_F(IrLAPTest, AResponderAnswersOnceInItsRandomSlotAndReportsThePeerOnTheFinalFrame) {
  // The seed whose first draw of choose(0, 6) is slot 3, found with the
  // generator's own rule.
  uint32_t seed = 0;
  while ((seed * 3141592621u + 1234567u) % 6 != 3) ++seed;
  Drive([&] {
    // The seed has to be set before the first slot frame arrives, because the slot choice must be
    // the first draw made from it.
    SetSeed(seed);
    for (uint32_t slot = 0; slot < 5; ++slot) {
      SendFrame(Fixture("peer-xid-slot-" + std::to_string(slot)).With(0));
      DelayMilliseconds(80);
      // The count is 0 after slots 0 to 2, becomes 1 in slot 3 and must still be 1 after slot 4,
      // so a second answer would show.
      EXPECT_EQ(Count("xid-answer"), slot >= 3 ? 1u : 0u) << "after slot " << slot;
    }
    SendFrame(Fixture("peer-xid-final").With(0));
    DelayMilliseconds(10);
    EXPECT_EQ(station.State(), ndm);
  });
  EXPECT_EQ(Count("xid-answer"), 1u);
  // Five slot frames and a final one came from the same peer, but it is reported a single time.
  ASSERT_EQ(Kinds(), (std::vector<std::string>{"discovered by"}));
  EXPECT_EQ(up[0].da, kPeer);
  EXPECT_EQ(up[0].bytes, (Bytes{0x02, 0x00, 'F', 'a', 'r'}));
}

// --- connection set-up ------------------------------------------------------------

TEST_F(IrLAPTest, TheRequestCarriesTheBidsAndTheAnswerConnectsAsPrimary) {
  answer = [&](const Bytes& frame) {
    // Byte 10 of the SNRM is the connection address picked by the station. The peer has to echo it
    // in its UA, so it cannot be a constant of the fixture.
    if (Fixture("snrm").Matches(frame)) SendFrame(Fixture("peer-ua").With(frame[10]));
  };
  Drive([&] {
    // Binding comes first because it yields the connection that irlapConnect and irlapMTU work on.
    const ConnView c = irlapBind(station, kPeer);
    ASSERT_FALSE(c.IsNil());
    irlapConnect(c, false);
    DelayMilliseconds(100);
    EXPECT_EQ(station.State(), nrm);
    EXPECT_TRUE(station.Master());
    EXPECT_EQ(irlapMTU(c), 256u);  // cut to the turnaround budget
  });
  ASSERT_GE(peer.frames.size(), 2u);
  EXPECT_EQ(peer.frames[0].body.size(), 32u);
  EXPECT_TRUE(Fixture("snrm").Matches(peer.frames[0].body)) << Hex(peer.frames[0].body);
  const uint8_t ca = peer.frames[0].body[10];
  // The low bit of the address byte tells commands from responses, so a connection address must
  // leave it clear: the primary sends ca | 1 and the secondary answers with plain ca.
  EXPECT_TRUE(ca != 0 && (ca & 1) == 0);
  // The poll that follows the answer: RR with P, from the primary.
  EXPECT_EQ(Hex(peer.frames[1].body), Hex({uint8_t(ca | 1), 0x11}));
  EXPECT_EQ(Kinds()[0], "connect");
}

TEST_F(IrLAPTest, ARequestIsAnsweredWithTheNegotiatedParametersAndCutToTheTurnaroundBudget) {
  // Each row pairs the peer's request with the UA it must produce.
  struct Row {
    const char* snrm;
    const char* ua;
  };
  for (const Row row : {Row{"peer-snrm", "ua"}, Row{"peer-snrm-2400", "ua-2400"}}) {
    // Both logs are emptied so that frames[0] is this row's UA and a rate change in one row cannot
    // be blamed on the other.
    peer.frames.clear();
    rates.clear();
    Drive([&] {
      ConnectAsSecondary(row.snrm);
      DelayMilliseconds(20);
      EXPECT_EQ(station.State(), nrm) << row.snrm;
      const ConnView c = Conn();
      ASSERT_FALSE(c.IsNil());
      EXPECT_EQ(station.NBofs(), 4u);    // 48 at 115200 is 4 at 9600
      EXPECT_EQ(irlapMTU(c), 256u);      // 2048 cut to fit 400 bytes
      EXPECT_EQ(c.Rem(window_size), 0);  // window 7 cut to 1
      EXPECT_EQ(irlapMRU(c), 128u);      // this side bids 64 and 128
      EXPECT_EQ(station.Bps(), 9600u) << row.snrm;
    });
    ASSERT_GE(peer.frames.size(), 1u);
    EXPECT_EQ(peer.frames[0].body.size(), 31u);
    EXPECT_TRUE(Fixture(row.ua).Matches(peer.frames[0].body)) << Hex(peer.frames[0].body);
    EXPECT_TRUE(rates.empty()) << row.snrm;  // 9600 all along
    irlapInit();
    station = irlapOpen(kOwnInfo.data(), uint32_t(kOwnInfo.size()), kOwn);
  }
}

TEST_F(IrLAPTest, ARequestForAnotherDeviceIsIgnored) {
  Drive([&] {
    ConnectAsSecondary("peer-snrm-other");
    DelayMilliseconds(100);
    // The address mismatch must leave no trace: the state is still ndm, nothing was sent, and the
    // layer above heard nothing.
    EXPECT_EQ(station.State(), ndm);
  });
  EXPECT_TRUE(peer.frames.empty());
  EXPECT_TRUE(up.empty());
}

TEST_F(IrLAPTest, AnUnansweredRequestIsRetriedFiveTimesThenTheConnectionIsDropped) {
  Drive([&] {
    irlapConnect(irlapBind(station, kPeer), false);
    // No answer is scripted, so every request times out; ten virtual seconds leave room for all
    // the retries and the clean-up.
    DelayMilliseconds(10000);
    EXPECT_EQ(station.State(), ndm);
    EXPECT_TRUE(station.Conn().IsNil());
  });
  EXPECT_EQ(Count("snrm"), 6u);  // the first and five retries
  // A connection that never came up still ends with a disconnect indication and has no connect
  // before it. That is how the caller learns of the failure.
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"disconnect"}));
}

// --- information transfer ----------------------------------------------------------

TEST_F(IrLAPTest, AFrameAfterALostOneIsAnsweredWithTheOldReceiveNumberAndNotDelivered) {
  Drive([&] {
    ConnectAsSecondary();
    DelayMilliseconds(10);
    // N(S) 1, N(R) 0, P: the frame with N(S) 0 was lost.
    SendFrame({0x5B, 0x12, 'b'});
    DelayMilliseconds(10);
    // Control byte 10 is N(S) 0, N(R) 0 with P: N(S) sits in bits 1 to 3, P in bit 4 and N(R) in
    // bits 5 to 7. This is the frame the station is still waiting for.
    SendFrame({0x5B, 0x10, 'a'});
    DelayMilliseconds(10);
  });
  // frames[0] is the UA that set up the link, so the answers to the two polls are at 1 and 2.
  ASSERT_GE(peer.frames.size(), 3u);
  EXPECT_EQ(Hex(peer.frames[1].body), Hex({0x5A, 0x11}));  // RR, N(R) 0, F
  // N(R) goes to 1 and not 2: the early 'b' was thrown away, not held back until 'a' arrived, so
  // the peer would have to send it again.
  EXPECT_EQ(Hex(peer.frames[2].body), Hex({0x5A, 0x31}));  // RR, N(R) 1, F
  std::vector<Bytes> delivered;
  for (const Indication& i : up)
    if (i.kind == "data") delivered.push_back(i.bytes);
  EXPECT_EQ(delivered, (std::vector<Bytes>{{'a'}}));
}

TEST_F(IrLAPTest, SentFramesAreNumberedKeptUntilAcknowledgedAndSentAgainWhenThePeerAsks) {
  Drive([&] {
    ConnectAsSecondary();
    DelayMilliseconds(10);
    const ConnView c = Conn();
    // Both frames are queued while the peer has the line, so nothing goes out until its first
    // poll. Each carries one byte at offset 2, hence length 3 and a return value of 1.
    for (uint8_t x : {'p', 'q'}) {
      MbufView f = alloc_buf(1);
      f.SetAt(2, x);
      f.SetLen(3);
      EXPECT_EQ(irlapSend(c, f, true), 1);
    }
    EXPECT_EQ(irlapStatus(c), 1u);
    SendFrame({0x5B, 0x11});  // RR N(R) 0 with P: the line passes
    DelayMilliseconds(10);
    SendFrame({0x5B, 0x11});  // N(R) 0 again: the frame is sent again
    DelayMilliseconds(10);
    SendFrame({0x5B, 0x31});  // N(R) 1: acknowledged, the next goes
    DelayMilliseconds(10);
    // Frames are stored by their sequence number. N(R) 1 acknowledged frame 0 and freed its place,
    // while frame 1 has just been sent and must be kept in case the peer asks for it again.
    EXPECT_TRUE(c.Store(0).IsNil());
    EXPECT_FALSE(c.Store(1).IsNil());
  });
  std::vector<std::string> sent;
  // Index 0 is the UA. In the rest, control 10 is N(S) 0 with F, seen twice because of the repeat,
  // and 12 is N(S) 1 with F.
  for (size_t i = 1; i < peer.frames.size(); ++i) sent.push_back(Hex(peer.frames[i].body));
  // The window was cut to 1: one frame per turn, with P/F.
  EXPECT_EQ(sent, (std::vector<std::string>{"5A 10 70 ", "5A 10 70 ", "5A 12 71 "}));
}

TEST_F(IrLAPTest, DisconnectingTwiceSendsOneDisconnectAndTheAnswerEndsTheLink) {
  answer = [&](const Bytes& frame) {
    if (Fixture("snrm").Matches(frame)) SendFrame(Fixture("peer-ua").With(frame[10]));
    // 53 is DISC and 73 the UA that answers it; clearing the low address bit turns the command
    // address into the response address.
    if (frame.size() == 2 && frame[1] == 0x53) SendFrame({uint8_t(frame[0] & 0xFE), 0x73});
  };
  Drive([&] {
    const ConnView c = irlapBind(station, kPeer);
    irlapConnect(c, false);
    DelayMilliseconds(10);
    ASSERT_EQ(station.State(), nrm);
    // The peer answers the poll with RR: this side holds the line.
    const uint8_t ca = c.GetByte(ConnView::ca);
    // The scripted answers cover only SNRM and DISC, so the station's poll is still open. This RR
    // with F hands the line back, which an ordinary disconnect needs before its DISC can go.
    SendFrame({ca, 0x11});
    DelayMilliseconds(10);
    irlapDisconnect(c);
    // The second call comes while the first is still under way, and must neither queue another
    // DISC nor cause a second indication.
    irlapDisconnect(c);
    DelayMilliseconds(3000);
    EXPECT_FALSE(valid_conn(c));
  });
  EXPECT_EQ(CountControl(0x53), 1u);
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"connect", "disconnect"}));
  EXPECT_TRUE(ended);  // nothing left waiting or armed
}

TEST_F(IrLAPTest, TimeoutsWithoutPollsRaiseTheThresholdStatusAtRetryN1AndDropTheLinkPastRetryN2) {
  Drive([&] {
    ConnectAsSecondary();  // link disconnect time 12 s: N1 3, N2 12 at 1000 ms
    DelayMilliseconds(10);
    const ConnView c = Conn();
    EXPECT_EQ(c.Get(ConnView::retry_N1), 3u);
    EXPECT_EQ(c.Get(ConnView::retry_N2), 12u);
    // Longer than the 12.5 s at which the link is expected to drop, so the whole run of timeouts
    // fits in.
    DelayMilliseconds(20000);
  });
  ASSERT_EQ(Kinds(), (std::vector<std::string>{"connect", "status", "disconnect"}));
  // With the first timeout at 500 ms and the others 1000 ms apart, the third comes at 2500 and
  // reaches N1 = 3. The thirteenth comes at 12500 and is the first past N2 = 12.
  EXPECT_NEAR(up[1].at, 500u + 2 * 1000u, 1);
  EXPECT_NEAR(up[2].at, 500u + 12 * 1000u, 1);
}

TEST_F(IrLAPTest, AForcedDisconnectDropsQueuedDataSendsDiscAtOnceAndTheWaitForIdleEndsWithTheLink) {
  answer = [&](const Bytes& frame) {
    if (Fixture("snrm").Matches(frame)) SendFrame(Fixture("peer-ua").With(frame[10]));
    if (frame.size() == 2 && frame[1] == 0x53) SendFrame({uint8_t(frame[0] & 0xFE), 0x73});
  };
  uint32_t waited = 0;
  Drive([&] {
    const ConnView c = irlapBind(station, kPeer);
    irlapConnect(c, false);
    // After this wait the station has polled and the peer, which is not scripted to answer polls,
    // holds the line. The frames queued next therefore cannot leave before the disconnect.
    DelayMilliseconds(10);
    for (int i = 0; i < 2; ++i) {
      MbufView f = alloc_buf(1);
      f.SetLen(3);
      irlapSend(c, f, true);
    }
    EXPECT_EQ(irlapStatus(c), 1u);
    // This call empties the send queue, which the status going from 1 to 0 shows. It has to come
    // before irlapDisconnect for the DISC to go out without waiting for the line.
    irlapPrepareToForceDisconnect();
    EXPECT_EQ(irlapStatus(c), 0u);
    irlapDisconnect(c);
    EXPECT_EQ(CountControl(0x53), 1u);  // at once, without the peer's poll
    const uint32_t before = Now();
    // 5000 ms is only the upper limit; the wait should return as soon as the peer's UA has ended
    // the link.
    irlapWaitForIdle(5000);
    waited = Now() - before;
    EXPECT_FALSE(valid_conn(c));
  });
  EXPECT_LT(waited, 100u);  // virtual time: the link ended, not the wait
  size_t iframes = 0;
  // Bit 0 of the control byte is clear only in information frames, so this counts data that
  // slipped out in spite of the forced disconnect.
  for (const SentFrame& f : peer.frames) iframes += (f.body[1] & 1) == 0 ? 1 : 0;
  EXPECT_EQ(iframes, 0u);
  EXPECT_TRUE(ended);
}

TEST_F(IrLAPTest, AFrameWhoseFirstByteIsEscapedIsTakenBackWhole) {
  // Connection address C0: the peer's commands start with C1, sent as 7D E1
  // right after the start flag.
  Bytes snrm = Fixture("peer-snrm").With(0);
  // Byte 10 is the connection address. C0 is a legal one, being even and not zero, but as a byte
  // on the wire it equals the start flag.
  snrm[10] = 0xC0;
  Drive([&] {
    SendFrame(snrm);
    DelayMilliseconds(10);
    SendFrame({0xC1, 0x11});  // RR with P
    DelayMilliseconds(10);
  });
  // If the escape right after the start flag were mishandled, the poll would be lost and only the
  // UA would be here.
  ASSERT_EQ(peer.frames.size(), 2u);
  EXPECT_EQ(peer.frames[0].body[0], 0xC0);                // the UA
  EXPECT_EQ(Hex(peer.frames[1].body), Hex({0xC0, 0x11}));  // the poll answered
}

// A daemon stand-in that counts the holds the link layer takes on it.
constexpr ClassNumber kHoldCountingClass{2215};
// The first of four consecutive codes, one for each row of the table in the test below.
constexpr CodeWord kHoldFirst = SystemCode(32180);  // to 32183
// Globals, because the routines are plain function pointers and have nowhere else to keep a count.
int32_t gSleepHolds = 0, gDozeHolds = 0;

// kSleep picks the counter and kStep is +1 to take a hold or -1 to release it, so one body serves
// all four operations.
template <bool kSleep, int32_t kStep>
ArgumentWord CountHold(ArgumentWord, const ArgumentWords&, uint32_t) {
  (kSleep ? gSleepHolds : gDozeHolds) += kStep;
  return 0;
}

TEST_F(IrLAPTest, TheDaemonHoldsOffSleepAndDozeExactlyWhileALinkConnectionExists) {
  namespace pm = power_mixin_operations;
  const std::pair<OperationNumber, NativeRoutine> rows[] = {{pm::kAccessSleep, &CountHold<true, 1>},
                                                            {pm::kAccessDoze, &CountHold<false, 1>},
                                                            {pm::kReleaseSleep, &CountHold<true, -1>},
                                                            {pm::kReleaseDoze, &CountHold<false, -1>}};
  std::vector<MethodEntry> entries;
  for (uint32_t i = 0; i < std::size(rows); ++i) {
    NativeCodeTable::RegisterSystemRoutine(kHoldFirst + i, rows[i].second);
    // The entry maps an operation number to the code word under which the routine was just
    // registered; both lines must use the same i.
    entries.push_back(NativeEntry(rows[i].first.Value(), kHoldFirst + i));
  }
  // The rows stand in reading order, so the entries are put in the order of CompareMethodEntries
  // before the class is defined with them.
  std::sort(entries.begin(), entries.end(), &CompareMethodEntries);
  world.classes.DefineClass(kHoldCountingClass, {.precedence = {1}, .operations = entries});
  // The object must be in place before the first bind, since that is when the link layer takes its
  // holds.
  iIRDaemonActor = world.classes.World().NewObject(kHoldCountingClass, 4);
  gSleepHolds = gDozeHolds = 0;
  std::vector<std::pair<int32_t, int32_t>> seen;
  answer = [&](const Bytes& frame) {
    if (Fixture("snrm").Matches(frame)) SendFrame(Fixture("peer-ua").With(frame[10]));
    if (frame.size() == 2 && frame[1] == 0x53) SendFrame({uint8_t(frame[0] & 0xFE), 0x73});
  };
  Drive([&] {
    seen.emplace_back(gSleepHolds, gDozeHolds);
    const ConnView c = irlapBind(station, kPeer);
    seen.emplace_back(gSleepHolds, gDozeHolds);  // bound: held
    irlapConnect(c, false);
    DelayMilliseconds(10);
    // Connecting a bound connection must not take a second pair of holds; the counts stay at 1 and
    // 1.
    seen.emplace_back(gSleepHolds, gDozeHolds);
    const uint8_t ca = c.GetByte(ConnView::ca);
    SendFrame({ca, 0x11});
    DelayMilliseconds(10);
    irlapDisconnect(c);
    DelayMilliseconds(1000);
    seen.emplace_back(gSleepHolds, gDozeHolds);  // gone: released
    // A link opened by the peer, with no bind by this side's caller, has to take the holds too. It
    // is left up so that closing the station is what releases them.
    ConnectAsSecondary();
    DelayMilliseconds(10);
    seen.emplace_back(gSleepHolds, gDozeHolds);
  });
  seen.emplace_back(gSleepHolds, gDozeHolds);  // the station closed
  // The reference is global and is cleared so that later tests do not call the counting object.
  iIRDaemonActor = RAMReference();
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 1}, {1, 1}, {0, 0}, {1, 1}, {0, 0}}));
}

}  // namespace
