// The IP and UDP layers against Linux's own stack over a TUN device, inside
// a network namespace of their own (unshare -rn): Linux at 192.0.2.1, the
// system at 192.0.2.2 (TEST-NET, no route out). The outer test runs this
// program again in the namespace for the TunPeerInside cases, which skip
// when they are not there; it skips, saying why, when the namespace or the
// TUN device cannot be had. Every wait is bounded by a count of polls.
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Communications/DNSResolver/DNSMessage.h"
#include "IPWorld.h"

extern char** environ;

namespace {

using namespace ip_world;

constexpr char kInsideVariable[] = "TAVEL_TUN_PEER_INSIDE";
constexpr int kPolls = 100;      // at most this many waits for one packet
constexpr int kPollMs = 50;

bool Inside() { return std::getenv(kInsideVariable) != nullptr; }

// Runs a command, its output kept; its exit status.
int RunCommand(const std::string& command, std::string* output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), int(buffer.size()), pipe) != nullptr) *output += buffer.data();
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TunPeerTest, TheCasesRunInANamespaceOfTheirOwn) {
  if (Inside()) GTEST_SKIP() << "already inside";
  std::string probe;
  if (RunCommand("unshare -rn true", &probe) != 0) GTEST_SKIP() << "no network namespace: " << probe;
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  std::string output;
  const int status = RunCommand(std::string(kInsideVariable) + "=1 unshare -rn " + self +
                             " --gtest_filter='TunPeerInside.*'",
                         &output);
  if (output.find("[  SKIPPED ] 4 tests") != std::string::npos) GTEST_SKIP() << output;
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 4 tests"), std::string::npos) << output;
}

class TunPeerInside : public ::testing::Test, public IPWorld {
 protected:
  void SetUp() override {
    if (!Inside()) GTEST_SKIP() << "run by TunPeerTest in its namespace";
    std::string output;
    RunCommand("ip link set lo up", &output);
    tun = open("/dev/net/tun", O_RDWR | O_NONBLOCK);
    if (tun < 0) GTEST_SKIP() << "no TUN device: " << std::strerror(errno);
    ifreq request{};
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    std::strncpy(request.ifr_name, "tun0", IFNAMSIZ - 1);
    if (ioctl(tun, TUNSETIFF, &request) != 0) GTEST_SKIP() << "no TUN device: " << std::strerror(errno);
    ASSERT_EQ(RunCommand("ip addr add 192.0.2.1 peer 192.0.2.2 dev tun0 && ip link set tun0 up", &output), 0) << output;
    Attach();
  }
  void TearDown() override {
    if (tun >= 0) close(tun);
  }

  // Gives Linux what the layer wrote.
  void Flush() {
    for (const Written& w : gLink.written) {
      EXPECT_EQ(w.protocol, kIPv4LinkProtocol);
      EXPECT_EQ(write(tun, w.bytes.data(), w.bytes.size()), ssize_t(w.bytes.size()));
    }
    gLink.written.clear();
  }
  // Takes in Linux's packets (IPv6 and other noise dropped by the layer)
  // until `done` or the polls run out.
  template <class Done>
  void Pump(Done&& done) {
    for (int i = 0; i < kPolls && !done(); ++i) {
      pollfd p{tun, POLLIN, 0};
      if (poll(&p, 1, kPollMs) <= 0) continue;
      uint8_t packet[2048];
      const ssize_t n = read(tun, packet, sizeof packet);
      if (n <= 0) continue;
      In(Bytes(packet, packet + n));
      Flush();
    }
  }
  static sockaddr_in At(uint32_t address, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    a.sin_port = htons(port);
    return a;
  }

  int tun = -1;
};

