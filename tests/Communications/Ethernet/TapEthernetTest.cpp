// The Ethernet link as the IP stack's data link, against Linux's own stack
// over a TAP device, inside a network namespace of its own (unshare -rn):
// Linux at 192.0.2.1/24, the system at 192.0.2.2 (TEST-NET, no route out).
// The link, the IP switch and its daemon, the IP, UDP and TCP layers run on
// actors; the link's reader takes Linux's frames from the TAP driver. The
// outer test runs this program again in the namespace for the
// TapEthernetInside cases, which skip when they are not there; it skips,
// saying why, when the namespace or the TAP device cannot be had. Every
// wait is bounded by a count of polls.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "Communications/IPSwitch/IPDaemon.h"
#include "Communications/IPSwitch/IPSwitch.h"
#include "Communications/IPSwitch/IPSwitchClasses.h"
#include "Communications/tinyip/TCPWorld.h"
#include "EtherWorld.h"
#include "TapDriverClass.h"
#include "TestSupport/NetworkNamespace.h"
#include "TestSupport/TapEthernetDriver.h"

extern char** environ;

namespace {

using namespace tcp_world;
using data_link_class_world::Native;
using data_link_class_world::Sorted;

constexpr char kInsideVariable[] = "TAVEL_TAP_ETHERNET_INSIDE";
constexpr ClassNumber kTapDriverClass{2227};
constexpr CodeWord kTapDriverFirst = SystemCode(32710);  // to 32713
constexpr int kPollMs = 10;

bool Inside() { return std::getenv(kInsideVariable) != nullptr; }

TEST(TapEthernetTest, TheCasesRunInANamespaceOfTheirOwn) {
  if (Inside()) GTEST_SKIP() << "already inside";
  const testsupport::NamespaceRun run = testsupport::RunSelfInNetworkNamespace(kInsideVariable, "TapEthernetInside.*");
  if (!run.available) GTEST_SKIP() << run.output;
  if (run.output.find("[  SKIPPED ] 3 tests") != std::string::npos) GTEST_SKIP() << run.output;
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("[==========] 3 tests"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("FAILED"), std::string::npos) << run.output;
}

class TapEthernetInside : public ::testing::Test,
                          private ip_world::RestartedGlobals,
                          public data_link_class_world::DataLinkClassWorld {
 protected:
  TapEthernetInside() {
    ether_world::DefineEtherServerClass(world);
    tap_ethernet_driver::DefineClass(world, kTapDriverClass, kTapDriverFirst);
    ip_switch_classes::DefineIPSwitchClasses(world);
    gLink = FakeLinkState{};
    gOwner = OwnerState{};
    NativeCodeTable::RegisterSystemRoutine(kRecordingHandler, &RecordingHandler);
    NativeCodeTable::RegisterSystemRoutine(kTCPRecorder, &TCPRecorder);
    tcpInstall();
    tcpInit(false);
  }
  ~TapEthernetInside() override {
    SetTCPHooks({});
    SetIPDaemonHooks({});
  }

  void SetUp() override {
    if (!Inside()) GTEST_SKIP() << "run by TapEthernetTest in its namespace";
    std::string why;
    device = testsupport::TapDevice::Open("tap0", "192.0.2.1/24", &why);
    if (device == nullptr) GTEST_SKIP() << why;
    const RAMReference driver = tap_ethernet_driver::NewDriver(kTapDriverClass, device.get());
    NewEtherServerParameters parameters{driver, kOurSide};
    server = Object_NewTransient(kEtherServerClass, HostWord(&parameters));
    iIPSwitch = Object_NewTransient(kIPSwitchClass, 0);
    InActor([&] {
      ObjectMethod(iIPSwitch.Value(), ip_switch_operations::kAttachDataLink, Arguments(server.Value(), nilObject.Value()));
      ObjectMethod(server.Value(), data_link_operations::kStartDataLink, Arguments(0u));
    });
  }
  void TearDown() override {
    if (program > 0) {
      kill(program, SIGTERM);
      waitpid(program, nullptr, 0);
    }
    if (!server.IsNil()) {
      ObjectMethod(server.Value(), pdu_server_operations::kAbort);
      RunNextFromHost();
    }
    tap_ethernet_driver::gTap = {};
    device.reset();
    unlink(output.c_str());
  }

  // In an actor: waits until `done`, at most `polls` times; whether it was.
  static bool WaitFor(const std::function<bool()>& done, int polls = 1000) {
    for (int i = 0; i < polls; ++i) {
      if (done()) return true;
      usleep(kPollMs * 1000);
      DelayMilliseconds(kPollMs);
    }
    return done();
  }
  // Starts a program of the namespace, its output in `output`; false when
  // it cannot be started.
  bool Start(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const bool started = posix_spawnp(&program, args[0], &actions, nullptr, args.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started) program = 0;
    return started;
  }
  // The program's exit status once it ended (-1 when it did not in time).
  int Ended() {
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(program, &status, WNOHANG) == program; }, 2000);
    program = 0;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Output() const {
    std::ifstream in(output);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Python(const std::string& source) { return Start({"python3", "-c", source}); }

  std::unique_ptr<testsupport::TapDevice> device;
  RAMReference server;
  pid_t program = 0;
  std::string output = "/tmp/tap-ethernet-" + std::to_string(getpid()) + ".out";
};

// What Linux counts as received on tap0: bytes and frames (the
// namespace's own /proc/net/dev; /sys shows the first namespace's).
std::pair<uint64_t, uint64_t> Received() {
  std::ifstream in("/proc/net/dev");
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("tap0:");
    if (at == std::string::npos) continue;
    std::istringstream fields(line.substr(at + 5));
    uint64_t bytes = 0, frames = 0;
    fields >> bytes >> frames;
    return {bytes, frames};
  }
  return {0, 0};
}

