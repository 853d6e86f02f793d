// Formatting outgoing messages: the two passes of the formatter over a
// handler writing to a memory stream, checked against bytes written out by
// hand, walked back into their parts here and read by python3's email
// package; a message nested in another as a forwarded message.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "Communications/MailFramework/MailFormatter.h"
#include "Communications/MailFramework/MessageParts.h"
#include "Communications/MailFramework/RFC822Headers.h"
#include "Communications/Streams/MemoryStream.h"
#include "HeaderTextWorld.h"

namespace {

using header_text::Printable;
using header_text::U;
using rfc822::FormKind;
using rfc822::OutgoingMessage;
using rfc822::OutgoingPart;

// Makes a part whose bytes are written as given. The transfer encoding is only a label here, so
// the caller must pass bytes already in that encoding. The label's strings are captured as
// pointers and have to outlive the part, which string literals do; the body is copied into the
// closure.
OutgoingPart Literal(const char* type, const char* subtype, const char* parameters, std::u16string transfer,
                     std::string bytes) {
  OutgoingPart part;
  // A new label is made on each call, so the formatter may ask for it in either pass.
  part.contentType = [=] { return NewContentTypeLabel(type, subtype, parameters); };
  part.transferEncoding = std::move(transfer);
  part.encode = [bytes](RAMReference stream) {
    MemoryStream_Write(stream, reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
  };
  return part;
}

OutgoingPart TextPart(std::string bytes) { return Literal("text", "plain", "charset=US-ASCII", u"", std::move(bytes)); }
// The body is base64 text for the three bytes 0, 1 and 2, which is what a reader that undoes the
// encoding should see.
OutgoingPart SoundPart() { return Literal("audio", "basic", nullptr, u"base64", "AAEC"); }

// Fills every address list and header field but leaves the parts empty; each test adds its parts
// and clears the fields it doesn't want.
OutgoingMessage DoneWhenMessage() {
  OutgoingMessage m;
  m.date = GregorianDayNumber({.day = 1, .month = 2, .year = 1996});
  // 75900000 milliseconds since midnight, written in the Date line as 21:05:00.
  m.time = ((21 * 60 + 5) * 60) * 1000;
  m.sender = {{u"Ann Lee", u"ann@x.org"}};
  m.to = {{u"Bo", u"bo@y.org"}, {u"Cy", u"cy@z.org"}};
  m.cc = {{u"Di", u"di@x.org"}};
  m.bcc = {{u"Ed", u"ed@x.org"}};
  m.replyTo = {{u"Ann", u"ann@home.org"}};
  m.subject = u"Lunch";
  // This value already has its angle brackets while the message ID below has none. Both are
  // expected with exactly one pair in the written header.
  m.inReplyTo = u"<zzz@y>";
  m.messageID = u"abc@x";
  m.form = FormKind::kBusinessLetter;
  return m;
}

// Keeps one stream, handler and formatter for a test. The stream moves between writing and
// reading: the constructor opens it for writing, and Written turns it to reading.
class MailFormatterTest : public ::testing::Test, protected header_text::HeaderTextWorld {
 protected:
  MailFormatterTest() { MemoryStream_Open(stream, 0, true); }

  // Leaves the stream open for reading, so a test that sends again must first open it for writing.
  std::string Written() {
    MemoryStream_Open(stream, 0, false);
    std::string bytes;
    uint8_t piece[256];
    for (uint32_t n; (n = MemoryStream_Read(stream, piece, sizeof piece)) != 0;) bytes.append(piece, piece + n);
    return bytes;
  }
  // Both passes, as the sender runs them.
  std::string Send(const OutgoingMessage& message) {
    // Preflight has to leave both flags down and the stream empty before the real pass starts. A
    // part's encode routine that ran during preflight would show up in the pending count.
    formatter.PreflightMessage(message, handler);
    EXPECT_FALSE(formatter.preflighting());
    EXPECT_FALSE(handler.preflighting);
    EXPECT_EQ(MemoryStream_CountReadPending(stream), 0u) << "the preflight pass wrote";
    formatter.FormatMessage(message, handler);
    return Written();
  }

  // Must be declared ahead of the handler, which is initialised from it; members are built in the
  // order of their declaration.
  const RAMReference stream = Object_NewTransient(kMemoryStreamClass, 0);
  rfc822::RFC822Handler handler{stream};
  rfc822::MailFormatter formatter;
};

// Checks the same bytes twice: against a literal written out by hand, then by reading them back
// with the receiving code. The second check shows that the dividers and header lines also mean to
// the reader what the formatter intended.
TEST_F(MailFormatterTest, ATwoPartCardIsWrittenByteForByte) {
  OutgoingMessage m = DoneWhenMessage();
  m.parts = {TextPart("Hello\r\nthere"), SoundPart()};
  const std::string written = Send(m);
  // With two parts the message header takes the multipart type, and each part gets a Content-ID
  // made of the message ID and its position counted from 1. The line break ahead of each divider
  // belongs to the divider, so the text body ends at its last letter.
  EXPECT_EQ(written,
            "Date:  1 Feb 1996 21:05:00 GMT\r\n"
            "From: \"Ann Lee\" <ann@x.org>\r\n"
            "To: \"Bo\" <bo@y.org>, \"Cy\" <cy@z.org>\r\n"
            "CC: \"Di\" <di@x.org>\r\n"
            "Reply-To: \"Ann\" <ann@home.org>\r\n"
            "Subject: Lunch\r\n"
            "Message-ID: <abc@x>\r\n"
            "In-Reply-To: <zzz@y>\r\n"
            "X-Orvik-Tavel-Form: business-letter\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-Type: multipart/mixed; boundary=\"=zboundary=z<abc@x>\"\r\n"
            "\r\n--=zboundary=z<abc@x>\r\n"
            "Content-Type: text/plain; charset=US-ASCII\r\n"
            "Content-ID: <abc@x.part.1>\r\n"
            "\r\n"
            "Hello\r\nthere"
            "\r\n--=zboundary=z<abc@x>\r\n"
            "Content-Type: audio/basic\r\n"
            "Content-ID: <abc@x.part.2>\r\n"
            "Content-Transfer-Encoding: base64\r\n"
            "\r\n"
            "AAEC"
            "\r\n--=zboundary=z<abc@x>--\r\n");
  // The blind copies reached the handler and no line.
  EXPECT_EQ(handler.header.bcc, u"\"Ed\" <ed@x.org>");

  // Walked back: the details and each part as they were sent.
  struct Sink : rfc822::PartSink {
    // Reads the part to its end in pieces of up to 64 bytes; a count of zero marks the end. Only
    // the main type is recorded with the body, not the subtype.
    void AddPart(RAMReference partStream, RAMReference label) override {
      std::string body;
      uint8_t piece[64];
      for (uint32_t n; (n = Reader_GetBytes(partStream, piece, sizeof piece)) != 0;) body.append(piece, piece + n);
      bodies.push_back(Printable(LabelType(label)) + "|" + body);
    }
    void MissingParts() override { missing = true; }
    std::vector<std::string> bodies;
    bool missing = false;
  } sink;
  // Starts as a label without type or parameters; reading the message fills it with the header
  // lines, which are then looked up by name.
  const RAMReference details = NewContentTypeLabel(nullptr, nullptr, nullptr);
  rfc822::ReadMessageParts(NewTextReader(Text(U(written))), details, sink);
  EXPECT_FALSE(sink.missing);
  EXPECT_EQ(sink.bodies, (std::vector<std::string>{"text|Hello\r\nthere", "audio|AAEC"}));
  EXPECT_EQ(CharactersOf(ContentTypeLabel_ContentTagValue(details, "Subject")), u"Lunch");
  std::vector<std::u16string> to;
  for (const rfc822::AddressInfo& a : rfc822::AddressList(CharactersOf(ContentTypeLabel_ContentTagValue(details, "To")), u""))
    to.push_back(a.name + u"|" + a.address);
  EXPECT_EQ(to, (std::vector<std::u16string>{u"Bo|bo@y.org", u"Cy|cy@z.org"}));
  int32_t date = 0;
  uint32_t time = 0;
  // Stops the test if the line can't be read, since the two values would then still be the zeros
  // set above.
  ASSERT_TRUE(rfc822::ExtractFromDateLine(ContentTypeLabel_ContentTagValue(details, "Date"), &date, &time));
  EXPECT_EQ(date, m.date);
  EXPECT_EQ(time, m.time);
}

// A single part needs no multipart wrapping: its type goes straight into the message header, with
// no divider and no Content-ID. The cleared fields leave no empty lines behind, and the blind
// copies, still set, again appear nowhere.
TEST_F(MailFormatterTest, OnePartCarriesItsTypeInTheMessageHeader) {
  OutgoingMessage m = DoneWhenMessage();
  m.cc.clear();
  m.replyTo.clear();
  m.inReplyTo.clear();
  m.form = FormKind::kPostcard;
  m.parts = {TextPart("Hi")};
  EXPECT_EQ(Send(m),
            "Date:  1 Feb 1996 21:05:00 GMT\r\n"
            "From: \"Ann Lee\" <ann@x.org>\r\n"
            "To: \"Bo\" <bo@y.org>, \"Cy\" <cy@z.org>\r\n"
            "Subject: Lunch\r\n"
            "Message-ID: <abc@x>\r\n"
            "X-Orvik-Tavel-Form: postcard\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-Type: text/plain; charset=US-ASCII\r\n"
            "\r\n"
            "Hi");
}

// A card without a form shares the identifier of one with its own form. The second half sends a
// single text part with an own form and expects the form's bytes to be added as part 2, in base64:
// the four letters of form become Zm9ybQ==.
TEST_F(MailFormatterTest, FormsNameTheirKindAndAnOwnFormTravelsInTheExtras) {
  const struct {
    FormKind kind;
    const char16_t* identifier;
  } kinds[] = {{FormKind::kPostcard, u"postcard"},         {FormKind::kPlainLetter, u"plain-letter"},
               {FormKind::kBusinessLetter, u"business-letter"}, {FormKind::kMemo, u"memo"},
               {FormKind::kOwn, u"form-included"},         {FormKind::kNone, u"form-included"}};
  for (const auto& k : kinds) EXPECT_EQ(std::u16string(rfc822::FormIdentifier(k.kind)), k.identifier);

  OutgoingMessage m = DoneWhenMessage();
  m.form = FormKind::kOwn;
  m.ownForm = "form";
  m.parts = {TextPart("Hi")};
  const std::string written = Send(m);
  EXPECT_NE(written.find("X-Orvik-Tavel-Form: form-included\r\n"), std::string::npos);
  EXPECT_NE(written.find("boundary="), std::string::npos) << "the extras make a second part";
  EXPECT_NE(written.find("Content-Type: application/X-Orvik-Tavel-Extras\r\n"
                         "Content-ID: <abc@x.part.2>\r\n"
                         "Content-Transfer-Encoding: base64\r\n\r\nZm9ybQ=="),
            std::string::npos)
      << written;
}

// The label routine throws in the middle of the first pass. The exception must reach the caller,
// yet both preflighting flags must be down again, or the next message sent through the same
// objects would be treated as a preflight.
TEST_F(MailFormatterTest, AFailingPreflightEndsPreflightAndIsPassedOn) {
  OutgoingMessage m = DoneWhenMessage();
  OutgoingPart broken = TextPart("Hi");
  broken.contentType = []() -> RAMReference { throw std::runtime_error("no label"); };
  m.parts = {broken};
  EXPECT_THROW(formatter.PreflightMessage(m, handler), std::runtime_error);
  EXPECT_FALSE(formatter.preflighting());
  EXPECT_FALSE(handler.preflighting);
  // Nothing may have reached the stream, since the failure came before the formatting pass.
  EXPECT_EQ(Written(), "");
}

// Runs python3's email package over the message: its defects, subject,
// recipients, and each part's type, Content-ID and body (a forwarded
// message by its subject).
std::string PythonReads(const std::string& message) {
  // The forwarded-message test comes first because python counts such a part as multipart too, and
  // the last branch would skip it. The walk also goes on into the forwarded message, so its own
  // text part is listed after it. Bodies are printed with the transfer encoding undone, and a
  // missing Content-ID prints as None.
  const std::string script =
      "import sys, email, email.policy, email.utils\n"
      "m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)\n"
      "out = ['defects=%d' % len(m.defects), 'subject=' + str(m['subject'])]\n"
      "for name, addr in email.utils.getaddresses([str(v) for v in m.get_all('to', [])]):\n"
      "    out.append('to=' + name + '|' + addr)\n"
      "for p in m.walk():\n"
      "    out.append('part=' + p.get_content_type() + '|' + str(p.get('content-id')) + '|' + str(len(p.defects)))\n"
      "    if p.get_content_type() == 'message/rfc822':\n"
      "        out.append('forwarded=' + str(p.get_payload(0)['subject']))\n"
      "    elif not p.is_multipart():\n"
      "        out.append('body=' + repr(p.get_payload(decode=True)))\n"
      "sys.stdout.buffer.write(('\\n'.join(out) + '\\n').encode('utf-8'))\n";
  return header_text::RunPython(script, message);
}

// Latin-1 letters as UTF-8, as python prints them.
std::string Utf8(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    // Two bytes cover code points up to 0x7FF. For 0xE9 the lead byte is 0xC0 | 3 = 0xC3 and the
    // second is 0x80 | 0x29 = 0xA9.
    if (c >= 0x80) out.push_back(char(0xC0 | c >> 6));
    out.push_back(c < 0x80 ? char(c) : char(0x80 | (c & 0x3F)));
  }
  return out;
}

// Has an independent parser confirm the output: no defects, and subject, recipients and parts as
// sent. The rows cover one part, two parts, accented and quoted names in the header, and a
// forwarded message.
TEST_F(MailFormatterTest, PythonsEmailReadsTheCardsAsFormatted) {
  // A message nested as a part of the outer one, written whole by a
  // formatter of its own onto the same stream.
  OutgoingMessage inner = DoneWhenMessage();
  inner.subject = u"Original";
  inner.messageID = u"inner@x";
  inner.parts = {TextPart("Old news")};
  OutgoingPart forwarded;
  forwarded.contentType = [] { return NewContentTypeLabel("message", "rfc822", nullptr); };
  // Holds the inner message by reference, so that message must live until the last send. The
  // nested handler and formatter have their own state, so their two passes don't disturb the outer
  // formatter's flags while it is in its own second pass.
  forwarded.encode = [&inner](RAMReference stream) {
    rfc822::RFC822Handler nested(stream);
    rfc822::MailFormatter f;
    f.PreflightMessage(inner, nested);
    f.FormatMessage(inner, nested);
  };

  struct Case {
    std::u16string subject;
    std::vector<rfc822::Addressee> to;
    std::vector<OutgoingPart> parts;
    std::string expectedParts;
  };
  const Case cases[] = {
      {u"Text only", {{u"Bo", u"bo@y.org"}}, {TextPart("Hi")}, "part=text/plain|None|0\nbody=b'Hi'\n"},
      {u"Text and sound",
       {{u"Bo", u"bo@y.org"}},
       {TextPart("Hi"), SoundPart()},
       "part=multipart/mixed|None|0\npart=text/plain|<abc@x.part.1>|0\nbody=b'Hi'\n"
       "part=audio/basic|<abc@x.part.2>|0\nbody=b'\\x00\\x01\\x02'\n"},
      {u"Caf\u00e9 cr\u00e8me",
       {{u"Lee, \"Ann\"", u"ann@x.org"}, {u"Jos\u00e9", u"jose@y.org"}},
       {TextPart("Hi")},
       "part=text/plain|None|0\nbody=b'Hi'\n"},
      {u"Fwd: Original",
       {{u"Bo", u"bo@y.org"}},
       {TextPart("See below"), forwarded},
       "part=multipart/mixed|None|0\npart=text/plain|<abc@x.part.1>|0\nbody=b'See below'\n"
       "part=message/rfc822|<abc@x.part.2>|0\nforwarded=Original\npart=text/plain|None|0\nbody=b'Old news'\n"},
  };
  for (const Case& c : cases) {
    // The previous round left the stream open for reading.
    MemoryStream_Open(stream, 0, true);
    // Each round starts from a new message with the same ID, which is why the rows can spell out
    // the part IDs.
    OutgoingMessage m = DoneWhenMessage();
    m.subject = c.subject;
    m.to = c.to;
    m.parts = c.parts;
    const std::string written = Send(m);
    std::string expected = "defects=0\nsubject=" + Utf8(c.subject) + "\n";
    // Names may hold accented letters and go through Utf8 to match python's output.
    for (const rfc822::Addressee& a : c.to) expected += "to=" + Utf8(a.name) + "|" + Printable(a.address) + "\n";
    EXPECT_EQ(PythonReads(written), expected + c.expectedParts) << written;
  }
}

}  // namespace
