// The resolver object over the fake link with a scripted name server on
// the virtual clock: the queries it sends and when, the server that
// answers moving to the front, the responses it ignores, what the cache
// keeps between lookups and boots, and reverse lookups.
#include "Communications/DNSResolver/DNSResolver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Communications/DNSResolver/DNSCache.h"
#include "Communications/DNSResolver/MakeIPAddress.h"
#include "Communications/DNSResolver/ResolverWorld.h"
#include "Communications/IPSwitch/IPSwitch.h"
#include "Communications/IPSwitch/UDPServer.h"
#include "Communications/tinyip/IPWorld.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

using namespace ip_world;
using resolver_world::kResolvingStreamClass;
namespace vop = pdu_service_operations;

constexpr uint32_t kServerA = 0x0A000202;  // 10.0.2.2
constexpr uint32_t kServerB = 0x0A000203;  // 10.0.2.3
constexpr uint32_t kStep = 125;  // ms the clock moves at each yield (4096 ticks exactly)

// A query seen on the link: when, to whom, and its name-server message.
struct Query {
  uint32_t at;
  uint32_t to;
  Bytes message;
  uint16_t fromPort;
};

std::vector<Query> gQueries;
size_t gSeen = 0;
// Given each new query; may answer it.
std::function<void(const Query&)> gPeer;

// The message of an outgoing datagram (20 bytes of IP, 8 of UDP).
void Yield() {
  for (; gSeen < gLink.written.size(); ++gSeen) {
    const Bytes& b = gLink.written[gSeen].bytes;
    if (b.size() < 28 || b[9] != 17 || Get16(b, 22) != 53) continue;
    gQueries.push_back({Now(), Get32(b, 16), Bytes(b.begin() + 28, b.end()), Get16(b, 20)});
    if (gPeer) gPeer(gQueries.back());
  }
  Board::AdvanceClock(Board::ClockTicksForMilliseconds(kStep));
}

// A response to the query: the question copied, flags, then the records.
Bytes Response(const Bytes& query, uint16_t flags, uint16_t answers, const Bytes& records, uint16_t authority = 0) {
  Bytes r(query);
  Put16(r, 2, flags);
  Put16(r, 6, answers);
  Put16(r, 8, authority);
  r.insert(r.end(), records.begin(), records.end());
  return r;
}
// An A record for the question's name (a pointer to offset 12).
Bytes ARecord(uint32_t address, uint32_t ttl = 600) {
  return {0xC0, 0x0C, 0, 1, 0, 1, uint8_t(ttl >> 24), uint8_t(ttl >> 16), uint8_t(ttl >> 8), uint8_t(ttl), 0, 4,
          uint8_t(address >> 24), uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address)};
}

class DNSResolverTest : public ::testing::Test, public resolver_world::ResolverWorld {
 protected:
  DNSResolverTest() {
    gQueries.clear();
    gSeen = 0;
    gPeer = nullptr;
    SetDNSResolverYield(&Yield);
  }
  ~DNSResolverTest() {
    SetDNSResolverYield(nullptr);
    gPeer = nullptr;
  }

  void Register(uint32_t address) {
    ObjectMethod(resolver.Value(), dns_resolver_operations::kRegisterDNS, Arguments(address));
  }
  // The message handed to the resolver as a datagram from the server.
  void Deliver(const Bytes& message, uint32_t from, bool twoChunks = false) {
    const UDPPDUInfoView pdu(NewLockedBuffer(UDPPDUInfoView::size));
    const UDPPDUInfoView rest(NewLockedBuffer(UDPPDUInfoView::size));
    const uint32_t first = twoChunks ? uint32_t(message.size() / 2) : uint32_t(message.size());
    rest.SetNext(PDUInfoView(Address()));
    rest.SetBufPtr(IPWorld::Place(Bytes(message.begin() + first, message.end())));
    rest.SetLength(uint32_t(message.size()) - first);
    pdu.SetNext(twoChunks ? PDUInfoView(rest.GetAddress()) : PDUInfoView(Address()));
    pdu.SetBufPtr(IPWorld::Place(Bytes(message.begin(), message.begin() + first)));
    pdu.SetLength(first);
    pdu.SetLocalIP(from);
    pdu.SetLocalPort(53);
    ObjectMethod(resolver.Value(), vop::kHandlePDU, Arguments(pdu.GetAddress().Value()));
  }
  // The message as an IP datagram from the server's port 53 to the port
  // the query came from, through the IP and UDP layers (no UDP checksum).
  void DeliverByIP(const Bytes& message, uint32_t from, uint16_t toPort) {
    Bytes d = {0x45, 0, 0, 0, 0x12, 0x34, 0, 0, 64, 17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 53, 0, 0, 0, 0, 0, 0};
    d.insert(d.end(), message.begin(), message.end());
    Put16(d, 2, uint32_t(d.size()));
    Put16(d, 12, from >> 16);
    Put16(d, 14, from);
    Put16(d, 16, kOurSide >> 16);
    Put16(d, 18, kOurSide);
    Put16(d, 22, toPort);
    Put16(d, 24, uint32_t(d.size()) - 20);
    FixIPChecksum(d);
    ipIn(link, IPWorld::Place(d), uint32_t(d.size()));
  }
  uint32_t Lookup(const std::string& name, RAMReference* failure = nullptr) {
    uint32_t address = 0;
    const RAMReference e = Try([&] { address = DNSResolver_GetHostByName(resolver, name); });
    if (failure != nullptr) *failure = e;
    return address;
  }
  Address Cache() const { return Address(ReadWordField(resolver, dns_resolver_fields::kCache)); }
  bool HasUDPServer() const {
    return Object_HasObject(ReadWordField(resolver, dns_resolver_fields::kServer));
  }

};