TEST_F(TunPeerInside, LinuxEchoRequestsEachGetOneReply) {
  const int s = socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK, IPPROTO_ICMP);
  ASSERT_GE(s, 0) << std::strerror(errno);
  const sockaddr_in to = At(kOurSide, 0);
  for (uint16_t sequence = 1; sequence <= 3; ++sequence) {
    uint8_t request[8 + 56] = {8, 0, 0, 0, 0x12, 0x34, uint8_t(sequence >> 8), uint8_t(sequence)};
    for (int i = 8; i < 64; ++i) request[i] = uint8_t(i * sequence);
    uint32_t sum = 0;
    for (int i = 0; i < 64; i += 2) sum += uint32_t(request[i] << 8 | request[i + 1]);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    request[2] = uint8_t(~sum >> 8);
    request[3] = uint8_t(~sum);
    ASSERT_EQ(sendto(s, request, sizeof request, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
              ssize_t(sizeof request));
    int replies = 0;
    uint8_t reply[2048];
    Pump([&] {
      for (ssize_t n; (n = recv(s, reply, sizeof reply, 0)) > 0;) {
        // A raw socket gets the IP header too; Linux checked its checksum.
        const size_t hl = (reply[0] & 0xF) * 4u;
        if (n == ssize_t(hl + sizeof request) && reply[hl] == 0 && reply[hl + 7] == uint8_t(sequence)) {
          ++replies;
          EXPECT_EQ(std::memcmp(reply + hl + 8, request + 8, 56), 0);
          EXPECT_EQ(HostChecksum(Bytes(reply + hl, reply + n)), 0);
        }
      }
      return replies > 0;
    });
    EXPECT_EQ(replies, 1) << "sequence " << sequence;
  }
  close(s);
}

