// The serial link's negotiation on real actors, timers and the virtual
// clock, against a scripted peer: the link's driver is a test stream that
// takes what the server writes, and a peer written here from the framing
// rules (its own bitwise check sequence, its own escapes) reads each frame
// and queues its answers for the server's reader actor.
#include "Communications/PPP/PPPServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/Text.h"
#include "Communications/DataLinks/DataLinkClassWorld.h"
#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/PDUs/PDU.h"
#include "Communications/PDUs/PDUActor.h"
#include "Communications/PDUs/PDUServer.h"
#include "Communications/PDUs/PDUServiceInterface.h"
#include "Communications/PPP/HasAccountInfo.h"
#include "Communications/PPP/PPPFramingOnlyServer.h"
#include "Communications/Streams/CommunicationStream.h"
#include "Hardware/Servers/HardwareServers.h"
#include "Hardware/Servers/Server.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

namespace f = ppp_fields;
namespace p = ppp_protocols;
namespace sop = pdu_server_operations;
namespace vop = pdu_service_operations;
namespace dop = data_link_operations;
using Bytes = std::vector<uint8_t>;

// Class numbers and code words for the test's own classes and routines. They share one numbering
// with those the real code installs, so a new one needs a number not yet taken.
constexpr ClassNumber kTestClientClass{2095};
constexpr CodeWord kClientHandle = SystemCode(25389);
constexpr ClassNumber kTestPromptClass{2096};
constexpr CodeWord kPrompted = SystemCode(25390);
constexpr ClassNumber kTestLineClass{2098};
constexpr ClassNumber kTestAnnouncementClass{2099};
constexpr CodeWord kLineWrite = SystemCode(25383);
constexpr CodeWord kLineRead = SystemCode(25384);
constexpr CodeWord kLinePending = SystemCode(25385);
constexpr CodeWord kLineConnected = SystemCode(25386);
constexpr CodeWord kLineAbort = SystemCode(25387);
constexpr CodeWord kPresented = SystemCode(25388);

// --- the peer's own framing, written from the rules --------------------------

uint16_t BitwiseFCS(const Bytes& bytes) {
  // Returns the running sum without the final complement. PeerFrame complements it before sending,
  // while PeerReceiver compares the plain sum over a whole frame with 0xF0B8.
  uint16_t fcs = 0xFFFF;
  for (uint8_t b : bytes) {
    fcs ^= b;
    for (int i = 0; i < 8; ++i) fcs = (fcs & 1) ? uint16_t((fcs >> 1) ^ 0x8408) : uint16_t(fcs >> 1);
  }
  return fcs;
}

// A frame as the peer sends it: address and control, the two-byte
// protocol, every byte below 0x20 escaped.
Bytes PeerFrame(uint16_t protocol, const Bytes& packet) {
  Bytes body = {0xFF, 0x03, uint8_t(protocol >> 8), uint8_t(protocol)};
  body.insert(body.end(), packet.begin(), packet.end());
  const uint16_t fcs = uint16_t(~BitwiseFCS(body));
  // The check sequence goes low byte first and joins the body before the escaping loop, so its two
  // bytes are escaped by the same rule as the rest.
  body.push_back(uint8_t(fcs));
  body.push_back(uint8_t(fcs >> 8));
  Bytes frame = {0x7E};
  for (uint8_t b : body) {
    if (b < 0x20 || b == 0x7D || b == 0x7E) {
      frame.push_back(0x7D);
      frame.push_back(b ^ 0x20);
    } else {
      frame.push_back(b);
    }
  }
  frame.push_back(0x7E);
  return frame;
}

struct Packet {
  uint16_t protocol;
  Bytes bytes;  // from the code on
  uint32_t at;  // virtual ms when it was sent
};

// What the peer makes of the bytes the server sends: the frames between
// flags, unescaped, checked and taken apart.
struct PeerReceiver {
  // The bytes since the last flag, already unescaped. Both this and the pending escape outlive a
  // Take call, because the server may spread one frame over several writes.
  Bytes frame;
  bool escaped = false;
  std::vector<Packet> packets;
  uint32_t badFrames = 0;

  void Take(const uint8_t* bytes, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t b = bytes[i];
      if (b == 0x7E) {
        // Fewer than four bytes cannot hold a protocol and a check sequence. That covers the
        // nothing between one frame's closing flag and the next one's opening flag, which is not
        // counted as a bad frame.
        if (frame.size() >= 4) Finish();
        frame.clear();
        escaped = false;
      } else if (b == 0x7D) {
        escaped = true;
      } else {
        frame.push_back(escaped ? b ^ 0x20 : b);
        escaped = false;
      }
    }
  }
  void Finish() {
    if (BitwiseFCS(frame) != 0xF0B8) {
      ++badFrames;
      return;
    }
    Bytes body(frame.begin(), frame.end() - 2);
    size_t at = 0;
    // Both header forms are accepted, as the server changes from one to the other once LCP has
    // agreed on compression.
    if (body.size() >= 2 && body[0] == 0xFF && body[1] == 0x03) at = 2;
    uint16_t protocol = body[at++];
    // The low bit tells the length of the protocol field: an odd first byte such as 0x21 is the
    // whole number, an even one such as 0xC0 is followed by a second, giving 0xC021.
    if ((protocol & 1) == 0) protocol = uint16_t(protocol << 8 | body[at++]);
    packets.push_back({protocol, Bytes(body.begin() + long(at), body.end()), Now()});
  }
};

struct Peer {
  Bytes wire;  // every byte the server wrote
  PeerReceiver received;
  std::deque<uint8_t> toServer;
  // One entry for each write to the line, so a test can act at a given write in the middle of a
  // frame.
  std::vector<uint32_t> writeSizes;
  // Answers a packet of the server's: the frames to send back.
  std::function<std::vector<Bytes>(const Packet&)> answer;
  bool connected = true;
  uint32_t aborts = 0;
  bool slowWrites = false;  // each write waits a little, as a real line's does
  std::function<void()> onWrite;

  // Sends a packet the server did not ask for. It is only queued here; the server sees it when its
  // reader next polls the line, so a test has to let virtual time pass before looking for the
  // effect.
  void Send(uint16_t protocol, const Bytes& packet) {
    const Bytes frame = PeerFrame(protocol, packet);
    toServer.insert(toServer.end(), frame.begin(), frame.end());
  }
};

// The line's native routines have no captures and reach the current peer through this pointer
// without testing it. It is set by the fixture's constructor and cleared by its destructor.
Peer* gPeer = nullptr;
std::vector<uint32_t> gPresented;
struct Handed {
  uint16_t protocol;
  uint32_t address;
  Bytes bytes;
};
std::vector<Handed> gHanded;  // what the registered client was handed
struct Prompt {
  // sentBefore is the number of packets the peer had received at the moment of the prompt, which
  // shows whether negotiation had begun.
  uint32_t target, announcement, timeout, sentBefore;
};
std::vector<Prompt> gPrompts;  // the account prompts asked for

