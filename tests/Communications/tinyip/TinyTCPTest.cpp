// TCP over the fake link with a peer written by hand and the virtual
// clock: resets, listening, the sequence numbers, options, the silent peer
// and ICMP errors, closing; then the send ring, holding small sends, window
// probes and advertisement, the out-of-order queue, closes with data left
// and a connection from the system to itself.
#include <gtest/gtest.h>

#include <functional>

#include "Communications/DataLinks/DataLinkClassWorld.h"
#include "TCPWorld.h"

namespace {

using namespace tcp_world;

// The tests reach the sequence counters ourSeq, peerSeq and ourPort as members of TCPWorld.
// FromPeer builds its segments from them, so a test has to advance peerSeq after sending data, a
// SYN or a FIN, and ourSeq before acknowledging something of ours.
class TinyTCPTest : public ::testing::Test, public TCPWorld {};

// Linux's destination-unreachable error of the code, quoting the first
// 28 bytes of the packet.
Bytes Unreachable(const Bytes& quoted, uint8_t code) {
  // 56 bytes: a 20-byte IP header, 8 bytes of ICMP header and 28 quoted bytes, which are the
  // offending IP header and the first 8 bytes of its TCP header (both ports and the sequence
  // number). Fields not set below stay zero.
  Bytes icmp(20 + 8 + 28, 0);
  icmp[0] = 0x45;
  Put16(icmp, 2, uint32_t(icmp.size()));
  icmp[8] = 64;
  icmp[9] = 1;
  Put16(icmp, 12, kLinuxSide >> 16);
  Put16(icmp, 14, kLinuxSide & 0xFFFF);
  Put16(icmp, 16, kOurSide >> 16);
  Put16(icmp, 18, kOurSide & 0xFFFF);
  icmp[20] = 3;
  icmp[21] = code;
  // The quoted packet must hold at least 28 bytes, since the copy does not look at its size.
  std::copy(quoted.begin(), quoted.begin() + 28, icmp.begin() + 28);
  // The ICMP checksum is computed last, over type, code and quote, while its own two bytes are
  // still zero. The IP layer drops a datagram when either this sum or the header's is wrong.
  Put16(icmp, 22, HostChecksum(icmp, 20));
  FixIPChecksum(icmp);
  return icmp;
}

// A stream class standing in for the chosen one: its class operations
// record what the IP layer sends them.
constexpr ClassNumber kRecordingStreamClass{2435};
// The first of four consecutive code words; the test registers routine i at this number plus i.
constexpr CodeWord kRecordingStreamFirst = SystemCode(45891);
struct ClassCall {
  uint32_t operation;
  uint32_t first, second;
  Bytes packet;  // TCPHandlePacket's, read at the call
};
// Global because the recording routines are plain function pointers and cannot capture a fixture.
// The test clears it before choosing the class.
std::vector<ClassCall> gClassCalls;
// The operation is a template argument, so each instantiation is a separate function with its own
// address. That is how a record knows which operation was called without reading it from the
// arguments.
template <uint32_t Operation>
ArgumentWord RecordClassCall(ArgumentWord, const ArgumentWords& a, uint32_t) {
  gClassCalls.push_back({Operation, uint32_t(a.words[0]), uint32_t(a.words[1]), {}});
  // 40 bytes are an IP header and a TCP header without options, the whole length of the bare SYN
  // this is compared with.
  if (Operation == operation_TCPHandlePacket.Value()) gClassCalls.back().packet = Read(Address(uint32_t(a.words[0])), 40);
  return 0;
}

// Each event that the layer passes to TCP is set off once (a segment, the tick, an ICMP error, the
// last detach) and the record must grow by exactly one call each time. The counts are cumulative,
// so the order of the steps matters.
TEST_F(TinyTCPTest, TheIPLayerReachesTCPThroughTheChosenStreamClasssOperations) {
  // Parallel to the operations array below: the loop pairs the two by index, so a change of order
  // in one needs the same change in the other.
  const NativeRoutine routines[] = {&RecordClassCall<operation_TCPHandlePacket.Value()>,
                                    &RecordClassCall<operation_TCPNotify.Value()>,
                                    &RecordClassCall<operation_TCPPoll.Value()>,
                                    &RecordClassCall<operation_TCPAbortStreams.Value()>};
  const ClassOperationNumber operations[] = {operation_TCPHandlePacket, operation_TCPNotify, operation_TCPPoll,
                                             operation_TCPAbortStreams};
  std::vector<MethodEntry> entries;
  for (uint32_t i = 0; i < 4; ++i) {
    NativeCodeTable::RegisterSystemRoutine(kRecordingStreamFirst + i, routines[i]);
    entries.push_back(NativeEntry(operations[i].Value(), kRecordingStreamFirst + i));
  }
  world.classes.DefineClass(kRecordingStreamClass,
                            {.precedence = {1}, .classOperations = data_link_class_world::Sorted(entries)});
  gClassCalls.clear();
  // From here until the setting changes, TCP events go to the recording class and the layer's own
  // TCP sees none of them.
  ipSetTCPStreamClass(kRecordingStreamClass.Value());

  // A SYN to a port with no listener goes to the class: the layer does not
  // answer it.
  Segment syn;
  syn.seq = 0x01020304;
  syn.flags = kSYN;
  const Bytes packet = Build(syn);
  Send(syn);
  EXPECT_TRUE(Sent().empty());
  ASSERT_EQ(gClassCalls.size(), 1u);
  EXPECT_EQ(gClassCalls[0].operation, operation_TCPHandlePacket.Value());
  EXPECT_EQ(gClassCalls[0].packet, packet);
  // The tick.
  ipMonitor();
  ASSERT_EQ(gClassCalls.size(), 2u);
  EXPECT_EQ(gClassCalls[1].operation, operation_TCPPoll.Value());
  // An ICMP error quoting a TCP header: the datagram and the quoted header.
  In(Unreachable(packet, 3));
  ASSERT_EQ(gClassCalls.size(), 3u);
  EXPECT_EQ(gClassCalls[2].operation, operation_TCPNotify.Value());
  // The second argument points at the quoted IP header, which lies 20 + 8 = 28 bytes after the
  // start of the outer datagram.
  EXPECT_EQ(gClassCalls[2].second - gClassCalls[2].first, 28u);
  // The last link going.
  ASSERT_EQ(ipDetach(link), 0);
  ASSERT_EQ(gClassCalls.size(), 4u);
  EXPECT_EQ(gClassCalls[3].operation, operation_TCPAbortStreams.Value());

  // A chosen class that does not answer them leaves TCP to the layer.
  Attach();
  // Class 1 defines none of the four operations here, so the same SYN that was silent before is
  // now answered with a reset, and the record stays at four calls.
  ipSetTCPStreamClass(1);
  Send(syn);
  const std::vector<Segment> reset = Sent();
  ASSERT_EQ(reset.size(), 1u);
  EXPECT_EQ(reset[0].flags, kRST | kACK);
  EXPECT_EQ(gClassCalls.size(), 4u);
  ipSetTCPStreamClass(0);
}

// Without an ACK to go by, a reset has sequence 0 and acknowledges all that the segment occupied,
// SYN and FIN counting one each: 0x01020304 + 1 + 3 + 1 = 0x01020309. With an ACK, the reset takes
// that number as its sequence and has RST alone, though its ack field is still filled in:
// 0x01020304 + 2 bytes = 0x01020306.
TEST_F(TinyTCPTest, SegmentsForNoConnectionAreAnsweredWithResetsButResetsNeverAre) {
  struct Case {
    const char* what;
    uint16_t flags;
    Bytes data;
    bool answered;
    uint32_t seq;       // of the reset
    uint16_t rstFlags;  // of the reset
    uint32_t ack;       // of the reset
  } cases[] = {
      {"SYN to a port with no listener", kSYN, {}, true, 0, kRST | kACK, 0x01020305},
      {"SYN with 3 bytes and FIN", kSYN | kFIN, {1, 2, 3}, true, 0, kRST | kACK, 0x01020309},
      {"stray ACK", kACK, {9, 9}, true, 0xA0B0C0D0, kRST, 0x01020306},
      {"RST", kRST, {}, false, 0, 0, 0},
      {"RST with ACK", kRST | kACK, {}, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Segment s;
    s.seq = 0x01020304;
    s.ack = 0xA0B0C0D0;
    s.flags = c.flags;
    s.data = c.data;
    Send(s);
    const std::vector<Segment> sent = Sent();
    if (!c.answered) {
      EXPECT_TRUE(sent.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(sent.size(), 1u) << c.what;
    EXPECT_EQ(sent[0].seq, c.seq) << c.what;
    EXPECT_EQ(sent[0].flags, c.rstFlags) << c.what;
    EXPECT_EQ(sent[0].ack, c.ack) << c.what;
  }
  // The first reset's TCP header as written out by hand (40 bytes in all).
  Segment syn;
  syn.seq = 0x01020304;
  syn.flags = kSYN;
  syn.win = 8192;
  syn.options = {2, 4, 5, 0xB4};
  Send(syn);
  ASSERT_EQ(gLink.written.size(), 1u);
  // Read raw from the link because the comparison is of bytes, not of parsed fields. The Sent() at
  // the end of the test then empties the list.
  const Bytes reset = gLink.written[0].bytes;
  ASSERT_EQ(reset.size(), 40u);
  const Bytes header(reset.begin() + 20, reset.end());
  // Ports 80 and 5000, sequence 0, acknowledgment 0x01020305, 0x50 for a header of five words,
  // 0x14 for RST and ACK, window 0. The SYN's options are not echoed, hence 40 bytes in all.
  Bytes expected = {0x00, 0x50, 0x13, 0x88, 0, 0, 0, 0, 0x01, 0x02, 0x03, 0x05, 0x50, 0x14, 0, 0, 0, 0, 0, 0};
  // The checksum bytes are taken from the packet itself, which leaves them out of this comparison.
  expected[16] = header[16];
  expected[17] = header[17];
  EXPECT_EQ(header, expected);
  EXPECT_EQ(Get32(reset, 12), kOurSide);
  EXPECT_EQ(Get32(reset, 16), kLinuxSide);
  Sent();
}

TEST_F(TinyTCPTest, SegmentsFailingTheChecksAreDroppedWithoutAnAnswer) {
  Establish();
  // Built after Establish, because the sequence numbers come from the connection. Each case spoils
  // a fresh copy, so the changes do not add up.
  const Bytes good = Build(FromPeer(kACK, {'o', 'k'}));
  struct Case {
    const char* what;
    std::function<void(Bytes&)> spoil;
  } cases[] = {
      {"a bad checksum", [](Bytes& p) { p[36] ^= 0x01; }},
      {"a data offset below 20",
       [](Bytes& p) {
         // 0x40 gives a header of four words, 16 bytes. The checksum is zeroed and computed again
         // so that the offset is the one thing wrong; otherwise the segment would be dropped for
         // its checksum and the offset check would go untested.
         p[32] = 0x40;
         Put16(p, 36, 0);
         Put16(p, 36, PseudoSum(p));
       }},
      {"a data offset beyond the segment",
       [](Bytes& p) {
         // 0x70 claims 28 header bytes in a segment of 20 + 2 = 22.
         p[32] = 0x70;
         Put16(p, 36, 0);
         Put16(p, 36, PseudoSum(p));
       }},
      {"a runt: 19 bytes of TCP",
       [](Bytes& p) {
         // The IP length and header checksum are brought into line with the 39 bytes, so the
         // datagram passes the IP checks and it is TCP that has to refuse it.
         p.resize(39);
         Put16(p, 2, 39);
         FixIPChecksum(p);
       }},
  };
  for (const Case& c : cases) {
    Bytes packet = good;
    c.spoil(packet);
    Deliver(packet);
    EXPECT_TRUE(Sent().empty()) << c.what;
    EXPECT_TRUE(gOwner.upcalls.empty()) << c.what;
  }
  Deliver(good);
  // The control for the cases above: the same bytes are accepted in the same state, so the drops
  // came from the spoiling, and none of the dropped segments moved the receive sequence.
  ASSERT_EQ(gOwner.upcalls.size(), 1u) << "the unspoilt segment";
  EXPECT_EQ(gOwner.upcalls[0].data, Bytes({'o', 'k'}));
  // The last link going ends every connection with tcp_timedout.
  tcpListen(99, kTCPRecorder, 3, 4096);
  gOwner.upcalls.clear();
  ASSERT_EQ(ipDetach(link), 0);
  ASSERT_EQ(gOwner.upcalls.size(), 2u);
  for (const Upcall& u : gOwner.upcalls) {
    EXPECT_EQ(u.length, -1);
    EXPECT_EQ(u.error, tcp_timedout);
  }
  EXPECT_TRUE(tcpConnections().IsNil());
}

// The SYN occupies one sequence number, so the one acceptable acknowledgment is syn.seq + 1.
// Anything else gets a reset numbered with the wrong acknowledgment, while the opener stays in
// SYN-SENT and its owner hears nothing.
TEST_F(TinyTCPTest, ASynAckAcknowledgingMoreOrLessThanTheSynIsResetAndTheOpenerWaits) {
  const Address b = tcpOpen(0, kLinuxSide, 80, kTCPRecorder, kOwner, 4096);
  const Segment syn = Sent().at(0);
  for (const int32_t off : {0, 2, -5}) {
    Segment answer;
    answer.sport = 80;
    answer.dport = syn.sport;
    answer.seq = 77;
    // The conversion of -5 to unsigned wraps, and so does the sum, which gives syn.seq - 5 as
    // sequence arithmetic wants.
    answer.ack = syn.seq + uint32_t(off);
    answer.flags = kSYN | kACK;
    Send(answer);
    const std::vector<Segment> sent = Sent();
    ASSERT_EQ(sent.size(), 1u) << off;
    EXPECT_EQ(sent[0].flags, kRST) << off;
    EXPECT_EQ(sent[0].seq, answer.ack) << off;
    EXPECT_EQ(TCBView(b).State(), tcp_SYNSENT) << off;
  }
  EXPECT_TRUE(gOwner.upcalls.empty());
  // A refusal (RST with the right ACK) ends it with tcp_refused.
  Segment refusal;
  refusal.sport = 80;
  refusal.dport = syn.sport;
  refusal.ack = syn.seq + 1;
  refusal.flags = kRST | kACK;
  Send(refusal);
  ASSERT_EQ(gOwner.upcalls.size(), 1u);
  EXPECT_EQ(gOwner.upcalls[0].length, -1);
  EXPECT_EQ(gOwner.upcalls[0].error, tcp_refused);
  EXPECT_TRUE(tcpConnections().IsNil());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(TinyTCPTest, AListenerTakesOnlyASynAloneAndTheOlderOfTwoGetsIt) {
  const Address older = tcpListen(80, kTCPRecorder, 1, 4096);
  const Address newer = tcpListen(80, kTCPRecorder, 2, 4096);
  struct Case {
    uint16_t flags;
    bool taken;
  } cases[] = {{kSYN | kACK, false}, {kSYN | kRST, false}, {kACK, false}, {kSYN | kFIN, true}};
  // The accepted case must come last, since it takes the older listener out of LISTEN and the
  // earlier cases expect to find it there.
  for (const Case& c : cases) {
    Segment s;
    s.seq = 1000;
    s.flags = c.flags;
    Send(s);
    const std::vector<Segment> sent = Sent();
    EXPECT_EQ(TCBView(older).State(), c.taken ? tcp_SYNREC : tcp_LISTEN) << c.flags;
    EXPECT_EQ(TCBView(newer).State(), tcp_LISTEN) << c.flags;
    if ((c.flags & kRST) != 0) {
      EXPECT_TRUE(sent.empty());
    } else {
      ASSERT_EQ(sent.size(), 1u) << c.flags;
      EXPECT_EQ(sent[0].flags & kRST, c.taken ? 0 : kRST) << c.flags;
      if (c.taken) {
        EXPECT_EQ(sent[0].flags, kSYN | kACK);
        // 1000 + 1: the SYN is counted, but the FIN that came with it is not acknowledged.
        EXPECT_EQ(sent[0].ack, 1001u);
        // Option kind 2, length 4, value 0x0218 = 536, the segment size we offer.
        EXPECT_EQ(sent[0].options, Bytes({2, 4, 2, 0x18}));
      }
    }
  }
  EXPECT_EQ(tcpAddress(older, tcp_remote), kLinuxSide);
  EXPECT_EQ(tcpAddress(older, tcp_local), kOurSide);
  EXPECT_EQ(tcpPort(older, tcp_remote), 5000);
  // Two opens within one millisecond differ by the connection count.
  const Address a = tcpOpen(0, kLinuxSide, 80, kTCPRecorder, kOwner, 4096);
  const Address c = tcpOpen(0, kLinuxSide, 80, kTCPRecorder, kOwner, 4096);
  const std::vector<Segment> syns = Sent();
  ASSERT_EQ(syns.size(), 2u);
  // An initial sequence number is the millisecond clock times 256 plus a running count. The
  // listener's SYN-ACK used count 0, so these two opens get 1 and 2; the clock must not move
  // between them for the test to hold.
  EXPECT_EQ(syns[0].seq, (Now() << 8) + 1) << "the listener's connection was the first";
  EXPECT_EQ(syns[1].seq, syns[0].seq + 1);
  EXPECT_EQ(tcpPort(a, tcp_local), 1024);
  EXPECT_EQ(tcpPort(c, tcp_local), 1025);
  // An open that repeats all four numbers is refused.
  EXPECT_TRUE(tcpOpen(1024, kLinuxSide, 80, kTCPRecorder, kOwner, 4096).IsNil());
}

// The size in use is the smaller of 536 and the peer's value: 1460 leaves 536, 400 gives 400. A
// missing or zero value also leaves 536, as a size of 0 would allow no data in a segment.
TEST_F(TinyTCPTest, TheSynCarriesTheMSSOptionAndOnlyASmallerNonZeroPeerMSSLowersOurs) {
  struct Case {
    const char* what;
    uint16_t mss;  // 0: none sent
    uint16_t expected;
  } cases[] = {{"none", 0, 536}, {"1460", 1460, 536}, {"400", 400, 400}, {"536", 536, 536}};
  for (const Case& c : cases) {
    const Address b = Establish(4096, 4096, c.mss);
    EXPECT_EQ(TCBView(b).SndMSS(), c.expected) << c.what;
    tcpAbort(b);
    Sent();
  }
  // An explicit zero MSS, and an MSS in a segment without SYN.
  const Address b = tcpOpen(0, kLinuxSide, 80, kTCPRecorder, kOwner, 4096);
  const Segment syn = Sent().at(0);
  EXPECT_EQ(syn.offset, 24u);
  EXPECT_EQ(syn.options, Bytes({0x02, 0x04, 0x02, 0x18}));
  EXPECT_EQ(syn.flags, kSYN);
  ourPort = syn.sport;
  ourSeq = syn.seq + 1;
  peerSeq = 500;
  Segment answer = FromPeer(kSYN | kACK);
  answer.options = {1, 2, 4, 0, 0};  // a no-op, then MSS 0
  // Options are counted in whole words, so the five bytes are padded with zeros to 8 and the
  // header is 20 + 8 = 28 bytes long.
  answer.offset = 28;
  answer.options.resize(8, 0);
  Send(answer);
  ++peerSeq;
  EXPECT_EQ(TCBView(b).SndMSS(), 536);
  const std::vector<Segment> ack = Sent();
  ASSERT_EQ(ack.size(), 1u);
  EXPECT_EQ(ack[0].offset, 20u) << "later segments have no options";
  EXPECT_EQ(ack[0].flags, kACK);
  Segment late = FromPeer(kACK, {1});
  // This would be an MSS of 256, but it comes without a SYN and must leave 536 in place.
  late.options = {2, 4, 1, 0};
  Send(late);
  EXPECT_EQ(TCBView(b).SndMSS(), 536);
}

// The gaps between SYNs are 10, 6, 12 and 24 seconds, and the open fails 30 seconds after the
// fifth, at about 82 seconds. A host-unreachable error does not stop the retries and only changes
// the error reported at the end; a port-unreachable error ends the open at once.
TEST_F(TinyTCPTest, ASilentPeerGetsTheSynFiveTimesThenTheOpenFails) {
  struct Case {
    const char* what;
    uint64_t startMs;
    int icmpCode;  // -1: none; else a destination unreachable after the first SYN
    uint8_t error;
    size_t syns;
  } cases[] = {
      {"silent", 100000, -1, tcp_timedout, 5},
      {"across the millisecond wrap", (uint64_t(1) << 32) - 30000, -1, tcp_timedout, 5},
      {"host unreachable recorded", 100000, 1, tcp_unreachable, 5},
      {"port unreachable ends it", 100000, 3, tcp_unreachable, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gOwner.upcalls.clear();
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(c.startMs));
    ipMonitor();  // the tick clock follows the jump
    RunClock(500);
    Sent();
    const uint32_t begin = Now();
    const Address b = tcpOpen(0, kLinuxSide, 80, kTCPRecorder, kOwner, 4096);
    ASSERT_FALSE(b.IsNil());
    NoteSends();
    if (c.icmpCode >= 0) {
      // Quotes the SYN just sent, so its ports and sequence number match the open. It has to
      // arrive before the clock runs, while one SYN is out.
      In(Unreachable(gLink.written.at(0).bytes, uint8_t(c.icmpCode)));
    }
    RunClock(90000);
    const std::vector<Segment> syns = Sent();
    ASSERT_EQ(syns.size(), c.syns);
    const uint32_t expected[] = {0, 10000, 16000, 28000, 52000};
    // At the tick's granularity: the first tick after the open comes
    // within 500 ms (and each tick a step of the clock late at most).
    for (size_t i = 0; i < syns.size(); ++i) {
      EXPECT_EQ(syns[i].flags, kSYN) << i;
      EXPECT_EQ(syns[i].seq, syns[0].seq) << i;
      // The unsigned difference is taken first and then read as signed, so it stays right over the
      // wrap: 22500 minus (2^32 - 29500) is 52000.
      EXPECT_GE(int32_t(syns[i].at - begin), int32_t(expected[i]) - 500) << i;
      EXPECT_LE(int32_t(syns[i].at - begin), int32_t(expected[i]) + 100) << i;
    }
    ASSERT_EQ(gOwner.upcalls.size(), 1u);
    EXPECT_EQ(gOwner.upcalls[0].length, -1);
    EXPECT_EQ(gOwner.upcalls[0].error, c.error);
    if (c.syns == 5) {
      EXPECT_GE(int32_t(gOwner.upcalls[0].at - begin), 81500);
      EXPECT_LE(int32_t(gOwner.upcalls[0].at - begin), 82100);
    }
    EXPECT_TRUE(tcpConnections().IsNil());
  }
}

TEST_F(TinyTCPTest, CrossingFinsGoThroughClosingAndTimeWaitAndTheBlockGoesQuietly) {
  const Address b = Establish();
  tcpClose(b);
  const std::vector<Segment> fin = Sent();
  ASSERT_EQ(fin.size(), 1u);
  EXPECT_EQ(fin[0].flags, kFIN | kACK);
  // From here FINs cross: ours is out and unacknowledged when the peer's arrives, which leads to
  // CLOSING instead of FIN-WAIT-2.
  EXPECT_EQ(TCBView(b).State(), tcp_FINWT1);
  // The peer's FIN before it acknowledged ours.
  Send(FromPeer(kFIN | kACK));
  ++peerSeq;
  EXPECT_EQ(TCBView(b).State(), tcp_CLOSING);
  const std::vector<Segment> ack = Sent();
  ASSERT_EQ(ack.size(), 1u);
  EXPECT_EQ(ack[0].ack, peerSeq);
  EXPECT_TRUE(gOwner.upcalls.empty());
  // Our FIN took one number, so the next segment from the peer acknowledges it. That moves the
  // block to TIME-WAIT and brings the close upcall, which had not come in CLOSING.
  ourSeq += 1;
  Send(FromPeer(kACK));
  EXPECT_EQ(TCBView(b).State(), tcp_TIMEWT);
  ASSERT_EQ(gOwner.upcalls.size(), 1u);
  EXPECT_EQ(gOwner.upcalls[0].length, 0);
  // A repeated FIN in time-wait is acknowledged again and the wait
  // restarts.
  RunClock(3000);
  // Steps back so the FIN repeats its old number, then forward again, since nothing new was
  // received.
  peerSeq -= 1;
  Send(FromPeer(kFIN | kACK));
  peerSeq += 1;
  const std::vector<Segment> again = Sent();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].ack, peerSeq);
  RunClock(4400);
  // 7400 ms after TIME-WAIT began the block is still there, which it owes to the restart; 5400 ms
  // after the repeated FIN it is gone.
  EXPECT_EQ(tcpConnections(), b);
  RunClock(1000);
  EXPECT_TRUE(tcpConnections().IsNil());
  EXPECT_EQ(gOwner.upcalls.size(), 1u) << "no upcall when it is freed";
}

TEST_F(TinyTCPTest, OverlapsAreTrimmedAndARepeatedSynIsTrimmedAway) {
  const Address b = Establish();
  Send(FromPeer(kACK, {'a', 'b', 'c', 'd'}));
  peerSeq += 4;
  Sent();
  // Two old bytes and two new ones.
  peerSeq -= 2;
  Send(FromPeer(kACK, {'c', 'd', 'e', 'f'}));
  peerSeq += 4;
  // The SYN again (the peer's first number), then a wholly old segment.
  Segment syn = FromPeer(kSYN | kACK);
  // The peer's initial sequence number, which lies before the window. The SYN is trimmed off as
  // old and answered with a plain ACK, not taken as a new connection or as an error.
  syn.seq = 0x70000000;
  Send(syn);
  Segment old = FromPeer(kACK, {'a'});
  old.seq = 0x70000001;
  Send(old);
  EXPECT_EQ(TCBView(b).State(), tcp_ESTAB);
  Bytes got;
  for (const Upcall& u : gOwner.upcalls) {
    ASSERT_GT(u.length, 0);
    got.insert(got.end(), u.data.begin(), u.data.end());
  }
  EXPECT_EQ(got, Bytes({'a', 'b', 'c', 'd', 'e', 'f'}));
  const std::vector<Segment> acks = Sent();
  ASSERT_EQ(acks.size(), 3u) << "the new bytes, the old SYN, the old byte";
  for (const Segment& a : acks) {
    EXPECT_EQ(a.flags, kACK);
    EXPECT_EQ(a.ack, peerSeq);
  }
  // A SYN carrying new sequence space inside the window resets.
  Segment fresh = FromPeer(kSYN | kACK);
  Send(fresh);
  ASSERT_EQ(gOwner.upcalls.back().length, -1);
  EXPECT_EQ(gOwner.upcalls.back().error, tcp_reset);
  EXPECT_TRUE(tcpConnections().IsNil());
}

// The ring holds 1608 bytes, three segments of 536. A send returns how many bytes were taken,
// which may be fewer than offered or 0, so the caller has to keep the rest.
TEST_F(TinyTCPTest, TheSendRingTakesAtMost1608BytesAndWraps) {
  const Address b = Establish(4096, 0);
  const Bytes data = Pattern(2000);
  EXPECT_EQ(SendBytes(b, data), 1608u);
  EXPECT_EQ(SendBytes(b, {1}), 0u) << "full";
  EXPECT_TRUE(Sent().empty()) << "a zero window";
  // The peer opens its window to 4096 and takes everything.
  Segment open = FromPeer(kACK);
  open.win = 4096;
  Send(open);
  std::vector<Segment> sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  Bytes wire;
  for (const Segment& s : sent) {
    EXPECT_LE(s.data.size(), 536u);
    wire.insert(wire.end(), s.data.begin(), s.data.end());
  }
  EXPECT_EQ(wire, Bytes(data.begin(), data.begin() + 1608));
  EXPECT_EQ(sent[2].flags, kACK | kPSH) << "the end of the buffered data";
  EXPECT_EQ(sent[0].flags, kACK);
  // Acknowledging 1000 of 1608 frees 1000 bytes and moves the start of the data to index 1000,
  // leaving 608 that end exactly at the end of the ring.
  ourSeq += 1000;
  Send(FromPeer(kACK));
  EXPECT_EQ(TCBView(b).DataIndex(), 1000u);
  // The rest of the 2000 and more: the write wraps to index 0.
  const Bytes more = Pattern(900, 3);
  Bytes rest(data.begin() + 1608, data.end());
  rest.insert(rest.end(), more.begin(), more.end());
  // 392 + 900 = 1292 bytes are offered and 1000 fit.
  EXPECT_EQ(SendBytes(b, rest), 1000u);
  EXPECT_EQ(TCBView(b).DataSize(), 1608u);
  ourSeq += 608;
  Send(FromPeer(kACK));
  wire.clear();
  for (const Segment& s : Sent()) wire.insert(wire.end(), s.data.begin(), s.data.end());
  EXPECT_EQ(wire, Bytes(rest.begin(), rest.begin() + 1000));
}

TEST_F(TinyTCPTest, BytesWrittenBeforeTheSynArrivesGoWithTheSynAckInsideThePeersWindow) {
  // The peer's window counts our SYN too: of 600, 599 are left for data.
  const Address listener = tcpListen(80, kTCPRecorder, 1, 4096);
  const Bytes data = Pattern(1000);
  EXPECT_EQ(SendBytes(listener, data), 1000u);
  // A listener has nothing to retransmit: its timer does not run.
  RunClock(30000, 500);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(TCBView(listener).State(), tcp_LISTEN);
  Segment syn;
  syn.seq = 1000;
  syn.flags = kSYN;
  syn.win = 600;
  Send(syn);
  const std::vector<Segment> sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].flags, kSYN | kACK);
  const uint32_t iss = sent[0].seq;
  Bytes wire;
  for (const Segment& s : sent) {
    wire.insert(wire.end(), s.data.begin(), s.data.end());
    // A signed difference from the right edge at iss + 600, with the SYN counted as one number.
    // The last segment may touch the edge, iss + 1 + 599, but not pass it.
    EXPECT_LE(int32_t(s.seq + ((s.flags & kSYN) != 0 ? 1 : 0) + uint32_t(s.data.size()) - (iss + 600)), 0);
  }
  EXPECT_EQ(wire, Bytes(data.begin(), data.begin() + 599));
}

// With 536 bytes unacknowledged, a further 10 are held back. An acknowledgment releases them
// alone; without one, the retransmission timer sends everything again from the oldest
// unacknowledged byte.
TEST_F(TinyTCPTest, ASmallSendBehindAFullSegmentWaitsForTheAckOrTheTimer) {
  for (const bool acknowledged : {true, false}) {
    SCOPED_TRACE(acknowledged);
    const Address b = Establish();
    EXPECT_EQ(SendBytes(b, Pattern(536)), 536u);
    ASSERT_EQ(Sent().size(), 1u);
    const uint32_t begin = Now();
    EXPECT_EQ(SendBytes(b, Pattern(10, 1)), 10u);
    RunClock(2000);
    EXPECT_TRUE(Sent().empty()) << "held";
    std::vector<Segment> sent;
    if (acknowledged) {
      ourSeq += 536;
      Send(FromPeer(kACK));
      sent = Sent();
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].data, Pattern(10, 1));
      EXPECT_EQ(sent[0].seq, ourSeq);
    } else {
      RunClock(3000);
      sent = Sent();
      ASSERT_EQ(sent.size(), 2u) << "both again, from the first unacknowledged byte";
      EXPECT_LE(int32_t(sent[0].at - begin), 5000);
      EXPECT_EQ(sent[0].seq, ourSeq);
      EXPECT_EQ(sent[0].data.size(), 536u);
      EXPECT_EQ(sent[1].data, Pattern(10, 1));
    }
    // Ends the connection and discards what that sent, so the next round starts from an empty
    // list.
    tcpAbort(b);
    Sent();
  }
}

