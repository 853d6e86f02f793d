// The information access server's answers, byte for byte, on LSAP 0 of a
// link to the scripted peer (Communications/irlmp/IrDAPeerWorld.h): the
// peer connects, sends its queries as data frames and polls; the server's
// messages come from the link-management callbacks of a small driver here.
#include "Applications/OrvikBeam/IASServer.h"

#include <gtest/gtest.h>

#include "Applications/OrvikBeam/IASPeerWorld.h"
#include "Communications/irlmp/IrLMP.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

namespace {

using namespace ias_peer_world;
using irlmp::LsapView;

// These three codes tie the stack to the driver. irdaOpen is given kBind, and the routine behind
// it hands kRecv and kGone to lmBind for the LSAP it makes. Each routine turns its call into an
// IASMessage for Driver::Give, and the server answers through the IASActions overrides.
constexpr CodeWord kBind = SystemCode(32194);
constexpr CodeWord kRecv = SystemCode(32195);
constexpr CodeWord kGone = SystemCode(32196);

// Hands the server its messages and carries out its requests on LSAP 0.
struct Driver : ias::IASActions {
  ias::IASData data;
  std::u16string owner = u"Ann";
  uint32_t disconnects = 0;

  // The index is the address of the LSAP view, the same value the kBind routine passes with
  // kConnect, so no table is needed to get back to the LSAP.
  void ConnectResponse(uint32_t index) override { irlmp::lmConnectResponse(LsapView(Address(index))); }
  void DataRequest(uint32_t index, const uint8_t* bytes, uint32_t length) override {
    // The server's bytes are host memory while lmSend takes a buffer on the board, hence the copy
    // byte by byte. The 4 extra bytes are not counted in the length sent.
    const Address buffer = NewLockedBuffer(length + 4);
    for (uint32_t i = 0; i < length; ++i) Board::Store8(buffer + i, bytes[i]);
    irlmp::lmSend(LsapView(Address(index)), buffer, length, true);
    DestroyLockedBuffer(buffer);
  }
  void DisconnectRequest(uint32_t index) override {
    ++disconnects;
    irlmp::lmDisconnect(LsapView(Address(index)), nullptr, 0);
  }
  // The owner is read at each message, so a test can change it between queries.
  void Give(ias::IASMessage m) { ias::HandleMessage(data, m, *this, owner); }
};
// The registered routines capture nothing and reach the driver through this pointer, which is
// valid only while a fixture lives.
Driver* gDriver = nullptr;

class IASServerTest : public ::testing::Test, public IASPeerWorld {
 protected:
  IASServerTest() {
    gDriver = &driver;
    NativeCodeTable::RegisterSystemRoutine(kBind, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Only a request whose first word is 0 is taken; a refusal returns 0, just as a failed
      // lmBind does.
      if (a.words[0] != 0) return 0;
      const LsapView l = irlmp::lmBind(StationView(Address(uint32_t(s))), 0, uint8_t(a.words[1]), uint32_t(a.words[2]),
                                       {.disconnect = kGone, .recv = kRecv}, RAMReference());
      if (l.IsNil()) return 0;
      // The connection is attached before the server hears of it, since a ConnectResponse made
      // inside Give already acts on this LSAP.
      irlmp::lmAddConToLsap(l, ConnView(Address(uint32_t(a.words[3]))));
      gDriver->Give({.kind = ias::IASMessage::kConnect, .index = l.GetAddress().Value()});
      return l.GetAddress().Value();
    });
    NativeCodeTable::RegisterSystemRoutine(kRecv, [](ArgumentWord l, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // This copy lives only until the routine returns, so the message's pointer is good only
      // during Give.
      Bytes bytes;
      for (uint32_t i = 0; i < uint32_t(a.words[1]); ++i) bytes.push_back(Board::Load8(Address(uint32_t(a.words[0])) + i));
      gDriver->Give({.kind = ias::IASMessage::kData, .index = uint32_t(l), .bytes = bytes.data(),
                     .length = uint32_t(bytes.size())});
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kGone, [](ArgumentWord l, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // The server is told first, while the index still names a bound LSAP; the unbinding follows.
      gDriver->Give({.kind = ias::IASMessage::kDisconnect, .index = uint32_t(l)});
      irlmp::lmUnbind(LsapView(Address(uint32_t(l))));
      return 0;
    });
    irlmp::irdaInit();
    SetSeed(1);
    station = irlmp::irdaOpen(kOwnInfo.data(), uint32_t(kOwnInfo.size()), kOwn, {.bind = kBind});
  }
  ~IASServerTest() { gDriver = nullptr; }