TEST_F(TunPeerInside, AClosedPortRefusesALinuxUDPSocket) {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(s, 0);
  const sockaddr_in to = At(kOurSide, 9);
  ASSERT_EQ(connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
  ASSERT_EQ(send(s, "anyone?", 7, 0), 7);
  int error = 0;
  Pump([&] {
    char b[16];
    if (recv(s, b, sizeof b, 0) < 0 && errno != EAGAIN) error = errno;
    return error != 0;
  });
  EXPECT_EQ(error, ECONNREFUSED);
  close(s);
}

TEST_F(TunPeerInside, DatagramsGoBothWaysWithALinuxUDPSocket) {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(s, 0);
  const sockaddr_in here = At(kLinuxSide, 7777);
  ASSERT_EQ(bind(s, reinterpret_cast<const sockaddr*>(&here), sizeof here), 0);
  const Address socket = udpOpen(4000, kRecordingHandler, true);
  // Linux to the system.
  Bytes sent(1400);
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = uint8_t(i * 31 + 7);
  const sockaddr_in to = At(kOurSide, 4000);
  ASSERT_EQ(sendto(s, sent.data(), sent.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to), 1400);
  Pump([&] { return !gLink.received.empty(); });
  ASSERT_EQ(gLink.received.size(), 1u);
  EXPECT_EQ(gLink.received[0].payload, sent);
  EXPECT_EQ(gLink.received[0].sender, kLinuxSide);
  EXPECT_EQ(gLink.received[0].senderPort, 7777);
  // The system to Linux, its payload in two buffers.
  const Address bytes = Place(sent);
  Address chain;
  for (uint32_t cut : {701u, 0u}) {
    const UDPPDUInfoView piece(NewLockedBuffer(UDPPDUInfoView::size));
    piece.SetNext(PDUInfoView(chain));
    piece.SetBufPtr(bytes + cut);
    piece.SetLength(cut == 0 ? 701 : 1400 - 701);
    piece.SetRemoteIP(kLinuxSide);
    piece.SetRemotePort(7777);
    chain = piece.GetAddress();
  }
  udpWrite(socket, chain);
  Flush();
  Bytes got(2048);
  sockaddr_in from{};
  socklen_t fromLength = sizeof from;
  ssize_t n = -1;
  for (int i = 0; i < kPolls && n < 0; ++i) {
    pollfd p{s, POLLIN, 0};
    if (poll(&p, 1, kPollMs) > 0)
      n = recvfrom(s, got.data(), got.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
  }
  ASSERT_EQ(n, 1400);
  got.resize(1400);
  EXPECT_EQ(got, sent);
  EXPECT_EQ(ntohl(from.sin_addr.s_addr), kOurSide);
  EXPECT_EQ(ntohs(from.sin_port), 4000);
  close(s);
}

TEST_F(TunPeerInside, DnsmasqAnswersTheQueriesBuiltHere) {
  namespace dns = dns_message;
  if (access("/usr/sbin/dnsmasq", X_OK) != 0) GTEST_SKIP() << "no dnsmasq";
  char hosts[] = "/tmp/tun-peer-hosts-XXXXXX";
  const int file = mkstemp(hosts);
  ASSERT_GE(file, 0);
  const std::string entry = "10.0.2.99 mail.test\n";
  ASSERT_EQ(write(file, entry.data(), entry.size()), ssize_t(entry.size()));
  close(file);
  // Changing to another account (or group) is what a namespace refuses.
  const std::string addnHosts = std::string("--addn-hosts=") + hosts;
  const char* argv[] = {"/usr/sbin/dnsmasq", "--keep-in-foreground", "--no-resolv", "--no-hosts",
                        addnHosts.c_str(), "--local=/test/", "--cname=alias.test,mail.test",
                        "--listen-address=192.0.2.1", "--bind-interfaces", "--pid-file=", "--user=root",
                        "--group=", "--log-facility=/dev/null", nullptr};
  pid_t server = 0;
  ASSERT_EQ(posix_spawn(&server, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  const Address socket = udpOpen(0, kRecordingHandler, true);
  uint16_t id = 100;
  // Asks the name server at 192.0.2.1 and takes apart its answer, asking
  // again while it is starting (a bounded number of times).
  auto ask = [&](const std::string& name, uint16_t type, dns::Answer* answer, Bytes* response) {
    const Address query = NewLockedBuffer(dns::kMostQuery);
    const uint32_t n = dns::BuildQuery(query, name, type, ++id);
    const UDPPDUInfoView chunk(NewLockedBuffer(UDPPDUInfoView::size));
    chunk.SetNext(PDUInfoView(Address()));
    chunk.SetBufPtr(query);
    chunk.SetLength(n);
    chunk.SetRemoteIP(kLinuxSide);
    chunk.SetRemotePort(53);
    for (int attempt = 0; attempt < 20 && gLink.received.empty(); ++attempt) {
      udpWrite(socket, chunk.GetAddress());
      Flush();
      int polls = 0;
      Pump([&] { return !gLink.received.empty() || ++polls > 4; });
    }
    if (gLink.received.empty()) return false;
    *response = gLink.received.back().payload;
    gLink.received.clear();
    const Address at = Place(*response);
    return dns::ReadAnswer({at, uint32_t(response->size())}, answer);
  };
  dns::Answer a;
  Bytes response;
  ASSERT_TRUE(ask("mail.test", dns::kTypeA, &a, &response));
  const uint16_t flags = Get16(response, 2);
  EXPECT_EQ(flags & dns::kFlagRecursionAvailable, dns::kFlagRecursionAvailable) << "the resolver needs it";
  EXPECT_EQ(a.id, id);
  EXPECT_TRUE(a.found);
  EXPECT_EQ(a.address, 0x0A000263u);
  ASSERT_TRUE(ask("alias.test", dns::kTypeA, &a, &response));
  EXPECT_TRUE(a.found) << "through the alias";
  EXPECT_EQ(a.address, 0x0A000263u);
  ASSERT_TRUE(ask("nosuch.test", dns::kTypeA, &a, &response));
  EXPECT_EQ(a.rcode, dns::kNameError);
  EXPECT_FALSE(a.found);
  ASSERT_TRUE(ask(dns::ReverseLookupName(0x0A000263), dns::kTypePTR, &a, &response));
  EXPECT_TRUE(a.found);
  EXPECT_TRUE(a.isPointer);
  EXPECT_EQ(a.address, 0x0A000263u);
  const Address at = Place(response);
  EXPECT_EQ(dns::NameText({at, uint32_t(response.size())}, a.ptrNameOffset), "mail.test.");
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  unlink(hosts);
}

}  // namespace