TEST_F(DNSResolverTest, ASilentServerIsAskedThreeTimesWithGrowingWaits) {
  Register(kServerA);
  ASSERT_TRUE(HasUDPServer());
  const uint32_t start = Now();
  RAMReference failure;
  EXPECT_EQ(Lookup("mail.test", &failure), 0u);
  EXPECT_EQ(failure, iDNSLookupFailed);
  ASSERT_EQ(gQueries.size(), 3u);
  EXPECT_LE(gQueries[0].at - start, kStep);
  EXPECT_EQ(gQueries[1].at - gQueries[0].at, 5000u);
  EXPECT_EQ(gQueries[2].at - gQueries[1].at, 7500u);
  EXPECT_GE(Now() - gQueries[2].at, 11250u);
  // The query: the id, recursion desired, one question for the address.
  const Bytes expected = {0, 0, 0x01, 0x00, 0, 1, 0, 0, 0, 0, 0, 0, 4, 'm', 'a', 'i', 'l', 4, 't', 'e', 's', 't', 0,
                          0, 1, 0, 1};
  EXPECT_EQ(gQueries[0].message, expected);
  for (const Query& q : gQueries) EXPECT_EQ(q.to, kServerA);
  // The next lookup has the next id.
  Lookup("mail.test");
  ASSERT_EQ(gQueries.size(), 6u);
  EXPECT_EQ(Get16(gQueries[3].message, 0), 1u);
}

TEST_F(DNSResolverTest, WithoutServersOrWithAnOverlongNameNothingIsSent) {
  RAMReference failure;
  EXPECT_EQ(Lookup("mail.test", &failure), 0u);
  EXPECT_EQ(failure, iNoDNSRegistered);
  EXPECT_FALSE(HasUDPServer());
  Register(0);  // ignored
  EXPECT_FALSE(HasUDPServer());
  Register(kServerA);
  EXPECT_EQ(Lookup(std::string(256, 'a'), &failure), 0u);
  EXPECT_EQ(failure, iDNSLookupFailed);
  EXPECT_TRUE(gLink.written.empty());
  // The last server gone, the UDP server goes too.
  ObjectMethod(resolver.Value(), dns_resolver_operations::kUnregisterDNS, Arguments(kServerA));
  EXPECT_FALSE(HasUDPServer());
  EXPECT_EQ(Lookup("mail.test", &failure), 0u);
  EXPECT_EQ(failure, iNoDNSRegistered);
}

TEST_F(DNSResolverTest, TheServerThatAnswersMovesToTheFront) {
  Register(kServerA);
  Register(kServerB);
  gPeer = [&](const Query& q) {
    if (q.to == kServerB) Deliver(Response(q.message, 0x8180, 1, ARecord(0x0A000263)), kServerB);
  };
  EXPECT_EQ(Lookup("mail.test"), 0x0A000263u);
  ASSERT_EQ(gQueries.size(), 2u);
  EXPECT_EQ(gQueries[0].to, kServerA);
  EXPECT_EQ(gQueries[1].to, kServerB);
  EXPECT_EQ(gQueries[1].at - gQueries[0].at, 5000u);
  EXPECT_EQ(DNSResolver_Servers(resolver), (std::vector<uint32_t>{kServerB, kServerA}));
  // Cached: asked again, nothing is sent.
  EXPECT_EQ(Lookup("MAIL.test"), 0x0A000263u);
  EXPECT_EQ(gQueries.size(), 2u);
}