  Driver driver;
};

TEST_F(IASServerTest, QueriesAreAnsweredByteForByte) {
  std::u16string wide = u"\u00C5n\u20AC";
  struct Row {
    const char* name;
    std::u16string owner;
    Bytes query;
    const char* answer;
  };
  // The class length says 0x50 = 80, and 88 bytes of 'x' follow it, so the arguments are well past
  // 64 bytes. The expected answer is the one an unknown class gets.
  Bytes past64 = {0x84, 0x50};
  past64.resize(2 + 0x50 + 8, 'x');
  const std::vector<Row> rows = {
      {"IrLMPSupport", u"Ann", GetValueByClass("Device", "IrLMPSupport"), "84 00 00 01 00 01 02 00 03 01 00 00 "},
      {"DeviceName", u"Ann", GetValueByClass("Device", "DeviceName"), "84 00 00 01 00 00 03 00 03 41 6E 6E "},
      {"wide DeviceName", wide, GetValueByClass("Device", "DeviceName"),
       "84 00 00 01 00 00 03 FF 06 00 C5 00 6E 20 AC "},
      {"another attribute", u"Ann", GetValueByClass("Device", "Name"), "84 02 "},
      {"lower-case class", u"Ann", GetValueByClass("device", "DeviceName"), "84 01 "},
      {"another operation", u"Ann", GetValueByClass("Device", "DeviceName", 0x85), "85 FF "},
      {"arguments past 64 bytes", u"Ann", past64, "84 01 "},
  };
  for (const Row& row : rows) {
    received.clear();
    driver.owner = row.owner;
    Drive([&] {
      Connect();
      Query(row.query);
    });
    // The confirm of the connection, then the answer.
    ASSERT_GE(received.size(), 2u) << row.name;
    // The confirm starts with 0x90, not 0x10, so Answers() leaves it out and it is checked here.
    EXPECT_EQ(Hex(received[0]), "90 00 81 ") << row.name;
    EXPECT_EQ(Answers(), (std::vector<std::string>{row.answer})) << row.name;
    // Each row needs a fresh link, server state and peer counters. With a stale peerVr the peer
    // would ignore this side's first frames, as their sequence numbers would not match.
    irlmp::irdaInit();
    station = irlmp::irdaOpen(kOwnInfo.data(), uint32_t(kOwnInfo.size()), kOwn, {.bind = kBind});
    driver.data = {};
    peerVr = peerVs = 0;
  }
}

TEST_F(IASServerTest, AQuerySplitOverTwoFramesIsAcknowledgedAfterTheFirst) {
  Bytes whole = GetValueByClass("Device", "IrLMPSupport");
  Bytes first = {0x04};  // without the last bit
  // The cut falls inside the class name: the first frame carries the length 6 and "Devi", the
  // second starts with "ce". The server must join them before it can look up the class.
  first.insert(first.end(), whole.begin() + 1, whole.begin() + 6);
  Bytes second = {0x84};
  second.insert(second.end(), whole.begin() + 6, whole.end());
  Drive([&] {
    Connect();
    Query(first);
    Query(second);
  });
  EXPECT_EQ(Answers(), (std::vector<std::string>{"44 ", "84 00 00 01 00 01 02 00 03 01 00 00 "}));
}

TEST_F(IASServerTest, AnUnexpectedAcknowledgementOrAnEmptyFrameDropsTheConnection) {
  // 0x44 acknowledges an answer that was never sent; the empty query leaves just the two selector
  // bytes in the frame.
  for (const Bytes& frame : {Bytes{0x44}, Bytes{}}) {
    driver.disconnects = 0;
    Drive([&] {
      Connect();
      Query(frame);
      // The state is checked inside Drive, right after the query, before the link is torn down by
      // the reset below.
      EXPECT_EQ(driver.data.state, ias::r_disconnect);
    });
    EXPECT_EQ(driver.disconnects, 1u);
    irlmp::irdaInit();
    station = irlmp::irdaOpen(kOwnInfo.data(), uint32_t(kOwnInfo.size()), kOwn, {.bind = kBind});
    driver.data = {};
    peerVr = peerVs = 0;
  }
}

// The room counts the leading character set byte and, if asked for, the length byte. With room 4,
// "Annabel" keeps 3 letters; the wide name has 3 bytes left, of which one two-byte character uses
// 2.
TEST(UnitName, OneByteNamesAreCutToTheRoomAndWideOnesToAnEvenCount) {
  struct Row {
    std::u16string name;
    uint32_t room;
    bool withLength;
    Bytes bytes;
  };
  const Row rows[] = {
      {u"Ann", 22, false, {0x00, 'A', 'n', 'n'}},
      {u"Ann", 22, true, {0x00, 0x03, 'A', 'n', 'n'}},
      {u"Annabel", 4, false, {0x00, 'A', 'n', 'n'}},
      {u"\u20ACx", 4, false, {0xFF, 0x20, 0xAC}},
      {u"\u20ACx", 5, true, {0xFF, 0x02, 0x20, 0xAC}},
  };
  for (const Row& row : rows) {
    uint8_t buffer[32] = {};
    const uint32_t n = ias::ConstructUnitName(row.name, buffer, row.room, row.withLength);
    EXPECT_EQ(Hex(Bytes(buffer, buffer + n)), Hex(row.bytes));
  }
}

}  // namespace

