// Writing outgoing header text: encoded words in the text's own charset,
// folded lines, address lines, the Date line and the header block of a
// message with its parts; and reading all of it back, here and with
// Debian's python3 email package.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/Transcoding/TranscoderTables.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "Communications/MailFramework/RFC822HeaderWriter.h"
#include "Communications/MailFramework/RFC822Headers.h"
#include "HeaderTextWorld.h"

namespace {

using rfc822::Addressee;

using header_text::Printable;
using header_text::Sorted;
using header_text::U;
// Gives the length of each line that ends in CRLF, without the two characters of the CRLF. Text
// after the last CRLF is not counted, and an empty line counts as 0. "ab\r\n\r\nc" gives 2 and 0.
std::vector<size_t> LineLengths(const std::string& lines) {
  std::vector<size_t> lengths;
  size_t start = 0;
  for (size_t end; (end = lines.find("\r\n", start)) != std::string::npos; start = end + 2) lengths.push_back(end - start);
  return lengths;
}

// The tests share one sample header and compare exact text, so a change to DoneWhenHeader reaches
// the expected strings of several of them. They first write a value and compare it, and several
// then read it back, because a writer and a reader could share the same mistake.
class HeaderWritingTest : public ::testing::Test, protected header_text::HeaderTextWorld {
 protected:
  // The encoded words of a header value, split at its spaces.
  static std::vector<std::u16string> Words(const std::u16string& value) {
    std::vector<std::u16string> words;
    std::u16string word;
    // The space added at the end closes the last word, which would otherwise stay in the buffer. A
    // run of spaces gives no empty words, since an empty buffer is not pushed.
    for (char16_t c : value + u" ") {
      if (c != u' ') {
        word.push_back(c);
      } else if (!word.empty()) {
        words.push_back(word);
        word.clear();
      }
    }
    return words;
  }
  // Fills every line the sample tests expect, and leaves numberOfParts for the caller to set. The
  // Bcc is filled on purpose, so that a test can show it stays out of the written block. The
  // message ID comes without angle brackets and the In-Reply-To with them, which tries both forms.
  static rfc822::MessageHeader DoneWhenHeader() {
    rfc822::MessageHeader header;
    header.date = GregorianDayNumber({.day = 1, .month = 2, .year = 1996});
    // Milliseconds since midnight: 21:05 is 1265 minutes, 75,900 seconds, 75,900,000 milliseconds.
    // The Date line shows it as 21:05:00.
    header.time = ((21 * 60 + 5) * 60) * 1000;
    header.from = rfc822::AddressLine({{u"Ann Lee", u"ann@x.org"}});
    header.to = rfc822::AddressLine({{u"Bo", u"bo@y.org"}, {u"Cy", u"cy@z.org"}});
    header.cc = rfc822::AddressLine({{u"Di", u"di@x.org"}});
    header.bcc = rfc822::AddressLine({{u"Ed", u"ed@x.org"}});
    header.replyTo = rfc822::AddressLine({{u"Ann", u"ann@home.org"}});
    header.subject = u"Lunch";
    header.messageID = u"abc@x";
    header.inReplyTo = u"<zzz@y>";
    header.form = u"business-letter";
    return header;
  }
};

TEST_F(HeaderWritingTest, SubjectsAreEncodedFromTheirFirstWordBeyondASCII) {
  struct Case {
    std::u16string subject;
    std::string line;
  };
  // Words before the first one with a character beyond ASCII stay plain, and everything from there
  // to the end goes into the encoded word. So "Meet at" is left alone, while "soon" is encoded
  // along with the word before it, with "_" for the space. U+00E9 fits ISO-8859-1 as the single
  // byte E9; the euro sign does not, so it takes the UTF-8 charset and three bytes, E2 82 AC. An
  // empty subject gives no line at all.
  const Case cases[] = {
      {u"Plain words, (and) = signs?", "Subject: Plain words, (and) = signs?\r\n"},
      {u"Meet at Caf\u00e9 soon", "Subject: Meet at =?ISO-8859-1?Q?Caf=E9_soon?=\r\n"},
      {u"\u00e9t\u00e9", "Subject: =?ISO-8859-1?Q?=E9t=E9?=\r\n"},
      {u"Price \u20ac5", "Subject: Price =?Unicode-1-1-UTF-8?Q?=E2=82=AC5?=\r\n"},
      // A received "=0D=0A" must not start a header line of its own.
      {u"Re: x\r\nBcc: all@x.org", "Subject: Re: x  Bcc: all@x.org\r\n"},
      {u"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(rfc822::HeaderLine("Subject", c.subject, true), c.line) << Printable(c.subject);
}

TEST_F(HeaderWritingTest, LongLinesFoldBeforeWhiteSpaceOrAfter76Characters) {
  // The first break falls before the space after "Subject:", leaving 8 characters. Each following
  // line starts with one space, so it carries 75 of the x's: 75 + 75 + 50 = 200, which makes lines
  // of 76, 76 and 51.
  EXPECT_EQ(LineLengths(rfc822::HeaderLine("Subject", std::u16string(200, u'x'), true)),
            (std::vector<size_t>{8, 76, 76, 51}));
  // "Subject: " is 9 characters and 67 more make 76, the longest line that stays whole. With a
  // null name the value is the whole line.
  const std::u16string exactly76 = u"Subject: " + std::u16string(67, u'y');
  EXPECT_EQ(rfc822::HeaderLine(nullptr, exactly76, false), Printable(exactly76) + "\r\n");
  // The break goes before the last white space of the first 77 characters.
  const std::u16string words = u"Subject: " + std::u16string(50, u'a') + u" " + std::u16string(20, u'b') + u"\t" +
                               std::u16string(20, u'c');
  // The space stands at index 59 and the tab at index 80, outside the first 77 characters, so the
  // line breaks at the space. That space stays as the first character of the next line, which has
  // 42 characters and needs no further break.
  EXPECT_EQ(rfc822::HeaderLine(nullptr, words, false),
            "Subject: " + std::string(50, 'a') + "\r\n " + std::string(20, 'b') + "\t" + std::string(20, 'c') + "\r\n");
  // White space only at index 0 or 1 does not count.
  EXPECT_EQ(LineLengths(rfc822::HeaderLine(nullptr, u"A " + std::u16string(100, u'z'), false)),
            (std::vector<size_t>{76, 27}));
}

TEST_F(HeaderWritingTest, EncodedWordsStayShortAndDecodeBack) {
  std::u16string pairs;
  // Twelve characters beyond U+FFFF, so 24 UTF-16 units. A writer that cut by units could end a
  // word in the middle of a pair.
  for (int i = 0; i < 12; ++i) pairs += u"\U0001F600";
  std::u16string mixed;
  for (int i = 0; i < 45; ++i) mixed += i % 3 == 0 ? u"\u00e9 " : u"a";
  const std::u16string texts[] = {std::u16string(100, u'\u00e9'), mixed, u"long " + std::u16string(50, u'\u20ac'), pairs};
  for (const std::u16string& text : texts) {
    SCOPED_TRACE(Printable(text.substr(0, 8)));
    const std::optional<std::u16string> words = rfc822::EncodedWords(text, false);
    ASSERT_TRUE(words.has_value()) << Printable(text);
    for (const std::u16string& word : Words(*words)) {
      // Plain words ahead of the first encoded one, such as "long" in the third text, are not
      // under the length limit for encoded words.
      if (word.rfind(u"=?", 0) != 0) continue;
      EXPECT_LE(word.size(), rfc822::kLongestEncodedWord) << Printable(word);
      if (text != pairs) continue;
      // Each word decodes alone: a pair is never split between two words
      // (the decoder gives "?" for each character beyond U+FFFF).
      std::u16string decoded;
      size_t length = word.size();
      ASSERT_TRUE(rfc822::DecodeEncodedWord(word.data(), length, decoded)) << Printable(word);
      EXPECT_EQ(decoded, std::u16string(decoded.size(), u'?')) << Printable(word);
    }
    // The decoder gives one "?" for a whole pair, so the 12 characters come back as 12 marks and
    // not 24.
    const std::u16string expected = text == pairs ? std::u16string(12, u'?') : text;
    // The spaces the writer puts between neighbouring encoded words must vanish on reading, or the
    // long texts would come back with gaps in them.
    EXPECT_EQ(rfc822::DecodeRFC1522Words(*words), expected) << Printable(*words);
  }
}

TEST_F(HeaderWritingTest, ACharsetTooLongForAnyWordIsStillWritten) {
  // A configured character set preferring base64, whose name leaves no room
  // for a character in a word of 75.
  const RAMReference roman = New(kTranscodingEncoderClass);
  WriteWordField(roman, transcoding_encoder_fields::kEncoding, kExtendedRomanEncoding);
  WriteReferenceField(roman, transcoding_encoder_fields::kCharacterSetName, Text(std::u16string(70, u'r')));
  WriteReferenceField(roman, transcoding_encoder_fields::kPreferredTransferEncoder, iBase64Encoder);
  WriteWordField(roman, transcoding_encoder_fields::kEncoderPrecedence, uint32_t(-5));
  // Replaces the list of encoders with one that holds just this entry, so the writer has no
  // shorter charset name to turn to.
  iMIMEPartEncoders = Sorted(kEncoderPrecedenceOperation, {roman});
  const std::optional<std::u16string> words = rfc822::EncodedWords(u"\u00e9a", false);
  ASSERT_TRUE(words.has_value());
  const std::u16string prefix = u"=?" + std::u16string(70, u'r') + u"?B?";
  // The prefix alone is 2 + 70 + 3 = 75 characters, so the limit cannot be kept. The writer must
  // still move forward, and puts one character in each word: 8E is "jg==" and 61 is "YQ==" in
  // base64. Each word is then 75 + 4 + 2 = 81 characters long.
  EXPECT_EQ(*words, prefix + u"jg==?= " + prefix + u"YQ==?=");
}

TEST_F(HeaderWritingTest, AddressLinesQuoteOrEncodeEachName) {
  // A name in ASCII goes into quotes, with a backslash before each quote or backslash inside it. A
  // name beyond ASCII becomes an encoded word without quotes, since encoded words are not
  // recognised inside a quoted string. CR and LF turn into a space each, in the name and in the
  // address, so neither can begin a new header line. The entry with the third value 7 keeps its
  // name but writes "<>" in place of "555".
  EXPECT_EQ(rfc822::AddressLine({{u"Ann Lee", u"ann@x.org"}, {u"Bo", u"bo@y.org"}}),
            u"\"Ann Lee\" <ann@x.org>, \"Bo\" <bo@y.org>");
  EXPECT_EQ(rfc822::AddressLine({{u"Jos\u00e9 Lee", u"j@x.org"}}), u"=?ISO-8859-1?Q?Jos=E9_Lee?= <j@x.org>");
  EXPECT_EQ(rfc822::AddressLine({{u"A \"B\" \\C", u"a@b"}}), u"\"A \\\"B\\\" \\\\C\" <a@b>");
  EXPECT_EQ(rfc822::AddressLine({{u"Line\r\nBreak", u"a@b\r\n"}}), u"\"Line  Break\" <a@b  >");
  EXPECT_EQ(rfc822::AddressLine({{u"Fax", u"555", 7}}), u"\"Fax\" <>");
  EXPECT_EQ(rfc822::AddressLine({}), u"");

  // Read back, every name and address comes out as it went in.
  const std::vector<Addressee> contacts = {{u"Lee, Ann", u"ann@x.org"},
                                           {u"Jos\u00e9 \"Pepe\" Ruiz", u"jose@y.org"},
                                           {u"Bo (the) Smith", u"bo@z.org"},
                                           {u"\u00c5sa \\ \u00d6", u"asa@z.org"}};
  const std::u16string line = rfc822::AddressLine(contacts);
  size_t at = 0;
  for (const Addressee& contact : contacts) {
    // Each call reads one address from the rest of the line, and consumed tells how far to move
    // on. The last check, that the offset equals the length of the line, shows that separators
    // were counted too and nothing was left over.
    const rfc822::AddressInfo info = rfc822::ExtractRFC822Info(std::u16string_view(line).substr(at), u"");
    // The extracted name can still be an encoded word, as for the second and fourth contacts, so
    // it is decoded before the comparison.
    EXPECT_EQ(rfc822::DecodeRFC1522Words(info.name), contact.name) << Printable(line.substr(at));
    EXPECT_EQ(info.address, contact.address);
    at += info.consumed;
  }
  EXPECT_EQ(at, line.size());
}

TEST_F(HeaderWritingTest, AMessageHeaderIsWrittenInItsOrder) {
  rfc822::MessageHeader header = DoneWhenHeader();
  header.numberOfParts = 1;
  const std::string block = rfc822::MessageHeaderBlock(header);
  // The block ends without a blank line and without a Content-Type, because PartHeader adds these
  // for a message of one part. A day below 10 is padded with a space, which gives the two spaces
  // after "Date:".
  EXPECT_EQ(block,
            "Date:  1 Feb 1996 21:05:00 GMT\r\n"
            "From: \"Ann Lee\" <ann@x.org>\r\n"
            "To: \"Bo\" <bo@y.org>, \"Cy\" <cy@z.org>\r\n"
            "CC: \"Di\" <di@x.org>\r\n"
            "Reply-To: \"Ann\" <ann@home.org>\r\n"
            "Subject: Lunch\r\n"
            "Message-ID: <abc@x>\r\n"
            "In-Reply-To: <zzz@y>\r\n"
            "X-Orvik-Tavel-Form: business-letter\r\n"
            "MIME-Version: 1.0\r\n");
  EXPECT_EQ(block.find("ed@x.org"), std::string::npos);

  // One part: its type and tags follow at once, no divider, no Content-ID.
  const RAMReference label = NewContentTypeLabel("text", "plain", "charset=US-ASCII");
  ContentTypeLabel_SetContentTagValue(label, Text(u"Content-Transfer-Encoding"), Text(u"quoted-printable"));
  // The Content-ID is passed in but not written when there is one part. The empty line at the end
  // closes the whole message header, so the body can follow directly.
  EXPECT_EQ(rfc822::PartHeader(header, label, u"<abc@x.part.1>"),
            "Content-Type: text/plain; charset=US-ASCII\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n");
  EXPECT_EQ(rfc822::MessageEnd(header), "");

  // Empty fields write no line.
  rfc822::MessageHeader bare;
  bare.date = header.date;
  // The time was not set and reads as midnight. The sender, recipients, subject and IDs are empty,
  // and none of them leaves a bare field name behind.
  EXPECT_EQ(rfc822::MessageHeaderBlock(bare), "Date:  1 Feb 1996 00:00:00 GMT\r\nMIME-Version: 1.0\r\n");
  // An ID that already has its angle brackets must not get a second pair.
  bare.messageID = u"<already@x>";
  EXPECT_NE(rfc822::MessageHeaderBlock(bare).find("Message-ID: <already@x>\r\n"), std::string::npos);
}

TEST_F(HeaderWritingTest, ATwoPartMessageHasDividersAndContentIDs) {
  rfc822::MessageHeader header = DoneWhenHeader();
  header.numberOfParts = 2;
  const RAMReference text = NewContentTypeLabel("text", "plain", "charset=US-ASCII");
  const RAMReference sound = NewContentTypeLabel("audio", "basic", nullptr);
  ContentTypeLabel_SetContentTagValue(sound, Text(u"Content-Transfer-Encoding"), Text(u"base64"));
  // The order of the calls is the order of the text: header block, then a part header before each
  // body, then the end. The CRLF before a divider belongs to the divider, so "there" and "AAEC"
  // are added without one.
  const std::string message = rfc822::MessageHeaderBlock(header) + rfc822::PartHeader(header, text, u"<abc@x.part.1>") +
                              "Hello\r\nthere" + rfc822::PartHeader(header, sound, u"<abc@x.part.2>") + "AAEC" +
                              rfc822::MessageEnd(header);
  const std::string expectedTail =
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
      "\r\n--=zboundary=z<abc@x>--\r\n";
  // Stops the test if the message is too short, since the subtraction below would wrap around and
  // substr would throw.
  ASSERT_GE(message.size(), expectedTail.size());
  EXPECT_EQ(message.substr(message.size() - expectedTail.size()), expectedTail);

  // Read back: the header block into a label, then the parts through part
  // streams over the same reader.
  const RAMReference reader = NewTextReader(Text(U(message)));
  const RAMReference details = NewContentTypeLabel(nullptr, nullptr, nullptr);
  // Reads up to the blank line and leaves the reader at the parts, which the part streams below
  // then take from the same reader.
  rfc822::ReadMessageHeaders(reader, details, true, nullptr, nullptr);
  EXPECT_EQ(LabelSubtype(details), u"mixed");
  EXPECT_EQ(LabelParameter(details, "boundary"), u"=zboundary=z<abc@x>");
  EXPECT_EQ(CharactersOf(ContentTypeLabel_ContentTagValue(details, "In-Reply-To")), u"<zzz@y>");
  int32_t date;
  uint32_t time;
  ASSERT_TRUE(rfc822::ExtractFromDateLine(ContentTypeLabel_ContentTagValue(details, "Date"), &date, &time));
  EXPECT_EQ(date, header.date);
  EXPECT_EQ(time, header.time);
  // Makes a new stream for each part, all over the one reader, so each goes on where the last
  // stopped. The boundary comes from the label just read and not from the writer, which tests the
  // quoting of the parameter as well.
  auto partStream = [&] {
    const RAMReference stream = New(kMIMEPartStreamClass);
    MIMEPartStream_SetBoundary(stream, ContentTypeLabel_ContentParameterValue(details, "boundary"));
    Reader_OpenReader(stream);
    SetTarget(stream, reader);
    return stream;
  };

  std::vector<std::string> bodies;
  std::vector<std::u16string> ids;
  const RAMReference preamble = partStream();
  // The CRLF before the first divider is also the blank line that ends the header, so there is no
  // text ahead of the divider and the preamble is 0 bytes.
  EXPECT_EQ(Reader_GetBytes(preamble, nullptr, 65536), 0u);
  for (bool last = false; !last;) {
    const RAMReference stream = partStream();
    const RAMReference label = NewContentTypeLabel(nullptr, nullptr, nullptr);
    rfc822::ReadMessageHeaders(stream, label, true, nullptr, nullptr);
    ids.push_back(CharactersOf(ContentTypeLabel_ContentTagValue(label, "Content-ID")));
    std::string body;
    uint8_t piece[64];
    for (uint32_t n; (n = Reader_GetBytes(stream, piece, sizeof piece)) != 0;) body.append(piece, piece + n);
    bodies.push_back(body);
    // Asked after the body has been read to its end, since the divider stands behind the body. The
    // loop also ends if no divider was found, or after a fourth part, so a broken reader fails the
    // comparison below and does not loop forever.
    last = MIMEPartStream_LastDividerFound(stream) || !MIMEPartStream_MessageDone(stream) || bodies.size() > 3;
  }
  // The second body is still base64 text: the part stream removes dividers but does not undo the
  // transfer encoding.
  EXPECT_EQ(bodies, (std::vector<std::string>{"Hello\r\nthere", "AAEC"}));
  EXPECT_EQ(ids, (std::vector<std::u16string>{u"<abc@x.part.1>", u"<abc@x.part.2>"}));
}

// Runs python3's email package over the message: its defects, subject,
// address pairs, and for each part its type, Content-ID and body.
std::string PythonReads(const std::string& message) {
  // walk() gives the multipart container before its parts, so a message of two parts prints three
  // "part=" lines, the first without a Content-ID. get_payload(decode=True) undoes base64, and
  // repr keeps the bytes printable on one line. The output is written as UTF-8 bytes, so it does
  // not depend on the locale.
  const std::string script =
      "import sys, email, email.policy, email.utils\n"
      "m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)\n"
      "out = ['defects=%d' % len(m.defects), 'subject=' + str(m['subject']).lstrip()]\n"
      "for f in ('from', 'to', 'cc', 'reply-to'):\n"
      "    for name, addr in email.utils.getaddresses([str(v) for v in m.get_all(f, [])]):\n"
      "        out.append(f + '=' + name + '|' + addr)\n"
      "for p in m.walk():\n"
      "    out.append('part=' + p.get_content_type() + '|' + str(p.get('content-id')) + '|' + str(len(p.defects)))\n"
      "    if not p.is_multipart():\n"
      "        out.append('body=' + repr(p.get_payload(decode=True)))\n"
      "sys.stdout.buffer.write(('\\n'.join(out) + '\\n').encode('utf-8'))\n";
  return header_text::RunPython(script, message);
}

// Encodes each UTF-16 unit by itself, so it suits text up to U+FFFF without surrogates; a pair
// would come out as two sequences of three bytes. U+00E9 gives C3 A9: C0 | 3, then 80 | 29 hex.
std::string Utf8(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      out.push_back(char(0xC0 | c >> 6));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else {
      out.push_back(char(0xE0 | c >> 12));
      out.push_back(char(0x80 | (c >> 6 & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

TEST_F(HeaderWritingTest, PythonsEmailReadsWhatIsWritten) {
  struct Case {
    std::u16string subject;
    std::vector<Addressee> to;
    uint32_t parts;
  };
  // The third subject is long enough to need several encoded words and folded lines. The last case
  // mixes quoted names and an encoded one in a single To line.
  const Case cases[] = {
      {u"Text only", {{u"Bo", u"bo@y.org"}}, 1},
      {u"Text and sound", {{u"Bo", u"bo@y.org"}, {u"Cy", u"cy@z.org"}}, 2},
      {u"Caf\u00e9 cr\u00e8me for " + std::u16string(60, u'\u00e9') + u" all", {{u"Bo", u"bo@y.org"}}, 1},
      {u"Names", {{u"Lee, \"Ann\"", u"ann@x.org"}, {u"Jos\u00e9 \u00c5s", u"jose@y.org"}, {u"a\\b", u"ab@z.org"}}, 2},
  };
  for (const Case& c : cases) {
    rfc822::MessageHeader header = DoneWhenHeader();
    header.subject = c.subject;
    header.to = rfc822::AddressLine(c.to);
    header.numberOfParts = c.parts;
    const RAMReference text = NewContentTypeLabel("text", "plain", "charset=US-ASCII");
    const RAMReference sound = NewContentTypeLabel("audio", "basic", nullptr);
    ContentTypeLabel_SetContentTagValue(sound, Text(u"Content-Transfer-Encoding"), Text(u"base64"));
    std::string message = rfc822::MessageHeaderBlock(header) + rfc822::PartHeader(header, text, u"<abc@x.part.1>") + "Hi";
    if (c.parts == 2) message += rfc822::PartHeader(header, sound, u"<abc@x.part.2>") + "AAEC";
    message += rfc822::MessageEnd(header);

    // The lines must stand in the order in which the script prints them: defects, subject, from,
    // to, cc, reply-to, then the parts.
    std::string expected = "defects=0\nsubject=" + Utf8(c.subject) + "\nfrom=Ann Lee|ann@x.org\n";
    for (const Addressee& a : c.to) expected += "to=" + Utf8(a.name) + "|" + Printable(a.address) + "\n";
    expected += "cc=Di|di@x.org\nreply-to=Ann|ann@home.org\n";
    if (c.parts == 2) {
      expected += "part=multipart/mixed|None|0\n";
      expected += "part=text/plain|<abc@x.part.1>|0\nbody=b'Hi'\n";
      // "AAEC" is the base64 of the bytes 00 01 02, so this also shows that Python found the
      // transfer encoding of the second part.
      expected += "part=audio/basic|<abc@x.part.2>|0\nbody=b'\\x00\\x01\\x02'\n";
    } else {
      expected += "part=text/plain|None|0\nbody=b'Hi'\n";
    }
    EXPECT_EQ(PythonReads(message), expected) << message;
  }
}

}  // namespace