ArgumentWord LineWrite(ArgumentWord, const ArgumentWords& a, uint32_t) {
  // The driver's stream calls pass host pointers, so the bytes are read directly and not through
  // the simulated memory.
  const auto* bytes = reinterpret_cast<const uint8_t*>(a.words[0]);
  const uint32_t count = uint32_t(a.words[1]);
  gPeer->wire.insert(gPeer->wire.end(), bytes, bytes + count);
  gPeer->writeSizes.push_back(count);
  // The hook runs before these bytes are parsed and before any wait, so what it queues is already
  // on the line when the other actors get their turn.
  if (gPeer->onWrite) gPeer->onWrite();
  if (gPeer->slowWrites) {
    // The line takes its time, and the other actors run meanwhile.
    DelayMilliseconds(1);
    RunNext();
  }
  // Counted after the wait, not before. Another actor may write a whole frame meanwhile and have
  // it answered in its own call; an earlier count would answer that packet a second time here.
  const size_t before = gPeer->received.packets.size();
  gPeer->received.Take(bytes, count);
  // One write may complete no packet, one or several. The answers are queued before the write
  // returns, so the server can find a reply as soon as it polls.
  for (size_t i = before; i < gPeer->received.packets.size(); ++i)
    if (gPeer->answer)
      for (const Bytes& frame : gPeer->answer(gPeer->received.packets[i]))
        gPeer->toServer.insert(gPeer->toServer.end(), frame.begin(), frame.end());
  return 0;
}

ArgumentWord LineRead(ArgumentWord, const ArgumentWords& a, uint32_t) {
  auto* bytes = reinterpret_cast<uint8_t*>(a.words[0]);
  // Hands over what there is and does not wait; with an empty queue the answer is 0.
  const uint32_t count = std::min<uint32_t>(uint32_t(a.words[1]), uint32_t(gPeer->toServer.size()));
  for (uint32_t i = 0; i < count; ++i) {
    bytes[i] = gPeer->toServer.front();
    gPeer->toServer.pop_front();
  }
  return count;
}

using data_link_class_world::Native;
using data_link_class_world::Sorted;

// Configure packets of the peer.
Bytes Configure(uint8_t code, uint8_t id, const Bytes& options) {
  // The length field covers the four header bytes too: a six-byte address option gives 10.
  Bytes packet = {code, id, uint8_t((4 + options.size()) >> 8), uint8_t(4 + options.size())};
  packet.insert(packet.end(), options.begin(), options.end());
  return packet;
}
// Turns a request into its acknowledgment on a copy. The id and the options stay as they came,
// which the requester needs to match the answer to its request.
Bytes With(Bytes packet, uint8_t code) {
  packet[0] = code;
  return packet;
}

class PPPServerTest : public ::testing::Test, public data_link_class_world::DataLinkClassWorld {
 protected:
  PPPServerTest() {
    InstallPPPServerRoutines();
    InstallTextRoutines();
    EnterTextIntrinsics(IntrinsicList());
    world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
    Timer_ReinitializeClass();
    Timer_ResetClass();
    {
      std::vector<MethodEntry> operations;
      for (const SystemMethod& m : TextClassOperations()) operations.push_back(m.Entry());
      world.classes.DefineClass(kTextClass, {.precedence = {1}, .operations = operations});
      world.SetFixedWords(kTextClass, 0);
    }
    NativeCodeTable::RegisterSystemRoutine(kLineWrite, &LineWrite);
    NativeCodeTable::RegisterSystemRoutine(kLineRead, &LineRead);
    NativeCodeTable::RegisterSystemRoutine(kLinePending, [](ArgumentWord, const ArgumentWords&, uint32_t) {
      return ArgumentWord(gPeer->toServer.size());
    });
    NativeCodeTable::RegisterSystemRoutine(kLineConnected, [](ArgumentWord, const ArgumentWords&, uint32_t) {
      return ArgumentWord(gPeer->connected ? 1 : 0);
    });
    NativeCodeTable::RegisterSystemRoutine(kLineAbort, [](ArgumentWord, const ArgumentWords&, uint32_t) {
      ++gPeer->aborts;
      return ArgumentWord(0);
    });
    // The first argument is the object the operation was sent to, so this records which
    // announcement was shown, and Presented can count each one separately.
    NativeCodeTable::RegisterSystemRoutine(kPresented, [](ArgumentWord s, const ArgumentWords&, uint32_t) {
      gPresented.push_back(uint32_t(s));
      return ArgumentWord(0);
    });
    namespace ao = account_info_operations;
    world.classes.DefineClass(
        kPPPServerClass,
        {.precedence = {2420, 2410, 2412, 211, 1},
         .operations = Sorted({
             Native(ao::kAccountName, "PPPServer_AccountName"),
             Native(ao::kSetAccountName, "PPPServer_SetAccountName"),
             Native(ao::kPassword, "PPPServer_Password"),
             Native(ao::kSetPassword, "PPPServer_SetPassword"),
             Native(ao::kPromptForPassword, "PPPServer_PromptForPassword"),
             Native(ao::kSetPromptForPassword, "PPPServer_SetPromptForPassword"),
             Native(ao::kHiddenPassword, "HasAccountInfo_HiddenPassword"),
             Native(ao::kSetHiddenPassword, "HasAccountInfo_SetHiddenPassword"),
             Native(OperationNumber(operation_Enabled), "PPPServer_Enabled"),
             Native(OperationNumber(operation_SetEnabled), "PPPServer_SetEnabled"),
             Native(vop::kUnregisterClient, "PPPServer_UnregisterClient"),
             Native(vop::kWritePDU, "PPPServer_WritePDU"),
             Native(vop::kRecommendedWritePDUSize, "PPPServer_RecommendedWritePDUSize"),
             Native(vop::kMaximumWritePDUSize, "PPPServer_MaximumWritePDUSize"),
             Native(vop::kMaximumReadPDUSize, "PPPServer_MaximumReadPDUSize"),
             Native(dop::kStartDataLink, "PPPServer_StartDataLink"),
             Native(sop::kAbort, "PPPServer_Abort"),
             Native(vop::kReadPDU, "PPPServer_ReadPDU"),
             Native(vop::kRegisterClient, "PPPServer_RegisterClient"),
             Native(dop::kStopDataLink, "PPPServer_StopDataLink"),
             Native(dop::kCheckDataLink, "PPPServer_CheckDataLink"),
             Native(OperationNumber(operation_Finalize), "PPPServer_Finalize"),
             Native(kInitOperation, "PPPServer_Init"),
         })});
    world.SetFixedWords(kPPPServerClass, f::kFixedWords);
    // Defines just the start for itself and takes its other operations from the classes in its
    // precedence list, so the same tests' helpers work on both kinds of server.
    world.classes.DefineClass(kPPPFramingOnlyServerClass,
                              {.precedence = {2421, 2420, 2410, 2412, 211, 1},
                               .operations = {Native(dop::kStartDataLink, "PPPFramingOnlyServer_StartDataLink")}});
    world.SetFixedWords(kPPPFramingOnlyServerClass, f::kFixedWords);
    world.classes.DefineClass(
        kTestLineClass,
        {.precedence = {1},
         .operations = Sorted({NativeEntry(kStreamReadOperation.Value(), kLineRead),
                               NativeEntry(kStreamWriteOperation.Value(), kLineWrite),
                               NativeEntry(kCountReadPendingOperation.Value(), kLinePending),
                               NativeEntry(communication_stream_operations::kConnected.Value(), kLineConnected),
                               NativeEntry(communication_stream_operations::kAbort.Value(), kLineAbort)})});
    NativeCodeTable::RegisterSystemRoutine(kClientHandle, [](ArgumentWord, const ArgumentWords& a, uint32_t) {
      const DataLinkPDUInfoView pdu(Address(uint32_t(a.words[0])));
      // The bytes are copied during the call, so later packets cannot alter the record. The
      // address is kept as well, for the alignment check.
      Handed handed{pdu.Protocol(), pdu.BufPtr().Value(), {}};
      for (uint32_t i = 0; i < pdu.Length(); ++i) handed.bytes.push_back(Board::Load8(pdu.BufPtr() + i));
      gHanded.push_back(handed);
      return ArgumentWord(0);
    });
    // Stands in for the user. The password is set on the target before this returns, so the server
    // finds it there when its prompt call comes back.
    NativeCodeTable::RegisterSystemRoutine(kPrompted, [](ArgumentWord, const ArgumentWords& a, uint32_t) {
      gPrompts.push_back({uint32_t(a.words[0]), uint32_t(a.words[1]), uint32_t(a.words[2]),
                          uint32_t(gPeer->received.packets.size())});
      // The user types a password.
      ObjectMethod(a.words[0], account_info_operations::kSetPassword, Arguments(NewTextOfCharacters(u"typed").Value()));
      return ArgumentWord(0);
    });
    world.classes.DefineClass(kTestPromptClass, {.precedence = {1},
                                                 .operations = {NativeEntry(OperationNumber(operation_PromptForAccountInfo).Value(), kPrompted)}});
    world.classes.DefineClass(kTestClientClass,
                              {.precedence = {1}, .operations = {NativeEntry(vop::kHandlePDU.Value(), kClientHandle)}});
    world.classes.DefineClass(kTestAnnouncementClass, {.precedence = {1}, .operations = {NativeEntry(0xe4, kPresented)}});
    // The system's announcements are replaced by objects of the test class, so showing one ends in
    // kPresented and can be counted by identity.
    for (RAMReference* announcement : {&iCommunicationsError, &iServiceDown, &iPPPAuthenticationError})
      *announcement = Object_NewTransient(kTestAnnouncementClass, 0);
    gPeer = &peer;
    gPresented.clear();
    gHanded.clear();
    gPrompts.clear();
    line = Object_NewTransient(kTestLineClass, 0);
  }
  ~PPPServerTest() override {
    gPeer = nullptr;
    // The objects belong to this test's world, so the global references to them are cleared along
    // with it.
    for (RAMReference* r : {&iCommunicationsError, &iServiceDown, &iPPPAuthenticationError, &iPPPAccountInfoEditSteps})
      *r = nilObject;
  }

