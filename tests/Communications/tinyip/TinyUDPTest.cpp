// The UDP layer over the fake link: the length and checksum checks on
// input, delivery with the sender, the partial sum over a chain of odd
// buffers, the zero checksum sent as 0xFFFF, port binding, a datagram
// sent to the link's own address and read back, and the simulator's trace
// lines of what is sent, delivered and dropped.
#include "Communications/tinyip/TinyUDP.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Boot/PlatformSpecification.h"
#include "IPWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Ticks.h"

namespace {

using namespace ip_world;

// A UDP datagram from 192.0.2.1:5000 to 192.0.2.2 at the port, with the
// payload and `extra` bytes of IP payload after uh_ulen, its checksum
// computed when asked.
Bytes Datagram(uint16_t port, const Bytes& payload, bool withChecksum, uint32_t extra = 0) {
  // Twenty bytes of IP header and eight of UDP header come before the payload. Starting from zeros
  // leaves uh_sum at 0, which the layer takes as no checksum, unless one is filled in below.
  Bytes b(28 + payload.size() + extra, 0);
  b[0] = 0x45;
  Put16(b, 2, uint32_t(b.size()));
  b[8] = 64;
  b[9] = 17;
  Put16(b, 12, 0xC000);
  Put16(b, 14, 0x0201);
  Put16(b, 16, 0xC000);
  Put16(b, 18, 0x0202);
  Put16(b, 20, 5000);
  Put16(b, 22, port);
  // uh_ulen leaves out `extra`, while the IP total length above counts it. With 5 payload bytes
  // and an extra of 6 the IP length is 39 and uh_ulen is 13.
  Put16(b, 24, uint32_t(8 + payload.size()));
  std::copy(payload.begin(), payload.end(), b.begin() + 28);
  if (withChecksum) {
    // The pseudo-header: both addresses, a zero byte, protocol 17 and the UDP length. That length
    // is taken from the whole buffer, so it equals uh_ulen only when `extra` is 0, as in each call
    // here that asks for a checksum.
    Bytes pseudo = {0xC0, 0x00, 0x02, 0x01, 0xC0, 0x00, 0x02, 0x02, 0, 17, 0, 0};
    Put16(pseudo, 10, uint32_t(b.size() - 20));
    pseudo.insert(pseudo.end(), b.begin() + 20, b.end());
    Put16(b, 26, HostChecksum(pseudo));
  }
  // This comes last because the IP checksum covers the length and addresses set above. It covers
  // only the IP header, so a test may change UDP bytes afterwards without computing it again.
  FixIPChecksum(b);
  return b;
}

class TinyUDPTest : public ::testing::Test, public IPWorld {
 protected:
  TinyUDPTest() { Attach(); }
  // Port 0 asks the layer to choose a port. A nil address means the open failed, as it does for a
  // port already bound. What arrives for the socket is recorded in gLink.received.
  Address Open(uint16_t port, bool checksum = true) { return udpOpen(port, kRecordingHandler, checksum); }
};

TEST_F(TinyUDPTest, InputIsCheckedAndDeliveredWithTheSender) {
  const Address socket = Open(53);
  ASSERT_FALSE(socket.IsNil());
  const Bytes payload = {'q', 'u', 'e', 'r', 'y'};
  struct Case {
    const char* what;
    Bytes datagram;
    size_t delivered;  // payload bytes handed over, or SIZE_MAX for none
  } cases[] = {
      {"as written", Datagram(53, payload, true), 5},
      {"uh_ulen 7 beyond the IP payload",
       [&] {
         Bytes b = Datagram(53, payload, false);
         // Claims 20 bytes where the IP payload holds 13. The length cases leave uh_sum at 0 so
         // that a checksum mismatch can't be the reason for the drop.
         Put16(b, 24, 8 + 5 + 7);
         return b;
       }(),
       SIZE_MAX},
      {"uh_ulen below the header",
       [&] {
         Bytes b = Datagram(53, payload, false);
         Put16(b, 24, 7);
         return b;
       }(),
       SIZE_MAX},
      {"IP payload below a header",
       [&] {
         Bytes b = Datagram(53, {}, false);
         // Cuts the last byte of the UDP header, leaving 7 of its 8. The IP length and checksum
         // are then made to agree with the shorter packet, so that the UDP layer is the one to
         // refuse it.
         b.resize(27);
         Put16(b, 2, 27);
         FixIPChecksum(b);
         return b;
       }(),
       SIZE_MAX},
      {"IP payload longer than uh_ulen", Datagram(53, payload, false, 6), 5},
      {"uh_sum 0 is not checked",
       [&] {
         Bytes b = Datagram(53, payload, false);
         // Byte 30 is the third payload byte, so 'e' (0x65) becomes 0x25. With uh_sum 0 the
         // altered payload must still be delivered; the next case makes the same change under a
         // real checksum and must be dropped.
         b[30] ^= 0x40;
         return b;
       }(),
       5},
      {"bad checksum",
       [&] {
         Bytes b = Datagram(53, payload, true);
         b[30] ^= 0x40;
         return b;
       }(),
       SIZE_MAX},
      {"empty payload", Datagram(53, {}, true), 0},
  };
  for (const Case& c : cases) {
    gLink.received.clear();
    gLink.written.clear();
    In(c.datagram);
    // Nothing is sent back for any case, dropped or delivered. Only the unbound port at the end of
    // the test draws an ICMP answer.
    EXPECT_TRUE(gLink.written.empty()) << c.what;
    // SIZE_MAX rather than 0 marks a drop, because an empty payload is still delivered: the
    // handler runs once with 0 bytes.
    if (c.delivered == SIZE_MAX) {
      EXPECT_TRUE(gLink.received.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(gLink.received.size(), 1u) << c.what;
    const Received& r = gLink.received[0];
    EXPECT_EQ(r.payload, Bytes(c.datagram.begin() + 28, c.datagram.begin() + 28 + long(c.delivered))) << c.what;
    EXPECT_EQ(r.sender, kLinuxSide) << c.what;
    EXPECT_EQ(r.senderPort, 5000) << c.what;
    EXPECT_EQ(r.socket, socket) << c.what;
  }
  // After closing, the port is unbound: port unreachable.
  udpClose(socket);
  gLink.received.clear();
  In(Datagram(53, payload, true));
  EXPECT_TRUE(gLink.received.empty());
  ASSERT_EQ(gLink.written.size(), 1u);
  // Byte 20 is the first after the IP header, the ICMP type; 3 is destination unreachable.
  EXPECT_EQ(gLink.written[0].bytes[20], 3);
}

TEST_F(TinyUDPTest, ThePartialSumOverOddBuffersIsTheSumOfTheBytesEndToEnd) {
  const Bytes bytes = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF1};
  const Address whole = Place(bytes);
  const PDUInfoView one(NewLockedBuffer(PDUInfoView::size));
  one.SetNext(PDUInfoView(Address()));
  one.SetBufPtr(whole);
  one.SetLength(8);
  // HostChecksum gives the complemented sum, and inverting it gives back the partial sum. The
  // words 0x1234, 0x5678, 0x9ABC and 0xDEF1 add up to 0x1E259, which folds to 0xE25A.
  const uint16_t expected = uint16_t(~HostChecksum(bytes));
  EXPECT_EQ(udpDataSum(one.GetAddress()), expected);
  // 3, 1 and 4 bytes, the middle one at an odd address; then the same
  // split with each piece placed at every alignment.
  for (uint32_t shift = 0; shift < 4; ++shift) {
    const Address area = NewLockedBuffer(64);
    // The first and last pieces move with `shift` while the middle one stays at 17. At shift 3 the
    // last piece ends before offset 40, inside the 64 bytes, and the pieces never overlap.
    const uint32_t starts[] = {shift, 17, 33 + shift};  // 17 is odd
    const uint32_t lengths[] = {3, 1, 4};
    Address chain;
    uint32_t from = 8;
    // The chain is built from its tail so that each piece can link to the one after it. `from`
    // steps through 4, 3 and 0, the offset in `bytes` where each piece begins.
    for (int i = 2; i >= 0; --i) {
      from -= lengths[i];
      for (uint32_t k = 0; k < lengths[i]; ++k) Board::Store8(area + starts[i] + k, bytes[from + k]);
      const PDUInfoView piece(NewLockedBuffer(PDUInfoView::size));
      piece.SetNext(PDUInfoView(chain));
      piece.SetBufPtr(area + starts[i]);
      piece.SetLength(lengths[i]);
      chain = piece.GetAddress();
    }
    EXPECT_EQ(udpDataLength(chain), 8u);
    // The 3-byte piece ends halfway through a word: its 0x56 is the high half and the next piece's
    // 0x78 the low half. Padding each piece to a whole word would add 0x5600 and 0x7800 instead of
    // 0x5678.
    EXPECT_EQ(udpDataSum(chain), expected) << shift;
  }
}

TEST_F(TinyUDPTest, ADatagramSentToOurOwnAddressComesBackWhole) {
  const Address receiver = Open(4000);
  const Address sender = Open(0);
  // The payload in three pieces, one at an odd address.
  const std::string text = "round trip through the layer, odd length";
  const Address area = Place(Bytes(text.begin(), text.end()), 8);
  // Piece i runs from cuts[i] to cuts[i + 1], giving lengths of 5, 1 and the rest, so word
  // boundaries in the sum do not fall on piece boundaries.
  const uint32_t cuts[] = {0, 5, 6, uint32_t(text.size())};
  Address chain;
  for (int i = 2; i >= 0; --i) {
    const UDPPDUInfoView piece(NewLockedBuffer(UDPPDUInfoView::size));
    piece.SetNext(PDUInfoView(chain));
    piece.SetBufPtr(area + cuts[i]);
    piece.SetLength(cuts[i + 1] - cuts[i]);
    piece.SetRemoteIP(kOurSide);
    piece.SetRemotePort(4000);
    chain = piece.GetAddress();
  }
  EXPECT_EQ(udpWrite(sender, chain), 0);
  ASSERT_EQ(gLink.written.size(), 1u);
  const Bytes sent = gLink.written[0].bytes;
  ASSERT_EQ(sent.size(), 28 + text.size());
  EXPECT_EQ(Get16(sent, 2), 28 + text.size());
  EXPECT_EQ(sent[9], 17);
  EXPECT_EQ(Get32(sent, 12), kOurSide);
  EXPECT_EQ(Get16(sent, 20), 1024) << "the first port chosen";
  EXPECT_EQ(Get16(sent, 22), 4000);
  EXPECT_EQ(Get16(sent, 24), 8 + text.size());
  // A 0 here would tell the receiver that there is no checksum to check.
  EXPECT_NE(Get16(sent, 26), 0);
  EXPECT_EQ(Datagram(0, {}, false).size(), 28u);
  // The checksum verifies independently.
  Bytes pseudo = {0xC0, 0x00, 0x02, 0x02, 0xC0, 0x00, 0x02, 0x02, 0, 17, 0, 0};
  Put16(pseudo, 10, uint32_t(sent.size() - 20));
  pseudo.insert(pseudo.end(), sent.begin() + 20, sent.end());
  // Summed with its checksum field in place, an intact datagram comes to 0xFFFF, whose complement
  // is 0.
  EXPECT_EQ(HostChecksum(pseudo), 0);
  // The fake link only records what is written, so the test itself hands the packet back as input.
  In(sent);
  ASSERT_EQ(gLink.received.size(), 1u);
  EXPECT_EQ(gLink.received[0].payload, Bytes(text.begin(), text.end()));
  EXPECT_EQ(gLink.received[0].sender, kOurSide);
  EXPECT_EQ(gLink.received[0].senderPort, 1024);
  EXPECT_EQ(gLink.received[0].socket, receiver);
  // Without the flag the checksum stays 0.
  const Address plain = Open(0, false);
  gLink.written.clear();
  udpWrite(plain, chain);
  ASSERT_EQ(gLink.written.size(), 1u);
  EXPECT_EQ(Get16(gLink.written[0].bytes, 26), 0);
}

TEST_F(TinyUDPTest, AComputedZeroChecksumGoesOutAsAllOnes) {
  // Two payload bytes chosen so that the whole sum is 0xFFFF.
  const Address socket = Open(7000);
  // The pseudo-header and UDP header of the datagram sent below: port 7000 (0x1B58) to 53 (0x35),
  // length 10, checksum 0. They must match that datagram exactly, or the chosen payload no longer
  // brings the sum to 0xFFFF.
  Bytes sum = {0xC0, 0x00, 0x02, 0x02, 0xC0, 0x00, 0x02, 0x01, 0, 17, 0, 10, 0x1B, 0x58, 0x00, 0x35, 0, 10, 0, 0};
  const uint16_t rest = uint16_t(~HostChecksum(sum));
  // The headers sum to 0x9FB6, so the payload word is 0x6049. Together they make 0xFFFF, whose
  // complement is the 0 this test needs.
  const uint16_t fill = uint16_t(~rest);
  const Address bytes = Place({uint8_t(fill >> 8), uint8_t(fill)});
  const UDPPDUInfoView piece(NewLockedBuffer(UDPPDUInfoView::size));
  piece.SetNext(PDUInfoView(Address()));
  piece.SetBufPtr(bytes);
  piece.SetLength(2);
  piece.SetRemoteIP(kLinuxSide);
  piece.SetRemotePort(53);
  udpWrite(socket, piece.GetAddress());
  ASSERT_EQ(gLink.written.size(), 1u);
  EXPECT_EQ(Get16(gLink.written[0].bytes, 26), 0xFFFF);
}

TEST_F(TinyUDPTest, PortsAreBoundOnce) {
  EXPECT_FALSE(Open(53).IsNil());
  EXPECT_TRUE(Open(53).IsNil()) << "port 53 twice";
  const Address a = Open(0), b = Open(0);
  ASSERT_FALSE(a.IsNil());
  ASSERT_FALSE(b.IsNil());
  EXPECT_EQ(UDPSocketView(a).LclPort(), 1024);
  EXPECT_EQ(UDPSocketView(b).LclPort(), 1025);
  // A chosen port skips one bound by number.
  EXPECT_FALSE(Open(1026).IsNil());
  // 1024 and 1025 are held by the sockets above and 1026 was just bound by number, so 1027 is the
  // next one free.
  const Address c = Open(0);
  EXPECT_EQ(UDPSocketView(c).LclPort(), 1027);
  EXPECT_TRUE(udpInUse(0));
  // Aborting b frees its port alone: 1024 stays in use, and 1025 can then be opened by number.
  udpAbort(b);
  EXPECT_FALSE(udpInUse(1025));
  EXPECT_TRUE(udpInUse(1024));
  EXPECT_FALSE(Open(1025).IsNil());
  udpClose(Address());  // ignored
}

}  // namespace

namespace {

// The simulator's trace line of a datagram, from its own header bytes.
std::string Trace(const char* what, const Bytes& d) {
  char line[160];
  // The time is read when the expected line is built, after the layer has written its own. The two
  // match only if Now() gives the same millisecond both times.
  const uint32_t now = Now();
  // Lengths are printed as the header claims them, not as they are. The bad-length datagram gives
  // Len=33 and DLen=12 though it carries 5 payload bytes.
  std::snprintf(line, sizeof line, "*%3lu.%03lu UDP: %s packet:\n  S: %d; D: %d; ID=%u C=%x Len=%d DLen=%ld",
                (unsigned long)(now / 1000), (unsigned long)(now % 1000), what, int(Get16(d, 20)), int(Get16(d, 22)),
                unsigned(Get16(d, 4)), unsigned(Get16(d, 26)), int(Get16(d, 2)), long(Get16(d, 24)) - 8);
  return line;
}

TEST_F(TinyUDPTest, DatagramsSentDeliveredAndDroppedAreTraced) {
  if constexpr (!kSimulatorBuild) {
    GTEST_SKIP() << "the simulator's trace";
  }
  const Address socket = Open(53);
  const Bytes payload = {'q', 'u', 'e', 'r', 'y'};
  Bytes badSum = Datagram(53, payload, true);
  badSum[30] ^= 0x40;
  Bytes badLength = Datagram(53, payload, false);
  Put16(badLength, 24, 8 + 5 + 7);
  const struct {
    const char* what;
    Bytes datagram;
    const char* complaint;  // the line before the trace, or nullptr
    const char* trace;
  } cases[] = {
      {"delivered", Datagram(53, payload, true), nullptr, "Received"},
      {"bad checksum", badSum, "bad udp checksum, discarding", "Discarding"},
      {"bad length", badLength, "bad udp length, discarding", "Discarding"},
      {"unbound port", Datagram(54, payload, true), nullptr, "Discarding"},
  };
  SetEchoToDebugger(true);
  for (const auto& c : cases) {
    // A new capture for each case keeps a line traced for an earlier datagram from satisfying a
    // later one.
    DebuggerOutputCapture capture;
    In(c.datagram);
    const std::string expected = Trace(c.trace, c.datagram);
    const size_t at = capture.Output().find(expected);
    EXPECT_NE(at, std::string::npos) << c.what << ": " << capture.Output() << "\nwanted: " << expected;
    if (c.complaint != nullptr) {
      // This also fails when the complaint is missing, since npos is not less than any position.
      EXPECT_LT(capture.Output().find(c.complaint), at) << c.what;
    }
  }
  // Sent: the header as it goes out.
  gLink.written.clear();
  const UDPPDUInfoView out(NewLockedBuffer(UDPPDUInfoView::size));
  out.SetNext(PDUInfoView(Address()));
  out.SetBufPtr(Place(payload));
  out.SetLength(uint32_t(payload.size()));
  out.SetRemoteIP(kLinuxSide);
  out.SetRemotePort(5000);
  {
    DebuggerOutputCapture capture;
    udpWrite(socket, out.GetAddress());
    ASSERT_EQ(gLink.written.size(), 1u);
    // The expected line is built from the bytes written because the layer fills in the ID and
    // checksum itself.
    EXPECT_NE(capture.Output().find(Trace("Sending", gLink.written[0].bytes)), std::string::npos) << capture.Output();
  }
  SetEchoToDebugger(false);
  udpClose(socket);
}

}  // namespace