TEST_F(TinyTCPTest, AZeroWindowGetsOneProbeByteAtEachExpiry) {
  const Address b = Establish(4096, 0);
  EXPECT_EQ(SendBytes(b, Pattern(100)), 100u);
  EXPECT_TRUE(Sent().empty());
  const uint32_t next = TCBView(b).SndNxt();
  // The first expiry comes after 5 seconds and the second 6 seconds later, with half a second to
  // spare for the tick.
  RunClock(5000 + 6000 + 500);
  const std::vector<Segment> probes = Sent();
  ASSERT_EQ(probes.size(), 2u);
  for (const Segment& p : probes) {
    EXPECT_EQ(p.seq, next);
    EXPECT_EQ(p.data, Pattern(1));
  }
  // A probe does not count as sent, so once the window opens the data goes from its first byte and
  // the probed byte is sent again with the rest.
  EXPECT_EQ(TCBView(b).SndNxt(), next) << "not advanced";
  // The window opens: everything goes.
  Segment open = FromPeer(kACK);
  open.win = 1000;
  Send(open);
  const std::vector<Segment> sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].data, Pattern(100));
}

TEST_F(TinyTCPTest, AShrunkenWindowIsNeverSentBeyond) {
  const Address b = Establish(4096, 1608);
  EXPECT_EQ(SendBytes(b, Pattern(1200)), 1200u);
  std::vector<Segment> sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  // The peer acknowledges 100 bytes and shrinks its window to 200: 1100
  // are in flight, so nothing more may go; then to 1200 past the ack.
  ourSeq += 100;
  // The right edge is now 200 past the acknowledgment, behind the 1100 bytes already sent. The
  // usable window is negative and must be treated as zero, not as a huge unsigned number.
  Segment shrink = FromPeer(kACK);
  shrink.win = 200;
  Send(shrink);
  EXPECT_EQ(SendBytes(b, Pattern(300, 2)), 300u);
  RunClock(1000);
  EXPECT_TRUE(Sent().empty());
  // Data from the peer is acknowledged without any of ours.
  Segment data = FromPeer(kACK, {1, 2, 3, 4, 5});
  data.win = 200;
  Send(data);
  peerSeq += 5;
  sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].data.empty());
  Segment grow = FromPeer(kACK);
  grow.win = 1200;
  Send(grow);
  sent = Sent();
  // The furthest byte sent, relative to the acknowledged point. Of the 300 waiting bytes 100 go,
  // because 1100 + 100 reaches the new edge of 1200.
  uint32_t end = 0;
  for (const Segment& s : sent) end = std::max(end, s.seq + uint32_t(s.data.size()) - ourSeq);
  EXPECT_EQ(end, 1200u) << "up to the right edge exactly";
}

