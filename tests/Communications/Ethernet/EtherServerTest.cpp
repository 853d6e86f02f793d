// The Ethernet link against a driver held in memory, on real actors and
// timers and the virtual clock: received frames written out by hand (ARP
// and IPv4, good, short, foreign and malformed), the frames it writes
// checked byte for byte, the wait for an ARP reply, the table's cyclic
// replacement and the limits of a datagram's length.
#include "Communications/Ethernet/EtherServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Communications/Ethernet/TinyARP.h"
#include "EtherWorld.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

namespace {

using namespace ether_world;
namespace vop = pdu_service_operations;
namespace dop = data_link_operations;
namespace sop = pdu_server_operations;

const Bytes kLinuxHardware = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56};
const Bytes kOtherHardware = {0x52, 0x54, 0x00, 0xAB, 0xCD, 0xEF};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
Bytes Cut(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + long(n)); }
Bytes IP4(uint32_t a) { return {uint8_t(a >> 24), uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a)}; }

// An ARP frame as a peer sends it, the fields in the order of the wire.
Bytes ARP(const Bytes& to, const Bytes& from, uint8_t op, const Bytes& senderHw, uint32_t senderIP,
          const Bytes& targetHw, uint32_t targetIP, uint8_t hln = 6, uint8_t pln = 4) {
  return Cat({to, from, {0x08, 0x06}, {0x00, 0x01, 0x08, 0x00, hln, pln, 0x00, op}, senderHw, IP4(senderIP),
              targetHw, IP4(targetIP)});
}
// A UDP datagram's bytes (the link reads only the addresses).
Bytes Datagram(uint32_t from, uint32_t to, uint32_t payload = 8) {
  const uint32_t total = 20 + 8 + payload;
  Bytes d = Cat({{0x45, 0x00, uint8_t(total >> 8), uint8_t(total), 0x00, 0x01, 0x00, 0x00, 0x40, 0x11, 0x00, 0x00},
                 IP4(from), IP4(to), {0x04, 0x00, 0x00, 0x07, uint8_t((8 + payload) >> 8), uint8_t(8 + payload), 0, 0}});
  for (uint32_t i = 0; i < payload; ++i) d.push_back(uint8_t(i * 13 + 1));
  return d;
}
Bytes IPFrame(const Bytes& to, const Bytes& from, const Bytes& datagram) {
  return Cat({to, from, {0x08, 0x00}, datagram});
}

class EtherServerTest : public ::testing::Test, public EtherWorld {
 protected:
  // A started server whose client is the recorder; the announcement it
  // sent is forgotten.
  RAMReference Started() {
    server = NewServer();
    ObjectMethod(server.Value(), vop::kRegisterClient, Arguments(client.Value()));
    InActor([&] { ObjectMethod(server.Value(), dop::kStartDataLink, Arguments(0u)); });
    gDriver.written.clear();
    return server;
  }
  // Gives the server one frame (through its reader actor) and lets it run.
  void Receive(const Bytes& frame) {
    gDriver.toRead.push_back(frame);
    InActor([&] {
      while (!gDriver.toRead.empty()) DelayMilliseconds(10);
    });
  }
  // Writes a datagram of pieces through the server in an actor; the
  // failure it raised, or nil.
  RAMReference Write(const std::vector<Bytes>& pieces, uint16_t protocol = kEtherIPv4Protocol) {
    RAMReference failure;
    InActor([&] {
      std::vector<Address> blocks;
      Address chain;
      for (size_t i = pieces.size(); i-- > 0;) {
        const Address bytes = NewLockedBuffer(uint32_t(pieces[i].size()) + 4);
        Store(bytes, pieces[i]);
        const DataLinkPDUInfoView piece(NewLockedBuffer(DataLinkPDUInfoView::size + 2));
        piece.SetNext(PDUInfoView(chain));
        piece.SetBufPtr(bytes);
        piece.SetLength(uint32_t(pieces[i].size()));
        piece.SetProtocol(protocol);
        chain = piece.GetAddress();
      }
      failure = Try([&] { ObjectMethod(server.Value(), vop::kWritePDU, Arguments(chain.Value())); });
    });
    return failure;
  }
  void TearDown() override {
    if (!server.IsNil()) {
      ObjectMethod(server.Value(), sop::kAbort);
      RunNextFromHost();
    }
  }

