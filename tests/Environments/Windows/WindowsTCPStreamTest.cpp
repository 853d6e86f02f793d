// The simulator's TCP stream over a host socket, against a listening
// socket of this program on 127.0.0.1 inside a network namespace of its
// own (the outer case runs the WindowsTCPStreamInside cases there): bytes
// both ways, a refused port, reads after the peer's close and before any
// data, and a Disconnect with no connection.
#include "Environments/Windows/WindowsTCPStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "Communications/MailFramework/PostOffice.h"
#include "Communications/TCPStreams/AbstractTCPStream.h"
#include "Communications/TCPStreams/TCPStream.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "TestSupport/NetworkNamespace.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"
#include "SystemNumbers.h"

namespace {

// Its presence in the environment marks the inner run, and its value is not looked at.
constexpr char kInsideVariable[] = "TAVEL_HOST_TCP_INSIDE";
constexpr ClassNumber kWindowsTCPStreamClass{1263};
constexpr uint32_t kLoopback = 0x7F000001;

bool Inside() { return std::getenv(kInsideVariable) != nullptr; }

// Runs this same program again in a new network namespace, filtered to the inner cases. The exit
// status alone would also be 0 if the filter matched nothing or the cases skipped themselves, so
// the output must name five passed tests. That number has to follow the count of
// WindowsTCPStreamInside cases.
TEST(WindowsTCPStreamTest, TheCasesRunInANamespaceOfTheirOwn) {
  if (Inside()) GTEST_SKIP() << "already inside";
  const testsupport::NamespaceRun run = testsupport::RunSelfInNetworkNamespace(kInsideVariable, "WindowsTCPStreamInside.*");
  if (!run.available) GTEST_SKIP() << run.output;
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("[  PASSED  ] 5 tests"), std::string::npos) << run.output;
}