TEST_F(TinyTCPTest, TheReceiveWindowMovesRightOnlyBySegments) {
  const Address b = Establish(300);
  Send(FromPeer(kACK, Pattern(100)));
  peerSeq += 100;
  std::vector<Segment> acks = Sent();
  ASSERT_EQ(acks.size(), 1u);
  EXPECT_EQ(acks[0].win, 200);
  struct Step {
    uint32_t credit;
    bool update;
    uint16_t window;
  } steps[] = {{100, false, 0}, {235, false, 0}, {1, true, 536}};
  for (const Step& s : steps) {
    tcpCredit(b, s.credit);
    acks = Sent();
    ASSERT_EQ(acks.size(), s.update ? 1u : 0u) << s.credit;
    if (s.update) {
      EXPECT_EQ(acks[0].win, s.window);
    }
  }
  // While below 536, acknowledgments keep the old right edge.
  Send(FromPeer(kACK, Pattern(136)));
  peerSeq += 136;
  acks = Sent();
  ASSERT_EQ(acks.size(), 1u);
  // 536 - 136: data moves the left edge and leaves the right one where it was.
  EXPECT_EQ(acks[0].win, 400);
  tcpCredit(b, 100);
  EXPECT_TRUE(Sent().empty()) << "400 to 500";
  tcpCredit(b, 100);
  acks = Sent();
  ASSERT_EQ(acks.size(), 1u) << "500 to 600";
  EXPECT_EQ(acks[0].win, 600);
}

