// The IP switch over the fake link with objects that want network events:
// who is told what on attach and detach, the daemon's life with the link,
// packets through the switch, the daemon's waits, and the UDP server with
// a client that receives datagrams.
#include "Communications/IPSwitch/IPSwitch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Communications/DataLinks/DataLinkClassWorld.h"
#include "Communications/IPSwitch/IPDaemon.h"
#include "Communications/IPSwitch/IPSwitchClasses.h"
#include "Communications/IPSwitch/UDPServer.h"
#include "Communications/IPSwitch/WantsNetworkEvents.h"
#include "Communications/tinyip/IPWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

using namespace ip_world;
namespace sop = ip_switch_operations;

// Drives the real switch, daemon and UDP server by sending operations to objects in a simulated
// class world. Results collect in globals: listeners append lines to gEvents, the fake link keeps
// its client and written packets in gLink, and the client object adds datagrams to gLink.received.
// The fixture's constructor registers the test routines, defines the classes that name them and
// creates the switch last; a test then attaches the link before it expects traffic. For the
// daemon's loop, hooks replace the periodic work and the blocking, so that time moves only on the
// virtual clock.
constexpr ClassNumber kListenerClass{2136};
constexpr ClassNumber kClientClass{2137};
constexpr CodeWord kListenerEvent = SystemCode(27580);  // to 27583
constexpr CodeWord kClientHandlePDU = SystemCode(27584);

// Holds one line per event in order of arrival: receiver, event name and argument, with both
// references in decimal. Event() builds expected lines in the same form, so the two must change
// together.
std::vector<std::string> gEvents;

// Which picks the name, so the order of names must agree with the registrations at kListenerEvent
// + Which and with the operations of the listener class: 2 is DataLinkDown in all three places.
template <int Which>
ArgumentWord ListenerEvent(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  static const char* names[] = {"DataLinkUp", "ProviderUp", "DataLinkDown", "ProviderDown"};
  gEvents.push_back(std::to_string(uint32_t(s)) + " " + names[Which] + " " + std::to_string(uint32_t(a.words[0])));
  return 0;
}
// Reads the payload out while the operation runs and stores it with the local address and port, so
// a test can check the datagram after the call has returned.
ArgumentWord ClientHandlePDU(ArgumentWord, const ArgumentWords& a, uint32_t) {
  const UDPPDUInfoView info{Address(uint32_t(a.words[0]))};
  gLink.received.push_back({Read(info.BufPtr(), info.Length()), info.LocalIP(), info.LocalPort(), Address()});
  return 0;
}

