// Name-server messages against bytes written out by hand: queries, the
// names with their pointers, the validity rules, and what responses with
// aliases, name errors and pointer records answer; queries built here and
// read back as responses.
#include "Communications/DNSResolver/DNSMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Board/SimulatedMemory.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

namespace {

using namespace dns_message;
using Bytes = std::vector<uint8_t>;

// "alias.test" A, answered by a CNAME to mail.test (its "test" a pointer
// into the question) and an A record for mail.test, 10.0.2.99, TTL 300.
const Bytes kAliasAnswer = {
    0x00, 0x01, 0x81, 0x80, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00,              // header
    0x05, 'a', 'l', 'i', 'a', 's', 0x04, 't', 'e', 's', 't', 0x00, 0x00, 0x01, 0x00, 0x01,  // question
    0xC0, 0x0C, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0x3C, 0x00, 0x07,              // CNAME
    0x04, 'm', 'a', 'i', 'l', 0xC0, 0x12,                                                // mail + "test"
    0xC0, 0x28, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x01, 0x2C, 0x00, 0x04,              // A for it
    0x0A, 0x00, 0x02, 0x63};
// "nosuch.test" A: an authoritative name error with an SOA authority
// record whose MINIMUM is 300.
const Bytes kNameErrorResponse = {
    0x00, 0x02, 0x85, 0x83, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
    0x06, 'n', 'o', 's', 'u', 'c', 'h', 0x04, 't', 'e', 's', 't', 0x00, 0x00, 0x01, 0x00, 0x01,
    0xC0, 0x13, 0x00, 0x06, 0x00, 0x01, 0x00, 0x00, 0x0E, 0x10, 0x00, 0x1D,
    0x02, 'n', 's', 0xC0, 0x13, 0x01, 'h', 0xC0, 0x13,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x0E, 0x10, 0x00, 0x00, 0x02, 0x58, 0x00, 0x09, 0x3A, 0x80,
    0x00, 0x00, 0x01, 0x2C};
// The reverse lookup of 10.0.0.1 answered with the host a.b.c.
const Bytes kPointerAnswer = {
    0x00, 0x03, 0x81, 0x80, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x01, '1', 0x01, '0', 0x01, '0', 0x02, '1', '0', 0x07, 'i', 'n', '-', 'a', 'd', 'd', 'r',
    0x04, 'a', 'r', 'p', 'a', 0x00, 0x00, 0x0C, 0x00, 0x01,
    0xC0, 0x0C, 0x00, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x00, 0x3C, 0x00, 0x07,
    0x01, 'a', 0x01, 'b', 0x01, 'c', 0x00};

// Messages have to lie in simulated memory to be read, so the helpers move bytes between test
// vectors and locked buffers.
class DNSMessageTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  // The buffer has one byte more than the message; the returned length leaves it out, so a reader
  // that respects the length never uses it.
  static Message Place(const Bytes& bytes) {
    const Address at = NewLockedBuffer(uint32_t(bytes.size()) + 1);
    for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(at + uint32_t(i), bytes[i]);
    return {at, uint32_t(bytes.size())};
  }
  static Bytes Read(Address at, uint32_t n) {
    Bytes b(n);
    for (uint32_t i = 0; i < n; ++i) b[i] = Board::Load8(at + i);
    return b;
  }
  // Builds a query and returns its bytes, or an empty vector when BuildQuery refuses the name. The
  // buffer is filled with 0xEE first, so that a refused name can be seen to have left the first
  // byte untouched.
  static Bytes Query(std::string_view name, uint16_t type, uint16_t id) {
    const Address buffer = NewLockedBuffer(kMostQuery + 8);
    for (uint32_t i = 0; i < kMostQuery + 8; ++i) Board::Store8(buffer + i, 0xEE);
    const uint32_t n = BuildQuery(buffer, name, type, id);
    Bytes b = Read(buffer, n);
    if (n == 0) {
      EXPECT_EQ(Board::Load8(buffer), 0xEE) << "nothing written for " << name;
    }
    return b;
  }
};