  RAMReference server;
};

TEST_F(EtherServerTest, StartingSendsOneBroadcastRequestForItsOwnAddress) {
  server = NewServer();
  InActor([&] { ObjectMethod(server.Value(), dop::kStartDataLink, Arguments(0u)); });
  EXPECT_EQ(ObjectMethod(server.Value(), OperationNumber(operation_Enabled)) & 0xFF, 1u);
  ASSERT_EQ(gDriver.written.size(), 1u);
  // Written out from the frame tables: to everyone, from 02:00:00:00:00:02,
  // ARP, Ethernet and IPv4, 6 and 4, a request, then the two pairs.
  const Bytes expected = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06,
                          0x00, 0x01, 0x08, 0x00, 0x06, 0x04, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x02,
                          0xC0, 0x00, 0x02, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC0, 0x00, 0x02, 0x02};
  EXPECT_EQ(gDriver.written[0].bytes, expected);
  for (OperationNumber size : {vop::kRecommendedWritePDUSize, vop::kMaximumWritePDUSize, vop::kMaximumReadPDUSize})
    EXPECT_EQ(ObjectMethod(server.Value(), size), 1500u);
  ObjectMethod(server.Value(), vop::kUnregisterClient);
  EXPECT_EQ(ObjectMethod(server.Value(), OperationNumber(operation_Enabled)) & 0xFF, 0u) << "unregistering disables";
}