  RAMReference NewServer(const std::u16string& name = u"", const std::u16string& password = u"",
                         uint32_t localIP = 0, ClassNumber k = kPPPServerClass) {
    // An empty string here means no text object at all. A test that wants an empty but present
    // password has to set it afterwards. The parameters are a local passed by host pointer, so the
    // server's Init must take what it needs during the creation.
    NewPPPServerParameters parameters{line, name.empty() ? nilObject : NewTextOfCharacters(name),
                                      password.empty() ? nilObject : NewTextOfCharacters(password), 0, localIP, 0};
    server = Object_NewTransient(k, HostWord(&parameters));
    return server;
  }
  // Reads the server's stored word directly, for state that no operation reports. It looks at the
  // server made last.
  uint32_t Field(uint32_t offset) const { return ReadWordField(server, offset); }

  // Starts the link in an actor and runs until it is up or has failed; the
  // host then has control back (the reader actors go on polling).
  RAMReference Start() {
    RAMReference failure;
    // Starting waits for the peer and for timers, so it runs in an actor, where the reader can run
    // in the meantime. The result is nil when nothing was thrown, otherwise the exception caught.
    InActor([&] { failure = Try([&] { ObjectMethod(server.Value(), dop::kStartDataLink, Arguments(0u)); }); });
    return failure;
  }
  std::vector<Packet> Sent(uint16_t protocol, uint8_t code) const {
    std::vector<Packet> sent;
    // Keeps the order of sending. The code is the packet's first byte, so packets without any
    // bytes are passed over.
    for (const Packet& packet : peer.received.packets)
      if (packet.protocol == protocol && !packet.bytes.empty() && packet.bytes[0] == code) sent.push_back(packet);
    return sent;
  }
  uint32_t Presented(RAMReference announcement) const {
    return uint32_t(std::count(gPresented.begin(), gPresented.end(), announcement.Value()));
  }
  void Stop() {
    // Servers made in one test share one line object. Ending the old one and letting its actors
    // run on comes before a new peer and server are set up, or two readers could draw on the same
    // queue.
    ObjectMethod(server.Value(), sop::kAbort);
    RunNextFromHost();
  }

  // A peer that acknowledges every request, asks for nothing but the
  // options given, and suggests an address for this end.
  std::function<std::vector<Bytes>(const Packet&)> AgreeingPeer(Bytes lcpOptions, Bytes ipcpOptions = {3, 6, 10, 0, 2, 2}) {
    // The two flags live in the mutable lambda, so the peer's own request goes out once for each
    // protocol, while repeated requests from the server are still answered each time.
    return [=, sentLCP = false, sentIPCP = false](const Packet& packet) mutable -> std::vector<Bytes> {
      std::vector<Bytes> answers;
      // Just Configure-Requests are answered. Acknowledgments, echoes and authentication packets
      // get silence, and tests that need more wrap this function and add their own answers.
      if (packet.bytes[0] != 1) return answers;
      if (packet.protocol == p::kLCP) {
        answers.push_back(PeerFrame(p::kLCP, With(packet.bytes, 2)));
        if (!sentLCP) answers.push_back(PeerFrame(p::kLCP, Configure(1, 1, lcpOptions)));
        sentLCP = true;
      } else if (packet.protocol == p::kIPCP) {
        // Suggest 10.0.2.15 while this end asks for 0.0.0.0.
        const bool zero = packet.bytes[6] == 0 && packet.bytes[7] == 0 && packet.bytes[8] == 0 && packet.bytes[9] == 0;
        if (zero)
          answers.push_back(PeerFrame(p::kIPCP, Configure(3, packet.bytes[1], {3, 6, 10, 0, 2, 15})));
        else
          answers.push_back(PeerFrame(p::kIPCP, With(packet.bytes, 2)));
        if (!sentIPCP) answers.push_back(PeerFrame(p::kIPCP, Configure(1, 1, ipcpOptions)));
        sentIPCP = true;
      }
      return answers;
    };
  }