TEST_F(DNSMessageTest, QueriesAreWrittenAsTheHeaderAndOneQuestion) {
  // The header is the id, flags 0x0100 (recursion desired), one question and three zero counts.
  // The name follows as labels, then type 1 and class 1.
  EXPECT_EQ(Query("mail.test", kTypeA, 0x1234),
            (Bytes{0x12, 0x34, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 'm',
                   'a',  'i',  'l',  0x04, 't',  'e',  's',  't',  0x00, 0x00, 0x01, 0x00, 0x01}));
  EXPECT_EQ(Query("mail.test.", kTypeA, 0x1234), Query("mail.test", kTypeA, 0x1234)) << "a final dot";
  // The reverse lookup's question is the one answered in kPointerAnswer.
  Bytes reverse(kPointerAnswer.begin(), kPointerAnswer.begin() + 39);
  // The first 39 bytes are the header (12), the name (23) and type and class (4). These four
  // stores turn the response's header into the query's: id 7, flags 0x0100 instead of 0x8180, and
  // no answer records.
  reverse[1] = 7;
  reverse[2] = 0x01;
  reverse[3] = 0x00;
  reverse[7] = 0;
  EXPECT_EQ(Query(ReverseLookupName(0x0A000001), kTypePTR, 7), reverse);
  EXPECT_EQ(ReverseLookupName(0x0A000001), "1.0.0.10.in-addr.arpa");
  // The longest name makes the longest query.
  std::string longest;
  while (longest.size() < 255) longest += longest.size() % 50 == 49 ? '.' : 'x';
  EXPECT_EQ(Query(longest, kTypeA, 1).size(), kMostQuery);
  // Names that cannot be asked: nothing is written.
  const std::string labelOf64(64, 'y');
  // In turn: 256 characters, an empty name, an empty label in the middle, a lone dot, and a label
  // of 64.
  for (std::string bad : {longest + "x", std::string(), std::string("a..b"), std::string("."), labelOf64 + ".test"})
    EXPECT_TRUE(Query(bad, kTypeA, 1).empty()) << bad;
  // The longest label allowed: header 12, the label with its length byte 1 + 63, "test" with its
  // length byte 5, root 1, type and class 4.
  EXPECT_EQ(Query(std::string(63, 'y') + ".test", kTypeA, 1).size(), 12u + 1 + 63 + 5 + 1 + 4);
}