// Bases are constructed in the order written and destroyed in reverse, so RestartedGlobals is in
// place before the class world is built and goes after it.
class IPSwitchTest : public ::testing::Test,
                     private RestartedGlobals,
                     public data_link_class_world::DataLinkClassWorld {
 protected:
  IPSwitchTest() {
    using data_link_class_world::Native;
    using data_link_class_world::Sorted;
    namespace vop = pdu_service_operations;
    // DefineIPSwitchClasses installs these routines as well, but it runs further down, after the
    // WantsNetworkEvents class has already named its routines through Native.
    InstallIPSwitchRoutines();
    world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
    Timer_ReinitializeClass();
    Timer_ResetClass();
    link = DefineFakeLink(world);
    world.classes.DefineClass(
        kWantsNetworkEventsClass,
        {.precedence = {1},
         .operations = Sorted({Native(sop::kProviderUp, "WantsNetworkEvents_ProviderUp"),
                               Native(sop::kProviderDown, "WantsNetworkEvents_ProviderDown"),
                               Native(sop::kDataLinkUp, "WantsNetworkEvents_DataLinkUp"),
                               Native(sop::kDataLinkDown, "WantsNetworkEvents_DataLinkDown"),
                               Native(OperationNumber(operation_Reinitialize), "WantsNetworkEvents_Reinitialize"),
                               Native(OperationNumber(operation_Finalize), "WantsNetworkEvents_Finalize"),
                               Native(OperationNumber(operation_Copying), "WantsNetworkEvents_Copying"),
                               Native(kInitOperation, "WantsNetworkEvents_Init")})});
    NativeCodeTable::RegisterSystemRoutine(kListenerEvent, &ListenerEvent<0>);
    NativeCodeTable::RegisterSystemRoutine(kListenerEvent + 1, &ListenerEvent<1>);
    NativeCodeTable::RegisterSystemRoutine(kListenerEvent + 2, &ListenerEvent<2>);
    NativeCodeTable::RegisterSystemRoutine(kListenerEvent + 3, &ListenerEvent<3>);
    NativeCodeTable::RegisterSystemRoutine(kClientHandlePDU, &ClientHandlePDU);
    // Overrides just the four events. Init is inherited through the precedence list, and that is
    // how a new listener registers itself with the switch without being asked to.
    world.classes.DefineClass(kListenerClass, {.precedence = {2, 1},
                                               .operations = Sorted({NativeEntry(sop::kDataLinkUp.Value(), kListenerEvent),
                                                                     NativeEntry(sop::kProviderUp.Value(), kListenerEvent + 1),
                                                                     NativeEntry(sop::kDataLinkDown.Value(), kListenerEvent + 2),
                                                                     NativeEntry(sop::kProviderDown.Value(), kListenerEvent + 3)})});
    world.classes.DefineClass(kClientClass,
                              {.precedence = {1}, .operations = {NativeEntry(vop::kHandlePDU.Value(), kClientHandlePDU)}});
    ip_switch_classes::DefineIPSwitchClasses(world);
    world.classes.DefineClass(
        kUDPServerClass,
        {.precedence = {2410, 2412, 211, 1},
         .operations = Sorted({Native(vop::kWritePDU, "UDPServer_WritePDU"), Native(vop::kOpen, "UDPServer_Open"),
                               Native(vop::kClose, "UDPServer_Close"), Native(pdu_server_operations::kAbort, "UDPServer_Abort"),
                               Native(vop::kRegisterClient, "UDPServer_RegisterClient"),
                               Native(vop::kUnregisterClient, "UDPServer_UnregisterClient"),
                               Native(vop::kMaximumReadPDUSize, "UDPServer_MaximumReadPDUSize"),
                               Native(udp_server_operations::kAborted, "UDPServer_Aborted"),
                               Native(kInitOperation, "UDPServer_Init")})});
    world.SetFixedWords(kUDPServerClass, udp_server_fields::kFixedWords);
    // Made only now that its class is defined, and before a test creates a listener, whose Init
    // registers with it. gEvents is a global, so lines left by an earlier test are dropped here.
    iIPSwitch = Object_NewTransient(kIPSwitchClass, 0);
    gEvents.clear();
  }
  ~IPSwitchTest() { SetIPDaemonHooks({}); }

  // Both words are passed whatever the operation takes; those a caller leaves out are 0. For a
  // yes/no answer callers look only at the low byte of the result, hence their & 0xFF.
  ArgumentWord Switch(OperationNumber operation, uint32_t a = 0, uint32_t b = 0) {
    return ObjectMethod(iIPSwitch.Value(), operation, Arguments(a, b));
  }
  void AttachLink() { Switch(sop::kAttachDataLink, link.Value(), nilObject.Value()); }
  // Reads the switch's field afresh at each call, because attaching and detaching change it. A
  // reference kept from before a detach may name an object that no longer exists.
  RAMReference Daemon() const { return RAMReference(ReadWordField(iIPSwitch, ip_switch_fields::kDaemon)); }
  std::string Event(RAMReference who, const char* what, uint32_t about) const {
    return std::to_string(who.Value()) + " " + what + " " + std::to_string(about);
  }

  RAMReference link;
};

// Expects events grouped by listener, in order of registration: a gets DataLinkUp and ProviderUp
// before b gets its first. The link events carry the link, the provider events nil.
TEST_F(IPSwitchTest, AttachingAndDetachingTellEachRegisteredObjectOnce) {
  const RAMReference a = Object_NewTransient(kListenerClass, 0);  // registers in its Init
  const RAMReference b = Object_NewTransient(kListenerClass, 0);
  Switch(sop::kRegisterForNetworkEvents, a.Value(), 1);  // a second time: still once
  AttachLink();
  const uint32_t none = nilObject.Value();
  EXPECT_EQ(gEvents, (std::vector<std::string>{Event(a, "DataLinkUp", link.Value()), Event(a, "ProviderUp", none),
                                               Event(b, "DataLinkUp", link.Value()), Event(b, "ProviderUp", none)}));
  EXPECT_EQ(gLink.client, iIPSwitch) << "the switch is the link's client";
  EXPECT_EQ(RAMReference(uint32_t(Switch(sop::kFindActiveDataLink, none))), link);
  gEvents.clear();
  AttachLink();
  EXPECT_TRUE(gEvents.empty()) << "attached again while enabled";
  // The second word is the switch's on/off flag: 1 above registered, 0 here withdraws. From now on
  // only b may hear of the detach.
  Switch(sop::kRegisterForNetworkEvents, a.Value(), 0);
  Switch(sop::kDetachDataLink, link.Value());
  EXPECT_EQ(gEvents, (std::vector<std::string>{Event(b, "DataLinkDown", link.Value()), Event(b, "ProviderDown", none)}));
  EXPECT_TRUE(gLink.client.IsNil());
  EXPECT_EQ(RAMReference(uint32_t(Switch(sop::kFindActiveDataLink, none))), nilObject);
}

