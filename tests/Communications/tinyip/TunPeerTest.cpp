// The IP, UDP and TCP layers against Linux's own stack over a TUN device,
// inside a network namespace of their own (unshare -rn): Linux at
// 192.0.2.1, the system at 192.0.2.2 (TEST-NET, no route out). The outer
// test runs this program again in the namespace for the TunPeerInside,
// TunResolverInside and TunTCPInside cases, which skip when they are not there; it skips, saying
// why, when the namespace or the TUN device cannot be had. Every wait is
// bounded by a count of polls.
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
#include <functional>
#include <set>
#include <string>

#include "Communications/DNSResolver/DNSMessage.h"
#include "Communications/DNSResolver/MakeIPAddress.h"
#include "Communications/DNSResolver/ResolverWorld.h"
#include "Platform/Board/SystemControllerClock.h"
#include "TCPStreamClasses.h"
#include "TCPWorld.h"
#include "TestSupport/NetworkNamespace.h"
#include "Communications/TunLink.h"

extern char** environ;

namespace {

using namespace tcp_world;
using tun_link::At;
using tun_link::Dnsmasq;
using tun_link::Inside;
using tun_link::kInsideVariable;
using tun_link::kPollMs;
using tun_link::kPolls;
using tun_link::TunFixture;

using testsupport::RunShellCommand;

TEST(TunPeerTest, TheCasesRunInANamespaceOfTheirOwn) {
  if (Inside()) GTEST_SKIP() << "already inside";
  const testsupport::NamespaceRun run =
      testsupport::RunSelfInNetworkNamespace(kInsideVariable, "TunPeerInside.*:TunTCPInside.*:TunResolverInside.*:TunStreamInside.*");
  if (!run.available) GTEST_SKIP() << run.output;
  if (run.output.find("[  SKIPPED ] 13 tests") != std::string::npos) GTEST_SKIP() << run.output;
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("[==========] 13 tests"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("FAILED"), std::string::npos) << run.output;
}

class TunPeerInside : public TunFixture<IPWorld> {
 protected:
  void SetUp() override {
    TunFixture::SetUp();
    if (tun >= 0) Attach();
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
  Dnsmasq server;
  ASSERT_TRUE(server.Start());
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
}

// The name resolver against dnsmasq over tun0: its datagrams go to Linux
// as they are written and Linux's come back through the layer at each of
// its yields; when the device is quiet the virtual clock moves on.
int gTun = -1;
RAMReference gTunLink;
size_t gQueriesSent = 0;
// Run once at a wait, after the waiting query went out: another lookup
// made while the first waits.
std::function<void()> gDuringWait;

void ResolverYield() {
  auto flush = [] {
    for (const Written& w : gLink.written) {
      if (w.bytes.size() >= 28 && w.bytes[9] == 17 && Get16(w.bytes, 22) == 53) ++gQueriesSent;
      EXPECT_EQ(write(gTun, w.bytes.data(), w.bytes.size()), ssize_t(w.bytes.size()));
    }
    gLink.written.clear();
  };
  flush();
  if (gDuringWait) {
    const std::function<void()> other = std::move(gDuringWait);
    gDuringWait = nullptr;
    other();
  }
  pollfd p{gTun, POLLIN, 0};
  uint8_t packet[2048];
  const ssize_t n = poll(&p, 1, kPollMs) > 0 ? read(gTun, packet, sizeof packet) : 0;
  if (n > 0)
    ipIn(gTunLink, IPWorld::Place(Bytes(packet, packet + n)), uint32_t(n));
  else
    Board::AdvanceClock(Board::ClockTicksForMilliseconds(125));
  flush();
}

class TunResolverInside : public TunFixture<resolver_world::ResolverWorld> {
 protected:
  void SetUp() override {
    TunFixture::SetUp();
    gTun = tun;
    gTunLink = link;
    gQueriesSent = 0;
    SetDNSResolverYield(&ResolverYield);
  }
  void TearDown() override {
    SetDNSResolverYield(nullptr);
    gDuringWait = nullptr;
    gTun = -1;
    TunFixture::TearDown();
  }
};

TEST_F(TunResolverInside, TheResolverFindsDnsmasqsNamesAndAddresses) {
  if (access("/usr/sbin/dnsmasq", X_OK) != 0) GTEST_SKIP() << "no dnsmasq";
  Dnsmasq server;
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(server.Listening());
  ObjectMethod(resolver.Value(), dns_resolver_operations::kRegisterDNS, Arguments(kLinuxSide));
  EXPECT_EQ(DNSResolver_GetHostByName(resolver, "mail.test"), 0x0A000263u);
  EXPECT_EQ(DNSResolver_GetHostByName(resolver, "alias.test"), 0x0A000263u);
  // The cache answers an address from its most recent node (alias.test
  // now); emptied, the address is asked for and dnsmasq names the hosts
  // file's name.
  DNSResolver_ClearAddressCache(resolver);
  size_t before = gQueriesSent;
  EXPECT_EQ(DNSResolver_GetHostByAddress(resolver, 0x0A000263), "mail.test.");
  EXPECT_EQ(gQueriesSent - before, 1u);
  // A name error is final: one query, then the failure.
  before = gQueriesSent;
  EXPECT_EQ(Try([&] { DNSResolver_GetHostByName(resolver, "nosuch.test"); }), iDNSLookupFailed);
  EXPECT_EQ(gQueriesSent - before, 1u);
  // A numeric text is taken as it is; a name goes through the stream
  // class's ResolveHostname (answered from the cache here).
  ipSetTCPStreamClass(resolver_world::kResolvingStreamClass.Value());
  before = gQueriesSent;
  EXPECT_EQ(MakeIPAddress(NewTextFromLiteral("10.0.2.2")), 0x0A000202u);
  EXPECT_EQ(MakeIPAddress(NewTextFromLiteral("mail.test")), 0x0A000263u);
  EXPECT_EQ(gQueriesSent, before);
  EXPECT_EQ(Try([&] { MakeIPAddress(NewTextFromLiteral("other.test")); }), iDNSLookupFailed);
  EXPECT_EQ(gQueriesSent - before, 1u);
}

TEST_F(TunResolverInside, TwoLookupsAtOnceEachTakeTheirOwnAnswer) {
  if (!Dnsmasq::Available()) GTEST_SKIP() << "no dnsmasq";
  Dnsmasq server;
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(server.Listening());
  ObjectMethod(resolver.Value(), dns_resolver_operations::kRegisterDNS, Arguments(kLinuxSide));
  // While one name's query waits, another name is looked up: each answer
  // goes to its own query, whichever comes first, and neither is asked
  // again.
  uint32_t other = 0;
  gDuringWait = [&] { other = DNSResolver_GetHostByName(resolver, "news.test"); };
  const size_t before = gQueriesSent;
  EXPECT_EQ(DNSResolver_GetHostByName(resolver, "mail.test"), 0x0A000263u);
  EXPECT_EQ(other, 0x0A000262u);
  EXPECT_EQ(gQueriesSent - before, 2u);
}

TEST_F(TunResolverInside, ANameServerThatHasGoneIsAskedThreeTimesThenTheLookupFails) {
  if (!Dnsmasq::Available()) GTEST_SKIP() << "no dnsmasq";
  Dnsmasq server;
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(server.Listening());
  ObjectMethod(resolver.Value(), dns_resolver_operations::kRegisterDNS, Arguments(kLinuxSide));
  EXPECT_EQ(DNSResolver_GetHostByName(resolver, "mail.test"), 0x0A000263u);
  server.Stop();
  // Linux answers each query with a port-unreachable error, which the
  // resolver does not take for an answer: it waits out its three waits.
  const size_t before = gQueriesSent;
  const uint32_t start = Now();
  EXPECT_EQ(Try([&] { DNSResolver_GetHostByName(resolver, "other.test"); }), iDNSLookupFailed);
  EXPECT_EQ(gQueriesSent - before, 3u);
  EXPECT_GE(Now() - start, 5000u + 7500u + 11250u);
}

// TCP against Linux's: the system's segments go to tun0 as they are
// written, each checked against the window Linux last advertised; Linux's
// come back through the layer; when the device is quiet the virtual clock
// moves by a tick so that the system's timers run.
class TunTCPInside : public TunFixture<TCPWorld> {
 protected:
  void TearDown() override {
    TunFixture::TearDown();
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
  }