// Builds the two stream classes by hand in a scheduler world and opens a listening socket for the
// streams to connect to. The constructor runs in the outer program too, but SetUp skips the case
// there before any socket is made.
class WindowsTCPStreamInside : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  WindowsTCPStreamInside() {
    InstallTCPStreamRoutines();
    InstallWindowsTCPStreamRoutines();
    // Entries are found by routine name in the native code table, so the two Install calls above
    // have to come first.
    auto native = [](OperationNumber operation, const char* name) {
      return NativeEntry(operation.Value(), NativeCodeTable::RoutineNames().at(name));
    };
    std::vector<MethodEntry> inherited = {native(operation_Connect, "AbstractTCPStream_Connect"),
                                          native(operation_Disconnect, "AbstractTCPStream_Disconnect")};
    // The entries are listed above for the reader, so they are sorted with the method table's own
    // comparison before the class is defined.
    std::sort(inherited.begin(), inherited.end(), &CompareMethodEntries);
    world.classes.DefineClass(kAbstractTCPStreamClass, {.precedence = {1}, .operations = inherited});
    world.SetFixedWords(kAbstractTCPStreamClass, abstract_tcp_stream_fields::kFixedWords);
    std::vector<MethodEntry> own = {native(operation_Connect, "WindowsTCPStream_Connect"),
                                    native(kStreamReadOperation, "WindowsTCPStream_Read"),
                                    native(kStreamWriteOperation, "WindowsTCPStream_Write"),
                                    native(kCountReadPendingOperation, "WindowsTCPStream_CountReadPending"),
                                    native(operation_Disconnect, "WindowsTCPStream_Disconnect")};
    std::sort(own.begin(), own.end(), &CompareMethodEntries);
    // The abstract stream stands first in the precedence, so an operation without an entry here is
    // looked up there. Connect and Disconnect have entries in both classes, and the one in this
    // class is found first.
    world.classes.DefineClass(kWindowsTCPStreamClass,
                              {.precedence = {kAbstractTCPStreamClass.Value(), 1}, .operations = own});
    world.SetFixedWords(kWindowsTCPStreamClass, abstract_tcp_stream_fields::kFixedWords + 1);
    // Three separate objects let a test tell by identity which of the errors was raised. The
    // destructor sets them back to nil, so the globals do not outlive the world the objects belong
    // to.
    for (RAMReference* e : {&iServerAborted, &iDestinationNotResponding, &iCommHardwareError})
      *e = Object_NewTransient(ClassNumber(1), 0);
  }
  ~WindowsTCPStreamInside() override {
    // A value of -1 means there is no listener to close, either because SetUp skipped or because
    // the test closed it itself.
    if (listener >= 0) close(listener);
    iServerAborted = iDestinationNotResponding = iCommHardwareError = RAMReference();
  }
  void SetUp() override {
    if (!Inside()) GTEST_SKIP() << "run by WindowsTCPStreamTest in its namespace";
    std::string output;
    testsupport::RunShellCommand("ip link set lo up", &output);
    listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in here{};
    here.sin_family = AF_INET;
    // The port stays 0 from the initialisation, so the kernel picks a free one at bind.
    // getsockname reads it back for the streams to use.
    here.sin_addr.s_addr = htonl(kLoopback);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&here), sizeof here), 0) << std::strerror(errno);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t length = sizeof here;
    getsockname(listener, reinterpret_cast<sockaddr*>(&here), &length);
    port = ntohs(here.sin_port);
  }

  // Makes an unconnected stream with its remote address and port filled in. The fields are written
  // directly, in host byte order.
  RAMReference NewStream(uint16_t remotePort) {
    const RAMReference s = Object_NewTransient(kWindowsTCPStreamClass, 0);
    WriteWordField(s, abstract_tcp_stream_fields::kRemoteIPAddress, kLoopback);
    WriteWordField(s, abstract_tcp_stream_fields::kRemotePort, remotePort);
    return s;
  }
  static uint32_t SocketOf(RAMReference s) { return WindowsTCPStream_Socket(s); }
  // Connects the stream and takes the peer's end.
  int Connect(RAMReference s) {
    // Connecting before accepting works on one thread because the kernel completes the handshake
    // for a listening socket and queues the connection until accept takes it.
    ObjectMethod(s.Value(), operation_Connect);
    return accept(listener, nullptr, nullptr);
  }
  static uint32_t Read(RAMReference s, char* buffer, uint32_t count) {
    return uint32_t(ObjectMethod(s.Value(), kStreamReadOperation, Arguments(HostWord(buffer), count)));
  }

  int listener = -1;
  uint16_t port = 0;
};

TEST_F(WindowsTCPStreamInside, AConnectionExchangesBytesWithTheServer) {
  const RAMReference s = NewStream(port);
  const int peer = Connect(s);
  ASSERT_GE(peer, 0);
  EXPECT_NE(SocketOf(s), 0u);
  EXPECT_EQ(AbstractTCPStream_State(s), kTCPConnected);
  const std::string out(5000, 'x');
  ObjectMethod(s.Value(), kStreamWriteOperation, Arguments(HostWord(out.data()), uint32_t(out.size())));
  std::string got;
  char b[8192];
  // TCP keeps no message boundaries, so the 5000 bytes may arrive in several pieces and are
  // gathered until all are there. A result of 0 or less ends the test instead of looping forever.
  while (got.size() < out.size()) {
    const ssize_t n = recv(peer, b, sizeof b, 0);
    ASSERT_GT(n, 0);
    got.append(b, size_t(n));
  }
  EXPECT_EQ(got, out);
  ASSERT_EQ(send(peer, "world", 5, 0), 5);
  // Wait (bounded) until the bytes are readable, as CountReadPending tells.
  for (int i = 0; i < 1000 && ObjectMethod(s.Value(), kCountReadPendingOperation) < 5; ++i) usleep(1000);
  EXPECT_EQ(ObjectMethod(s.Value(), kCountReadPendingOperation), 5u);
  // The buffer holds 8192 bytes but the read returns with the 5 that are there, so it does not
  // wait to fill it. Asking for the pending count beforehand took nothing away.
  EXPECT_EQ(Read(s, b, sizeof b), 5u);
  EXPECT_EQ(std::string(b, 5), "world");
  ObjectMethod(s.Value(), operation_Disconnect);
  EXPECT_EQ(SocketOf(s), 0u);
  EXPECT_EQ(AbstractTCPStream_State(s), kTCPDisconnected);
  EXPECT_EQ(recv(peer, b, sizeof b, 0), 0) << "the peer sees the close";
  close(peer);
}

