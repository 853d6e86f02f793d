// The desktop link's server and listener against a scripted desktop on a
// recording serial port: the connection's opening words, the two answers
// it waits for, the commands the listener answers, the refusals, and the
// ways a connection ends.
#include "Communications/DesktopLink/ZOZuriServerWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace zozuri_server_world;

class ZOZuriServerTest : public ::testing::Test, public ZOZuriServerWorld {};

// A tap opens the port at 19,200 bit/s, sends the raw sync word and one
// framed "Cnct" of 1,036 bytes; two "Cntd" make the server connected.
TEST_F(ZOZuriServerTest, ATapSaysWhoItIsAndTwoAnswersConnect) {
  SendRecord(zozuri::kConnected);
  SendRecord(zozuri::kConnected);
  Tap();
  EXPECT_EQ(gPort, (std::vector<std::string>{"input buffer 8192", "open", "bit rate 19200", "flow control 0"}));
  ASSERT_GE(gWritten.size(), 4u);
  EXPECT_EQ(Bytes(gWritten.begin(), gWritten.begin() + 4), (Bytes{'Q', 'v', 'R', 't'}));
  const Bytes request = Unframed();
  ASSERT_EQ(request.size(), 1036u);
  EXPECT_EQ(WordAt(request, 0), zozuri::kConnect);
  EXPECT_EQ(WordAt(request, 4), 1028u);
  EXPECT_EQ(WordAt(request, 8), 0x00010002u);          // this server's version
  EXPECT_EQ(request[12] << 8 | request[13], 0);         // no owner
  EXPECT_TRUE(Connected());
  EXPECT_TRUE(ReadReferenceField(server, sf::kConnectSemaphore).IsNil());
  EXPECT_TRUE(gAnnounced.empty());
  EXPECT_EQ(ObjectMethod(server.Value(), so::kIsConnected) & 0xFF, 1u);
}

// The first answer has 10 s, the second 20 s more: a desktop that answers
// at once but only once fails the tap after 20 s, one that never answers
// after 10 s; then the port is closed and nothing of the connection stays.
TEST_F(ZOZuriServerTest, AConnectWithoutBothAnswersTimesOut) {
  for (int answers : {1, 0}) {
    SCOPED_TRACE(answers);
    const uint32_t wait = answers == 1 ? kZOZuriSecondConnectWait : kZOZuriFirstConnectWait;
    gPort.clear();
    gAnnounced.clear();
    uint32_t took = 0;
    for (int i = 0; i < answers; ++i) SendRecord(zozuri::kConnected);
    NewActor([&] {
      const uint32_t start = Now();
      ObjectMethod(server.Value(), so::kRespondToTap);
      took = Now() - start;
    });
    RunNextFromHost();
    EXPECT_GE(took + 2, wait);  // the alarm may fall a millisecond early
    EXPECT_LE(took, wait + 100);
    EXPECT_EQ(gAnnounced, std::vector<RAMReference>{iZOZuriConnectTimeout});
    EXPECT_EQ(gPort.back(), "close");
    ExpectClosed();
  }
}