  Peer peer;
  RAMReference line;
  RAMReference server;
};

TEST_F(PPPServerTest, ASilentPeerGetsTenRetransmissionsThreeSecondsApartThenTheStartFails) {
  // Also across the wrap of the 32-bit milliseconds, which falls in the
  // middle of the retries.
  for (const uint64_t startMs : {uint64_t(100000), (uint64_t(1) << 32) - 15000}) {
    SCOPED_TRACE(startMs);
    peer = Peer();
    gPresented.clear();
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(startMs));
    NewServer();
    const uint32_t begin = Now();
    EXPECT_EQ(Start(), iCommHardwareError);
    const std::vector<Packet> requests = Sent(p::kLCP, 1);
    ASSERT_EQ(requests.size(), 11u) << "the first request and 10 retransmissions";
    for (size_t i = 1; i < requests.size(); ++i) {
      // The unsigned difference read as signed stays right across the wrap. The second start lies
      // 15000 ms before it, so the counter passes zero around the sixth request.
      const int32_t gap = int32_t(requests[i].at - requests[i - 1].at);
      EXPECT_GE(gap, 3000);
      EXPECT_LE(gap, 3100);
    }
    const int32_t took = int32_t(Now() - begin);
    // Eleven waits of 3000 ms: ten between the requests and one after the last before giving up.
    // The margin above leaves room for the polling.
    EXPECT_GE(took, 33000);
    EXPECT_LE(took, 33500);
    EXPECT_EQ(Presented(iCommunicationsError), 1u);
    EXPECT_EQ(peer.received.badFrames, 0u);
    Stop();
  }
}

TEST_F(PPPServerTest, TheFirstFrameOnTheLineIsTheLCPRequestWrittenOutByHand) {
  // The start fails in the end for want of answers, which does not matter here. The
  // retransmissions follow on the wire, so just the beginning is compared.
  peer.answer = [](const Packet&) { return std::vector<Bytes>{}; };
  NewServer();
  Start();
  const Bytes expected = {0x7E, 0xFF, 0x7D, 0x23, 0xC0, 0x21, 0x7D, 0x21, 0x7D, 0x3F, 0x7D, 0x20, 0x7D, 0x2E,
                          0x7D, 0x22, 0x7D, 0x26, 0x7D, 0x20, 0x7D, 0x20, 0x7D, 0x20, 0x7D, 0x20, 0x7D, 0x27,
                          0x7D, 0x22, 0x7D, 0x28, 0x7D, 0x22, 0x26, 0x5E, 0x7E};
  ASSERT_GE(peer.wire.size(), expected.size());
  EXPECT_EQ(Bytes(peer.wire.begin(), peer.wire.begin() + long(expected.size())), expected);
  Stop();
}

TEST_F(PPPServerTest, LCPAndIPCPComeUpAndTheLinkTakesTheAddressThePeerSuggests) {
  peer.answer = AgreeingPeer({2, 6, 0, 0, 0, 0, 7, 2, 8, 2}, {3, 6, 10, 0, 2, 2, 2, 6, 0, 0x2D, 15, 1});
  NewServer();
  SetEchoToDebugger(true);
  DebuggerOutputCapture capture;
  EXPECT_TRUE(Start().IsNil());
  SetEchoToDebugger(false);
  EXPECT_EQ(Field(f::kLinkPhase), uint32_t(LinkPhase::network));
  EXPECT_EQ(ObjectMethod(server.Value(), dop::kLocalIPAddress), 0x0A00020Fu);
  EXPECT_EQ(Field(f::kTxCharMap), 0u) << "the map the peer asked for";
  EXPECT_EQ(Field(f::kTxOptions) & 3, 3u);
  EXPECT_EQ(Field(f::kRemoteVJSlots), 4u) << "16 slots offered, 4 kept";
  if constexpr (kSimulatorBuild) {  // the device build writes no trace lines
    EXPECT_NE(capture.Output().find("IPCP negotiated srcIP=10.0.2.15, compression 4(s)/4(r)"), std::string::npos)
        << capture.Output();
  }
  // After LCP the frames go with the negotiated map and compressed headers:
  // the IPCP Configure-Request's id byte and length are not escaped.
  const std::vector<Packet> ipcp = Sent(p::kIPCP, 1);
  ASSERT_FALSE(ipcp.empty());
  EXPECT_EQ(peer.received.badFrames, 0u);
  // A packet written now leaves as one frame with a one-byte protocol.
  const size_t before = peer.received.packets.size();
  InActor([&] {
    const Address buffer = NewLockedBuffer(DataLinkPDUInfoView::size + 2 + 1500);
    const DataLinkPDUInfoView pdu(buffer);
    // The payload starts at 16, behind the 14 bytes of the record and rounded up to a multiple of
    // four.
    for (uint32_t i = 0; i < 1500; ++i) Board::Store8(buffer + 16 + i, uint8_t(i));
    pdu.SetNext(PDUInfoView());
    pdu.SetBufPtr(buffer + 16);
    pdu.SetLength(1500);
    pdu.SetProtocol(p::kIP);
    ObjectMethod(server.Value(), vop::kWritePDU, Arguments(buffer.Value()));
  });
  // The 1500 bytes have to leave as a single frame. Their values pass through the flag and the
  // escape byte several times, so the comparison also covers the escaping under the negotiated
  // map.
  ASSERT_EQ(peer.received.packets.size(), before + 1);
  const Packet& written = peer.received.packets.back();
  EXPECT_EQ(written.protocol, p::kIP);
  ASSERT_EQ(written.bytes.size(), 1500u);
  for (uint32_t i = 0; i < 1500; ++i) ASSERT_EQ(written.bytes[i], uint8_t(i)) << i;
  Stop();
}

// A bare TCP acknowledgment of 40 bytes.
Bytes Acknowledgment(uint16_t id, uint32_t ack) {
  // An IP header of 20 bytes with its checksum left zero, then a TCP header of 20: ports 1025 and
  // 80, sequence number 1000, the given acknowledgment and the fixed checksum 0x1234. That
  // checksum is not computed, which makes it easy to find again in the compressed form.
  Bytes b = {0x45, 0, 0, 40, uint8_t(id >> 8), uint8_t(id), 0, 0, 64, 6, 0, 0, 10, 0, 2, 15, 10, 0, 2, 2,
             0x04, 0x01, 0x00, 0x50, 0, 0, 0x03, 0xE8, uint8_t(ack >> 24), uint8_t(ack >> 16), uint8_t(ack >> 8),
             uint8_t(ack), 0x50, 0x10, 0x20, 0x00, 0x12, 0x34, 0, 0};
  uint32_t sum = 0;
  // The header is summed as 16-bit words while its checksum field is still zero, the carries are
  // folded back in and the complement is stored. The field must stay zero until then, or it would
  // enter its own sum.
  for (size_t i = 0; i < 20; i += 2) sum += uint32_t(b[i] << 8 | b[i + 1]);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  b[10] = uint8_t(~sum >> 8);
  b[11] = uint8_t(~sum);
  return b;
}