TEST_F(WindowsTCPStreamInside, ARefusedPortWarnsWithTheHostErrorAndFails) {
  // With the listener closed nobody listens on the port, and the host refuses the connection with
  // ECONNREFUSED. Setting -1 keeps the destructor from closing the same descriptor number a second
  // time.
  close(listener);
  listener = -1;
  const RAMReference s = NewStream(port);
  const size_t lines = DebugLogLines().size();
  EXPECT_EQ(Try([&] { ObjectMethod(s.Value(), operation_Connect); }), iDestinationNotResponding);
  EXPECT_EQ(SocketOf(s), 0u);
  EXPECT_NE(AbstractTCPStream_State(s), kTCPConnected);
  const std::vector<std::string>& log = DebugLogLines();
  const std::string warning = "failed to connect: error " + std::to_string(ECONNREFUSED);
  // The search starts at the line count taken before the attempt, so an older warning cannot
  // satisfy it. The min keeps the start within the log if it has become shorter.
  EXPECT_TRUE(std::any_of(log.begin() + long(std::min(lines, log.size())), log.end(),
                          [&](const std::string& line) { return line.find(warning) != std::string::npos; }))
      << "no \"" << warning << "\" among the lines logged";
}

TEST_F(WindowsTCPStreamInside, AReadAfterThePeerClosedReturns0AtOnce) {
  const RAMReference s = NewStream(port);
  const int peer = Connect(s);
  ASSERT_GE(peer, 0);
  // A closed peer and a peer that has sent nothing yet are different cases: here the read ends
  // with 0, while in the next test it waits.
  close(peer);
  char b[16];
  EXPECT_EQ(Read(s, b, sizeof b), 0u);
}

TEST_F(WindowsTCPStreamInside, AReadBeforeDataArrivesKeepsOtherActorsRunning) {
  const RAMReference s = NewStream(port);
  const int peer = Connect(s);
  ASSERT_GE(peer, 0);
  // 99 is neither 0 nor the 4 bytes expected, so it shows that the read has not returned yet.
  uint32_t got = 99;
  char b[16] = {};
  int turns = 0;
  // The reader is created first and finds no data. The second actor can get its turns only if the
  // reader's polling gives up the processor.
  NewActor([&] { got = Read(s, b, sizeof b); });
  // Another actor runs while the reader polls, and only then sends.
  NewActor([&] {
    while (++turns < 20) RunNext();
    EXPECT_EQ(got, 99u) << "the reader returned before any data";
    ASSERT_EQ(send(peer, "late", 4, 0), 4);
  });
  // Hands the thread to the actors. The checks below need both of them to be done when it returns.
  RunNextFromHost();
  EXPECT_EQ(turns, 20);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(std::string(b, 4), "late");
  close(peer);
}

TEST_F(WindowsTCPStreamInside, ADisconnectWithNoConnectionStillRunsTheInheritedOne) {
  const RAMReference s = NewStream(port);
  // The state is set by hand while no socket exists, so the change to disconnected must come from
  // Disconnect itself. Leaving early for want of a socket would fail here.
  AbstractTCPStream_SetState(s, kTCPConnected);
  ObjectMethod(s.Value(), operation_Disconnect);
  EXPECT_EQ(SocketOf(s), 0u);
  EXPECT_EQ(AbstractTCPStream_State(s), kTCPDisconnected);
}

}  // namespace
