// A world for the desktop link's server and listener: a scripted desktop
// on a recording serial port (what the desktop sent waits on the line, a
// read waits until there is some), announcements that are kept in order,
// a post office and an IP switch whose state the test sets, storage boxes
// that note their hop back, and a stamp that keeps each image it is given.
// A tap runs on an actor and the world runs until nothing can happen, the
// time-outs on the virtual clock included.
#pragma once

#include "Communications/DesktopLink/ZOZuriListenerActor.h"
#include "Communications/DesktopLink/ZOZuriServer.h"
#include "Communications/DesktopLink/ZOZuriStamp.h"
#include "Communications/DesktopLink/ZOZuriTransmitterActor.h"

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
#include "Runtime/System/SystemServices.h"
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

// The post office's.
extern RAMReference iDestinationNotResponding;

namespace zozuri_server_world {

using namespace native_routine_table;

using zozuri_frames::Bytes;
using zozuri_frames::Frame;
using zozuri_frames::Frames;
namespace sf = zozuri_server_fields;
namespace so = zozuri_server_operations;

inline constexpr ClassNumber kPortClass{2254};
inline constexpr ClassNumber kAnnouncingFailureClass{2255};
inline constexpr ClassNumber kSwitchClass{2256};  // the post office and the IP switch
inline constexpr ClassNumber kBoxClass{2257};     // a storage box
inline constexpr ClassNumber kProgressClass{2258};  // a progress announcement
inline constexpr CodeWord kTestCode = SystemCode(35270);  // to 35290

// The port: what the desktop has sent and not yet been read, what the
// handheld wrote, and every setting it was given.
inline std::deque<uint8_t> gIncoming;
inline Bytes gWritten;
inline std::vector<std::string> gPort;
inline RAMReference gData;  // released when the desktop sends
inline std::vector<RAMReference> gAnnounced;
inline std::vector<uint32_t> gStreamRates;
inline bool gTransferring = false;
inline bool gSwitchEnabled = false;
inline std::vector<std::string> gBox;
inline RAMReference gBoxContent;  // what every box holds
inline std::vector<RAMReference> gImages;
// What the progress announcement was asked to do, in order.
inline std::vector<std::string> gProgress;

inline Bytes Record(uint32_t word, const Bytes& payload = {}, uint32_t count = UINT32_MAX) {
  if (count == UINT32_MAX) count = uint32_t(payload.size());
  Bytes bytes;
  for (uint32_t v : {word, count})
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(v >> shift));
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}
// Everything the handheld wrote after the raw sync word, unframed.
inline Bytes Unframed(size_t from = 4) {
  Bytes data;
  for (const Bytes& f : Frames(Bytes(gWritten.begin() + long(std::min(from, gWritten.size())), gWritten.end())))
    data.insert(data.end(), f.begin(), f.end());
  return data;
}
inline uint32_t WordAt(const Bytes& bytes, size_t at) {
  return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

class ZOZuriServerWorld : public semaphore_world::SemaphoreWorld {
 public:
  ZOZuriServerWorld() {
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
    Register(19, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gBoxContent.Value(); });
    world.classes.DefineClass(kBoxClass, {.precedence = {StorageBox_.Value(), 1},
                                          .operations = Sorted({NativeEntry(operation_HopBack.Value(), kTestCode + 5),
                                                                NativeEntry(operation_Content.Value(), kTestCode + 19)})});
    world.classes.DefineClass(StorageBox_, {.precedence = {1}});
    world.SetFixedWords(kBoxClass, 0);
    // The stamp: the link's own operations over a Stamp that keeps each image
    // it is given.
    Register(7, [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return gImages.push_back(Ref(a.words[0])), 0; });
    world.classes.DefineClass(Stamp_, {.precedence = {1},
                                       .operations = {NativeEntry(operation_SetImage.Value(), kTestCode + 7)}});
    world.SetFixedWords(Stamp_, 0);
    DefineStreamClass(world, kZOZuriStampClass, {Stamp_.Value(), 1}, ZOZuriStampOperations(), 0);
    Register(8, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gProgress.push_back("shown"), 0; });
    Register(9, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      return gProgress.push_back(std::to_string(W(a.words[0]))), 0;
    });
    Register(18, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gProgress.push_back("retracted"), 0; });
    Register(20, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gProgress.push_back("sound"), 0; });
    world.classes.DefineClass(kProgressClass,
                              {.precedence = {1},
                               .operations = Sorted({NativeEntry(operation_AnnounceWithAbort.Value(), kTestCode + 8),
                                                     NativeEntry(operation_UpdateStatusIndicator.Value(), kTestCode + 9),
                                                     NativeEntry(operation_Retract.Value(), kTestCode + 18),
                                                     NativeEntry(system_services::kPlaySoundOperation.Value(),
                                                                 kTestCode + 20)})});
    world.SetFixedWords(kProgressClass, 0);
    iZOZuriReceiveAnnouncement = Object_NewTransient(kProgressClass, 0);
    iZOZuriSendAnnouncement = Object_NewTransient(kProgressClass, 0);
    iOrvikSound = Object_NewTransient(kProgressClass, 0);  // its sound goes into the same log
    DefineStreamClass(world, kZOZuriTransmitterActorClass, {3, 1}, ZOZuriTransmitterActorOperations(),
                      zozuri_transmitter_fields::kFixedWords);
    iPostOffice = Object_NewTransient(kSwitchClass, 0);
    iIPSwitch = Object_NewTransient(kSwitchClass, 0);

    gIncoming.clear();
    gWritten.clear();
    gPort.clear();
    gAnnounced.clear();
    gStreamRates.clear();
    gBox.clear();
    gImages.clear();
    gProgress.clear();
    gTransferring = gSwitchEnabled = false;
    gData = NewSemaphore(0);
    iSerialAServer = Object_NewTransient(kPortClass, 0);
    server = Object_NewTransient(kZOZuriServerClass, 0);
    WriteWordField(server, sf::kVersion, 0x00010002);
  }
  ~ZOZuriServerWorld() {
    gData = nilObject;
    iSerialAServer = iPostOffice = iIPSwitch = iMiscellaneousBox = iZOZuriTargets = nilObject;
    iConnectedPC = iDisconnectedPC = iZOZuriReceiveAnnouncement = iZOZuriSendAnnouncement = gBoxContent = iOrvikSound = nilObject;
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

}  // namespace zozuri_server_world
