// The resolver's answer cache: the node's layout against bytes written out
// by hand, trimming when the 17th node comes, ageing and most-recent order
// in searches, and what the hand-written responses leave in it.
#include "Communications/DNSResolver/DNSCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Board/SimulatedMemory.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

namespace {

using namespace dns_cache;
using Bytes = std::vector<uint8_t>;
namespace dns = dns_message;

// Names in wire form: a length byte before each label and a zero byte at the end. The explicit
// size keeps that zero, which a string made from the bare literal would drop: 1 + 4 + 1 + 4 + 1 =
// 11.
const std::string kMail("\4mail\4test\0", 11);
const std::string kAlias("\5alias\4test\0", 12);
const std::string kNoSuch("\6nosuch\4test\0", 13);

class DNSCacheTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  // Copies the bytes into simulated memory, where the message code reads them. The buffer is one
  // byte longer than the message, but the length handed on is the message's own.
  static dns::Message Place(const Bytes& bytes) {
    const Address at = NewLockedBuffer(uint32_t(bytes.size()) + 1);
    for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(at + uint32_t(i), bytes[i]);
    return {at, uint32_t(bytes.size())};
  }
  static std::string Name(int i) { return std::string("\4host") + char('a' + i) + std::string("\0", 1); }
  // Enters the response as the resolver would.
  void Respond(const Bytes& bytes, uint32_t now) {
    const dns::Message m = Place(bytes);
    dns::Answer a;
    // A failed assertion leaves only this helper, not the test that called it; the test then fails
    // on an empty cache too.
    ASSERT_TRUE(dns::ReadAnswer(m, &a));
    dns_cache::Enter(cache, now, 0x0A000202, m, a);
  }

  Address cache = NewCache();
};

TEST_F(DNSCacheTest, ANodeIsLaidOutAsTheResolverKeepsIt) {
  const NodeView node = dns_cache::AddNode(cache, 1000, 0x0A000202, kMail);
  node.SetStatus(3);
  node.SetAuth(true);
  node.SetNodeAddress(0x0A000263);
  const Bytes expected = {0x0A, 0x00, 0x02, 0x02, 0, 0, 0, 3, 0, 0, 0x03, 0xE8, 1, 0, 0, 0,
                          0x0A, 0x00, 0x02, 0x63, 11, 4, 'm', 'a', 'i', 'l', 4, 't', 'e', 's', 't', 0};
  Bytes stored(expected.size());
  for (size_t i = 0; i < stored.size(); ++i) stored[i] = Board::Load8(node.GetAddress() + uint32_t(i));
  stored[13] = stored[14] = stored[15] = 0;  // the bytes between auth and address are not the node's
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(node.NameWire(), kMail);
}

TEST_F(DNSCacheTest, TheSeventeenthNodeDropsTheExpiredThenTheLeastRecentlyUsed) {
  for (int i = 0; i < 16; ++i) {
    const NodeView node = dns_cache::AddNode(cache, 1000, 1, Name(i));
    node.SetTimeout(i == 5 ? 1500 : 100000);  // one expires at 1.5 s
  }
  ASSERT_EQ(dns_cache::Count(cache), 16u);
  // Using the oldest makes it the most recent.
  EXPECT_FALSE(dns_cache::FindByName(cache, 1000, Name(0)).GetAddress().IsNil());
  // At 2000 the node with timeout 1500 has expired. Dropping it leaves 15, so no live node has to
  // go to make room.
  dns_cache::AddNode(cache, 2000, 1, Name(16));
  ASSERT_EQ(dns_cache::Count(cache), 16u) << "trimmed to 15, then the new one";
  std::vector<std::string> names;
  for (uint32_t i = 0; i < dns_cache::Count(cache); ++i) names.push_back(dns_cache::At(cache, i).NameWire());
  EXPECT_EQ(names.front(), Name(1)) << "host b is now the least recently used";
  EXPECT_EQ(std::count(names.begin(), names.end(), Name(5)), 0) << "the expired one went";
  // The earlier search moved this node behind the other fifteen; only the node added afterwards
  // follows it.
  EXPECT_EQ(names[names.size() - 2], Name(0));
  EXPECT_EQ(names.back(), Name(16));
  // Without an expired node, the least recently used ones go.
  for (int i = 17; i < 20; ++i) dns_cache::AddNode(cache, 2000, 1, Name(i)).SetTimeout(100000);
  // Three more nodes pushed out the three at the front, names 1 to 3. Name 16 still has its
  // initial timeout of 2000 and is not expired at 2000.
  EXPECT_EQ(dns_cache::Count(cache), 16u);
  EXPECT_TRUE(dns_cache::FindByName(cache, 2000, Name(1)).GetAddress().IsNil());
  dns_cache::Clear(cache);
  EXPECT_EQ(dns_cache::Count(cache), 0u);
}