// Asks an enabled switch to disable itself and finds it still enabled. The echo is on just around
// the call, so that the switch's message reaches the capture; its text is checked in simulator
// builds alone.
TEST_F(IPSwitchTest, SetEnabledChangesNothing) {
  AttachLink();
  SetEchoToDebugger(true);
  DebuggerOutputCapture capture;
  Switch(OperationNumber(operation_SetEnabled), 0);
  SetEchoToDebugger(false);
  EXPECT_EQ(Switch(OperationNumber(operation_Enabled)) & 0xFF, 1u);
  if constexpr (kSimulatorBuild) {
    EXPECT_NE(capture.Output().find(kIPSwitchSetEnabledMessage), std::string::npos) << capture.Output();
  }
}

TEST_F(IPSwitchTest, TheDaemonLivesWhileALinkIsAttached) {
  EXPECT_EQ(Switch(OperationNumber(operation_Enabled)) & 0xFF, 0u);
  AttachLink();
  const RAMReference first = Daemon();
  ASSERT_TRUE(Object_HasObject(first.Value()));
  EXPECT_EQ(Switch(OperationNumber(operation_Enabled)) & 0xFF, 1u);
  EXPECT_EQ(Actor(first).Priority(), 0);
  Switch(sop::kDetachDataLink, link.Value());
  // After the detach the daemon's object may be gone or may remain as a dead actor; either passes.
  // The && matters: the status is asked only of an object that exists.
  EXPECT_FALSE(Object_HasObject(first.Value()) && Actor(first).Status() != kDead);
  EXPECT_EQ(Switch(OperationNumber(operation_Enabled)) & 0xFF, 0u);
  AttachLink();
  // Daemon() is read again instead of using first, since the second attach may have put another
  // object in the field.
  EXPECT_TRUE(Object_HasObject(Daemon().Value()));
  EXPECT_EQ(Switch(OperationNumber(operation_Enabled)) & 0xFF, 1u);
  Switch(sop::kDetachDataLink, link.Value());
}

// The expected wait is 500 less the elapsed time, but at least 200. At 300 both rules give 200; at
// 301 the remainder, 199, is already too short. The rows from 501 on would show an unsigned
// subtraction wrapping round to a huge wait.
TEST_F(IPSwitchTest, TheDaemonWaitsWhatIsLeftOfHalfASecondAndAtLeast200ms) {
  const struct {
    uint32_t elapsed, wait;
  } cases[] = {{0, 500}, {100, 400}, {300, 200}, {301, 200}, {450, 200}, {500, 200}, {501, 200}, {5000, 200}};
  for (const auto& c : cases) EXPECT_EQ(IPDaemonWait(c.elapsed), c.wait) << c.elapsed;
}

// The daemon's loop run on the virtual clock: each pass of the periodic
// work takes the next of these times, then the wait the daemon blocks for
// is recorded; after the last one the link fails as an aborted server.
std::vector<uint32_t> gPassTimes;
// Index of the next entry of gPassTimes; when it equals the size, the following pass fails instead
// of taking time.
size_t gPass = 0;
std::vector<uint32_t> gWaits;