TEST_F(TinyTCPTest, OutOfOrderSegmentsAreQueuedOnceAndDeliveredInSequence) {
  const Address b = Establish(1000);
  const Bytes data = Pattern(300);
  // Offsets count from peerSeq, which this test does not advance, so the pieces can be sent in
  // whatever order is wanted.
  auto at = [&](uint32_t from, uint32_t n) {
    Segment s = FromPeer(kACK, Bytes(data.begin() + from, data.begin() + from + n));
    s.seq = peerSeq + from;
    return s;
  };
  Send(at(200, 100));
  Send(at(100, 100));
  Send(at(100, 100));  // a retransmitted copy
  EXPECT_EQ(tcpQueuedBytes(b), 200u);
  EXPECT_TRUE(gOwner.upcalls.empty());
  Send(at(0, 100));
  Bytes got;
  for (const Upcall& u : gOwner.upcalls) got.insert(got.end(), u.data.begin(), u.data.end());
  EXPECT_EQ(got, data);
  EXPECT_EQ(tcpQueuedBytes(b), 0u);
  EXPECT_EQ(TCBView(b).RcvNxt(), peerSeq + 300);
  // The 300 delivered bytes count against the window of 1000 until the owner gives credit for
  // them.
  EXPECT_EQ(TCBView(b).RcvWnd(), 700);
  const std::vector<Segment> acks = Sent();
  ASSERT_EQ(acks.size(), 4u) << "every segment acknowledged";
  EXPECT_EQ(acks.back().ack, peerSeq + 300);
  tcpAbort(b);
}

