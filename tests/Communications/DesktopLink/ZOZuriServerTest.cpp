// The desktop link's server and listener against a scripted desktop on a
// recording serial port: the connection's opening words, the two answers
// it waits for, the commands the listener answers, the refusals, and the
// ways a connection ends.
#include "Communications/DesktopLink/ZOZuriServer.h"
#include "Communications/DesktopLink/ZOZuriListenerActor.h"
#include "Communications/DesktopLink/ZOZuriStamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/DesktopLink/ZOZuriCrcStream.h"
#include "Communications/DesktopLink/ZOZuriFrames.h"
#include "Communications/DesktopLink/ZOZuriRecords.h"
#include "Communications/DesktopLink/ZOZuriTimeoutStream.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/Streams/CommunicationStream.h"
#include "Communications/Streams/StreamClassWorld.h"
#include "Communications/Streams/StreamRoutines.h"
#include "Hardware/Servers/HardwareStream.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

extern RAMReference iDestinationNotResponding;

namespace {

using namespace native_routine_table;
using zozuri_frames::Bytes;
using zozuri_frames::Frame;
using zozuri_frames::Frames;
namespace sf = zozuri_server_fields;
namespace so = zozuri_server_operations;

constexpr ClassNumber kPortClass{2254};
constexpr ClassNumber kAnnouncingFailureClass{2255};
constexpr ClassNumber kSwitchClass{2256};  // the post office and the IP switch
constexpr ClassNumber kBoxClass{2257};     // a storage box
constexpr CodeWord kTestCode = SystemCode(35280);

// The port: what the desktop has sent and not yet been read, what the
// handheld wrote, and every setting it was given.
std::deque<uint8_t> gIncoming;
Bytes gWritten;
std::vector<std::string> gPort;
RAMReference gData;  // released when the desktop sends
std::vector<RAMReference> gAnnounced;
std::vector<uint32_t> gStreamRates;
bool gTransferring = false;
bool gSwitchEnabled = false;
std::vector<std::string> gBox;
std::vector<RAMReference> gImages;

Bytes Record(uint32_t word, const Bytes& payload = {}, uint32_t count = UINT32_MAX) {
  if (count == UINT32_MAX) count = uint32_t(payload.size());
  Bytes bytes;
  for (uint32_t v : {word, count})
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(v >> shift));
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}
// Everything the handheld wrote after the raw sync word, unframed.
Bytes Unframed(size_t from = 4) {
  Bytes data;
  for (const Bytes& f : Frames(Bytes(gWritten.begin() + long(std::min(from, gWritten.size())), gWritten.end())))
    data.insert(data.end(), f.begin(), f.end());
  return data;
}
uint32_t WordAt(const Bytes& bytes, size_t at) {
  return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

class ZOZuriServerTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  ZOZuriServerTest() {
    InstallStreamRoutines();
    InstallCommunicationStreamRoutines();
    InstallDesktopLinkRoutines();
    world.SetFixedWords(kSemaphoreClass, kSemaphoreFixedWords);
    world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
    world.SetFixedWords(kTimeoutSemaphoreClass, kTimeoutSemaphoreFixedWords);
    Timer_ReinitializeClass();
    Timer_ResetClass();
    world.classes.DefineClass(kTestExceptionClass, {.precedence = {1}});
    Register(0, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gAnnounced.push_back(Ref(s)), 0; });
    world.classes.DefineClass(kAnnouncementClass,
                              {.precedence = {1}, .operations = {NativeEntry(operation_Announce.Value(), kTestCode + 0)}});
    world.classes.DefineClass(kAnnouncingFailureClass, {.precedence = {kAnnouncementClass.Value(), 1}});
    for (RAMReference* failure :
         {&iStreamError, &iServerAborted, &iCommHardwareError, &iPortIsInUse, &iNotEnoughPowerForComms,
          &iDestinationNotResponding, &iSemaphoreTimeout, &iFlattenerDecodingError, &iZOZuriTransmissionError,
          &iZOZuriTransferAborted, &iZOZuriReadTimeout, &iZOZuriConnectTimeout, &iZOZuriCantUseWhileComms,
          &iNotEnoughMemoryToLink, &iCantMoveMiscellaneousBox, &iZOZuriUnknownPacketType,
          &iZOZuriPackageDecodingError})
      *failure = world.classes.World().NewObject(kAnnouncingFailureClass, 8);
    iSilentException = world.classes.World().NewObject(kTestExceptionClass, 8);

    DefinePort();
    const auto names = NativeCodeTable::RoutineNames();
    // The image's automatic setter of the target.
    Register(6, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      return WriteReferenceField(Ref(s), hardware_stream_fields::kTarget, Ref(a.words[0])), 0;
    });
    world.classes.DefineClass(
        kCommunicationStreamClass,
        {.precedence = {1},
         .operations = Sorted({NativeEntry(operation_Disconnect.Value(), names.at("CommunicationStream_Disconnect")),
                               NativeEntry(kStreamSetTargetOperation.Value(), kTestCode + 6)})});
    std::vector<MethodEntry> crc;
    for (const SystemMethod& m : ZOZuriCrcStreamOperations()) crc.push_back(m.Entry());
    Register(1, [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return gStreamRates.push_back(W(a.words[0])), 0; });
    crc.push_back(NativeEntry(kSetBitRateOperation.Value(), kTestCode + 1));
    crc.push_back(NativeEntry(kDiscardPendingDataOperation.Value(), kTestCode + 2));
    Register(2, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    for (const char* name : kStreamNatives) crc.push_back(Native(name));
    world.classes.DefineClass(kZOZuriCrcStreamClass,
                              {.precedence = {kCommunicationStreamClass.Value(), Stream_.Value(), 1},
                               .operations = Sorted(crc)});
    world.SetFixedWords(kZOZuriCrcStreamClass, zozuri_crc_stream_fields::kFixedWords);
    DefineStreamClass(world, kZOZuriTimeoutStreamClass, {Stream_.Value(), 1}, ZOZuriTimeoutStreamOperations(),
                      zozuri_timeout_stream_fields::kFixedWords);
    DefineStreamClass(world, kZOZuriListenerActorClass, {3, 1}, ZOZuriListenerActorOperations(),
                      zozuri_listener_fields::kFixedWords);
    world.classes.DefineClass(kHasZOZuriVersionClass, {.precedence = {1}});
    DefineStreamClass(world, kZOZuriServerClass, {kHasZOZuriVersionClass.Value(), 1}, ZOZuriServerOperations(),
                      sf::kFixedWords);

    Register(3, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gTransferring; });
    Register(4, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gSwitchEnabled; });
    world.classes.DefineClass(kSwitchClass, {.precedence = {1},
                                             .operations = Sorted({NativeEntry(operation_Transferring.Value(), kTestCode + 3),
                                                                   NativeEntry(operation_Enabled.Value(), kTestCode + 4)})});
    world.SetFixedWords(kSwitchClass, 0);
    Register(5, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return gBox.push_back(s == iMiscellaneousBox.Value() ? "miscellaneous hops back" : "hops back"), 0;
    });
    world.classes.DefineClass(kBoxClass, {.precedence = {StorageBox_.Value(), 1},
                                          .operations = {NativeEntry(operation_HopBack.Value(), kTestCode + 5)}});
    world.classes.DefineClass(StorageBox_, {.precedence = {1}});
    world.SetFixedWords(kBoxClass, 0);
    // The stamp: the link's own operations over a Stamp that keeps each image
    // it is given.
    Register(7, [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return gImages.push_back(Ref(a.words[0])), 0; });
    world.classes.DefineClass(Stamp_, {.precedence = {1},
                                       .operations = {NativeEntry(operation_SetImage.Value(), kTestCode + 7)}});
    world.SetFixedWords(Stamp_, 0);
    DefineStreamClass(world, kZOZuriStampClass, {Stamp_.Value(), 1}, ZOZuriStampOperations(), 0);
    iPostOffice = Object_NewTransient(kSwitchClass, 0);
    iIPSwitch = Object_NewTransient(kSwitchClass, 0);

    gIncoming.clear();
    gWritten.clear();
    gPort.clear();
    gAnnounced.clear();
    gStreamRates.clear();
    gBox.clear();
    gImages.clear();
    gTransferring = gSwitchEnabled = false;
    gData = NewSemaphore(0);
    iSerialAServer = Object_NewTransient(kPortClass, 0);
    server = Object_NewTransient(kZOZuriServerClass, 0);
    WriteWordField(server, sf::kVersion, 0x00010002);
  }
  ~ZOZuriServerTest() override {
    gData = nilObject;
    iSerialAServer = iPostOffice = iIPSwitch = iMiscellaneousBox = iZOZuriTargets = nilObject;
    iConnectedPC = iDisconnectedPC = nilObject;
  }

  static constexpr const char* kStreamNatives[] = {"Stream_ReadBytes", "Stream_ReadWord", "Stream_ReadHalfword",
                                                   "Stream_WriteWord", "Stream_WriteHalfword"};

  static void Register(uint32_t n, NativeRoutine routine) { NativeCodeTable::RegisterSystemRoutine(kTestCode + n, routine); }
  static std::vector<MethodEntry> Sorted(std::vector<MethodEntry> entries) {
    std::sort(entries.begin(), entries.end(), &CompareMethodEntries);
    return entries;
  }
  static MethodEntry Native(const char* name) { return zozuri_frames::StreamNative(name); }

  static constexpr const char* kSettingNames[] = {"input buffer", "open", "pulsed", "bit rate", "flow control",
                                                  "close"};
  // A setting of the port, kept with its argument (open and close have none).
  template <size_t I>
  static ArgumentWord Setting(ArgumentWord, const ArgumentWords& a, uint32_t) {
    std::string entry = kSettingNames[I];
    if (I != 1 && I != 5) entry += " " + std::to_string(W(a.words[0]));
    gPort.push_back(entry);
    return 0;
  }

  // The port: a read waits until the desktop has sent something.
  void DefinePort() {
    Register(10, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      while (gIncoming.empty()) Semaphore_Access(gData);
      auto* bytes = HostPointer<uint8_t*>(a.words[0]);
      uint32_t n = 0;
      for (; n < W(a.words[1]) && !gIncoming.empty(); ++n) {
        bytes[n] = gIncoming.front();
        gIncoming.pop_front();
      }
      return n;
    });
    Register(11, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      const auto* bytes = HostPointer<const uint8_t*>(a.words[0]);
      gWritten.insert(gWritten.end(), bytes, bytes + W(a.words[1]));
      return 0;
    });
    const OperationNumber settings[] = {
        OperationNumber(operation_SetInputBufferSize), OperationNumber(operation_OpenSerialPort),
        OperationNumber(operation_SetPulsedMode),      kSetBitRateOperation,
        OperationNumber(operation_SetFlowControl),     OperationNumber(operation_CloseSerialPort),
    };
    const NativeRoutine routines[] = {&Setting<0>, &Setting<1>, &Setting<2>, &Setting<3>, &Setting<4>, &Setting<5>};
    std::vector<MethodEntry> port = {NativeEntry(kStreamReadOperation.Value(), kTestCode + 10),
                                     NativeEntry(kStreamWriteOperation.Value(), kTestCode + 11)};
    for (uint32_t i = 0; i < std::size(settings); ++i) {
      Register(12 + i, routines[i]);
      port.push_back(NativeEntry(settings[i].Value(), kTestCode + 12 + i));
    }
    for (const char* name : kStreamNatives) port.push_back(Native(name));
    port.push_back(Native("Stream_Flush"));
    world.classes.DefineClass(kPortClass, {.precedence = {1}, .operations = Sorted(port)});
    world.SetFixedWords(kPortClass, 0);
  }

  // The desktop sends bytes: frames of records, or anything raw.
  static void Send(const Bytes& bytes) {
    gIncoming.insert(gIncoming.end(), bytes.begin(), bytes.end());
    Semaphore_Release(gData);
  }
  static void SendRecord(uint32_t word, const Bytes& payload = {}, uint32_t count = UINT32_MAX) {
    Send(Frame(Record(word, payload, count)));
  }
  // A tap on the stamp, run on an actor; the world then runs until nothing
  // can happen.
  void Tap() {
    NewActor([this] { ObjectMethod(server.Value(), so::kRespondToTap); });
    RunNextFromHost();
  }
  // The desktop's two answers wait on the line before the tap: the world
  // runs the tap through to its end, time-outs included.
  void Connect() {
    SendRecord(zozuri::kConnected);
    SendRecord(zozuri::kConnected);
    Tap();
    ASSERT_TRUE(Connected());
    gWritten.clear();
  }
  bool Connected() const { return !ReadReferenceField(server, sf::kStream).IsNil(); }
  // Nothing of the connection is left.
  void ExpectClosed() {
    for (uint32_t field : {sf::kStream, sf::kListenerActor, sf::kTransmitterActor, sf::kConnectSemaphore,
                           sf::kExclusiveSemaphore, sf::kProgressAnnouncement})
      EXPECT_TRUE(ReadReferenceField(server, field).IsNil()) << field;
    EXPECT_TRUE(AllEnded());
  }

  RAMReference server;
};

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
// and idle; the miscellaneous box goes back and nothing is sent.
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

}  // namespace