namespace {

// The 21 bytes follow the hint and the character set byte. Eleven wide characters would need 22,
// so ten are kept, in 20 bytes.
TEST(UnitName, TheDiscoveryInformationCarriesAHintAndAtMost21NameBytes) {
  struct Row {
    std::u16string name;
    Bytes info;
  };
  const Row rows[] = {
      {u"Ann", {0x02, 0x00, 'A', 'n', 'n'}},
      {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", {0x02, 0x00, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
                                       'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U'}},
      {u"\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC",
       {0x02, 0xFF, 0x20, 0xAC, 0x20, 0xAC, 0x20, 0xAC, 0x20, 0xAC, 0x20, 0xAC, 0x20, 0xAC, 0x20, 0xAC, 0x20, 0xAC, 0x20,
        0xAC, 0x20, 0xAC}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Hex(ias::BeamDiscoveryInfo(row.name)), Hex(row.info));
    const Bytes info = ias::BeamDiscoveryInfo(row.name);
    EXPECT_EQ(ias::PeerName(info.data(), uint32_t(info.size())),
              row.name.substr(0, row.info[1] == 0xFF ? 10 : 21));  // what fitted comes back
  }
}

// A hint byte with its top bit set is followed by another: 82 84 04 is three hints, and the name's
// character set byte comes next. If the bytes end before a name, the result is empty.
TEST(UnitName, APeersNameIsReadAfterItsHintBytes) {
  struct Row {
    Bytes info;
    std::u16string name;
  };
  const Row rows[] = {
      {{0x02, 0x00, 'B', 'o', 'b'}, u"Bob"},
      {{0x82, 0x04, 0x00, 'B', 'o', 'b'}, u"Bob"},  // two hint bytes
      {{0x82, 0x84, 0x04, 0xFF, 0x00, 'B', 0x20, 0xAC}, u"B\u20AC"},
      {{0x82, 0x84}, u""},  // hints to the end
      {{0x02}, u""},
      {{}, u""},
  };
  for (const Row& row : rows) EXPECT_EQ(ias::PeerName(row.info.data(), uint32_t(row.info.size())), row.name);
  // The length byte claims 9, but only two bytes follow it within the 4 given.
  const uint8_t withLength[] = {0x00, 0x09, 'A', 'n'};  // a length past the bytes is cut
  EXPECT_EQ(ias::ParseUnitName(withLength, 4, true), u"An");
}

}  // namespace