TEST_F(TinyTCPTest, TheQueueHoldsNoMoreThanTheWindowAndDeliversOnlyUpToIt) {
  const Address b = Establish(400);
  // 150 bytes out of order and 300 more: only what fits the window stays.
  Segment first = FromPeer(kACK, Pattern(150, 1));
  first.seq = peerSeq + 100;
  Send(first);
  for (uint32_t i = 1; i <= 20; ++i) {
    // Each of these covers offsets 100 + i to 250 + i, nearly the same bytes as the first. The
    // queue counts whole segments: 150 + 150 = 300 fits the window of 400, a third would make 450.
    Segment s = FromPeer(kACK, Pattern(150, 2));
    s.seq = peerSeq + 100 + i;
    Send(s);
  }
  EXPECT_EQ(tcpQueuedBytes(b), 300u) << "bounded by the window: the third is dropped";
  Sent();
  // The gap filled: the first node's 150 bytes, then the one new byte of
  // the second, which overlaps it.
  Send(FromPeer(kACK, Pattern(100)));
  Bytes got;
  for (const Upcall& u : gOwner.upcalls) got.insert(got.end(), u.data.begin(), u.data.end());
  Bytes expected = Pattern(100);
  const Bytes first150 = Pattern(150, 1);
  expected.insert(expected.end(), first150.begin(), first150.end());
  // The second node starts one byte later than the first, so its byte 149 at offset 250 is the one
  // not yet delivered.
  expected.push_back(Pattern(150, 2)[149]);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(tcpQueuedBytes(b), 0u);
  tcpAbort(b);
  // A queued segment longer than the free window is delivered up to it.
  gOwner.upcalls.clear();
  Sent();
  const Address c = Establish(200);
  const Bytes lateBytes = Pattern(180, 5);
  Segment late = FromPeer(kACK, lateBytes);
  late.seq = peerSeq + 50;
  Send(late);
  EXPECT_EQ(tcpQueuedBytes(c), 180u);
  Send(FromPeer(kACK, Pattern(50)));
  ASSERT_EQ(gOwner.upcalls.size(), 2u);
  // Offsets 50 to 230 were queued against a window of 200. After the first 50 bytes 150 are free,
  // so 150 are delivered and the last 30 are discarded, not kept in the queue.
  EXPECT_EQ(gOwner.upcalls[1].data, Bytes(lateBytes.begin(), lateBytes.begin() + 150));
  EXPECT_EQ(TCBView(c).RcvWnd(), 0);
  EXPECT_EQ(tcpQueuedBytes(c), 0u);
  tcpAbort(c);
}