TEST_F(DNSMessageTest, NamesAreCheckedWithTheirPointers) {
  const Bytes header(12, 0);
  // Puts twelve zero bytes before the name, so names begin at offset 12 and pointer targets in the
  // cases count from the start of the message: 0xC0 0x0C points at the first byte of the tail.
  auto name = [&](Bytes tail) {
    Bytes b = header;
    b.insert(b.end(), tail.begin(), tail.end());
    return Place(b);
  };
  Bytes chain;  // 129 pointers, each to the next, then the root
  for (int i = 0; i < 129; ++i) {
    const uint32_t next = 12 + 2 * (i + 1);
    // The two top bits mark a pointer and the other 14 hold the offset. The high part is needed
    // here: the last pointer leads to 12 + 2 * 129 = 270 = 0x10E and is stored as 0xC1 0x0E.
    chain.push_back(uint8_t(0xC0 | next >> 8));
    chain.push_back(uint8_t(next));
  }
  chain.push_back(0);
  Bytes longName;  // four labels of 63: 256 bytes with their lengths
  for (int i = 0; i < 4; ++i) {
    longName.push_back(63);
    longName.insert(longName.end(), 63, 'z');
  }
  longName.push_back(0);
  Bytes longest = longName;  // one byte less: 255
  // Shortens the first label to 62, so its length byte and the removed character must change
  // together. The labels then take 63 + 3 * 64 = 255 bytes, and the root makes 256.
  longest[0] = 62;
  longest.erase(longest.begin() + 1);
  struct Case {
    const char* what;
    Bytes bytes;
    uint32_t start;
    bool valid;
    // Where reading goes on after the name. For a name ending in a pointer this is just behind the
    // pointer, not behind its target: started at 13, the pointer case gives 15.
    uint32_t after;
  } cases[] = {
      {"root", {0x00}, 12, true, 13},
      {"two labels", {0x01, 'a', 0x01, 'b', 0x00}, 12, true, 17},
      {"pointer back to the root", {0x00, 0xC0, 0x0C}, 13, true, 15},
      {"labels of 255 bytes", longest, 12, true, 12 + 256},
      {"pointer to itself", {0xC0, 0x0C}, 12, false, 0},
      {"two pointers to each other", {0xC0, 0x0E, 0xC0, 0x0C}, 12, false, 0},
      {"pointer past the message", {0xC0, 0x40}, 12, false, 0},
      {"half a pointer", {0xC0}, 12, false, 0},
      {"label running past the end", {0x05, 'a', 'b'}, 12, false, 0},
      {"no root label", {0x01, 'a'}, 12, false, 0},
      {"label length 64", {0x40, 'a', 0x00}, 12, false, 0},
      {"label length 0x80", {0x80, 0x00}, 12, false, 0},
      {"labels of 256 bytes", longName, 12, false, 0},
      {"129 pointers", chain, 12, false, 0},
  };
  for (const Case& c : cases) {
    uint32_t after = 0;
    EXPECT_EQ(ValidName(name(c.bytes), c.start, &after), c.valid) << c.what;
    // For a refused name the offset is not looked at, so the zeros in the table are only fillers.
    if (c.valid) {
      EXPECT_EQ(after, c.after) << c.what;
    }
  }
  // 128 pointers are followed.
  Bytes fewer(chain.begin() + 2, chain.end());
  // Without its first pointer the chain has moved two bytes forward, so each pointer is aimed
  // again at the one now behind it. The bound stops before the final root byte, which must stay 0.
  for (size_t i = 0; i + 1 < fewer.size(); i += 2) {
    const uint32_t next = 12 + uint32_t(i) + 2;
    fewer[i] = uint8_t(0xC0 | next >> 8);
    fewer[i + 1] = uint8_t(next);
  }
  uint32_t after = 0;
  EXPECT_TRUE(ValidName(name(fewer), 12, &after));
  // The name occupies only the first pointer's two bytes at 12, however long the chain behind it
  // is.
  EXPECT_EQ(after, 14u);
}

TEST_F(DNSMessageTest, AnAliasFollowedByItsAddressAnswersTheQuestion) {
  const Message m = Place(kAliasAnswer);
  Answer a;
  ASSERT_TRUE(ReadAnswer(m, &a));
  EXPECT_EQ(a.id, 1);
  EXPECT_EQ(a.rcode, 0);
  EXPECT_EQ(a.questionType, kTypeA);
  EXPECT_TRUE(a.found);
  EXPECT_FALSE(a.isPointer);
  EXPECT_EQ(a.address, 0x0A000263u);
  // The TTL is the address record's 0x012C, not the 0x3C of the alias record.
  EXPECT_EQ(a.ttl, 300u);
  EXPECT_EQ(NameText(m, a.questionOffset), "alias.test.");
  // The address record is for mail.test, but the owner reported is the alias that was asked about.
  EXPECT_EQ(NameText(m, a.ownerOffset), "alias.test.");
  // Offset 40 is the alias record's data: header 12, question 16, and 12 bytes of record before
  // the data. It holds "mail" and a pointer to offset 18, where "test" stands in the question.
  EXPECT_EQ(NameText(m, 40), "mail.test.");
  EXPECT_EQ(NameWire(m, 40), std::string("\4mail\4test\0", 11));
  // The second message is twelve header bytes and a name in mixed case: names are compared across
  // two messages and without regard to case.
  EXPECT_TRUE(NamesEqual(m, a.ownerOffset, Place({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 'A', 'l', 'I', 'a', 'S', 4,
                                                 'T', 'E', 'S', 'T', 0}),
                         12));
  EXPECT_FALSE(NamesEqual(m, 12, m, 40));
  // An A record for another name than the alias's ends the walk unanswered.
  Bytes other = kAliasAnswer;
  other[48] = 0x0C;  // the A record now belongs to alias.test, not mail.test
  // The same Answer is used again, so this also shows that ReadAnswer does not leave found set
  // from the message before.
  ASSERT_TRUE(ReadAnswer(Place(other), &a));
  EXPECT_FALSE(a.found);
}