// Moves the virtual clock until Now has gone exactly `ms` further.
void AdvanceMilliseconds(uint32_t ms) {
  // The loop tests a signed difference, so it also works when the counter wraps: from 0xFFFFFFFE
  // with ms 5 the end is 3, and the difference starts at -5. ms must stay below 2^31; with 0 the
  // clock isn't moved.
  const uint32_t end = Now() + ms;
  while (int32_t(Now() - end) < 0) Board::AdvanceClock(Board::ClockTicksToNextMillisecond(Board::ClockTicks()));
}
void TimedPass() {
  // Tested before the index is used, so the pass after the last entry fails and never reads past
  // the vector.
  if (gPass == gPassTimes.size()) Fail(iServerAborted);
  AdvanceMilliseconds(gPassTimes[gPass++]);
}
// Takes the place of the daemon's blocking. It moves the clock by the whole wait, as if the daemon
// had slept and nothing had woken it early.
void RecordedBlock(RAMReference, uint32_t milliseconds) {
  gWaits.push_back(milliseconds);
  AdvanceMilliseconds(milliseconds);
}

// The four passes take 450, 100, 0 and 600 ms. What is left of 500 is 50, 400, 500 and nothing,
// and the floor of 200 turns the first and last into 200, hence 200, 400, 500, 200. The fifth pass
// raises iServerAborted, which ends the loop.
TEST_F(IPSwitchTest, TheDaemonsLoopWaitsOnTheClockAndEndsWhenTheLinkAborts) {
  AttachLink();
  const RAMReference daemon = Daemon();
  ASSERT_TRUE(Object_HasObject(daemon.Value()));
  gPassTimes = {450, 100, 0, 600};
  gPass = 0;
  gWaits.clear();
  SetTCPHooks({.poll = &TimedPass});
  SetIPDaemonBlock(&RecordedBlock);
  SetEchoToDebugger(true);
  DebuggerOutputCapture capture;
  // Called directly on the test's own thread, so it returns here once the loop has ended. Hooks,
  // times and capture must all be set before it.
  IPDaemon_Main(daemon);
  SetEchoToDebugger(false);
  // Both hooks come out before the checks: with gPassTimes used up, TimedPass would abort any
  // later poll.
  SetIPDaemonBlock(nullptr);
  SetTCPHooks({});
  EXPECT_EQ(gWaits, (std::vector<uint32_t>{200, 400, 500, 200}));
  // The abort flushed the servers: the link is detached and the switch has
  // let go of the daemon.
  EXPECT_EQ(ipMTU(), kNoLinkPDUSize);
  EXPECT_FALSE(Object_HasObject(Daemon().Value()));
  if constexpr (kSimulatorBuild) {
    EXPECT_NE(capture.Output().find("IPDaemon_Main: data link error (caught iServerAborted). Bailing out."),
              std::string::npos)
        << capture.Output();
  }
}

TEST_F(IPSwitchTest, PacketsPassThroughTheSwitch) {
  AttachLink();
  // An echo request handed over by the link comes back as a reply.
  const Bytes request = {0x45, 0x00, 0x00, 0x20, 0x12, 0x34, 0x00, 0x00, 0x40, 0x01, 0xE4,
                         0xA5, 0xC0, 0x00, 0x02, 0x01, 0xC0, 0x00, 0x02, 0x02, 0x08, 0x00,
                         0x33, 0x36, 0x00, 0x01, 0x00, 0x02, 0x61, 0x62, 0x63, 0x64};
  const PDUInfoView pdu(NewLockedBuffer(PDUInfoView::size));
  pdu.SetNext(PDUInfoView(Address()));
  pdu.SetBufPtr(IPWorld::Place(request));
  pdu.SetLength(uint32_t(request.size()));
  ObjectMethod(iIPSwitch.Value(), pdu_service_operations::kHandlePDU, Arguments(pdu.GetAddress().Value()));
  ASSERT_EQ(gLink.written.size(), 1u);
  // The first byte after the 20-byte IP header is the ICMP type: 8 in the request, 0 in an echo
  // reply.
  EXPECT_EQ(gLink.written[0].bytes[20], 0);
  // A packet the switch is given to send goes out whole.
  const Bytes reply = gLink.written[0].bytes;
  // Only the buffer changes. The length set for the request still holds, because an echo reply is
  // as long as its request, here 32 bytes. reply is a copy, since the next write grows
  // gLink.written and may move its elements.
  pdu.SetBufPtr(IPWorld::Place(reply));
  ObjectMethod(iIPSwitch.Value(), pdu_service_operations::kWritePDU, Arguments(pdu.GetAddress().Value()));
  ASSERT_EQ(gLink.written.size(), 2u);
  EXPECT_EQ(gLink.written[1].bytes, reply);
  EXPECT_EQ(gLink.written[1].protocol, kIPv4LinkProtocol);
  Switch(sop::kDetachDataLink, link.Value());
}