TEST_F(DNSCacheTest, SearchesAgeTheCacheAndCompareNamesWithoutCase) {
  dns_cache::AddNode(cache, 1000, 1, kMail).SetTimeout(5000);
  dns_cache::AddNode(cache, 1000, 1, kAlias).SetTimeout(9000);
  // At 4000 the node is still within its timeout of 5000, and the capitals do not prevent the
  // match.
  EXPECT_FALSE(dns_cache::FindByName(cache, 4000, std::string("\4MAIL\4Test\0", 11)).GetAddress().IsNil());
  EXPECT_EQ(dns_cache::At(cache, 1).NameWire(), kMail) << "moved to the most recent end";
  EXPECT_TRUE(dns_cache::FindByName(cache, 6000, kMail).GetAddress().IsNil()) << "expired before the search began";
  EXPECT_EQ(dns_cache::Count(cache), 1u);
  // A search by address that finds nothing leaves the other node alone, since it lasts until 9000.
  EXPECT_TRUE(dns_cache::FindByAddress(cache, 6000, 0x01020304).GetAddress().IsNil());
  EXPECT_EQ(dns_cache::Count(cache), 1u);
}

// The hand-written responses (as in the message tests).
const Bytes kAliasAnswer = {
    0x00, 0x01, 0x81, 0x80, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x05, 'a', 'l', 'i',
    'a',  's',  0x04, 't',  'e',  's',  't',  0x00, 0x00, 0x01, 0x00, 0x01, 0xC0, 0x0C, 0x00, 0x05,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x3C, 0x00, 0x07, 0x04, 'm',  'a',  'i',  'l',  0xC0, 0x12, 0xC0,
    0x28, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x01, 0x2C, 0x00, 0x04, 0x0A, 0x00, 0x02, 0x63};
// An authoritative name error: byte 2 is 0x85, where 0x04 is the authoritative bit, and the low
// half of byte 3 is code 3. The SOA record's own TTL is 0x0E10 = 3600, while its last field, the
// minimum, is 0x012C = 300, so a test can tell which of them was used.
const Bytes kNameErrorResponse = {
    0x00, 0x02, 0x85, 0x83, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x06, 'n',  'o',  's',  'u',  'c',
    'h',  0x04, 't',  'e',  's',  't',  0x00, 0x00, 0x01, 0x00, 0x01, 0xC0, 0x13, 0x00, 0x06, 0x00, 0x01, 0x00,
    0x00, 0x0E, 0x10, 0x00, 0x1D, 0x02, 'n',  's',  0xC0, 0x13, 0x01, 'h',  0xC0, 0x13, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x00, 0x0E, 0x10, 0x00, 0x00, 0x02, 0x58, 0x00, 0x09, 0x3A, 0x80, 0x00, 0x00, 0x01, 0x2C};

TEST_F(DNSCacheTest, AnAliasedAddressIsCachedUnderTheQuestionsName) {
  Respond(kAliasAnswer, 1000);
  ASSERT_EQ(dns_cache::Count(cache), 1u);
  const NodeView node = dns_cache::FindByName(cache, 1000, kAlias);
  ASSERT_FALSE(node.GetAddress().IsNil());
  EXPECT_EQ(node.Status(), 0u);
  EXPECT_EQ(node.NodeAddress(), 0x0A000263u);
  // The lifetime is the address record's 300 s in milliseconds, not the 60 s (0x3C) of the alias
  // record before it.
  EXPECT_EQ(node.Timeout(), 1000u + 300000u);
  EXPECT_EQ(node.Server(), 0x0A000202u);
  EXPECT_FALSE(node.Auth());
  // The address record belongs to mail.test, yet only the name that was asked for gets a node.
  EXPECT_TRUE(dns_cache::FindByName(cache, 1000, kMail).GetAddress().IsNil());
  Respond(kAliasAnswer, 2000);
  EXPECT_EQ(dns_cache::Count(cache), 1u) << "a node already there is kept";
}

TEST_F(DNSCacheTest, ANameErrorIsReusedForTheSOAMinimumOnlyWhenAuthoritative) {
  Respond(kNameErrorResponse, 1000);
  NodeView node = dns_cache::FindByName(cache, 1000, kNoSuch);
  ASSERT_FALSE(node.GetAddress().IsNil());
  EXPECT_EQ(node.Status(), uint32_t(dns::kNameError));
  EXPECT_TRUE(node.Auth());
  // 300 s is the SOA minimum; the record's TTL would have given 3600 s.
  EXPECT_EQ(node.Timeout(), 1000u + 300000u);
  // The time is 300999, just short of the timeout at 301000.
  EXPECT_FALSE(dns_cache::FindByName(cache, 1000 + 299999, kNoSuch).GetAddress().IsNil()) << "reused for 300 s";
  dns_cache::Clear(cache);
  Bytes plain = kNameErrorResponse;
  // Clears the authoritative bit and leaves the response otherwise the same.
  plain[2] = 0x81;
  Respond(plain, 1000);
  node = dns_cache::FindByName(cache, 1000, kNoSuch);
  ASSERT_FALSE(node.GetAddress().IsNil()) << "there for the request that asked";
  // The timeout equals the time of entry. A node expires only once the time is past its timeout,
  // so it is found at 1000 and gone at 1001.
  EXPECT_EQ(node.Timeout(), 1000u);
  EXPECT_TRUE(dns_cache::FindByName(cache, 1001, kNoSuch).GetAddress().IsNil()) << "not reused by a later lookup";
}

}  // namespace