TEST_F(TapEthernetInside, LinuxPingsTheSystemThreeTimesAndGetsThreeReplies) {
  // The start's announcement is all Linux has had from the system.
  EXPECT_EQ(Received(), (std::pair<uint64_t, uint64_t>{42, 1}));
  bool started = false;
  int status = -1;
  InActor([&] {
    started = Start({"ping", "-c", "3", "-i", "0.2", "-W", "5", "192.0.2.2"});
    if (started) status = Ended();
  });
  if (!started) GTEST_SKIP() << "no ping";
  const std::string said = Output();
  EXPECT_EQ(status, 0) << said;
  EXPECT_NE(said.find("3 packets transmitted, 3 received"), std::string::npos) << said;
  EXPECT_EQ(said.find("DUP"), std::string::npos) << "one reply each: " << said;
  std::string neighbour;
  testsupport::RunShellCommand("ip neigh show 192.0.2.2 dev tap0", &neighbour);
  EXPECT_NE(neighbour.find("lladdr 02:00:00:00:00:02"), std::string::npos) << "Linux took the ARP reply: " << neighbour;
}

TEST_F(TapEthernetInside, ALinuxUDPSocketGetsEachDatagramEchoedBack) {
  constexpr uint16_t kPort = 4000;
  bool started = false;
  int status = -1;
  InActor([&] {
    const Address socket = udpOpen(kPort, kRecordingHandler, true);
    started = Python(
        "import socket, sys\n"
        "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(('192.0.2.1', 7777)); s.settimeout(10)\n"
        "for i in range(3):\n"
        "    d = bytes((i * 31 + k) % 256 for k in range(400 + 500 * i))\n"
        "    s.sendto(d, ('192.0.2.2', 4000))\n"
        "    r, a = s.recvfrom(4096)\n"
        "    if r != d or a != ('192.0.2.2', 4000): sys.exit('datagram %d came back wrong' % i)\n");
    if (!started) return;
    size_t echoed = 0;
    int ended = 0;
    // Each datagram that arrives goes back to its sender from a buffer of
    // its own.
    WaitFor([&] {
      for (; echoed < gLink.received.size(); ++echoed) {
        const ip_world::Received& r = gLink.received[echoed];
        const Address bytes = IPWorld::Place(r.payload);
        const UDPPDUInfoView piece(NewLockedBuffer(UDPPDUInfoView::size));
        piece.SetNext(PDUInfoView(Address()));
        piece.SetBufPtr(bytes);
        piece.SetLength(uint32_t(r.payload.size()));
        piece.SetRemoteIP(kLinuxSide);
        piece.SetRemotePort(r.senderPort);
        EXPECT_EQ(udpWrite(socket, piece.GetAddress()), 0);
      }
      int s = 0;
      if (waitpid(program, &s, WNOHANG) == program) {
        program = 0;
        ended = 1;
        status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
      }
      return ended != 0;
    }, 2000);
    EXPECT_EQ(gLink.received.size(), 3u);
  });
  if (!started) GTEST_SKIP() << "no python3";
  EXPECT_EQ(status, 0) << Output();
}

TEST_F(TapEthernetInside, AMegabyteFromALinuxTCPSocketArrivesByteForByte) {
  constexpr uint32_t kBytes = 1 << 20;
  bool started = false;
  int status = -1;
  Bytes got;
  InActor([&] {
    gOwner.giveBack = -1;
    const Address listener = tcpListen(7000, kTCPRecorder, 2, 8192);
    started = Python(
        "import socket, sys\n"
        "data = (bytes(range(251)) * 4200)[:1 << 20]\n"
        "c = socket.create_connection(('192.0.2.2', 7000), timeout=20)\n"
        "c.sendall(data); c.shutdown(socket.SHUT_WR)\n"
        "while c.recv(4096): pass\n");
    if (!started) return;
    auto ended = [] {
      for (const Upcall& u : gOwner.upcalls)
        if (u.link == 2 && u.length <= 0) return true;
      return false;
    };
    EXPECT_TRUE(WaitFor(ended, 3000)) << "Linux's end of the stream came";
    for (const Upcall& u : gOwner.upcalls)
      if (u.link == 2 && u.length > 0) got.insert(got.end(), u.data.begin(), u.data.end());
    tcpClose(listener);
    status = Ended();
  });
  if (!started) GTEST_SKIP() << "no python3";
  EXPECT_EQ(status, 0) << Output();
  ASSERT_EQ(got.size(), kBytes);
  bool same = true;
  for (uint32_t i = 0; i < kBytes && same; ++i) same = got[i] == uint8_t(i % 251);
  EXPECT_TRUE(same);
  EXPECT_EQ(gOwner.upcalls.back().error, 0) << "an orderly end";
}

}  // namespace
