// The link-management multiplexer over the link-access layer, against the
// scripted peer (IrDAPeerWorld.h): bindings, the answers to frames for
// LSAPs without a connection, and LSAP connections sharing one link.
#include "Communications/irlmp/IrLMP.h"

#include <gtest/gtest.h>

#include "Communications/irlmp/IrDAPeerWorld.h"

namespace {

using namespace irda_world;
using irlmp::LsapView;

// Callbacks are given to the multiplexer as code words, not as function pointers; the fixture's
// constructor registers a routine under each of these five.
constexpr CodeWord kConnected = SystemCode(32190);
constexpr CodeWord kDisconnected = SystemCode(32191);
constexpr CodeWord kReceived = SystemCode(32192);
constexpr CodeWord kBindAsked = SystemCode(32193);
constexpr CodeWord kFound = SystemCode(32199);

// The log of client callbacks, in the order they came. It is global because the registered lambdas
// capture nothing.
std::vector<std::string> gClient;
// While false, the bind callback returns 0, which declines the peer's connect.
bool gAcceptBinds = false;

// The callback arguments are addresses in the emulated memory, so the bytes are fetched through
// Board and not through a host pointer.
std::string Data(ArgumentWord at, ArgumentWord length) {
  std::string s;
  for (uint32_t i = 0; i < uint32_t(length); ++i) s += char(Board::Load8(Address(uint32_t(at)) + i));
  return s;
}

const irlmp::ConnInd kClient{.connect = kConnected, .disconnect = kDisconnected, .recv = kReceived};

class IrLMPTest : public ::testing::Test, public IrDAPeerWorld {
 protected:
  IrLMPTest() {
    NativeCodeTable::RegisterSystemRoutine(kConnected, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gClient.push_back("connected");
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kDisconnected, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gClient.push_back("disconnected " + std::to_string(a.words[0]));
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kReceived, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gClient.push_back("received " + Data(a.words[0], a.words[1]));
      return 0;
    });
    // The words are the local selector, the peer's selector, the peer's address and the link
    // connection. Returning the address of a bound LSAP accepts the request and 0 declines it. The
    // LSAP has to be attached to the link before it is returned.
    NativeCodeTable::RegisterSystemRoutine(kBindAsked, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gClient.push_back("bind " + std::to_string(a.words[0]));
      if (!gAcceptBinds) return 0;
      const LsapView l = irlmp::lmBind(StationView(Address(uint32_t(s))), uint8_t(a.words[0]), uint8_t(a.words[1]),
                                       uint32_t(a.words[2]), kClient, RAMReference());
      irlmp::lmAddConToLsap(l, ConnView(Address(uint32_t(a.words[3]))));
      return l.GetAddress().Value();
    });
    NativeCodeTable::RegisterSystemRoutine(kFound, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      char line[64];
      // The length goes through 32 bits to a signed value so that the end marker prints as -1.
      snprintf(line, sizeof line, "found %u %08X %d", unsigned(a.words[0]), unsigned(a.words[1]), int32_t(uint32_t(a.words[3])));
      gClient.push_back(line);
      return 0;
    });
    // These globals outlive a test, so each one starts by resetting them.
    gClient.clear();
    gAcceptBinds = false;
    irlmp::irdaInit();
    SetSeed(1);
    station = irlmp::irdaOpen(kOwnInfo.data(), uint32_t(kOwnInfo.size()), kOwn,
                              {.bind = kBindAsked, .discover = kFound, .recv = kReceived});
  }

  // The peer as the secondary of this station's link: it answers the SNRM,
  // every poll with RR (acknowledging what it took), and DISC with UA; the
  // information it received is kept.
  void PeerAsSecondary() {
    // The order matters: the SNRM is recognised first, as it is not a frame of the link. Frames
    // without the P bit then get no answer, because the peer may speak only when the line is
    // passed to it.
    answer = [this](const Bytes& frame) {
      if (Fixture("snrm").Matches(frame)) return SendFrame(Fixture("peer-ua").With(frame[10]));
      if (frame.size() < 2 || !(frame[1] & 0x10)) return;
      const uint8_t ca = frame[0] & 0xFE;
      if (frame[1] == 0x53) return SendFrame({ca, 0x73});
      // Only an information frame with the expected N(S) is kept. A repeated one is not stored
      // twice, but still gets an RR with the unchanged number.
      if ((frame[1] & 1) == 0 && ((frame[1] >> 1) & 7) == peerVr) {
        peerVr = (peerVr + 1) & 7;
        received.emplace_back(frame.begin() + 2, frame.end());
      }
      // With one frame taken, 11 | 1 << 5 gives 31: RR, N(R) 1, F. The number wraps from 7 to 0.
      SendFrame({ca, uint8_t(0x11 | peerVr << 5)});
    };
  }

  // The peer sets up a link and asks for LSAP 5 from its LSAP 0x10 (no P);
  // the LSAP connection the station's client made, if any.
  LsapView IncomingConnect() {
    ConnectAsSecondary();
    DelayMilliseconds(10);
    // 85 is LSAP 5 with the control bit 80, 10 is the sender and 01 means connect. Without P the
    // line stays with the peer, so whatever the station answers is held until the next poll.
    SendFrame({0x5B, 0x00, 0x85, 0x10, 0x01, 0x00});
    DelayMilliseconds(10);
    return LsapView(station.LmConn());
  }

  std::vector<Bytes> received;
  // The N(S) the scripted peer expects next, and so the N(R) it sends.
  uint32_t peerVr = 0;
};