// The FIN waits until the buffered bytes have been sent and acknowledged, then goes in a segment
// of its own, numbered right after them.
TEST_F(TinyTCPTest, ACloseWithBytesUnsentSendsThemThenTheFinAlone) {
  const Address b = Establish(4096, 0);
  EXPECT_EQ(SendBytes(b, {'x', 'y', 'z'}), 3u);
  tcpClose(b);
  EXPECT_EQ(SendBytes(b, {'w'}), 0u) << "nothing after a close";
  EXPECT_TRUE(Sent().empty());
  Segment open = FromPeer(kACK);
  open.win = 4096;
  Send(open);
  std::vector<Segment> sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].data, Bytes({'x', 'y', 'z'}));
  EXPECT_EQ(sent[0].flags & kFIN, 0);
  ourSeq += 3;
  Send(FromPeer(kACK));
  sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].flags, kFIN | kACK);
  EXPECT_TRUE(sent[0].data.empty());
  EXPECT_EQ(sent[0].seq, ourSeq);
  EXPECT_EQ(TCBView(b).State(), tcp_FINWT1);
  // The peer closes too; our close upcall closes again (and then aborts),
  // which must do nothing to the block being finished.
  ourSeq += 1;
  Send(FromPeer(kACK));
  EXPECT_EQ(TCBView(b).State(), tcp_FINWT2);
  // The abort raises a second upcall from inside this one, with length -1; the test for length 0
  // keeps that nested call from closing and aborting again.
  gOwner.then = [](const Upcall& u) {
    if (u.length == 0) {
      tcpClose(u.block);
      tcpAbort(u.block);
    }
  };
  Send(FromPeer(kFIN | kACK));
  ++peerSeq;
  ASSERT_EQ(gOwner.upcalls.size(), 2u);
  EXPECT_EQ(gOwner.upcalls[0].length, 0);
  EXPECT_EQ(gOwner.upcalls[1].length, -1);
  EXPECT_EQ(gOwner.upcalls[1].error, tcp_aborted);
  EXPECT_TRUE(tcpConnections().IsNil()) << "the abort in the upcall ended it";
  EXPECT_TRUE(Sent().empty());
}