TEST_F(PPPServerTest, WithCompressionNegotiatedTCPHeadersGoCompressedAndComeBackWhole) {
  peer.answer = AgreeingPeer({2, 6, 0, 0, 0, 0}, {3, 6, 10, 0, 2, 2, 2, 6, 0, 0x2D, 15, 1});
  NewServer();
  ASSERT_TRUE(Start().IsNil());
  ASSERT_NE(Field(f::kCompState), 0u);
  const RAMReference client = Object_NewTransient(kTestClientClass, 0);
  ObjectMethod(server.Value(), vop::kRegisterClient, Arguments(client.Value()));
  // Out: the first acknowledgment whole (its slot in the protocol byte),
  // the next as 4 bytes: change byte, checksum, ack delta.
  const size_t before = peer.received.packets.size();
  InActor([&] {
    for (uint32_t i = 0; i < 2; ++i) {
      // The packets carry ids 7 and 8 and acknowledgments 5000 and 5001. An id that rises by one
      // is implied and costs no byte, so the second shrinks to 04 for a changed acknowledgment,
      // the checksum 12 34 and the delta 01.
      const Bytes packet = Acknowledgment(uint16_t(7 + i), 5000 + i);
      const Address buffer = NewLockedBuffer(16 + 40);
      for (uint32_t j = 0; j < 40; ++j) Board::Store8(buffer + 16 + j, packet[j]);
      const DataLinkPDUInfoView pdu(buffer);
      pdu.SetNext(PDUInfoView());
      pdu.SetBufPtr(buffer + 16);
      pdu.SetLength(40);
      pdu.SetProtocol(p::kIP);
      ObjectMethod(server.Value(), vop::kWritePDU, Arguments(buffer.Value()));
    }
  });
  ASSERT_EQ(peer.received.packets.size(), before + 2);
  EXPECT_EQ(peer.received.packets[before].protocol, p::kUncompressedTCP);
  EXPECT_EQ(peer.received.packets[before].bytes[9], 3) << "slot 3 of 4";
  EXPECT_EQ(peer.received.packets[before + 1].protocol, p::kCompressedTCP);
  EXPECT_EQ(peer.received.packets[before + 1].bytes, (Bytes{0x04, 0x12, 0x34, 0x01}));

  // In: a full header for slot 0, then its compressed successor, a frame
  // with a bad check that starts a toss, a compressed packet dropped for
  // it, and one naming its slot that ends it.
  Bytes whole = Acknowledgment(40, 9000);
  // In an uncompressed TCP packet the IP protocol byte carries the slot number. The client must
  // still get the 6 back, as the first expected packet shows.
  whole[9] = 0;
  peer.Send(p::kUncompressedTCP, whole);
  // A delta of 2 on 9000 gives 9002, and the implied id step gives 41.
  peer.Send(p::kCompressedTCP, {0x04, 0x12, 0x34, 0x02});
  Bytes bad = PeerFrame(p::kIP, Acknowledgment(1, 1));
  // Index 10 of the escaped frame is an escape byte, which becomes 0x7C. The flags stay in place,
  // so the frame arrives whole but fails its check.
  bad[10] ^= 0x01;
  peer.toServer.insert(peer.toServer.end(), bad.begin(), bad.end());
  peer.Send(p::kCompressedTCP, {0x04, 0x12, 0x34, 0x03});
  // 0x44 adds the bit for an explicit slot, here 0. The delta of 4 counts from 9002 and gives
  // 9006, since the dropped packet's 3 was never applied; its id is likewise 42 and not 43.
  peer.Send(p::kCompressedTCP, {0x44, 0, 0x12, 0x34, 0x04});
  InActor([] { DelayMilliseconds(100); });
  ASSERT_EQ(gHanded.size(), 3u);
  const Bytes expected[] = {Acknowledgment(40, 9000), Acknowledgment(41, 9002), Acknowledgment(42, 9006)};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(gHanded[i].protocol, p::kIP);
    // The packet must start on a multiple of four even when its header was rebuilt in front of the
    // received data.
    EXPECT_EQ(gHanded[i].address % 4, 0u);
    EXPECT_EQ(gHanded[i].bytes, expected[i]);
  }
  Stop();
}

TEST_F(PPPServerTest, ALongPacketWrittenWhileTheReaderAnswersThePeerLeavesWhole) {
  peer.answer = AgreeingPeer({2, 6, 0, 0, 0, 0, 5, 6, 0, 0, 0, 9});
  NewServer();
  ASSERT_TRUE(Start().IsNil());
  // The peer's echo requests arrive while the packet goes out in slow
  // writes: the reader's replies wait for the write turn.
  peer.slowWrites = true;
  const size_t writesBefore = peer.writeSizes.size();
  peer.onWrite = [&] {
    // Once the packet's frame has begun.
    if (peer.writeSizes.size() == writesBefore + 5)
      for (uint8_t id = 1; id <= 3; ++id) peer.Send(p::kLCP, {9, id, 0, 8, 0, 0, 0, 7});
  };
  const size_t before = peer.received.packets.size();
  InActor([&] {
    const Address buffer = NewLockedBuffer(16 + 1500);
    for (uint32_t i = 0; i < 1500; ++i) Board::Store8(buffer + 16 + i, uint8_t(i * 3));
    const DataLinkPDUInfoView pdu(buffer);
    pdu.SetNext(PDUInfoView());
    pdu.SetBufPtr(buffer + 16);
    pdu.SetLength(1500);
    pdu.SetProtocol(p::kIP);
    ObjectMethod(server.Value(), vop::kWritePDU, Arguments(buffer.Value()));
    // Keeps the run going after the packet has left, so the reader gets its write turn and can
    // send the three replies.
    DelayMilliseconds(200);
  });
  // Had a reply been written between two pieces of the packet, the bytes between the flags would
  // fail the check sequence and be counted here.
  EXPECT_EQ(peer.received.badFrames, 0u) << "no frame was cut into another";
  uint32_t replies = 0, packets = 0;
  for (size_t i = before; i < peer.received.packets.size(); ++i) {
    const Packet& packet = peer.received.packets[i];
    if (packet.protocol == p::kLCP && packet.bytes[0] == 10) ++replies;
    if (packet.protocol == p::kIP) {
      ++packets;
      ASSERT_EQ(packet.bytes.size(), 1500u);
      for (uint32_t j = 0; j < 1500; ++j) ASSERT_EQ(packet.bytes[j], uint8_t(j * 3)) << j;
    }
  }
  EXPECT_EQ(packets, 1u);
  EXPECT_EQ(replies, 3u);

  // Stop sends the abort from the host and not from an actor, so a write made then must not wait
  // for the clock. The hook is taken off too, as it refers to this test's locals.
  peer.slowWrites = false;
  peer.onWrite = nullptr;
  Stop();
}