TEST_F(DNSMessageTest, NameErrorsCarryTheirSOAMinimumOnlyWhenAuthoritative) {
  Answer a;
  ASSERT_TRUE(ReadAnswer(Place(kNameErrorResponse), &a));
  EXPECT_EQ(a.rcode, kNameError);
  EXPECT_TRUE(a.authoritative);
  // 300 is the last field of the SOA data; the record's own TTL is 3600.
  EXPECT_EQ(a.negativeTTL, 300u);
  EXPECT_FALSE(a.found);
  Bytes plain = kNameErrorResponse;
  plain[2] = 0x81;  // not authoritative
  ASSERT_TRUE(ReadAnswer(Place(plain), &a));
  EXPECT_EQ(a.negativeTTL, 0u);
  Bytes failure = kNameErrorResponse;
  failure[3] = 0x82;  // a server failure
  ASSERT_TRUE(ReadAnswer(Place(failure), &a));
  EXPECT_EQ(a.rcode, kServerFailure);
  // This response still has its authoritative bit and SOA record, so the code alone, 2 instead of
  // 3, keeps the minimum from being taken.
  EXPECT_EQ(a.negativeTTL, 0u);
  // No error and no answer.
  Bytes empty(kNameErrorResponse.begin(), kNameErrorResponse.begin() + 29);
  empty[3] = 0x80;
  empty[9] = 0;
  ASSERT_TRUE(ReadAnswer(Place(empty), &a));
  // The message itself carries code 0; ReadAnswer reports kNoAnswer in its place, so callers can
  // tell this from a response with an answer.
  EXPECT_EQ(a.rcode, kNoAnswer);
}

TEST_F(DNSMessageTest, ResponsesBreakingTheRulesAreNotTaken) {
  struct Case {
    const char* what;
    // The byte to replace in kAliasAnswer: 2 and 3 are the flags, 5 and 7 the low bytes of the
    // question and answer counts, 33 and 39 the alias record's class and data length, 46 its
    // pointer's low byte, and 58 the address record's data length.
    size_t at;
    uint8_t value;
  } cases[] = {
      {"no recursion available", 3, 0x00},
      {"not a response", 2, 0x01},
      {"no recursion desired", 2, 0x80},
      {"two questions", 5, 0x02},
      {"no question", 5, 0x00},
      {"a record of class 3", 33, 0x03},
      {"A data of 5 bytes", 58, 0x05},
      {"CNAME data one byte short", 39, 0x06},
      {"one more record than there is", 7, 0x03},
      {"a pointer into nowhere", 46, 0x7F},
  };
  Answer a;
  // The unchanged message must be accepted first; otherwise the refusals below would not show that
  // the one changed byte caused them.
  ASSERT_TRUE(ReadAnswer(Place(kAliasAnswer), &a));
  for (const Case& c : cases) {
    Bytes b = kAliasAnswer;
    b[c.at] = c.value;
    EXPECT_FALSE(ReadAnswer(Place(b), &a)) << c.what;
  }
  // The last record now has three of its four address bytes, and the message below has 11 of the
  // header's 12.
  EXPECT_FALSE(ReadAnswer(Place(Bytes(kAliasAnswer.begin(), kAliasAnswer.end() - 1)), &a)) << "cut short";
  EXPECT_FALSE(ReadAnswer(Place(Bytes(kAliasAnswer.begin(), kAliasAnswer.begin() + 11)), &a)) << "no header";
}