TEST_F(IrLMPTest, BindingRefusesConnectionlessSelectorsAndTheSameTripleTwice) {
  struct Row {
    uint8_t local, peerLsap;
    uint32_t peer;
    bool bound;
  };
  // 6F is the highest selector accepted here. Its exact repeat is refused, while a change of only
  // the peer's selector or only the peer's address makes a new binding.
  const Row rows[] = {
      {0x70, 0x01, kPeer, false}, {0x7F, 0x01, kPeer, false}, {0x6F, 0x01, kPeer, true},
      {0x6F, 0x01, kPeer, false}, {0x6F, 0x02, kPeer, true},  {0x6F, 0x01, kOwn, true},
  };
  for (const Row& row : rows)
    EXPECT_EQ(irlmp::lmBind(station, row.local, row.peerLsap, row.peer, kClient, RAMReference()).IsNil(), !row.bound)
        << int(row.local) << "/" << int(row.peerLsap);
  const LsapView l = irlmp::lmBind(station, 0x10, 0x01, kPeer, kClient, RAMReference());
  EXPECT_EQ(irlmp::lmMTU(l), 62u);  // no link
  EXPECT_EQ(irlmp::lmMRU(l), 0u);
  irlmp::lmUnbind(l);
  // Unbinding must free the triple, so the same bind works again.
  EXPECT_FALSE(irlmp::lmBind(station, 0x10, 0x01, kPeer, kClient, RAMReference()).IsNil());
  irlmp::irdaClose(station);
}

TEST_F(IrLMPTest, FramesForLsapsWithoutAConnectionAreAnsweredByTheirKind) {
  struct Row {
    const char* name;
    // The multiplexer's part of the frame: destination selector, source selector, then data or,
    // when the destination has bit 80 set, a command. In an expected answer the selectors are
    // swapped, 02 means disconnect and the last byte is the reason.
    Bytes lm;
    std::optional<Bytes> answer;
    bool bindAsked;
  };
  const std::vector<Row> rows = {
      {"data for 05", {0x05, 0x10, 'x'}, Bytes{0x90, 0x05, 0x02, 0x06}, false},
      {"data for 72", {0x72, 0x10, 'x'}, std::nullopt, false},
      {"declined connect", {0x85, 0x10, 0x01, 0x00}, Bytes{0x90, 0x05, 0x02, 0x08}, true},
      {"confirm for nobody", {0x85, 0x10, 0x81}, std::nullopt, false},
  };
  for (const Row& row : rows) {
    gClient.clear();
    peer.frames.clear();
    Drive([&] {
      ConnectAsSecondary();
      DelayMilliseconds(10);
      Bytes frame = {0x5B, 0x10};  // I-frame N(S) 0 N(R) 0, P
      frame.insert(frame.end(), row.lm.begin(), row.lm.end());
      SendFrame(frame);
      DelayMilliseconds(10);
    });
    ASSERT_GE(peer.frames.size(), 2u) << row.name;  // the UA, then the answer to the poll
    // Index 0 is the UA. The row's frame carries P, so the station must reply even when it has
    // nothing to say at this level.
    const Bytes& reply = peer.frames[1].body;
    if (row.answer) {
      EXPECT_EQ(reply[1] & 1, 0) << row.name;  // an I-frame
      EXPECT_EQ(Hex(Bytes(reply.begin() + 2, reply.end())), Hex(*row.answer)) << row.name;
    } else {
      // The frame is acknowledged with N(R) 1 although its content was ignored; otherwise the peer
      // would keep repeating it.
      EXPECT_EQ(Hex(reply), Hex({0x5A, 0x31})) << row.name;  // only RR
    }
    EXPECT_EQ(gClient.size(), row.bindAsked ? 1u : 0u) << row.name;
    irlmp::irdaInit();
    station = irlmp::irdaOpen(kOwnInfo.data(), uint32_t(kOwnInfo.size()), kOwn, {.bind = kBindAsked});
  }
}