// What the listener does with each command while connected: the line after
// it, and whether the connection is still open.
TEST_F(ZOZuriServerTest, TheListenerAnswersPingAndLetsTheOtherCommandsPass) {
  struct Case {
    const char* name;
    Bytes sent;
    Bytes answer;  // unframed
    bool open;
    std::vector<RAMReference*> announced;
  };
  const Bytes bye = Record(zozuri::kGoodbye);
  const Case cases[] = {
      {"Ping", Frame(Record(zozuri::kPing)), Record(zozuri::kPong), true, {}},
      {"APkg", Frame(Record(zozuri::kAddPackage)), {}, true, {}},
      {"Flsh", Frame(Record(zozuri::kFlush)), {}, true, {}},
      {"Free with 12 bytes, then Ping", [] {
         Bytes b = Frame(Record(zozuri::kFree, Bytes(12, 0x5A)));
         Bytes p = Frame(Record(zozuri::kPing));
         b.insert(b.end(), p.begin(), p.end());
         return b;
       }(),
       Record(zozuri::kPong), true, {}},
      // A count of 2,000: 1,028 read into the record, the rest dropped, so
      // that the Ping behind it is still a record.
      {"a count of 2,000, then Ping", [] {
         Bytes b = Record(zozuri::kFree, Bytes(2000, 0x33), 2000);
         Bytes framed;
         for (size_t at = 0; at < b.size(); at += 200) {
           const Bytes f = Frame(Bytes(b.begin() + long(at), b.begin() + long(std::min(at + 200, b.size()))));
           framed.insert(framed.end(), f.begin(), f.end());
         }
         const Bytes p = Frame(Record(zozuri::kPing));
         framed.insert(framed.end(), p.begin(), p.end());
         return framed;
       }(),
       Record(zozuri::kPong), true, {}},
      {"an unknown word", Frame(Record(zozuri::Word("Oops"))), bye, false, {&iZOZuriUnknownPacketType}},
      {"a bad checksum", Frame({1, 2, 3}, 3, 0), bye, false, {&iZOZuriTransmissionError}},
      {"an abort character", Frame(Bytes{0x0E}), bye, false, {}},
      {"GBye from the desktop", Frame(Record(zozuri::kGoodbye)), {}, false, {}},
      {"Abrt from the desktop", Frame(Record(zozuri::kAbort)), bye, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Connect();
    gAnnounced.clear();
    gPort.clear();
    Send(c.sent);
    RunNextFromHost();
    EXPECT_EQ(Unframed(0), c.answer);
    EXPECT_EQ(Connected(), c.open);
    std::vector<RAMReference> announced;
    for (RAMReference* a : c.announced) announced.push_back(*a);
    EXPECT_EQ(gAnnounced, announced);
    if (c.open) {
      // A tap ends it with "GBye".
      gWritten.clear();
      Tap();
      EXPECT_EQ(Unframed(0), bye);
    }
    EXPECT_EQ(gPort, std::vector<std::string>{"close"});
    ExpectClosed();
  }
}

// "Baud" switches the line at once, before the next record.
TEST_F(ZOZuriServerTest, BaudSetsTheRateBeforeTheNextRecord) {
  Connect();
  SendRecord(zozuri::kBaud, {0x00, 0x00, 0x96, 0x00});
  SendRecord(zozuri::kPing);
  RunNextFromHost();
  EXPECT_EQ(gStreamRates, std::vector<uint32_t>{38400});
  EXPECT_EQ(Unframed(0), Record(zozuri::kPong));
  Tap();
  ExpectClosed();
}

// The refusals open nothing.
TEST_F(ZOZuriServerTest, ATapIsRefusedWhileOtherCommunicationRuns) {
  struct Case {
    const char* name;
    bool transferring, enabled;
  };
  for (const Case& c : {Case{"the post office transfers", true, false}, Case{"the IP switch is on", false, true}}) {
    SCOPED_TRACE(c.name);
    gTransferring = c.transferring;
    gSwitchEnabled = c.enabled;
    gAnnounced.clear();
    Tap();
    EXPECT_EQ(gAnnounced, std::vector<RAMReference>{iZOZuriCantUseWhileComms});
    EXPECT_TRUE(gPort.empty());
    EXPECT_TRUE(gWritten.empty());
    ExpectClosed();
  }
}

// A port that cannot be opened is announced and leaves nothing open.
TEST_F(ZOZuriServerTest, APortThatFailsIsAnnouncedAndEverythingClosed) {
  iSerialAServer = nilObject;
  Tap();
  EXPECT_EQ(gAnnounced, std::vector<RAMReference>{iCommHardwareError});
  ExpectClosed();
}

// Power: going down closes without "GBye"; after the power comes back the
// next tap starts again with the sync word.
TEST_F(ZOZuriServerTest, PowerDownClosesWithoutGoodbyeAndTheNextTapStartsAfresh) {
  for (OperationNumber event : {OperationNumber(operation_PoweringDown), OperationNumber(operation_PoweringUp)}) {
    SCOPED_TRACE(event.Value());
    Connect();
    gPort.clear();
    NewActor([&] { ObjectMethod(server.Value(), event); });
    RunNextFromHost();
    EXPECT_TRUE(gWritten.empty());
    // Powering up forgets the line without closing it.
    EXPECT_EQ(gPort, event == OperationNumber(operation_PoweringDown) ? std::vector<std::string>{"close"}
                                                                       : std::vector<std::string>{});
    ExpectClosed();
    gWritten.clear();
    SendRecord(zozuri::kConnected);
    SendRecord(zozuri::kConnected);
    Tap();
    ASSERT_GE(gWritten.size(), 4u);
    EXPECT_EQ(Bytes(gWritten.begin(), gWritten.begin() + 4), (Bytes{'Q', 'v', 'R', 't'}));
    EXPECT_TRUE(Connected());
    Tap();
    ExpectClosed();
  }
}

// Dropping things on the stamp: only a storage box, only while connected
// and idle, goes back to its place and is sent; the miscellaneous box goes
// back and nothing is sent.
TEST_F(ZOZuriServerTest, OnlyAStorageBoxIsAcceptedAndTheMiscellaneousBoxGoesBack) {
  const RAMReference box = Object_NewTransient(kBoxClass, 0);
  const RAMReference other = Object_NewTransient(kSwitchClass, 0);
  auto accepts = [&](RAMReference object, bool really) {
    bool answer = false;
    NewActor([&] {
      answer = (ObjectMethod(server.Value(), so::kAcceptObject, Arguments(object.Value(), 0u, uint32_t(really))) & 0xFF) != 0;
    });
    RunNextFromHost();
    return answer;
  };
  EXPECT_FALSE(accepts(box, true));  // not connected
  Connect();
  EXPECT_FALSE(accepts(other, true));
  EXPECT_TRUE(accepts(box, false));
  EXPECT_TRUE(gBox.empty());
  // A box whose content is no package sends nothing; the sender shows its
  // progress, ends, and leaves the line as it was.
  gBoxContent = other;
  EXPECT_TRUE(accepts(box, true));
  EXPECT_EQ(gBox, std::vector<std::string>{"hops back"});
  EXPECT_EQ(gProgress, (std::vector<std::string>{"shown", "30", "70", "100", "sound", "100", "retracted"}));
  EXPECT_TRUE(ReadReferenceField(server, sf::kTransmitterActor).IsNil());
  EXPECT_TRUE(gWritten.empty());
  EXPECT_TRUE(gAnnounced.empty());
  EXPECT_TRUE(Connected());
  gBox.clear();
  iMiscellaneousBox = box;
  EXPECT_TRUE(accepts(box, true));
  EXPECT_EQ(gBox, std::vector<std::string>{"miscellaneous hops back"});
  EXPECT_EQ(gAnnounced, std::vector<RAMReference>{iCantMoveMiscellaneousBox});
  EXPECT_TRUE(gWritten.empty());
  Tap();
  ExpectClosed();
}

// The stamp reaches the newest live server of iZOZuriTargets: a tap
// connects and disconnects it, a drop asks it, and the image follows.
TEST_F(ZOZuriServerTest, TheStampDrivesTheNewestServerAndShowsItsState) {
  iZOZuriTargets = ObjectList_NewNonOwningList();
  iConnectedPC = Object_NewTransient(kSwitchClass, 0);
  iDisconnectedPC = Object_NewTransient(kSwitchClass, 0);
  const RAMReference stamp = Object_NewTransient(kZOZuriStampClass, 0);
  const RAMReference older = Object_NewTransient(kZOZuriServerClass, 0);
  auto onActor = [&](const std::function<void()>& body) {
    NewActor(body);
    RunNextFromHost();
  };
  onActor([&] {
    EXPECT_TRUE(ZOZuriStamp_ZOZuriTarget(stamp).IsNil());
    for (RAMReference s : {older, server})
      ObjectMethod(stamp.Value(), OperationNumber(operation_InstallNewZOZuriTarget), Arguments(s.Value()));
    EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(stamp.Value(), OperationNumber(operation_ZOZuriTarget)))), server);
    ObjectMethod(stamp.Value(), OperationNumber(operation_AboutToShow));
  });
  EXPECT_EQ(gImages, std::vector<RAMReference>{iDisconnectedPC});
  SendRecord(zozuri::kConnected);
  SendRecord(zozuri::kConnected);
  onActor([&] { ObjectMethod(stamp.Value(), OperationNumber(operation_Action)); });
  EXPECT_TRUE(Connected());
  EXPECT_EQ(gImages.back(), iConnectedPC);
  // A box dropped with really false is accepted and nothing moves.
  const RAMReference box = Object_NewTransient(kBoxClass, 0);
  uint32_t swallowed = 0;
  onActor([&] {
    swallowed = uint32_t(ObjectMethod(stamp.Value(), OperationNumber(operation_Swallow), Arguments(box.Value(), 0u, 0u)));
  });
  EXPECT_EQ(swallowed & 0xFF, 1u);
  EXPECT_TRUE(gBox.empty());
  onActor([&] { ObjectMethod(stamp.Value(), OperationNumber(operation_Action)); });
  EXPECT_FALSE(Connected());
  EXPECT_EQ(gImages.back(), iDisconnectedPC);
  ExpectClosed();
}