  void Flush() {
    for (const Written& w : gLink.written) {
      const Segment s = Parse(w.bytes);
      if (seenWindow && !s.data.empty()) {
        EXPECT_LE(int32_t(s.seq + uint32_t(s.data.size()) - (linuxAck + linuxWindow)), 0)
            << "a segment beyond the window Linux advertised";
        if (linuxWindow == 0) ++probes;
      }
      if (!s.data.empty()) {
        if (!sentSeqs.insert(s.seq).second) ++retransmitted;
        const int index = outData++;
        if (faults.dropOut.count(index) != 0) continue;
        if (faults.swapOut == index) {
          held = w.bytes;
          continue;
        }
        if (faults.repeatOut.count(index) != 0) ToLinux(w.bytes);
      }
      ToLinux(w.bytes);
      if (!held.empty() && w.bytes != held) {
        ToLinux(held);
        held.clear();
      }
    }
    gLink.written.clear();
  }
  void ToLinux(const Bytes& bytes) { EXPECT_EQ(write(tun, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  template <class Done>
  void Pump(Done&& done, int polls = 400) {
    Flush();
    for (int i = 0; i < polls && !done(); ++i) {
      pollfd p{tun, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) {
        RunClock(500, 500);
        Flush();
        continue;
      }
      uint8_t packet[2048];
      const ssize_t n = read(tun, packet, sizeof packet);
      if (n <= 0) continue;
      const Bytes bytes(packet, packet + n);
      if (n >= 40 && (packet[0] >> 4) == 4 && packet[9] == 6) {
        const Segment s = Parse(bytes);
        // Only the current connection's window counts: a late segment of
        // an earlier one (its own port) says nothing of this one's.
        if ((s.flags & kACK) != 0 && (windowPort == 0 || s.dport == windowPort)) {
          linuxAck = s.ack;
          linuxWindow = s.win;
          seenWindow = true;
          if (s.win == 0) sawZeroWindow = true;
        }
        if (!s.data.empty()) {
          const int index = inData++;
          if (faults.dropIn.count(index) != 0) continue;
          if (faults.swapIn == index) {
            heldIn = bytes;
            continue;
          }
        }
      }
      Deliver(bytes);
      if (!heldIn.empty()) {
        Deliver(heldIn);
        heldIn.clear();
      }
      Flush();
    }
  }
  // Starts a Python program in the namespace, given its source; false
  // when there is no python3 to run it.
  bool StartPython(const std::string& source) {
    const char* argv[] = {"python3", "-c", source.c_str(), nullptr};
    if (posix_spawnp(&server, "python3", nullptr, nullptr, const_cast<char**>(argv), environ) == 0) return true;
    server = 0;
    return false;
  }
  Bytes Received(uint32_t link) const {
    Bytes got;
    for (const Upcall& u : gOwner.upcalls)
      if (u.link == link && u.length > 0) got.insert(got.end(), u.data.begin(), u.data.end());
    return got;
  }
  bool Ended(uint32_t link, int32_t length) const {
    for (const Upcall& u : gOwner.upcalls)
      if (u.link == link && u.length == length) return true;
    return false;
  }

  // The data segments to drop, repeat or send after the next one, counted
  // from 0 in each direction.
  struct Faults {
    std::set<int> dropOut, repeatOut, dropIn;
    int swapOut = -1, swapIn = -1;
  } faults;
  int outData = 0, inData = 0, retransmitted = 0;
  std::set<uint32_t> sentSeqs;
  Bytes held, heldIn;

  pid_t server = 0;
  uint32_t linuxAck = 0;
  uint16_t linuxWindow = 0;
  uint16_t windowPort = 0;  // the current connection's local port, once known
  bool seenWindow = false, sawZeroWindow = false;
  int probes = 0;
};

// The owner gives every byte back to the window at once.
void CreditAll() { gOwner.giveBack = -1; }

TEST_F(TunTCPInside, KilobytesToAPythonEchoComeBackByteForByteAndACloseEndsBoth) {
  const bool started = StartPython(
      "import socket\n"
      "s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
      "s.bind(('192.0.2.1', 7000)); s.listen(1)\n"
      "for _ in range(2):\n"
      "    c, _ = s.accept()\n"
      "    while True:\n"
      "        b = c.recv(4096)\n"
      "        if not b: break\n"
      "        c.sendall(b)\n"
      "    c.close()\n");
  if (!started) GTEST_SKIP() << "no python3 for the echo listener";
  CreditAll();
  struct Case {
    const char* what;
    Faults faults;
  } cases[] = {
      {"as sent", {}},
      {"chosen segments dropped, repeated and swapped both ways", {{4, 20}, {7}, {3, 15}, 10, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    faults = c.faults;
    outData = inData = retransmitted = 0;
    sentSeqs.clear();
    // The listener may not be up yet: a refusal is tried again.
    Address b;
    for (int attempt = 0; attempt < 50; ++attempt) {
      gOwner.upcalls.clear();
      b = tcpOpen(0, kLinuxSide, 7000, kTCPRecorder, 1, 8192);
      Pump([&] { return TCBView(b).State() == tcp_ESTAB || Ended(1, -1); }, 50);
      if (!Ended(1, -1)) break;
      usleep(20000);
    }
    ASSERT_FALSE(Ended(1, -1)) << "no echo listener";
    ASSERT_EQ(TCBView(b).State(), tcp_ESTAB);
    const Bytes data = Pattern(24000, 11);
    size_t sent = 0;
    Pump([&] {
      Feed(b, data, &sent);
      return Received(1).size() >= data.size();
    }, 4000);
    EXPECT_EQ(Received(1), data);
    if (!c.faults.dropOut.empty()) {
      EXPECT_GT(retransmitted, 0) << "the lost segments were sent again";
    }
    tcpClose(b);
    Pump([&] { return Ended(1, 0); });
    EXPECT_TRUE(Ended(1, 0)) << "the echo closed after our FIN";
    RunClock(6000, 500);
  }
  int status = -1;
  for (int i = 0; i < 100 && waitpid(server, &status, WNOHANG) == 0; ++i) usleep(10000);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  server = 0;
}

TEST_F(TunTCPInside, AClosedLinuxPortRefusesTheOpen) {
  tcpOpen(0, kLinuxSide, 7001, kTCPRecorder, 1, 8192);
  Pump([&] { return Ended(1, -1); });
  ASSERT_TRUE(Ended(1, -1));
  EXPECT_EQ(gOwner.upcalls.back().error, tcp_refused);
  EXPECT_TRUE(tcpConnections().IsNil());
}

TEST_F(TunTCPInside, ALinuxClientIsAcceptedAndEitherSideMayCloseOrReset) {
  CreditAll();
  struct Case {
    const char* what;
    int ending;  // 0: Linux shuts down writing; 1: the system closes; 2: Linux resets
  } cases[] = {{"Linux closes", 0}, {"the system closes", 1}, {"Linux resets", 2}};
  uint16_t port = 8000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gOwner.upcalls.clear();
    const Address listener = tcpListen(++port, kTCPRecorder, 2, 8192);
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(s, 0);
    const sockaddr_in to = At(kOurSide, port);
    connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    Pump([&] { return TCBView(listener).State() == tcp_ESTAB; });
    ASSERT_EQ(TCBView(listener).State(), tcp_ESTAB);
    const Bytes up = Pattern(5000, 3);
    size_t written = 0;
    Pump([&] {
      if (written < up.size()) {
        const ssize_t n = send(s, up.data() + written, up.size() - written, 0);
        if (n > 0) written += size_t(n);
      }
      return Received(2).size() >= up.size();
    });
    EXPECT_EQ(Received(2), up);
    const Bytes down = Pattern(3000, 8);
    size_t sent = 0;
    Bytes atLinux;
    Pump([&] {
      Feed(listener, down, &sent);
      uint8_t buffer[4096];
      for (ssize_t n; (n = recv(s, buffer, sizeof buffer, 0)) > 0;) atLinux.insert(atLinux.end(), buffer, buffer + n);
      return atLinux.size() >= down.size();
    });
    EXPECT_EQ(atLinux, down);
    bool linuxSawEnd = false;
    auto linuxEnd = [&] {
      uint8_t buffer[64];
      const ssize_t n = recv(s, buffer, sizeof buffer, 0);
      if (n == 0) linuxSawEnd = true;
      return linuxSawEnd;
    };
    if (c.ending == 0) {
      shutdown(s, SHUT_WR);
      Pump([&] { return Ended(2, 0); });
      ASSERT_TRUE(Ended(2, 0));
      tcpClose(listener);
      Pump(linuxEnd);
      EXPECT_TRUE(linuxSawEnd);
      Pump([&] { return tcpConnections().IsNil(); });
    } else if (c.ending == 1) {
      tcpClose(listener);
      Pump(linuxEnd);
      EXPECT_TRUE(linuxSawEnd);
      close(s);
      Pump([&] { return Ended(2, 0); });
      EXPECT_TRUE(Ended(2, 0));
    } else {
      const linger hard{1, 0};
      ASSERT_EQ(setsockopt(s, SOL_SOCKET, SO_LINGER, &hard, sizeof hard), 0);
      close(s);
      Pump([&] { return Ended(2, -1); });
      ASSERT_TRUE(Ended(2, -1));
      EXPECT_EQ(gOwner.upcalls.back().error, tcp_reset);
    }
    if (c.ending != 1) close(s);
    EXPECT_TRUE(tcpConnections().IsNil() || TCBView(tcpConnections()).State() == tcp_TIMEWT);
    RunClock(6000, 500);
    EXPECT_TRUE(tcpConnections().IsNil());
  }
}

TEST_F(TunTCPInside, ALinuxReaderThatStopsUntilTheWindowIsZeroStillGetsEveryByte) {
  CreditAll();
  const Address listener = tcpListen(8100, kTCPRecorder, 2, 8192);
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(s, 0);
  const int small = 2048;
  ASSERT_EQ(setsockopt(s, SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
  const sockaddr_in to = At(kOurSide, 8100);
  connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  Pump([&] { return TCBView(listener).State() == tcp_ESTAB; });
  ASSERT_EQ(TCBView(listener).State(), tcp_ESTAB);
  const Bytes down = Pattern(60000, 5);
  size_t sent = 0;
  Pump([&] {
    Feed(listener, down, &sent);
    return sawZeroWindow;
  }, 2000);
  ASSERT_TRUE(sawZeroWindow) << "Linux's window never closed";
  Bytes atLinux;
  Pump([&] {
    Feed(listener, down, &sent);
    uint8_t buffer[4096];
    for (ssize_t n; (n = recv(s, buffer, sizeof buffer, 0)) > 0;) atLinux.insert(atLinux.end(), buffer, buffer + n);
    return atLinux.size() >= down.size();
  }, 8000);
  EXPECT_EQ(atLinux.size(), down.size());
  EXPECT_TRUE(atLinux == down);
  close(s);
}



// A TCP stream over the layer against a Linux socket: what each side
// writes arrives byte for byte, the stream's reads granting the window
// back; Linux's orderly close ends the stream's transfer and the stream's
// Disconnect ends Linux's; a Linux reset aborts the stream.
class TunStreamInside : public TunTCPInside {
 protected:
  TunStreamInside() {
    tcp_stream_classes::DefineTCPStreamClasses(*this);
    scratch = NewLockedBuffer(4096);
  }
  // A listening Linux socket at 192.0.2.1.
  static int LinuxListener(uint16_t port) {
    const int l = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const int one = 1;
    setsockopt(l, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in here = At(kLinuxSide, port);
    EXPECT_EQ(bind(l, reinterpret_cast<const sockaddr*>(&here), sizeof here), 0);
    EXPECT_EQ(listen(l, 2), 0);
    return l;
  }
  // Connects the stream to the listener's port; Linux's end of it, -1
  // when none came.
  int ConnectStream(RAMReference s, int l) {
    TCPStream_Connect(s);
    int c = -1;
    Pump([&] {
      if (c < 0) c = accept4(l, nullptr, nullptr, SOCK_NONBLOCK);
      return c >= 0 && !TCPStream_Socket(s).IsNil() && TCBView(TCPStream_Socket(s)).State() == tcp_ESTAB;
    });
    if (!TCPStream_Socket(s).IsNil()) windowPort = TCBView(TCPStream_Socket(s)).LclPort();
    return c;
  }
  // Both ways at once: the stream writes whenever its ring is empty and
  // reads what it holds; Linux sends and reads as its socket allows.
  void Exchange(RAMReference s, int c, const Bytes& out, const Bytes& in, int polls) {
    Bytes atLinux, atStream;
    size_t written = 0, sent = 0;
    Pump(
        [&] {
          const TCBView b(TCPStream_Socket(s));
          if (written < out.size() && b.SndUna() == b.SndMax()) {
            const uint32_t n = uint32_t(std::min<size_t>(kTCPSendBufferSize, out.size() - written));
            const Address from = Place(Bytes(out.begin() + long(written), out.begin() + long(written + n)));
            TCPStream_Write(s, from, n);
            DestroyLockedBuffer(from);
            written += n;
          }
          if (const uint32_t pending = TCPStream_CountReadPending(s); pending != 0) {
            const uint32_t got = TCPStream_Read(s, scratch, std::min<uint32_t>(pending, 4096));
            const Bytes piece = Read(scratch, got);
            atStream.insert(atStream.end(), piece.begin(), piece.end());
          }
          if (sent < in.size()) {
            const ssize_t n = send(c, in.data() + sent, in.size() - sent, MSG_NOSIGNAL);
            if (n > 0) sent += size_t(n);
          }
          uint8_t b2[4096];
          for (ssize_t n; (n = recv(c, b2, sizeof b2, 0)) > 0;) atLinux.insert(atLinux.end(), b2, b2 + n);
          return atLinux.size() == out.size() && atStream.size() == in.size();
        },
        polls);
    EXPECT_EQ(atLinux.size(), out.size());
    EXPECT_TRUE(atLinux == out) << "what Linux read";
    EXPECT_EQ(atStream.size(), in.size());
    EXPECT_TRUE(atStream == in) << "what the stream read";
  }
  Address scratch;
};

TEST_F(TunStreamInside, AStreamExchangesBytesWithALinuxSocketAndEndsByCloseOrReset) {
  const int l = LinuxListener(7100);
  ASSERT_GE(l, 0);
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "a Linux reset" : "an orderly close");
    const RAMReference s = tcp_stream_classes::NewTCPStream(kLinuxSide, 7100);
    int c = ConnectStream(s, l);
    ASSERT_GE(c, 0);
    EXPECT_EQ(AbstractTCPStream_State(s), kTCPConnected);
    EXPECT_EQ(TCPStream_RemoteIPAddress(s), kLinuxSide);

    Exchange(s, c, Pattern(20000, 5), Pattern(20000, 11), 4000);
    if (!reset) {
      shutdown(c, SHUT_WR);
      Pump([&] { return TCPStream_Socket(s).IsNil() || TCBView(TCPStream_Socket(s)).State() == tcp_CLOSEWT; });
      EXPECT_EQ(TCPStream_Read(s, scratch, 10), 0u) << "the transfer ended";
      TCPStream_Disconnect(s);
      EXPECT_EQ(AbstractTCPStream_State(s), kTCPDisconnected);
      bool linuxEnded = false;
      Pump([&] {
        char b2[16];
        if (recv(c, b2, sizeof b2, 0) == 0) linuxEnded = true;
        return linuxEnded && tcpConnections().IsNil();
      });
      EXPECT_TRUE(linuxEnded) << "Linux saw the stream's FIN";
      EXPECT_TRUE(tcpConnections().IsNil());
    } else {
      const linger hard{1, 0};
      ASSERT_EQ(setsockopt(c, SOL_SOCKET, SO_LINGER, &hard, sizeof hard), 0);
      close(c);
      c = -1;
      Pump([&] { return AbstractTCPStream_State(s) == kTCPAborted; });
      EXPECT_EQ(AbstractTCPStream_State(s), kTCPAborted);
      EXPECT_TRUE(TCPStream_Socket(s).IsNil());
      EXPECT_TRUE(tcpConnections().IsNil());
    }
    if (c >= 0) close(c);
  }
  close(l);
}

// A megabyte each way through the stream, byte for byte, the stream's
// receive window granted back only as it reads; then again with chosen
// segments lost, repeated and swapped in both directions, which the
// timer's go-back-N retransmission mends.
TEST_F(TunStreamInside, AMegabyteEachWayArrivesByteForByteAlsoWithSegmentsLostRepeatedAndSwapped) {
  const int l = LinuxListener(7101);
  ASSERT_GE(l, 0);
  for (const bool spoiled : {false, true}) {
    SCOPED_TRACE(spoiled ? "with faults" : "clean");
    if (spoiled) {
      // The first connection's last segments pass before the second
      // begins; then the window and the sequence numbers seen are the
      // first one's, to be forgotten.
      Pump([] { return false; }, 20);
      faults = Faults{{5, 300, 1200}, {7, 900}, {11, 400, 1500}, 600, 800};
      outData = inData = retransmitted = 0;
      seenWindow = false;
      windowPort = 0;
      sentSeqs.clear();
    }
    const RAMReference s = tcp_stream_classes::NewTCPStream(kLinuxSide, 7101);
    const int c = ConnectStream(s, l);
    ASSERT_GE(c, 0);
    Exchange(s, c, Pattern(1 << 20, 21), Pattern(1 << 20, 23), 400000);
    if (spoiled) {
      EXPECT_GT(retransmitted, 0);
    }
    close(c);
    TCPStream_Abort(s);
    faults = Faults{};
  }
  close(l);
}

}  // namespace