// One received frame each, from a fresh server that knows one host
// (192.0.2.7 at kOtherHardware): what it writes, what its client is
// handed, and what its table then gives.
TEST_F(EtherServerTest, ReceivedFramesWrittenByHand) {
  constexpr uint32_t kKnown = 0xC0000207;
  constexpr uint32_t kStranger = 0xC0000208;
  const Bytes kNewHardware = {0x52, 0x54, 0x00, 0x99, 0x99, 0x99};
  const Bytes replyToLinux = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56, 0x02, 0x00, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06,
                              0x00, 0x01, 0x08, 0x00, 0x06, 0x04, 0x00, 0x02, 0x02, 0x00, 0x00, 0x00, 0x00, 0x02,
                              0xC0, 0x00, 0x02, 0x02, 0x52, 0x54, 0x00, 0x12, 0x34, 0x56, 0xC0, 0x00, 0x02, 0x01};
  const Bytes toUs = Datagram(kLinuxSide, kOurSide);
  Bytes shortDatagram = Datagram(kLinuxSide, kOurSide, 0);  // 28 bytes, padded to the 60-byte frame
  Bytes padded = IPFrame(kOurHardware, kLinuxHardware, shortDatagram);
  padded.resize(60, 0);
  struct Case {
    const char* what;
    Bytes frame;
    std::vector<Bytes> written;
    std::vector<Bytes> handed;
    Bytes linux_, known, stranger;  // what the table gives afterwards
  } cases[] = {
      {"a request for our address is answered and its sender entered",
       ARP(kBroadcast, kLinuxHardware, 1, kLinuxHardware, kLinuxSide, Bytes(6, 0), kOurSide),
       {replyToLinux}, {}, kLinuxHardware, kOtherHardware, kBroadcast},
      {"a reply to us is entered and not answered",
       ARP(kOurHardware, kLinuxHardware, 2, kLinuxHardware, kLinuxSide, kOurHardware, kOurSide),
       {}, {}, kLinuxHardware, kOtherHardware, kBroadcast},
      {"a broadcast request for another host refreshes a known sender",
       ARP(kBroadcast, kNewHardware, 1, kNewHardware, kKnown, Bytes(6, 0), 0xC0000263),
       {}, {}, kBroadcast, kNewHardware, kBroadcast},
      {"and adds no unknown one",
       ARP(kBroadcast, kNewHardware, 1, kNewHardware, kStranger, Bytes(6, 0), 0xC0000263),
       {}, {}, kBroadcast, kOtherHardware, kBroadcast},
      {"a request for another host sent to us alone changes nothing",
       ARP(kOurHardware, kNewHardware, 1, kNewHardware, kKnown, Bytes(6, 0), 0xC0000263),
       {}, {}, kBroadcast, kOtherHardware, kBroadcast},
      {"one that claims our own address is ignored",
       ARP(kBroadcast, kNewHardware, 1, kNewHardware, kOurSide, Bytes(6, 0), kOurSide),
       {}, {}, kBroadcast, kOtherHardware, kBroadcast},
      {"an address length of 255 is dropped, not read past the frame",
       ARP(kBroadcast, kLinuxHardware, 1, kLinuxHardware, kLinuxSide, Bytes(6, 0), kOurSide, 255, 4),
       {}, {}, kBroadcast, kOtherHardware, kBroadcast},
      {"other protocol lengths are dropped",
       ARP(kBroadcast, kLinuxHardware, 1, kLinuxHardware, kLinuxSide, Bytes(6, 0), kOurSide, 6, 16),
       {}, {}, kBroadcast, kOtherHardware, kBroadcast},
      {"a 41-byte ARP frame is dropped",
       Cut(ARP(kBroadcast, kLinuxHardware, 1, kLinuxHardware, kLinuxSide, Bytes(6, 0), kOurSide), 41),
       {}, {}, kBroadcast, kOtherHardware, kBroadcast},
      {"a datagram to us is handed on and its sender entered",
       IPFrame(kOurHardware, kLinuxHardware, toUs), {}, {toUs}, kLinuxHardware, kOtherHardware, kBroadcast},
      {"one sent to everyone is handed on and its sender answered",
       IPFrame(kBroadcast, kLinuxHardware, toUs), {replyToLinux}, {toUs}, kLinuxHardware, kOtherHardware, kBroadcast},
      {"a short datagram keeps the frame's padding in its length",
       padded, {}, {Bytes(padded.begin() + 14, padded.end())}, kLinuxHardware, kOtherHardware, kBroadcast},
      {"a datagram for another address is dropped",
       IPFrame(kOurHardware, kLinuxHardware, Datagram(kLinuxSide, 0xC0000203)), {}, {}, kBroadcast, kOtherHardware,
       kBroadcast},
      {"a 33-byte IPv4 frame is dropped",
       Cut(IPFrame(kOurHardware, kLinuxHardware, toUs), 33),
       {}, {}, kBroadcast, kOtherHardware, kBroadcast},
      {"IPv6 is dropped", Cat({kOurHardware, kLinuxHardware, {0x86, 0xDD}, toUs}), {}, {}, kBroadcast, kOtherHardware,
       kBroadcast},
      {"a 13-byte frame is dropped", Bytes(kOurHardware.begin(), kOurHardware.end()), {}, {}, kBroadcast,
       kOtherHardware, kBroadcast},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gDriver = MemoryDriverState{};
    gDriver.failWrite = nilObject;
    Started();
    Enter(server, kKnown, kOtherHardware);
    Receive(c.frame);
    std::vector<Bytes> written;
    for (const Frame& w : gDriver.written) written.push_back(w.bytes);
    EXPECT_EQ(written, c.written);
    std::vector<Bytes> handed;
    for (const Handed& h : gDriver.handed) {
      EXPECT_EQ(h.protocol, kEtherIPv4Protocol);
      handed.push_back(h.bytes);
    }
    EXPECT_EQ(handed, c.handed);
    EXPECT_EQ(Lookup(server, kLinuxSide), c.linux_);
    EXPECT_EQ(Lookup(server, kKnown), c.known);
    EXPECT_EQ(Lookup(server, kStranger), c.stranger);
    ObjectMethod(server.Value(), sop::kAbort);
    RunNextFromHost();
    server = nilObject;
  }
}