TEST_F(TinyTCPTest, APassiveCloseAndACloseFromTheUpcallEndInLastAck) {
  const Address b = Establish();
  gOwner.then = [](const Upcall& u) {
    // Closing inside the upcall happens before the peer's FIN is acknowledged on the wire, which
    // is why one segment can carry both.
    if (u.length == 0 && TCBView(u.block).State() == tcp_CLOSEWT) tcpClose(u.block);
  };
  Send(FromPeer(kFIN | kACK));
  ++peerSeq;
  EXPECT_EQ(TCBView(b).State(), tcp_LASTACK);
  const std::vector<Segment> sent = Sent();
  ASSERT_EQ(sent.size(), 1u) << "the ACK of the FIN and ours in one segment";
  EXPECT_EQ(sent[0].flags, kFIN | kACK);
  EXPECT_EQ(sent[0].ack, peerSeq);
  ourSeq += 1;
  // The block is already finished when this last upcall comes, so the abort must neither send a
  // reset nor raise a third upcall.
  gOwner.then = [](const Upcall& u) { tcpAbort(u.block); };
  Send(FromPeer(kACK));
  EXPECT_TRUE(tcpConnections().IsNil());
  ASSERT_EQ(gOwner.upcalls.size(), 2u);
  EXPECT_EQ(gOwner.upcalls[1].length, 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(TinyTCPTest, AConnectionToOurselvesCarriesBytesBothWaysIntact) {
  // The fake link hands each segment back to the layer.
  Address server;
  Bytes atServer, atClient;
  const Address listener = tcpListen(7, kTCPRecorder, 1, 4096);
  const Address client = tcpOpen(0, kOurSide, 7, kTCPRecorder, 2, 4096);
  gOwner.giveBack = 0;
  gOwner.then = [&](const Upcall& u) {
    if (u.length <= 0) return;
    Bytes& to = u.link == 1 ? atServer : atClient;
    to.insert(to.end(), u.data.begin(), u.data.end());
    // Without the credit each side's window of 4096 would be used up and the transfer of 20000
    // bytes would stop.
    tcpCredit(u.block, uint32_t(u.length));
  };
  auto pump = [&] {
    for (int i = 0; i < 1000 && !gLink.written.empty(); ++i) {
      // Copied and removed before it is delivered, because the delivery may write answers to the
      // same list, which would invalidate a reference into it. Taking from the front keeps the
      // segments in order.
      const Written w = gLink.written.front();
      gLink.written.erase(gLink.written.begin());
      Deliver(w.bytes);
    }
  };
  pump();
  // An accepted connection stays in the listener's own block; no new one is made.
  server = listener;
  ASSERT_EQ(TCBView(client).State(), tcp_ESTAB);
  ASSERT_EQ(TCBView(server).State(), tcp_ESTAB);
  const Bytes up = Pattern(20000, 9), down = Pattern(7000, 4);
  size_t sentUp = 0, sentDown = 0;
  // The limit of 2000 rounds makes a stalled transfer fail in the comparisons below instead of
  // looping forever. Several rounds are needed, since a ring takes at most 1608 bytes at a time.
  for (int round = 0; round < 2000 && (atServer.size() < up.size() || atClient.size() < down.size()); ++round) {
    Feed(client, up, &sentUp);
    Feed(server, down, &sentDown);
    pump();
    RunClock(500, 500);
    pump();
  }
  EXPECT_EQ(atServer, up);
  EXPECT_EQ(atClient, down);
  tcpClose(client);
  pump();
  tcpClose(server);
  pump();
  // The client closed first and so ends in TIME-WAIT; 6 seconds are enough for that to run out.
  RunClock(6000, 500);
  EXPECT_TRUE(tcpConnections().IsNil());
}

}  // namespace