TEST_F(IPSwitchTest, AUDPServerHandsDatagramsToItsClient) {
  AttachLink();
  namespace vop = pdu_service_operations;
  NewUDPServerParameters parameters{0x10000, 1};  // port 0: the layer chooses
  const RAMReference server = Object_NewTransient(kUDPServerClass, HostWord(&parameters));
  const RAMReference client = Object_NewTransient(kClientClass, 0);
  ObjectMethod(server.Value(), vop::kRegisterClient, Arguments(client.Value()));
  EXPECT_EQ(ObjectMethod(server.Value(), vop::kMaximumReadPDUSize), kUDPServerPDUSize);
  // Writing before it is open sends nothing.
  const UDPPDUInfoView out(NewLockedBuffer(UDPPDUInfoView::size));
  out.SetNext(PDUInfoView(Address()));
  out.SetBufPtr(IPWorld::Place({'p', 'i', 'n', 'g'}));
  out.SetLength(4);
  out.SetRemoteIP(kOurSide);
  // The port the layer is expected to choose when the server opens, as checked below. Together
  // with our own address it makes the datagram one from the server to itself.
  out.SetRemotePort(1024);
  ObjectMethod(server.Value(), vop::kWritePDU, Arguments(out.GetAddress().Value()));
  EXPECT_TRUE(gLink.written.empty());
  ObjectMethod(server.Value(), vop::kOpen, Arguments(0u, 0u));
  const Address socket(ReadWordField(server, udp_server_fields::kUDPSocket));
  ASSERT_FALSE(socket.IsNil());
  EXPECT_EQ(UDPSocketView(socket).LclPort(), 1024);
  // The socket leads back to the server object, as the server's field leads to the socket.
  EXPECT_EQ(UDPSocketView(socket).Link(), server.Value());
  // To itself: out through the link, back in through the switch.
  ObjectMethod(server.Value(), vop::kWritePDU, Arguments(out.GetAddress().Value()));
  ASSERT_EQ(gLink.written.size(), 1u);
  const PDUInfoView in(NewLockedBuffer(PDUInfoView::size));
  in.SetNext(PDUInfoView(Address()));
  in.SetBufPtr(IPWorld::Place(gLink.written[0].bytes));
  in.SetLength(uint32_t(gLink.written[0].bytes.size()));
  // Feeds the packet just written back in as if the link had received it. It goes from the switch
  // to the server's socket and on to the client, whose routine fills gLink.received.
  ObjectMethod(iIPSwitch.Value(), vop::kHandlePDU, Arguments(in.GetAddress().Value()));
  ASSERT_EQ(gLink.received.size(), 1u);
  EXPECT_EQ(gLink.received[0].payload, (Bytes{'p', 'i', 'n', 'g'}));
  EXPECT_EQ(gLink.received[0].sender, kOurSide);
  EXPECT_EQ(gLink.received[0].senderPort, 1024);
  // A second server on the same port cannot open.
  NewUDPServerParameters same{1024, 1};
  const RAMReference other = Object_NewTransient(kUDPServerClass, HostWord(&same));
  // Port 1024 was asked for by number this time and the first server still holds it, so Open
  // raises, and Try hands back the exception for comparison.
  EXPECT_EQ(Try([&] { ObjectMethod(other.Value(), vop::kOpen, Arguments(0u, 0u)); }), iCommHardwareError);
  // Aborted twice: the socket is let go once; a socket bound to the port
  // after the first abort survives the second.
  ObjectMethod(server.Value(), pdu_server_operations::kAbort);
  EXPECT_EQ(ObjectMethod(server.Value(), udp_server_operations::kAborted) & 0xFF, 1u);
  EXPECT_FALSE(udpInUse(1024));
  // Takes the freed port with a socket the server knows nothing of. If the second abort closed by
  // port number again, this socket would vanish and udpInUse(1024) would turn false.
  const Address rebound = udpOpen(1024, kRecordingHandler, true);
  ObjectMethod(server.Value(), pdu_server_operations::kAbort);
  EXPECT_TRUE(udpInUse(1024));
  udpClose(rebound);
  ObjectMethod(server.Value(), vop::kClose);
  Switch(sop::kDetachDataLink, link.Value());
}

}  // namespace