TEST_F(EtherServerTest, ADatagramToAKnownHostIsFramedAtOnceFromItsPieces) {
  Started();
  Enter(server, kLinuxSide, kLinuxHardware);
  const Bytes datagram = Datagram(kOurSide, kLinuxSide, 100);
  const uint32_t before = Now();
  EXPECT_TRUE(Write({Bytes(datagram.begin(), datagram.begin() + 37), Bytes(datagram.begin() + 37, datagram.end())})
                  .IsNil());
  ASSERT_EQ(gDriver.written.size(), 1u);
  EXPECT_EQ(gDriver.written[0].at, before);
  EXPECT_EQ(gDriver.written[0].bytes, Cat({kLinuxHardware, kOurHardware, {0x08, 0x00}, datagram}));
  // Round trip: what was written, read by a second link at the far end,
  // gives the same datagram back.
  const Bytes frame = gDriver.written[0].bytes;
  ObjectMethod(server.Value(), sop::kAbort);
  RunNextFromHost();
  gDriver = MemoryDriverState{};
  gDriver.failWrite = nilObject;
  NewEtherServerParameters far{driver, kLinuxSide};
  server = Object_NewTransient(kEtherServerClass, HostWord(&far));
  ObjectMethod(server.Value(), vop::kRegisterClient, Arguments(client.Value()));
  InActor([&] { ObjectMethod(server.Value(), dop::kStartDataLink, Arguments(0u)); });
  Receive(frame);
  ASSERT_EQ(gDriver.handed.size(), 1u);
  EXPECT_EQ(gDriver.handed[0].bytes, datagram);
  EXPECT_EQ(Lookup(server, kOurSide), kOurHardware);
}

TEST_F(EtherServerTest, AnUnansweredHostIsAskedAtOnceAndAfterTwoSecondsThenTheDatagramIsBroadcastAtFour) {
  constexpr uint32_t kSilent = 0xC0000209;
  const Bytes request = ARP(kBroadcast, kOurHardware, 1, kOurHardware, kOurSide, kBroadcast, kSilent);
  struct Case {
    const char* what;
    int32_t replyAfter;  // ms after the first request; -1: never
    std::vector<uint32_t> requestsAt;
    uint32_t datagramAt;
    Bytes datagramTo;
  } cases[] = {
      {"no reply", -1, {0, 2000}, 4000, kBroadcast},
      {"a reply after 300 ms", 300, {0}, 1000, kOtherHardware},
      {"a reply after 2500 ms", 2500, {0, 2000}, 3000, kOtherHardware},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gDriver = MemoryDriverState{};
    gDriver.failWrite = nilObject;
    Started();
    const Bytes datagram = Datagram(kOurSide, kSilent);
    // The first request leaves at once: the host answers from then on.
    const uint32_t start = Now();
    if (c.replyAfter >= 0)
      NewActor([&] {
        DelayMilliseconds(uint32_t(c.replyAfter));
        gDriver.toRead.push_back(ARP(kOurHardware, kOtherHardware, 2, kOtherHardware, kSilent, kOurHardware, kOurSide));
      });
    EXPECT_TRUE(Write({datagram}).IsNil());
    ASSERT_EQ(gDriver.written.size(), c.requestsAt.size() + 1);
    for (size_t i = 0; i < c.requestsAt.size(); ++i) {
      EXPECT_EQ(gDriver.written[i].bytes, request);
      // The clock counts in its own ticks: a millisecond either way.
      EXPECT_NEAR(gDriver.written[i].at - start, c.requestsAt[i], 1);
    }
    EXPECT_NEAR(gDriver.written.back().at - start, c.datagramAt, 1);
    EXPECT_EQ(gDriver.written.back().bytes, Cat({c.datagramTo, kOurHardware, {0x08, 0x00}, datagram}));
    ObjectMethod(server.Value(), sop::kAbort);
    RunNextFromHost();
    server = nilObject;
  }
}

