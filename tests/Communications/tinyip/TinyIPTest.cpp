// The IPv4 and ICMP layer over a fake data link: the checksum routines,
// the checks on received datagrams, echo replies and port-unreachable
// errors against packets written out by hand, built headers, sends that
// fail, and attaching and detaching the one interface.
#include "Communications/tinyip/TinyIP.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "IPWorld.h"

namespace {

using namespace ip_world;

// An echo request from 192.0.2.1 to 192.0.2.2: identification 0x1234,
// TTL 64, echo identifier 1, sequence 2, data "abcd".
const Bytes kEchoRequest = {0x45, 0x00, 0x00, 0x20, 0x12, 0x34, 0x00, 0x00, 0x40, 0x01, 0xE4,
                            0xA5, 0xC0, 0x00, 0x02, 0x01, 0xC0, 0x00, 0x02, 0x02, 0x08, 0x00,
                            0x33, 0x36, 0x00, 0x01, 0x00, 0x02, 0x61, 0x62, 0x63, 0x64};
// Its reply: type 0, the ICMP checksum 0x0800 higher, the addresses
// exchanged, everything else as it came (the header checksum still holds).
const Bytes kEchoReply = {0x45, 0x00, 0x00, 0x20, 0x12, 0x34, 0x00, 0x00, 0x40, 0x01, 0xE4,
                          0xA5, 0xC0, 0x00, 0x02, 0x02, 0xC0, 0x00, 0x02, 0x01, 0x00, 0x00,
                          0x3B, 0x36, 0x00, 0x01, 0x00, 0x02, 0x61, 0x62, 0x63, 0x64};
// A UDP datagram 192.0.2.1:5000 to 192.0.2.2:53, payload "hi!", with its
// checksum.
const Bytes kUDPTo53 = {0x45, 0x00, 0x00, 0x1F, 0x00, 0x07, 0x00, 0x00, 0x40, 0x11, 0xF6, 0xC3, 0xC0, 0x00, 0x02, 0x01,
                        0xC0, 0x00, 0x02, 0x02, 0x13, 0x88, 0x00, 0x35, 0x00, 0x0B, 0xDE, 0xAD, 0x68, 0x69, 0x21};

class TinyIPTest : public ::testing::Test, public IPWorld {};

TEST_F(TinyIPTest, ChecksumRoutinesFollowTheWordSum) {
  struct Case {
    Bytes bytes;
    uint32_t lcsum;
    uint16_t cksum;
  } cases[] = {
      {{0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7}, 0x2DDF0, 0x220D},
      {{0x01, 0x02, 0x03}, 0x0402, 0xFBFD},  // the odd last byte is a high byte
      {{0xAB}, 0xAB00, 0x54FF},
      {{}, 0, 0xFFFF},
  };
  for (const Case& c : cases) {
    const Address at = Place(c.bytes);
    const uint32_t n = uint32_t(c.bytes.size());
    EXPECT_EQ(lcsum(at, n), c.lcsum) << n;
    EXPECT_EQ(cksum(at, n), c.cksum) << n;
    EXPECT_EQ(checksum(at, n), uint16_t(~c.cksum)) << n;
  }
  EXPECT_EQ(eac(0x2DDF0), 0xDDF2u);
  EXPECT_EQ(eac(0x1FFFF), 0x10001u) << "the carry of the first fold is added once more";
  // Over a header holding its own correct checksum, cksum gives 0.
  EXPECT_EQ(cksum(Place(kEchoRequest), 20), 0);
}

TEST_F(TinyIPTest, ReceivedDatagramsFailingTheChecksAreDroppedSilently) {
  Attach();
  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
    uint32_t extra;  // bytes in the buffer after the datagram
    size_t replies;
  } cases[] = {
      {"19 bytes", [](Bytes& b) { b.resize(19); }, 0, 0},
      {"version 6", [](Bytes& b) { b[0] = 0x65; FixIPChecksum(b); }, 0, 0},
      {"header length field 4", [](Bytes& b) { b[0] = 0x44; FixIPChecksum(b); }, 0, 0},
      {"header length beyond the buffer", [](Bytes& b) { b[0] = 0x4F; b.resize(40); }, 0, 0},
      {"ip_len beyond the buffer", [](Bytes& b) { Put16(b, 2, 33); FixIPChecksum(b); }, 0, 0},
      {"ip_len below the header", [](Bytes& b) { Put16(b, 2, 19); FixIPChecksum(b); }, 0, 0},
      {"bad header checksum", [](Bytes& b) { b[11] ^= 1; }, 0, 0},
      {"foreign ip_dst", [](Bytes& b) { b[19] = 9; FixIPChecksum(b); }, 0, 0},
      {"protocol 6 (no TCP here)", [](Bytes& b) { b[9] = 6; FixIPChecksum(b); }, 0, 0},
      {"unknown protocol", [](Bytes& b) { b[9] = 99; FixIPChecksum(b); }, 0, 0},
      {"bad ICMP checksum", [](Bytes& b) { b[30] ^= 1; }, 0, 0},
      {"ICMP shorter than its header", [](Bytes& b) { b.resize(24); Put16(b, 2, 24); FixIPChecksum(b); }, 0, 0},
      {"as written", [](Bytes&) {}, 0, 1},
      // Link padding after ip_len is ignored, also by ICMP's checksum.
      {"buffer longer than ip_len", [](Bytes&) {}, 7, 1},
  };
  for (const Case& c : cases) {
    gLink.written.clear();
    Bytes b = kEchoRequest;
    c.change(b);
    const Address buffer = Place(b, c.extra);
    for (uint32_t i = 0; i < c.extra; ++i) Board::Store8(buffer + uint32_t(b.size()) + i, uint8_t(0x5A + i));
    ipIn(link, buffer, uint32_t(b.size()) + c.extra);
    EXPECT_EQ(gLink.written.size(), c.replies) << c.what;
  }
}

