// Walking incoming messages into their parts: hand-written fixtures (each
// also read by python3's email package, so that it is what it claims),
// bodies cut short, nesting at and beyond the limit, and hostile bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Communications/MailFramework/MessageParts.h"
#include "Communications/MailFramework/RFC822Headers.h"
#include "HeaderTextWorld.h"

namespace {

using header_text::Printable;

using header_text::Fixture;

// Records each part: its type, Content-ID and the bytes it holds.
class RecordingSink : public rfc822::PartSink {
 public:
  // Drains the stream in pieces of up to 100 bytes until a read gives 0, then reads the label. The
  // type, Content-ID and body go in together at the end, so the three lists keep the same length
  // and one index names one part.
  void AddPart(RAMReference stream, RAMReference label) override {
    std::string body;
    uint8_t piece[100];
    // Half of each part only, the rest is the walk's to skip.
    const bool half = stopEarly && parts.size() % 2 == 0;
    // In a cut-short part the single read asks for 3 bytes and the loop stops, so at most 3 are
    // taken. parts.size() is still the index of the part being read, which makes parts 0, 2, 4 the
    // short ones and leaves 1, 3, 5 read to the end.
    for (uint32_t n; (n = Reader_GetBytes(stream, piece, half ? 3 : sizeof piece)) != 0;) {
      body.append(piece, piece + n);
      if (half) break;
    }
    const std::u16string subtype = LabelSubtype(label);
    // Without a subtype no slash is added, so a message that has no Content-Type is recorded as ""
    // and not as "/".
    parts.push_back(Printable(LabelType(label) + (subtype.empty() ? u"" : u"/" + subtype)));
    ids.push_back(Printable(CharactersOf(ContentTypeLabel_ContentTagValue(label, "Content-ID"))));
    bodies.push_back(body);
  }
  // Keeps its own flag apart from the lists, because a message can deliver parts and still be
  // reported as incomplete.
  void MissingParts() override { missing = true; }