TEST_F(IrLMPTest, AnAcceptedConnectIsConfirmedAndItsDataDelivered) {
  gAcceptBinds = true;
  Drive([&] {
    const LsapView l = IncomingConnect();
    ASSERT_FALSE(l.IsNil());
    irlmp::lmConnectResponse(l);
    // The P in control 12 is the station's first chance to send, so this frame brings out the
    // waiting confirm. N(S) is 1 because the connect request was frame 0.
    SendFrame({0x5B, 0x12, 0x05, 0x10, 'h', 'i'});  // data, N(S) 1, P
    DelayMilliseconds(10);
    // The link's 256 bytes less the two selector bytes.
    EXPECT_EQ(irlmp::lmMTU(l), 254u);
  });
  ASSERT_GE(peer.frames.size(), 2u);
  EXPECT_EQ(Hex(peer.frames[1].body), Hex({0x5A, 0x50, 0x90, 0x05, 0x81}));  // confirm, N(R) 2, F
  // Closing the station at the end is a link loss for the client.
  EXPECT_EQ(gClient, (std::vector<std::string>{"bind 5", "received hi", "disconnected 2"}));
}

TEST_F(IrLMPTest, TwoLsapConnectionsShareOneLinkAndTheLastToCloseTakesItDown) {
  PeerAsSecondary();
  Drive([&] {
    const LsapView a = irlmp::lmBind(station, 0x10, 0x01, kPeer, kClient, RAMReference());
    const LsapView b = irlmp::lmBind(station, 0x11, 0x02, kPeer, kClient, RAMReference());
    irlmp::lmConnect(a, false, nullptr, 0);
    // The link is not up yet, so this connect may not start another one; it waits in setup_pend
    // and goes out once the link is there.
    irlmp::lmConnect(b, false, reinterpret_cast<const uint8_t*>("ab"), 2);  // while the link is being set up
    EXPECT_EQ(b.State(), irlmp::setup_pend);
    DelayMilliseconds(2000);
    // The peer acknowledges both requests at link level but sends no confirm, so neither gets past
    // setup.
    EXPECT_EQ(a.State(), irlmp::setup);
    EXPECT_EQ(b.State(), irlmp::setup);
    EXPECT_EQ(a.Cs().GetAddress(), b.Cs().GetAddress());
    // The states are set by hand in place of the peer's confirms, so that the disconnects below
    // act on established connections.
    a.SetState(irlmp::dtr);
    b.SetState(irlmp::dtr);
    irlmp::lmDisconnect(a, nullptr, 0);
    DelayMilliseconds(2000);
    // b still uses the link, so closing a must leave it standing.
    EXPECT_FALSE(station.Conn().IsNil());
    irlmp::lmDisconnect(b, nullptr, 0);
    DelayMilliseconds(2000);
    EXPECT_TRUE(station.Conn().IsNil());
  });
  EXPECT_EQ(Count("snrm"), 1u);
  EXPECT_EQ(CountControl(0x53), 1u);  // one DISC, after the second close
  std::vector<std::string> lm;
  for (const Bytes& b : received) lm.push_back(Hex(b));
  // Connect is 01 and disconnect is 02. The 00 after 01 is there only when user data follows, as
  // with "ab" (61 62); the request without data ends at the command.
  EXPECT_EQ(lm, (std::vector<std::string>{"81 10 01 ", "82 11 01 00 61 62 ", "81 10 02 01 ", "82 11 02 01 "}));
}

