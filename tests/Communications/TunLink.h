// A TUN link to Linux's own stack for tests that run inside a network
// namespace of their own (testsupport::RunSelfInNetworkNamespace): tun0
// with Linux at 192.0.2.1 and the system at 192.0.2.2 (TEST-NET, no route
// out), a fixture that opens it and skips outside the namespace, and
// helpers for the peers started on Linux's side (dnsmasq, a Python
// program). Every wait is bounded by a count of polls.
//
//   class MyInside : public tun_link::TunFixture<MyWorld> { ... };
//   TEST(MyTest, TheCasesRunInANamespaceOfTheirOwn) {
//     const auto run = testsupport::RunSelfInNetworkNamespace(
//         tun_link::kInsideVariable, "MyInside.*");
//     ...
//   }
#pragma once

#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "TestSupport/NetworkNamespace.h"

extern char** environ;

namespace tun_link {

inline constexpr char kInsideVariable[] = "TAVEL_TUN_PEER_INSIDE";
inline constexpr uint32_t kLinuxAddress = 0xC0000201;  // 192.0.2.1
inline constexpr uint32_t kSystemAddress = 0xC0000202;  // 192.0.2.2
inline constexpr int kPolls = 100;  // at most this many waits for one thing
inline constexpr int kPollMs = 50;

// Whether this run is the one inside the namespace.
inline bool Inside() { return std::getenv(kInsideVariable) != nullptr; }

inline sockaddr_in At(uint32_t address, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(address);
  a.sin_port = htons(port);
  return a;
}

// Opens tun0 (non-blocking) with Linux's end at 192.0.2.1 and loopback up;
// -1 with the reason when it cannot be had.
inline int OpenTun(std::string* why) {
  std::string output;
  testsupport::RunShellCommand("ip link set lo up", &output);
  const int tun = open("/dev/net/tun", O_RDWR | O_NONBLOCK);
  if (tun < 0) {
    *why = std::string("no TUN device: ") + std::strerror(errno);
    return -1;
  }
  ifreq request{};
  request.ifr_flags = IFF_TUN | IFF_NO_PI;
  std::strncpy(request.ifr_name, "tun0", IFNAMSIZ - 1);
  if (ioctl(tun, TUNSETIFF, &request) != 0) {
    *why = std::string("no TUN device: ") + std::strerror(errno);
    close(tun);
    return -1;
  }
  if (testsupport::RunShellCommand("ip addr add 192.0.2.1 peer 192.0.2.2 dev tun0 && ip link set tun0 up",
                                   &output) != 0) {
    *why = "tun0 not configured: " + output;
    close(tun);
    return -1;
  }
  return tun;
}

// A world with tun0 open in `tun`, skipped outside the namespace or
// without the device.
template <class World>
class TunFixture : public ::testing::Test, public World {
 protected:
  void SetUp() override {
    if (!Inside()) GTEST_SKIP() << "run in a namespace of its own by the outer test";
    std::string why;
    tun = OpenTun(&why);
    if (tun < 0) GTEST_SKIP() << why;
  }
  void TearDown() override {
    if (tun >= 0) close(tun);
  }

  int tun = -1;
};

// A program started on Linux's side, ended (SIGTERM) when this goes.
struct Peer {
  Peer() = default;
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  ~Peer() { Stop(); }
  // Runs a Python program given its source; false without python3.
  bool StartPython(const std::string& source) {
    const char* argv[] = {"python3", "-c", source.c_str(), nullptr};
    if (posix_spawnp(&pid, "python3", nullptr, nullptr, const_cast<char**>(argv), environ) == 0) return true;
    pid = 0;
    return false;
  }
  void Stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = 0;
  }

  pid_t pid = 0;
};

// Whether a socket of the namespace listens on the port (hexadecimal in
// /proc/net/<table>, "tcp" or "udp"), after a bounded wait.
inline bool Listening(const char* table, uint16_t port) {
  char key[16];
  std::snprintf(key, sizeof key, ":%04X ", port);
  for (int i = 0; i < kPolls; ++i) {
    std::string text;
    testsupport::RunShellCommand(std::string("cat /proc/net/") + table, &text);
    if (text.find(key) != std::string::npos) return true;
    poll(nullptr, 0, kPollMs);
  }
  return false;
}

// dnsmasq on Linux's side (192.0.2.1) with mail.test at 10.0.2.99 and
// news.test at 10.0.2.98 from a hosts file and alias.test a name for
// mail.test, ended when this goes.
struct Dnsmasq {
  static bool Available() { return access("/usr/sbin/dnsmasq", X_OK) == 0; }
  bool Start() {
    const int file = mkstemp(hosts);
    if (file < 0) return false;
    const std::string entry = "10.0.2.99 mail.test\n10.0.2.98 news.test\n";
    const bool written = write(file, entry.data(), entry.size()) == ssize_t(entry.size());
    close(file);
    // Changing to another account (or group) is what a namespace refuses.
    const std::string addnHosts = std::string("--addn-hosts=") + hosts;
    const char* argv[] = {"/usr/sbin/dnsmasq", "--keep-in-foreground", "--no-resolv", "--no-hosts",
                          addnHosts.c_str(), "--local=/test/", "--cname=alias.test,mail.test",
                          "--listen-address=192.0.2.1", "--bind-interfaces", "--pid-file=", "--user=root",
                          "--group=", "--log-facility=/dev/null", nullptr};
    return written && posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) == 0;
  }
  // Whether its port 53 is bound yet (a bounded wait).
  bool Listening() const { return tun_link::Listening("udp", 53); }
  // Ends it: the name server fails from then on.
  void Stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = 0;
  }
  ~Dnsmasq() {
    Stop();
    unlink(hosts);
  }

  char hosts[32] = "/tmp/tun-peer-hosts-XXXXXX";
  pid_t pid = 0;
};

}  // namespace tun_link