TEST_F(TinyIPTest, AnEchoRequestGetsOneReplyInItsOwnBuffer) {
  Attach();
  In(kEchoRequest, 3);
  ASSERT_EQ(gLink.written.size(), 1u);
  EXPECT_EQ(gLink.written[0].bytes, kEchoReply);
  EXPECT_EQ(gLink.written[0].protocol, kIPv4LinkProtocol);
  EXPECT_EQ(HostChecksum(gLink.written[0].bytes, 0, 20), 0);
  EXPECT_EQ(HostChecksum(gLink.written[0].bytes, 20), 0);
  // Echo replies and other types are not answered.
  gLink.written.clear();
  Bytes other = kEchoReply;
  std::swap_ranges(other.begin() + 12, other.begin() + 16, other.begin() + 16);
  In(other);
  for (uint8_t type : {5, 13, 17}) {
    Bytes b = kEchoRequest;
    b[20] = type;
    Put16(b, 22, 0);
    Put16(b, 22, HostChecksum(b, 20));
    In(b);
  }
  EXPECT_TRUE(gLink.written.empty());
}

TEST_F(TinyIPTest, AnUnboundUDPPortIsAnsweredWithPortUnreachable) {
  Attach();
  In(kUDPTo53);
  ASSERT_EQ(gLink.written.size(), 1u);
  const Bytes& e = gLink.written[0].bytes;
  const uint32_t n = 28;  // the header and 8 bytes of the 31
  ASSERT_EQ(e.size(), n + 28);
  // The header, written out: id 100 (the clock's 100 s), TTL 64, ICMP, to
  // the sender.
  const Bytes header = {0x45, 0x00, 0x00, 0x38, 0x00, 0x64, 0x00, 0x00, 0x40, 0x01};
  EXPECT_EQ(Bytes(e.begin(), e.begin() + 10), header);
  EXPECT_EQ(Get32(e, 12), kOurSide);
  EXPECT_EQ(Get32(e, 16), kLinuxSide);
  EXPECT_EQ(HostChecksum(e, 0, 20), 0);
  EXPECT_EQ(e[20], 3);
  EXPECT_EQ(e[21], 3);
  EXPECT_EQ(HostChecksum(e, 20), 0);
  EXPECT_EQ(Get32(e, 24), 0u);
  EXPECT_EQ(Bytes(e.begin() + 28, e.end()), Bytes(kUDPTo53.begin(), kUDPTo53.begin() + n));

  // A shorter offending datagram is quoted whole; none for another
  // address, a null or a runt.
  gLink.written.clear();
  icmpErr(3, 3, Place(kUDPTo53), 24);
  ASSERT_EQ(gLink.written.size(), 1u);
  EXPECT_EQ(gLink.written[0].bytes.size(), 24u + 28u);
  Bytes foreign = kUDPTo53;
  foreign[19] = 7;
  icmpErr(3, 3, Place(foreign), 31);
  icmpErr(3, 3, Address(), 31);
  icmpErr(3, 3, Place(kUDPTo53), 19);
  EXPECT_EQ(gLink.written.size(), 1u);
}