TEST_F(PPPServerTest, AuthenticationRequestsAreNakedWithTheSuggestionThisEndCanDo) {
  struct Case {
    const char* what;
    Bytes options;
    uint8_t answerCode;
    Bytes answer;
  };
  // For CHAP the counter-offer is algorithm 5; for a protocol this end does not know it is PAP, C0
  // 23. When one request holds both an option to Nak and one to reject, the Nak goes alone. A
  // reject lists just the offending options, so the valid 7, 2 beside the short map option is
  // missing from it.
  const Case cases[] = {
      {"CHAP with algorithm 0x80", {3, 5, 0xC2, 0x23, 0x80}, 3, {3, 5, 0xC2, 0x23, 5}},
      {"an unknown protocol", {3, 4, 0xC0, 0x25}, 3, {3, 4, 0xC0, 0x23}},
      {"option 4 beside an unknown protocol: only the Nak", {4, 4, 0, 0, 3, 4, 0xC0, 0x25}, 3, {3, 4, 0xC0, 0x23}},
      {"option 4 alone is rejected unchanged", {4, 4, 1, 2}, 4, {4, 4, 1, 2}},
      {"a map option too short is rejected unread", {2, 4, 0, 0, 7, 2}, 4, {2, 4, 0, 0}},
      {"an authentication option too short", {3, 3, 0xC0}, 4, {3, 3, 0xC0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    peer = Peer();
    bool asked = false;
    peer.answer = [&](const Packet& packet) {
      std::vector<Bytes> answers;
      // The peer asks once and leaves the server's own request unanswered, so the start is still
      // waiting while the single answer is examined.
      if (packet.protocol == p::kLCP && packet.bytes[0] == 1 && !asked) {
        asked = true;
        answers.push_back(PeerFrame(p::kLCP, Configure(1, 0x42, c.options)));
      }
      return answers;
    };
    NewServer();
    const RAMReference starter =
        NewActor([&] { Try([&] { ObjectMethod(server.Value(), dop::kStartDataLink, Arguments(0u)); }); });
    // Let the reader take the peer's request: well before the first
    // retransmission.
    bool looked = false;
    NewActor([&] {
      // 500 ms is ample for the reader's polling and far from the 3000 ms after which the server
      // repeats its request.
      DelayMilliseconds(500);
      looked = true;
      // The start would go on for half a minute, so this actor hands control back to the host
      // while it is still under way.
      Scheduler_RequestHostControl();
    });
    RunNextFromHost();
    ASSERT_TRUE(looked);
    const std::vector<Packet> answers = Sent(p::kLCP, c.answerCode);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].bytes, Configure(c.answerCode, 0x42, c.answer));
    // 3 is a Nak and 4 a reject; whichever the case expects, the other must not have been sent.
    EXPECT_TRUE(Sent(p::kLCP, c.answerCode == 3 ? 4 : 3).empty()) << "never both";
    EXPECT_EQ(Field(f::kRemoteCharMap), 0xFFFFFFFFu) << "the peer's options were reset";
    // The starting actor is still inside StartDataLink at this point, so it is removed before the
    // server is aborted and the next case replaces the peer.
    Actor_DestroyActor(starter);
    Stop();
  }
}

TEST_F(PPPServerTest, AConfigureAckWithAnotherIdIsIgnored) {
  peer.answer = [](const Packet& packet) {
    std::vector<Bytes> answers;
    if (packet.protocol == p::kLCP && packet.bytes[0] == 1) {
      Bytes ack = With(packet.bytes, 2);
      // Flipping bits always gives a different id. The server must then behave as with a silent
      // peer: the same 11 requests and the same failure.
      ack[1] ^= 0x55;
      answers.push_back(PeerFrame(p::kLCP, ack));
    }
    return answers;
  };
  NewServer();
  EXPECT_EQ(Start(), iCommHardwareError);
  EXPECT_EQ(Sent(p::kLCP, 1).size(), 11u);
  Stop();
}

TEST_F(PPPServerTest, APeerThatKeepsSuggestingSixteenSlotsFirstGetsFiveThenNoCompression) {
  std::vector<Bytes> ipcpRequests;
  peer.answer = [&, inner = AgreeingPeer({2, 6, 0, 0, 0, 0})](const Packet& packet) mutable {
    if (packet.protocol == p::kIPCP && packet.bytes[0] == 1) {
      ipcpRequests.push_back(packet.bytes);
      // The first two requests get just the Nak, without reaching the agreeing peer inside. That
      // one sees the third, acknowledges it and sends its own request.
      if (ipcpRequests.size() <= 2)
        return std::vector<Bytes>{PeerFrame(p::kIPCP, Configure(3, packet.bytes[1], {2, 6, 0, 0x2D, 15, 1}))};
    }
    return inner(packet);
  };
  NewServer(u"", u"", 0x0A000203);
  EXPECT_TRUE(Start().IsNil());
  ASSERT_GE(ipcpRequests.size(), 3u);
  // The first asks for 4 slots (max-slot-id 3), the second for 5, the
  // third has no compression option.
  EXPECT_EQ(ipcpRequests[0], Configure(1, ipcpRequests[0][1], {3, 6, 10, 0, 2, 3, 2, 6, 0, 0x2D, 3, 1}));
  EXPECT_EQ(ipcpRequests[1], Configure(1, ipcpRequests[1][1], {3, 6, 10, 0, 2, 3, 2, 6, 0, 0x2D, 4, 1}));
  EXPECT_EQ(ipcpRequests[2], Configure(1, ipcpRequests[2][1], {3, 6, 10, 0, 2, 3}));
  Stop();
}