TEST_F(DNSResolverTest, ResponsesNotToBeTakenAreIgnored) {
  Register(kServerA);
  struct Case {
    const char* what;
    std::function<void(const Query&)> peer;
  };
  auto answer = [](const Query& q) { return Response(q.message, 0x8180, 1, ARecord(0x0A000263)); };
  const Case cases[] = {
      {"no recursion available", [&](const Query& q) { Deliver(Response(q.message, 0x8100, 1, ARecord(1)), kServerA); }},
      {"from an unregistered address", [&](const Query& q) { Deliver(answer(q), kServerB); }},
      {"in two chunks", [&](const Query& q) { Deliver(answer(q), kServerA, true); }},
      {"with two questions",
       [&](const Query& q) {
         Bytes two(q.message);
         Put16(two, 4, 2);
         two.insert(two.end(), q.message.begin() + 12, q.message.end());
         Bytes r = Response(two, 0x8180, 1, ARecord(0x0A000263));
         Put16(r, 4, 2);
         Deliver(r, kServerA);
       }},
      {"with another id",
       [&](const Query& q) {
         Bytes r = answer(q);
         Put16(r, 0, Get16(r, 0) + 7);
         Deliver(r, kServerA);
       }},
      {"for another name",
       [&](const Query& q) {
         Bytes r = answer(q);
         r[13] = 'n';
         Deliver(r, kServerA);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gQueries.clear();
    gPeer = c.peer;
    RAMReference failure;
    EXPECT_EQ(Lookup("mail.test", &failure), 0u);
    EXPECT_EQ(failure, iDNSLookupFailed);
    EXPECT_EQ(gQueries.size(), 3u);
    EXPECT_EQ(dns_cache::Count(Cache()), 0u);
  }
}

TEST_F(DNSResolverTest, AnAliasedAddressIsKeptUnderTheQuestionsName) {
  Register(kServerA);
  // Through the IP and UDP layers to the resolver's UDP server. Written out
  // by hand: mail.test is an alias of alias.test (CNAME), whose
  // address is 10.0.2.99.
  gPeer = [&](const Query& q) {
    Bytes r = {q.message[0], q.message[1], 0x81, 0x80, 0, 1, 0, 2, 0, 0, 0, 0,
               4, 'm', 'a', 'i', 'l', 4, 't', 'e', 's', 't', 0, 0, 1, 0, 1,
               0xC0, 0x0C, 0, 5, 0, 1, 0, 0, 0x0E, 0x10, 0, 8, 5, 'a', 'l', 'i', 'a', 's', 0xC0, 0x11,
               0xC0, 0x27, 0, 1, 0, 1, 0, 0, 0x0E, 0x10, 0, 4, 10, 0, 2, 99};
    DeliverByIP(r, kServerA, q.fromPort);
  };
  EXPECT_EQ(Lookup("mail.test"), 0x0A000263u);
  gPeer = nullptr;
  EXPECT_EQ(Lookup("mail.test"), 0x0A000263u);
  EXPECT_EQ(gQueries.size(), 1u);
}

TEST_F(DNSResolverTest, NameErrorsAreReusedOnlyWhenAuthoritativeForTheSOAMinimum) {
  Register(kServerA);
  // An SOA authority record whose MINIMUM is 300 s.
  // The owner and both names point at "test" (offset 19 of the question).
  const Bytes soa = {0xC0, 0x13, 0, 6, 0, 1, 0, 0, 0, 60, 0, 28, 1, 'n', 0xC0, 0x13, 1, 'h', 0xC0, 0x13,
                     0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0x01, 0x2C};
  for (const bool authoritative : {true, false}) {
    SCOPED_TRACE(authoritative ? "authoritative" : "not authoritative");
    DNSResolver_ClearAddressCache(resolver);
    gQueries.clear();
    gPeer = [&](const Query& q) {
      Deliver(Response(q.message, authoritative ? 0x8583 : 0x8183, 0, soa, 1), kServerA);
    };
    RAMReference failure;
    EXPECT_EQ(Lookup("nosuch.test", &failure), 0u);
    EXPECT_EQ(failure, iDNSLookupFailed);
    EXPECT_EQ(gQueries.size(), 1u);  // a name error is final
    gPeer = nullptr;
    Board::AdvanceClock(Board::ClockTicksForMilliseconds(290 * 1000));
    Lookup("nosuch.test");
    EXPECT_EQ(gQueries.size(), authoritative ? 1u : 4u);
  }
}

TEST_F(DNSResolverTest, TheCacheSurvivesABootOfTheSameDayOnly) {
  Register(kServerA);
  gPeer = [&](const Query& q) { Deliver(Response(q.message, 0x8180, 1, ARecord(0x0A000263)), kServerA); };
  EXPECT_EQ(Lookup("mail.test"), 0x0A000263u);
  DNSResolver_ResetClass(resolver, 9000);  // the first boot clears it
  EXPECT_EQ(dns_cache::Count(Cache()), 0u);
  EXPECT_FALSE(HasUDPServer());
  EXPECT_TRUE(DNSResolver_Servers(resolver).empty());
  Register(kServerA);
  EXPECT_EQ(Lookup("mail.test"), 0x0A000263u);
  DNSResolver_ResetClass(resolver, 9000);
  EXPECT_EQ(dns_cache::Count(Cache()), 1u);
  DNSResolver_ResetClass(resolver, 9001);
  EXPECT_EQ(dns_cache::Count(Cache()), 0u);
}

TEST_F(DNSResolverTest, AReverseLookupAsksForThePointerAndGivesTheDottedName) {
  Register(kServerA);
  gPeer = [&](const Query& q) {
    const Bytes ptr = {0xC0, 0x0C, 0, 12, 0, 1, 0, 0, 0, 60, 0, 7, 1, 'a', 1, 'b', 1, 'c', 0};
    Deliver(Response(q.message, 0x8180, 1, ptr), kServerA);
  };
  std::string name;
  EXPECT_TRUE(Try([&] { name = DNSResolver_GetHostByAddress(resolver, 0x0A000001); }).IsNil());
  EXPECT_EQ(name, "a.b.c.");
  ASSERT_EQ(gQueries.size(), 1u);
  const Bytes question(gQueries[0].message.begin() + 12, gQueries[0].message.end());
  const Bytes expected = {1, '1', 1, '0', 1, '0', 2, '1', '0', 7, 'i', 'n', '-', 'a', 'd', 'd', 'r',
                          4, 'a', 'r', 'p', 'a', 0, 0, 12, 0, 1};
  EXPECT_EQ(question, expected);
}

}  // namespace

namespace {

TEST_F(DNSResolverTest, MakeIPAddressTakesNumbersAsTheyAreAndAsksTheStreamClassForNames) {
  Register(kServerA);
  gPeer = [&](const Query& q) {
    if (Get16(q.message, 4) == 1 && q.message[13] == 'm')  // mail.test
      Deliver(Response(q.message, 0x8580, 1, ARecord(0x0A000263)), kServerA);
    else  // an authoritative name error, with the SOA record of the test above
      Deliver(Response(q.message, 0x8583, 0,
                       {0xC0, 0x13, 0, 6, 0, 1, 0, 0, 0, 60, 0, 28, 1, 'n', 0xC0, 0x13, 1, 'h', 0xC0, 0x13,
                        0,    0,    0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0x01, 0x2C},
                       1),
              kServerA);
  };
  const struct {
    const char* text;
    uint32_t streamClass;
    uint32_t address;  // 0: fails with iDNSLookupFailed
    size_t queries;
  } cases[] = {
      {"10.0.2.2", kResolvingStreamClass.Value(), 0x0A000202, 0},
      {" 10 . 0 . 0 . 1", kResolvingStreamClass.Value(), 0x0A000001, 0},
      {"mail.test", kResolvingStreamClass.Value(), 0x0A000263, 1},
      {"nosuch.test", kResolvingStreamClass.Value(), 0, 1},
      {"", kResolvingStreamClass.Value(), 0, 0},
      {"mail.test", 0, 0x0A000263, 1},  // no stream class: the resolver itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" with class " + std::to_string(c.streamClass));
    DNSResolver_ClearAddressCache(resolver);
    gQueries.clear();
    ipSetTCPStreamClass(c.streamClass);
    uint32_t address = 0;
    const RAMReference failure = Try([&] { address = MakeIPAddress(NewTextFromLiteral(c.text)); });
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(failure, c.address == 0 ? iDNSLookupFailed : nilObject);
    EXPECT_EQ(gQueries.size(), c.queries);
  }
}

}  // namespace