  bool stopEarly = false;
  std::vector<std::string> parts, ids, bodies;
  bool missing = false;
};

class MessagePartsTest : public ::testing::Test, protected header_text::HeaderTextWorld {
 protected:
  // Outcome of one walk: what the sink was given, the label holding the message's own headers, and
  // the characters the walk left unread in the reader.
  struct Walked {
    RecordingSink sink;
    RAMReference details;
    std::string rest;
  };
  // Runs one walk over the message held as a text object. nesting is the number of levels already
  // used up by messages around this one, 0 for a message that stands alone.
  static Walked Walk(const std::string& message, bool stopEarly = false, uint32_t nesting = 0) {
    Walked walked;
    walked.sink.stopEarly = stopEarly;
    const RAMReference text = Text(std::u16string(message.begin(), message.end()));
    const RAMReference reader = NewTextReader(text);
    // The label starts empty and the walk fills it from the header block, which is how the tests
    // can later ask details for Subject, Date or charset.
    walked.details = NewContentTypeLabel(nullptr, nullptr, nullptr);
    rfc822::ReadMessageParts(reader, walked.details, walked.sink, nesting);
    // Reading on from the same reader shows where the walk stopped. An empty rest means that it
    // consumed the message to its end, whatever it delivered.
    uint8_t byte;
    while (Reader_GetBytes(reader, &byte, 1) == 1) walked.rest.push_back(char(byte));
    return walked;
  }
  static std::string Tag(RAMReference label, const char* name) {
    return Printable(CharactersOf(ContentTypeLabel_ContentTagValue(label, name)));
  }
};

// The types of the parts python3 finds at the level of the message (a
// forwarded message counts as one part).
std::vector<std::string> PythonParts(const std::string& message) {
  // The script descends into multipart types and prints one line for anything else, so
  // message/rfc822 stays a single leaf. Python answers text/plain where a Content-Type is absent,
  // which is why its names can differ from the walk's.
  const std::string script =
      "import sys, email, email.policy\n"
      "m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)\n"
      "def leaves(p):\n"
      "    if p.get_content_maintype() == 'multipart':\n"
      "        for q in p.get_payload(): leaves(q)\n"
      "    else: print(p.get_content_type())\n"
      "leaves(m)\n";
  std::vector<std::string> types;
  std::istringstream lines(header_text::RunPython(script, message));
  for (std::string line; std::getline(lines, line);) types.push_back(line);
  return types;
}

// Each fixture is walked twice, once with full reads and once cut short, and is compared with
// python3's view. The expected bodies are still transfer-encoded, as in "Caf=E9" and "AAEC",
// because the walk hands out raw part bytes.
TEST_F(MessagePartsTest, FixturesWalkIntoTheirParts) {
  struct Case {
    const char* fixture;
    std::vector<std::string> parts;     // as this walk names them
    std::vector<std::string> python;    // as python3 names them
    std::vector<std::string> bodies;
    // Set for the message without its closing divider. Its last part is delivered all the same and
    // keeps its final CRLF, while in the closed messages the CRLF before a divider belongs to the
    // divider and not to the body.
    bool missing;
  };
  const Case cases[] = {
      {"folded-headers.eml", {"text/plain"}, {"text/plain"}, {"Body line one.\r\nBody line two.\r\n"}, false},
      {"encoded-words.eml", {"text/plain"}, {"text/plain"}, {"Caf=E9\r\n"}, false},
      {"no-content-type.eml", {""}, {"text/plain"}, {"just text\r\n"}, false},
      {"mixed-alternative.eml",
       {"text/plain", "text/html", "audio/basic"},
       {"text/plain", "text/html", "audio/basic"},
       {"plain", "<p>html</p>", "AAEC"},
       false},
      {"digest.eml",
       {"message/rfc822", "text/plain"},
       {"message/rfc822", "text/plain"},
       {"From: cy@z.org\r\nSubject: forwarded\r\n\r\ninner body", "a text part"},
       false},
      {"mixed-without-type.eml", {""}, {"text/plain"}, {"From: cy@z.org\r\nSubject: forwarded\r\n\r\ninner body"}, false},
      {"no-closing-divider.eml",
       {"text/plain", "text/plain"},
       {"text/plain", "text/plain"},
       {"first", "second, and the closing divider never comes\r\n"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string message = Fixture(c.fixture);
    const Walked walked = Walk(message);
    EXPECT_EQ(walked.sink.parts, c.parts);
    EXPECT_EQ(walked.sink.bodies, c.bodies);
    EXPECT_EQ(walked.sink.missing, c.missing);
    EXPECT_EQ(walked.rest, "");
    EXPECT_EQ(PythonParts(message), c.python);
    // A sink that reads only part of each part leaves the walk the same.
    const Walked hasty = Walk(message, true);
    // Bodies are left out of this comparison, since the hasty sink holds at most 3 bytes of part
    // 0: "first" would be recorded as "fir".
    EXPECT_EQ(hasty.sink.parts, c.parts);
    EXPECT_EQ(hasty.sink.missing, c.missing);
  }
}

TEST_F(MessagePartsTest, HeadersOfTheFixturesReadAsWritten) {
  const Walked folded = Walk(Fixture("folded-headers.eml"));
  EXPECT_EQ(Tag(folded.details, "Subject"), "a long subject that goes on\tand on");
  EXPECT_EQ(Printable(LabelParameter(folded.details, "charset")), "US-ASCII");
  int32_t date;
  uint32_t time;
  EXPECT_TRUE(rfc822::ExtractFromDateLine(ContentTypeLabel_ContentTagValue(folded.details, "Date"), &date, &time));
  // The time comes as milliseconds since midnight: 21:05 is 1265 minutes, or 75,900,000.
  EXPECT_EQ(time, uint32_t((21 * 60 + 5) * 60 * 1000));

  const Walked encoded = Walk(Fixture("encoded-words.eml"));
  EXPECT_EQ(CharactersOf(ContentTypeLabel_ContentTagValue(encoded.details, "Subject")), u"Caf\u00e9 au lait");
  EXPECT_EQ(CharactersOf(ContentTypeLabel_ContentTagValue(encoded.details, "From")), u"Jos\u00e9 Ruiz <jose@y.org>");
  EXPECT_EQ(Tag(encoded.details, "Content-Transfer-Encoding"), "quoted-printable");

  const Walked mixed = Walk(Fixture("mixed-alternative.eml"));
  // A part without a Content-ID still adds an empty string, so "<sound@x>" stays at index 2,
  // beside the audio part it names.
  EXPECT_EQ(mixed.sink.ids, (std::vector<std::string>{"", "", "<sound@x>"}));

  // Read strictly, bare line feeds end no line: the block takes it all.
  const std::string bare = Fixture("bare-lf.eml");
  const Walked strict = Walk(bare);
  // With no line end found, the header block runs to the end of the message. One part is still
  // handed over and nothing remains in the reader.
  EXPECT_EQ(strict.sink.parts.size(), 1u);
  EXPECT_EQ(strict.rest, "");
  // Without the strict flag (the summary reader's way) they do.
  const RAMReference reader = NewTextReader(Text(std::u16string(bare.begin(), bare.end())));
  const RAMReference summary = NewContentTypeLabel(nullptr, nullptr, nullptr);
  rfc822::ReadMessageHeaders(reader, summary, false, nullptr, nullptr);
  EXPECT_EQ(Tag(summary, "Subject"), "bare line feeds");
  EXPECT_EQ(PythonParts(bare), (std::vector<std::string>{"text/plain"}));
}

// Multipart parts nested `levels` deep around one text part.
std::string Nested(uint32_t levels) {
  std::string message = "Subject: nested\r\n";
  std::string close;
  for (uint32_t i = 0; i < levels; ++i) {
    // Every level gets its own boundary, so a divider can match one level only. Closings are put
    // in front of the earlier ones, so the innermost level closes first: Nested(2) ends in
    // "\r\n--b1--\r\n--b0--\r\n".
    const std::string b = "b" + std::to_string(i);
    message += "Content-Type: multipart/mixed; boundary=" + b + "\r\n\r\n--" + b + "\r\n";
    close = "\r\n--" + b + "--" + close;
  }
  return message + "Content-Type: text/plain\r\n\r\ndeep" + close + "\r\n";
}

// The pair of messages differs by a single level, which pins the limit exactly. One level too many
// loses the inner text and sets missing, but the walk still reads the message to its end.
TEST_F(MessagePartsTest, NestingIsWalkedUpToItsLimitAndNoFurther) {
  const Walked atLimit = Walk(Nested(rfc822::kMostNestedParts));
  EXPECT_EQ(atLimit.sink.bodies, (std::vector<std::string>{"deep"}));
  EXPECT_FALSE(atLimit.sink.missing);
  const Walked beyond = Walk(Nested(rfc822::kMostNestedParts + 1));
  EXPECT_TRUE(beyond.sink.bodies.empty());
  EXPECT_TRUE(beyond.sink.missing);
  EXPECT_EQ(beyond.rest, "");
  // A forwarded message inside counts the levels of the message around it.
  const Walked inner = Walk(Nested(2), false, rfc822::kMostNestedParts - 1);
  // Starting at one below the limit leaves room for a single level, and Nested(2) needs two, so
  // the inner part is reported missing.
  EXPECT_TRUE(inner.sink.missing);
}

TEST_F(MessagePartsTest, HostileBodiesEndTheWalk) {
  // Dividers, closings, headers and loose bytes all use the boundary b, so nested multiparts can
  // share one boundary and a single line may match several open levels.
  const std::string pieces[] = {"--b\r\n", "--b--\r\n", "\r\n", "Content-Type: multipart/mixed; boundary=b\r\n",
                                "Content-Type: multipart/digest; boundary=\"b\"\r\n", "x", "\r", "\n", "--", "b",
                                "Content-Type: text/plain\r\n"};
  // A fixed seed gives the same 60 messages on every run, so a failure can be repeated; the
  // message text is printed with the part count for that purpose.
  uint32_t seed = 99;
  for (int round = 0; round < 60; ++round) {
    std::string message = "Content-Type: multipart/mixed; boundary=b\r\n\r\n";
    for (int i = 0; i < 14; ++i) {
      seed = seed * 1103515245 + 12345;
      // The index is taken from bit 16 upward, because the low bits of such a generator repeat
      // after short periods.
      message += pieces[(seed >> 16) % std::size(pieces)];
    }
    const Walked walked = Walk(message);
    // No exact result is expected here. The part count is bounded by the message length, which
    // would catch a walk that keeps making parts without consuming input.
    EXPECT_LE(walked.sink.parts.size(), message.size()) << message;
    EXPECT_EQ(walked.rest, "");
  }
}

}  // namespace