TEST_F(PPPServerTest, CHAPAnswersWithTheDigestOfIdSecretAndChallengeThenTheName) {
  Bytes response;
  peer.answer = [&, inner = AgreeingPeer({2, 6, 0, 0, 0, 0, 3, 5, 0xC2, 0x23, 5})](const Packet& packet) mutable {
    std::vector<Bytes> answers = inner(packet);
    // The trigger is the server's acknowledgment, code 2, which the agreeing peer inside leaves
    // unanswered. The challenge's length is 4 + 1 + 16 = 21, its value the bytes 0 to 15.
    if (packet.protocol == p::kLCP && packet.bytes[0] == 2) {
      // This end acknowledged the request for CHAP: challenge it.
      Bytes challenge = {1, 1, 0, 21, 16};
      for (uint8_t i = 0; i < 16; ++i) challenge.push_back(i);
      answers.push_back(PeerFrame(p::kCHAP, challenge));
    }
    if (packet.protocol == p::kCHAP && packet.bytes[0] == 2) {
      response = packet.bytes;
      answers.push_back(PeerFrame(p::kCHAP, {3, packet.bytes[1], 0, 4}));
    }
    return answers;
  };
  NewServer(u"me", u"secret");
  SetEchoToDebugger(true);
  DebuggerOutputCapture capture;
  EXPECT_TRUE(Start().IsNil());
  SetEchoToDebugger(false);
  if constexpr (kSimulatorBuild) {
    // Finding this line shows that the capture worked; without it the search for the password
    // below would pass on an empty log.
    EXPECT_NE(capture.Output().find("PAP/CHAP done, entering IPCP"), std::string::npos) << "the log was caught";
  }
  EXPECT_EQ(capture.Output().find("secret"), std::string::npos) << "the password never reaches the log";
  // Code 2, the challenge's id 1 and the length 23: four header bytes, the size byte 16, the
  // digest of 16 and the two characters of the name.
  const Bytes expected = {2,    1,    0,    23,   16,   0x74, 0x0e, 0x86, 0x46, 0x3b, 0xda, 0x3a,
                          0x4d, 0x70, 0x17, 0xd6, 0xe0, 0xfb, 0xa0, 0x69, 0x9d, 'm',  'e'};
  EXPECT_EQ(response, expected);
  EXPECT_EQ(Field(f::kChapChallenge), 0u) << "the stored challenge goes with the Success";
  Stop();

  // A name too long for the packet is cut where the packet reaches 256
  // bytes.
  peer = Peer();
  response.clear();
  peer.answer = [&, inner = AgreeingPeer({2, 6, 0, 0, 0, 0, 3, 5, 0xC2, 0x23, 5})](const Packet& packet) mutable {
    std::vector<Bytes> answers = inner(packet);
    // This challenge has id 9 and a value of a single byte, so its length is 6.
    if (packet.protocol == p::kLCP && packet.bytes[0] == 2) answers.push_back(PeerFrame(p::kCHAP, {1, 9, 0, 6, 1, 0x55}));
    if (packet.protocol == p::kCHAP && packet.bytes[0] == 2) {
      response = packet.bytes;
      answers.push_back(PeerFrame(p::kCHAP, {3, packet.bytes[1], 0, 4}));
    }
    return answers;
  };
  NewServer(std::u16string(300, u'n'), u"secret");
  EXPECT_TRUE(Start().IsNil());
  // Before the name come 4 header bytes, the size byte and 16 of digest, 21 in all. That leaves
  // 235 of the 300 characters, and the length field must say 256 as well.
  ASSERT_EQ(response.size(), 256u);
  EXPECT_EQ(response[2] << 8 | response[3], 256);
  EXPECT_EQ(Bytes(response.begin() + 21, response.end()), Bytes(235, 'n'));
  Stop();
}

TEST_F(PPPServerTest, PAPSendsNameAndPasswordAndAFieldThatDoesNotFitGoesEmpty) {
  struct Case {
    std::u16string name, password;
    Bytes fields;
  };
  const std::u16string longName(130, u'n');
  // Each field is a length byte and its characters. The name of 130 is not cut as in CHAP but sent
  // with length 0, and the password still follows. The packet lengths are 4 + 6 = 10 and 4 + 4 =
  // 8.
  const Case cases[] = {
      {u"me", u"pw", {2, 'm', 'e', 2, 'p', 'w'}},
      {longName, u"pw", {0, 2, 'p', 'w'}},
  };
  for (const Case& c : cases) {
    peer = Peer();
    Bytes request;
    peer.answer = [&, inner = AgreeingPeer({2, 6, 0, 0, 0, 0, 3, 4, 0xC0, 0x23})](const Packet& packet) mutable {
      std::vector<Bytes> answers = inner(packet);
      if (packet.protocol == p::kPAP && packet.bytes[0] == 1) {
        request = packet.bytes;
        // An acknowledgment with the request's id and an empty message: length 5, the last byte
        // being the message's length of 0.
        answers.push_back(PeerFrame(p::kPAP, {2, packet.bytes[1], 0, 5, 0}));
      }
      return answers;
    };
    NewServer(c.name, c.password);
    EXPECT_TRUE(Start().IsNil());
    ASSERT_GE(request.size(), 4u);
    EXPECT_EQ(Bytes(request.begin() + 4, request.end()), c.fields);
    EXPECT_EQ(request[3], 4 + c.fields.size());
    Stop();
  }
}

TEST_F(PPPServerTest, ASetToPromptAsksTheStepListBeforeNegotiatingAndUsesWhatWasTyped) {
  Bytes request;
  peer.answer = [&, inner = AgreeingPeer({2, 6, 0, 0, 0, 0, 3, 4, 0xC0, 0x23})](const Packet& packet) mutable {
    std::vector<Bytes> answers = inner(packet);
    if (packet.protocol == p::kPAP && packet.bytes[0] == 1) {
      request = packet.bytes;
      answers.push_back(PeerFrame(p::kPAP, {2, packet.bytes[1], 0, 5, 0}));
    }
    return answers;
  };
  // The step list is global and has to be in place before the start, which is where the server
  // asks it.
  iPPPAccountInfoEditSteps = Object_NewTransient(kTestPromptClass, 0);
  NewServer(u"me", u"old");
  ObjectMethod(server.Value(), account_info_operations::kSetPromptForPassword, Arguments(1u));
  ASSERT_TRUE(Start().IsNil());
  ASSERT_EQ(gPrompts.size(), 1u);
  EXPECT_EQ(gPrompts[0].target, server.Value());
  EXPECT_EQ(gPrompts[0].timeout, 60000u);
  EXPECT_EQ(gPrompts[0].sentBefore, 0u) << "nothing was sent before the prompt";
  // The second field must be what the prompt stored during the start and not the "old" the server
  // was created with.
  EXPECT_EQ(Bytes(request.begin() + 4, request.end()), (Bytes{2, 'm', 'e', 5, 't', 'y', 'p', 'e', 'd'}));
  Stop();
  // Not set to prompt: no prompt.
  peer = Peer();
  gPrompts.clear();
  peer.answer = AgreeingPeer({2, 6, 0, 0, 0, 0});
  NewServer(u"me", u"old");
  ASSERT_TRUE(Start().IsNil());
  EXPECT_TRUE(gPrompts.empty());
  Stop();
}

TEST_F(PPPServerTest, AnAuthenticationNakIsAnnouncedOnceHoweverOftenItComes) {
  peer.answer = [&, inner = AgreeingPeer({2, 6, 0, 0, 0, 0, 3, 4, 0xC0, 0x23})](const Packet& packet) mutable {
    std::vector<Bytes> answers = inner(packet);
    // Each repeated request is refused again, so the server meets the Nak many times before its
    // retries run out.
    if (packet.protocol == p::kPAP && packet.bytes[0] == 1) answers.push_back(PeerFrame(p::kPAP, {3, packet.bytes[1], 0, 5, 0}));
    return answers;
  };
  NewServer(u"me", u"wrong");
  EXPECT_EQ(Start(), iCommHardwareError);
  EXPECT_GE(Sent(p::kPAP, 1).size(), 10u);
  EXPECT_EQ(Presented(iPPPAuthenticationError), 1u);
  EXPECT_EQ(Presented(iCommunicationsError), 0u) << "an error was announced already";
  Stop();
}