TEST_F(TinyIPTest, BuiltHeadersCarryTheFixedFieldsAndNumberedIdentifications) {
  Attach();
  const Address buffer = NewLockedBuffer(40);
  fill_ip(link, buffer, 12, kLinuxSide, 17);
  // Written out from the header's table: 0x45, tos 0, length 32, id 100,
  // no fragment, TTL 64, UDP, checksum, 192.0.2.2 -> 192.0.2.1.
  Bytes expected = {0x45, 0x00, 0x00, 0x20, 0x00, 0x64, 0x00, 0x00, 0x40, 0x11,
                    0x00, 0x00, 0xC0, 0x00, 0x02, 0x02, 0xC0, 0x00, 0x02, 0x01};
  FixIPChecksum(expected);
  EXPECT_EQ(Read(buffer, 20), expected);
  fill_ip(link, buffer, 12, kLinuxSide, 17);
  EXPECT_EQ(IPHeaderView(buffer).Id(), 101);
  EXPECT_EQ(cksum(buffer, 20), 0);
  // ipFill rounds the length up to words.
  ipFill(buffer, 22);
  EXPECT_EQ(IPHeaderView(buffer).VHL(), 0x46);
  // A request goes to the broadcast address with a 12-byte ICMP part.
  icmpRequest(link, 13);
  ASSERT_EQ(gLink.written.size(), 1u);
  const Bytes& r = gLink.written[0].bytes;
  ASSERT_EQ(r.size(), 32u);
  EXPECT_EQ(Get32(r, 16), 0xFFFFFFFFu);
  EXPECT_EQ(r[20], 13);
  EXPECT_EQ(HostChecksum(r, 20), 0);
}

TEST_F(TinyIPTest, SendsChooseTheInterfaceBySourceAndNeverRaise) {
  const Address packet = Place(kEchoReply);
  const PDUInfoView pdu(NewLockedBuffer(PDUInfoView::size));
  pdu.SetNext(PDUInfoView(Address()));
  pdu.SetBufPtr(packet);
  pdu.SetLength(uint32_t(kEchoReply.size()));
  EXPECT_EQ(ipSend(pdu.GetAddress()), -1) << "no link";
  Attach();
  EXPECT_EQ(ipSend(pdu.GetAddress()), 0);
  ASSERT_EQ(gLink.written.size(), 1u);
  EXPECT_EQ(gLink.written[0].protocol, kIPv4LinkProtocol);
  pdu.SetLength(19);
  EXPECT_EQ(ipSend(pdu.GetAddress()), -1) << "shorter than a header";
  pdu.SetLength(uint32_t(kEchoReply.size()));
  Board::Store8(packet + 15, 9);
  EXPECT_EQ(ipSend(pdu.GetAddress()), -1) << "another source address";
  Board::Store8(packet + 15, 2);
  gLink.failure = Object_NewTransient(ClassNumber(1), 0);
  EXPECT_EQ(ipSend(pdu.GetAddress()), -1) << "the link raised";
  EXPECT_EQ(gLink.written.size(), 1u);
}

int gStarts = 0, gStops = 0;

TEST_F(TinyIPTest, OneInterfaceAttachedAtATimeWithTheDaemonWhileItIs) {
  gStarts = gStops = 0;
  SetIPDaemonHooks({[] { ++gStarts; }, [] { ++gStops; }});
  EXPECT_EQ(ipMRU(), 556u);
  EXPECT_EQ(ipMTU(), 556u);
  EXPECT_EQ(ipAddress(0), 0u);
  EXPECT_EQ(ipFind(nilObject).Value(), 0u);
  const RAMReference key = Object_NewTransient(ClassNumber(1), 0);
  ASSERT_EQ(ipAttach(link, kOurSide, key), 0);
  EXPECT_EQ(gStarts, 1);
  const RAMReference other = Object_NewTransient(kFakeLinkClass, 0);
  EXPECT_EQ(ipAttach(other, 0x0A000001, nilObject), -1);
  EXPECT_EQ(gStarts, 1);
  gLink.maxRead = 1504;
  gLink.maxWrite = 296;
  EXPECT_EQ(ipMRU(), 1484u);
  EXPECT_EQ(ipMTU(), 276u);
  EXPECT_EQ(ipAddress(0x01020304), kOurSide);
  EXPECT_EQ(ipFind(key), link);
  EXPECT_EQ(ipFind(nilObject), link);
  EXPECT_EQ(ipFind(other).Value(), 0u);
  EXPECT_EQ(ipFindByAddress(kOurSide), link);
  EXPECT_EQ(ipFindByAddress(kLinuxSide).Value(), 0u);
  EXPECT_FALSE(ipEnabled(link));
  ipSetEnabled(link, true);
  EXPECT_TRUE(ipEnabled(link));
  EXPECT_FALSE(ipEnabled(other));
  EXPECT_EQ(ipDetach(other), -1);
  EXPECT_EQ(gStops, 0);
  EXPECT_EQ(ipDetach(link), 0);
  EXPECT_EQ(gStops, 1);
  EXPECT_FALSE(ipEnabled(link));
  EXPECT_EQ(ipMTU(), 556u);
  EXPECT_EQ(ipAttach(other, kOurSide, nilObject), 0);
  EXPECT_EQ(gStarts, 2) << "attaching again starts a new daemon";
  ipFlushServers();
  EXPECT_EQ(gStops, 2);
  EXPECT_EQ(ipCount(), 0u);
  SetIPDaemonHooks({});
}

}  // namespace