TEST_F(IrLMPTest, DiscoveryResultsReachTheStationClientAndTheEndMakesItReadyAgain) {
  answer = [&](const Bytes& frame) {
    if (frame.size() == 14 && frame[12] == 1) SendFrame(Fixture("peer-xid-answer").With(0));
  };
  Drive([&] {
    irlmp::lmDiscover(station);
    irlmp::lmDiscover(station);  // one is running: nothing more
    EXPECT_EQ(station.LmState(), irlmp::discover);
    DelayMilliseconds(1000);
    EXPECT_EQ(station.LmState(), irlmp::ready);
  });
  EXPECT_EQ(Count("xid-slot-0"), 1u);
  // 5 is the length of the peer's information. The entry with this station's own address and -1
  // marks the end.
  EXPECT_EQ(gClient, (std::vector<std::string>{"found 1 A1B2C3D4 5", "found 1 11223344 -1"}));
}

TEST_F(IrLMPTest, DiscoveryWithALinkUpAnswersAtOnceWithThePeer) {
  Drive([&] {
    ConnectAsSecondary();
    DelayMilliseconds(10);
    irlmp::lmDiscover(station);
  });
  EXPECT_EQ(Count("xid-slot-0"), 0u);
  ASSERT_GE(gClient.size(), 1u);
  // No discovery frames are sent while a link is up. The client gets the address of the connected
  // peer with -1, so no information bytes come with it.
  EXPECT_EQ(gClient[0], "found 1 A1B2C3D4 -1");
}

TEST_F(IrLMPTest, BroadcastsCarryTheConnectionlessSelectorsBothWays) {
  Drive([&] {
    EXPECT_EQ(irlmp::lmBroadcast(station, reinterpret_cast<const uint8_t*>("hey"), 3), 3);
    // Selector 70 on both sides marks connectionless data. The client is handed only the bytes
    // after the four header bytes.
    SendFrame({0xFF, 0x13, 0x70, 0x70, 'y', 'o'});
    DelayMilliseconds(10);
  });
  ASSERT_EQ(peer.frames.size(), 1u);
  EXPECT_EQ(Hex(peer.frames[0].body), "FF 13 70 70 68 65 79 ");
  EXPECT_EQ(gClient, (std::vector<std::string>{"received yo"}));
}

TEST_F(IrLMPTest, ALinkResetEndsEveryMemberWithReason4AndTakesTheLinkDown) {
  gAcceptBinds = true;
  Drive([&] {
    irlmp::lmConnectResponse(IncomingConnect());
    // 71 is RR with P and N(R) 3, while the station has sent no information frame: its confirm is
    // still waiting for a poll.
    SendFrame({0x5B, 0x71});  // RR acknowledging frames never sent: the link resets
    DelayMilliseconds(10);
  });
  EXPECT_EQ(gClient, (std::vector<std::string>{"bind 5", "disconnected 4"}));
  EXPECT_EQ(CountControl(0x53), 1u);  // the secondary's RD
}

TEST_F(IrLMPTest, ConnectingAnUnansweredIncomingConnectionRefusesItLocally) {
  Drive([&] {
    const LsapView l = irlmp::lmBind(station, 0x10, 0x01, kPeer, kClient, RAMReference());
    // The state is forced to that of an LSAP whose peer has asked to connect and has not been
    // answered.
    l.SetState(irlmp::connect_pend);
    irlmp::lmConnect(l, false, nullptr, 0);
    // The refusal must leave the peer's pending request as it was; only the caller is told, with
    // reason 255.
    EXPECT_EQ(l.State(), irlmp::connect_pend);
    EXPECT_TRUE(station.Conn().IsNil());  // nothing asked of the link layer
  });
  EXPECT_EQ(gClient, (std::vector<std::string>{"disconnected 255"}));
}

}  // namespace