TEST_F(DNSMessageTest, APointerAnswerNamesTheHostOfTheAddress) {
  const Message m = Place(kPointerAnswer);
  Answer a;
  ASSERT_TRUE(ReadAnswer(m, &a));
  EXPECT_TRUE(a.found);
  EXPECT_TRUE(a.isPointer);
  // For a pointer record the address comes from the question's reverse name, since the record's
  // data hold only the host name.
  EXPECT_EQ(a.address, 0x0A000001u);
  EXPECT_EQ(NameText(m, a.ptrNameOffset), "a.b.c.");
  EXPECT_EQ(ReverseNameAddress(m, a.questionOffset), 0x0A000001u);
  // Reverse names that are not four numbers give 0, reading only the name.
  for (Bytes name : {Bytes{1, '1', 1, '2', 1, '3', 0}, Bytes{1, 'x', 1, '2', 1, '3', 1, '4', 0},
                     Bytes{3, '2', '5', '6', 1, '2', 1, '3', 1, '4', 0}, Bytes{4, '0', '0', '0', '1', 1, '2', 1, '3', 1, '4', 0},
                     Bytes{0}}) {
    Bytes b(12, 0);
    b.insert(b.end(), name.begin(), name.end());
    EXPECT_EQ(ReverseNameAddress(Place(b), 12), 0u);
  }
}

TEST_F(DNSMessageTest, AQueryReadBackAsAResponseKeepsItsQuestion) {
  for (const char* name : {"mail.test", "a.b.c.d.e", "x"}) {
    Bytes q = Query(name, kTypeA, 0xBEEF);
    // Flags 0x8180 make the query a response with recursion available. The answer count stays 0,
    // hence kNoAnswer below.
    q[2] = 0x81;
    q[3] = 0x80;
    const Message m = Place(q);
    Answer a;
    ASSERT_TRUE(ReadAnswer(m, &a)) << name;
    EXPECT_EQ(a.id, 0xBEEF);
    EXPECT_EQ(a.rcode, kNoAnswer);
    // NameText ends a name with a dot, which the name given to BuildQuery did not have.
    EXPECT_EQ(NameText(m, a.questionOffset), std::string(name) + ".");
    EXPECT_EQ(a.questionClass, kClassIN);
  }
}

TEST_F(DNSMessageTest, AResponseIsTakenOnlyForTheQueryStillWaiting) {
  const Message m = Place(kAliasAnswer);
  Answer a;
  ASSERT_TRUE(ReadAnswer(m, &a));
  struct Case {
    const char* what;
    // Each refused case differs from the accepted query in one respect, so id, name and type are
    // each shown to matter. The second accepted one also has a final dot, which BuildQuery leaves
    // out of the bytes.
    std::string name;
    uint16_t type, id;
    bool taken;
  } cases[] = {
      {"its query", "alias.test", kTypeA, 1, true},
      {"its query, other case", "ALIAS.Test.", kTypeA, 1, true},
      {"another id", "alias.test", kTypeA, 2, false},
      {"another name", "mail.test", kTypeA, 1, false},
      {"a longer name", "alias.test.x", kTypeA, 1, false},
      {"another type", "alias.test", kTypePTR, 1, false},
  };
  for (const Case& c : cases) {
    const Bytes q = Query(c.name, c.type, c.id);
    EXPECT_EQ(AnswersQuery(m, a, Place(q)), c.taken) << c.what;
  }
  // Two bytes are less than a header; they hold the matching id 1, so the id alone is not enough.
  EXPECT_FALSE(AnswersQuery(m, a, Place(Bytes{0x00, 0x01}))) << "no query";
}

}  // namespace