// While a box is being sent the line carries its data: a Ping then is
// answered only when the sending lets the connection go, after the box's
// end character.
TEST_F(ZOZuriServerTest, APingWhileABoxIsSentIsAnsweredAfterTheBox) {
  Connect();
  RAMReference gate = NewSemaphore(0);
  // The sender: an actor that holds the connection until the gate opens.
  NewActor([&] {
    ObjectMethod(server.Value(), so::kBeginExclusiveUse);
    WriteReferenceField(server, sf::kTransmitterActor, currentActor);
    Semaphore_Access(gate);
    const RAMReference stream = ReadReferenceField(server, sf::kStream);
    ObjectMethod(stream.Value(), kWriteSpecialCharacterOperation, Arguments(uint32_t(kZOZuriEndOfData)));
    WriteReferenceField(server, sf::kTransmitterActor, nilObject);
    ObjectMethod(server.Value(), so::kEndExclusiveUse);
  });
  RunNextFromHost();
  SendRecord(zozuri::kPing);
  RunNextFromHost();
  EXPECT_TRUE(gWritten.empty());
  Semaphore_Release(gate);
  RunNextFromHost();
  const std::vector<Bytes> frames = Frames(gWritten);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], Bytes{kZOZuriEndOfData});
  EXPECT_EQ(frames[1], Record(zozuri::kPong));
  Tap();
  ExpectClosed();
}