TEST_F(EtherServerTest, FifteenHundredBytesGoAndOneMoreFailsWritingNothingAndAbortsTheLink) {
  Started();
  Enter(server, kLinuxSide, kLinuxHardware);
  const Bytes full = Datagram(kOurSide, kLinuxSide, 1500 - 28);
  EXPECT_TRUE(Write({Bytes(full.begin(), full.begin() + 700), Bytes(full.begin() + 700, full.end())}).IsNil());
  ASSERT_EQ(gDriver.written.size(), 1u);
  EXPECT_EQ(gDriver.written[0].bytes.size(), 1514u);
  gDriver.written.clear();
  // Not IPv4: dropped without a word.
  EXPECT_TRUE(Write({full}, 0xC021).IsNil());
  EXPECT_TRUE(gDriver.written.empty());
  EXPECT_EQ(gDriver.aborts, 0u);
  // Too long in two pieces, in one, and in one that would not fit the
  // frame block at all: the length is known before a byte is copied.
  const Bytes over = Datagram(kOurSide, kLinuxSide, 1501 - 28);
  const Bytes far = Datagram(kOurSide, kLinuxSide, 4000);
  for (const std::vector<Bytes>& pieces : std::vector<std::vector<Bytes>>{
           {Bytes(over.begin(), over.begin() + 1000), Bytes(over.begin() + 1000, over.end())}, {over}, {far}}) {
    SCOPED_TRACE(pieces.size());
    gDriver = MemoryDriverState{};
    gDriver.failWrite = nilObject;
    Started();
    Enter(server, kLinuxSide, kLinuxHardware);
    EXPECT_EQ(Write(pieces), iServerAborted);
    EXPECT_TRUE(gDriver.written.empty()) << "nothing of it was written";
    EXPECT_EQ(gDriver.aborts, 1u) << "the link was aborted";
    RunNextFromHost();
  }
}

TEST_F(EtherServerTest, ADriverFailureAbortsTheLinkAndReachesTheWriter) {
  Started();
  Enter(server, kLinuxSide, kLinuxHardware);
  gDriver.failWrite = iCommHardwareError;
  EXPECT_EQ(Write({Datagram(kOurSide, kLinuxSide)}), iCommHardwareError);
  EXPECT_EQ(gDriver.aborts, 1u);
}

TEST_F(EtherServerTest, TheSeventeenthHostReplacesTheFirstEvenWhileItIsInUse) {
  server = NewServer();
  auto hardware = [](uint32_t n) { return Bytes{0x52, 0x54, 0, 0, 0, uint8_t(n)}; };
  for (uint32_t n = 1; n <= 16; ++n) Enter(server, 0xC0000200 + n + 10, hardware(n));
  // Learning a known host again moves nothing.
  Enter(server, 0xC0000200 + 11, hardware(99));
  EXPECT_EQ(Lookup(server, 0xC0000200 + 11), hardware(99));
  Enter(server, 0xC0000200 + 27, hardware(17));
  EXPECT_EQ(Lookup(server, 0xC0000200 + 11), kBroadcast) << "the first learned is gone";
  for (uint32_t n = 2; n <= 17; ++n) EXPECT_EQ(Lookup(server, 0xC0000200 + n + 10), hardware(n)) << n;
  Enter(server, 0xC0000200 + 28, hardware(18));
  EXPECT_EQ(Lookup(server, 0xC0000200 + 12), kBroadcast) << "then the second";
  EXPECT_EQ(Lookup(server, 0), kBroadcast) << "a free entry is no host";
}

}  // namespace