TEST_F(PPPServerTest, ATerminateRequestDuringStartIsAcknowledgedAndEndsTheStart) {
  peer.answer = [](const Packet& packet) {
    std::vector<Bytes> answers;
    // The peer ends the link in place of answering, each time it is asked. A single acknowledgment
    // therefore also shows that the start stopped at the first one and did not go on retrying.
    if (packet.protocol == p::kLCP && packet.bytes[0] == 1) answers.push_back(PeerFrame(p::kLCP, {5, 7, 0, 4}));
    return answers;
  };
  NewServer();
  EXPECT_EQ(Start(), iServerAborted);
  const std::vector<Packet> acks = Sent(p::kLCP, 6);
  ASSERT_EQ(acks.size(), 1u);
  // The acknowledgment carries the id of the peer's request, 7, and no data.
  EXPECT_EQ(acks[0].bytes, (Bytes{6, 7, 0, 4}));
  EXPECT_EQ(Presented(iServiceDown), 1u);
  EXPECT_EQ(Presented(iCommunicationsError), 0u);
  Stop();
}

TEST_F(PPPServerTest, UnknownProtocolsAreRejectedOrDroppedAndEchoesCheckTheLink) {
  peer.answer = AgreeingPeer({2, 6, 0, 0, 0, 0, 5, 6, 0x12, 0x34, 0x56, 0x78});
  NewServer();
  ASSERT_TRUE(Start().IsNil());
  const size_t before = peer.received.packets.size();
  // The first protocol must come back in a Protocol-Reject: code 8, then the protocol number and
  // the packet itself behind the header. The second must vanish without an answer.
  peer.Send(0x80FD, {1, 2, 0, 4});
  peer.Send(0x0031, {1, 2, 3, 4});
  InActor([] { DelayMilliseconds(100); });
  ASSERT_EQ(peer.received.packets.size(), before + 1) << "one answer: the reject";
  const Packet& reject = peer.received.packets.back();
  EXPECT_EQ(reject.protocol, p::kLCP);
  ASSERT_GE(reject.bytes.size(), 10u);
  EXPECT_EQ(reject.bytes[0], 8);
  EXPECT_EQ(Bytes(reject.bytes.begin() + 4, reject.bytes.end()), (Bytes{0x80, 0xFD, 1, 2, 0, 4}));

  // Echoes: unanswered three times 1500 ms apart, then false; answered
  // with the peer's number, true.
  bool alive = true;
  const uint32_t begin = Now();
  // The truth value is in the low byte of the result, so the rest is masked off. The agreeing peer
  // does not answer echo requests, which makes the link look dead.
  InActor([&] { alive = (ObjectMethod(server.Value(), dop::kCheckDataLink) & 0xFF) != 0; });
  EXPECT_FALSE(alive);
  EXPECT_EQ(Sent(p::kLCP, 9).size(), 3u);
  // Three waits of 1500 ms each.
  EXPECT_GE(int32_t(Now() - begin), 4500);
  peer.answer = [](const Packet& packet) {
    std::vector<Bytes> answers;
    if (packet.protocol == p::kLCP && packet.bytes[0] == 9)
      answers.push_back(PeerFrame(p::kLCP, {10, packet.bytes[1], 0, 8, 0x12, 0x34, 0x56, 0x78}));
    return answers;
  };
  InActor([&] { alive = (ObjectMethod(server.Value(), dop::kCheckDataLink) & 0xFF) != 0; });
  EXPECT_TRUE(alive);
  Stop();
}

TEST_F(PPPServerTest, TheFramingOnlyServerEscapesAndDropsFlowControlAndSendsNothing) {
  NewServer(u"", u"", 0, kPPPFramingOnlyServerClass);
  InActor([&] { ObjectMethod(server.Value(), dop::kStartDataLink, Arguments(0u)); });
  // Bits 17 and 19, for 0x11 and 0x13, the flow-control characters. They are escaped on sending
  // and dropped on receiving, and set without asking the other end.
  EXPECT_EQ(Field(f::kTxCharMap), 0x000A0000u);
  EXPECT_EQ(Field(f::kRxCharMap), 0x000A0000u);
  EXPECT_EQ(Field(f::kLinkPhase), uint32_t(LinkPhase::network));
  EXPECT_TRUE(peer.wire.empty()) << "no negotiation";
  Stop();
}

TEST_F(PPPServerTest, TheHiddenPasswordShowsBulletsAndBulletsNeverBecomeThePassword) {
  namespace ao = account_info_operations;
  struct Case {
    const char16_t* password;  // nullptr: none
    bool hidden;
    size_t bullets;
  };
  // No password gives no text at all, while an empty one gives an empty text, so the two can be
  // told apart.
  for (const Case c : {Case{nullptr, false, 0}, Case{u"", true, 0}, Case{u"abc", true, 3}}) {
    NewServer(u"", c.password != nullptr ? c.password : u"");
    // NewServer turns an empty string into nil, so the empty password is set through the
    // operation.
    if (c.password != nullptr && *c.password == 0)
      ObjectMethod(server.Value(), ao::kSetPassword, Arguments(NewTextOfCharacters(u"").Value()));
    const RAMReference hidden(uint32_t(ObjectMethod(server.Value(), ao::kHiddenPassword)));
    ASSERT_EQ(Object_HasObject(hidden.Value()), c.hidden);
    if (c.hidden) {
      EXPECT_EQ(TextCharacters(hidden), std::u16string(c.bullets, kPasswordBullet));
    }
  }
  // The bullets stop at 50, so a password of 60 characters does not show its full length.
  NewServer(u"", std::u16string(60, u'x'));
  EXPECT_EQ(TextCharacters(RAMReference(uint32_t(ObjectMethod(server.Value(), ao::kHiddenPassword)))),
            std::u16string(50, kPasswordBullet));
  // One bullet anywhere is enough to leave the stored password as it was, since such text comes
  // from the hidden form and not from a newly typed password. Text without bullets, as below,
  // replaces it.
  for (const std::u16string& edited : {std::u16string(u"ab\u2022c"), std::u16string(3, kPasswordBullet)}) {
    ObjectMethod(server.Value(), ao::kSetHiddenPassword, Arguments(NewTextOfCharacters(edited).Value()));
    EXPECT_EQ(TextCharacters(RAMReference(Field(f::kPassword))), std::u16string(60, u'x'));
  }
  ObjectMethod(server.Value(), ao::kSetHiddenPassword, Arguments(NewTextOfCharacters(u"new").Value()));
  EXPECT_EQ(TextCharacters(RAMReference(Field(f::kPassword))), u"new");
}

}  // namespace