// A package stream: the listener holds the line while it reads frozen
// items to the zero word, shows its progress and hides it, and a stream it
// cannot decode, or one that stalls for 60 s, ends the connection.
TEST_F(ZOZuriServerTest, APackageStreamIsReadToItsZeroWordOrEndsTheConnection) {
  struct Case {
    const char* name;
    Bytes stream;  // the frames after "SPkg"
    RAMReference* announced;
    uint32_t took;  // ms the stream held the listener
  };
  const Bytes zero = {0, 0, 0, 0};
  const Case cases[] = {
      {"only the zero word", Frame(zero), nullptr, 0},
      {"a word that opens no item", Frame({0x12, 0x34, 0x56, 0x78}), &iZOZuriPackageDecodingError, 0},
      {"an item of an unknown kind", Frame({0x00, 'S', 'A', 'L', 'X', 'X', 'X', 'X'}), &iZOZuriPackageDecodingError, 0},
      {"an object list", Frame({0x00, 'S', 'A', 'L', 'T', 'C', 'O', 'O'}), &iZOZuriPackageDecodingError, 0},
      // Whatever the store's reader raises for it, a package that is not
      // one ends the connection, not the listener's actor.
      {"a frozen package that is not one", [] {
         Bytes item = {0x00, 'S', 'A', 'L', 'T', 'C', 'O', 'D'};
         for (uint8_t b = 0; b < 40; ++b) item.push_back(uint8_t(0x40 + b));  // no byte the frames reserve
         return Frame(item);
       }(),
       &iZOZuriPackageDecodingError, 0},
      {"a stream that stops", {}, &iZOZuriReadTimeout, kZOZuriReadTimeoutMilliseconds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Connect();
    gAnnounced.clear();
    gProgress.clear();
    const uint32_t start = Now();
    SendRecord(zozuri::kSendPackage);
    if (!c.stream.empty()) Send(c.stream);
    RunNextFromHost();
    const uint32_t took = Now() - start;
    EXPECT_EQ(gProgress, c.announced == nullptr
                             ? (std::vector<std::string>{"shown", "25", "70", "sound", "90", "100", "retracted"})
                             : (std::vector<std::string>{"shown", "25", "100", "retracted"}));
    if (c.announced == nullptr) {
      EXPECT_TRUE(gAnnounced.empty());
      EXPECT_TRUE(gWritten.empty());
      EXPECT_TRUE(Connected());
      // The line is free again: a Ping is answered.
      SendRecord(zozuri::kPing);
      RunNextFromHost();
      EXPECT_EQ(Unframed(0), Record(zozuri::kPong));
      Tap();
    } else {
      EXPECT_EQ(gAnnounced, std::vector<RAMReference>{*c.announced});
      EXPECT_EQ(Unframed(0), Record(zozuri::kGoodbye));
      EXPECT_GE(took + 2, c.took);
      EXPECT_LE(took, c.took + 100);
    }
    ExpectClosed();
  }
}

// "Abrt" while a box is being sent: the box's data is cut off with the
// abort character, then "GBye", and the connection is closed.
TEST_F(ZOZuriServerTest, AnAbortWhileABoxIsSentEndsTheBoxThenSaysGoodbye) {
  Connect();
  RAMReference gate = NewSemaphore(0);
  NewActor([&] {
    ObjectMethod(server.Value(), so::kBeginExclusiveUse);
    WriteReferenceField(server, sf::kTransmitterActor, currentActor);
    Semaphore_Access(gate);
  });
  RunNextFromHost();
  SendRecord(zozuri::kAbort);
  RunNextFromHost();
  const std::vector<Bytes> frames = Frames(gWritten);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], Bytes{kZOZuriAbortTransfer});
  EXPECT_EQ(frames[1], Record(zozuri::kGoodbye));
  EXPECT_FALSE(Connected());
  Semaphore_Release(gate);  // the stand-in sender ends
  RunNextFromHost();
  ExpectClosed();
}

}  // namespace
