// Reading incoming header text: header blocks from a reader in windows of
// any size, encoded words through the registered decoders, addresses of an
// address list and Date fields.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "Communications/MailFramework/RFC822Headers.h"
#include "HeaderTextWorld.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Feeds header text to the rfc822 functions and checks the labels, strings, addresses and dates
// that come out. Header blocks go through a scripted reader, which hands out the bytes in windows
// of a chosen size, so that the results can be shown not to depend on where a window ends. The
// functions for encoded words, addresses and dates take their text directly. The script is static
// and shared by all readers, so a reader has to be used up before ReaderOver sets up the next one.
// Checking the unread rest after a block shows where parsing stopped.
Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }
using header_text::Printable;
using header_text::U;

// A reader handing out `source` in windows of `window` bytes.
struct WindowScript {
  // Static because the seek routine is a lambda without captures and has no other way to reach the
  // test's bytes.
  static inline Bytes source;
  static inline uint32_t window = 240;
};

// The HeaderTextWorld base is constructed first, so the decoders and text classes are registered
// before the window reader class is defined.
class HeaderParsingTest : public ::testing::Test, protected header_text::HeaderTextWorld {
 protected:
  static constexpr ClassNumber kWindowReaderClass{2151};
  static constexpr CodeWord kReaderCode = SystemCode(28390);

  HeaderParsingTest() {
    using namespace native_routine_table;
    // Answers a seek with the window that starts at the wanted position. With 20 bytes of source
    // and a window of 7, position 14 gets the last 6 bytes and position 20 gets the end of data.
    NativeCodeTable::RegisterSystemRoutine(kReaderCode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      const uint32_t position = W(a.words[0]);
      // This test also keeps the subtraction below from wrapping around for a position past the
      // end.
      if (position >= WindowScript::source.size()) return kReaderEndOfData;
      const uint32_t n = std::min<uint32_t>(WindowScript::window, uint32_t(WindowScript::source.size()) - position);
      Reader_SetWindow(Ref(s), position, WindowScript::source.data() + position, n);
      return kReaderFilled;
    });
    // Only the seek operation is supplied here; the rest of the reading comes from the reader
    // class named in the precedence.
    world.classes.DefineClass(kWindowReaderClass, {.precedence = {kReaderClass.Value(), 1},
                                                   .operations = {NativeEntry(kDoSeekReaderOperation.Value(), kReaderCode)}});
    world.SetFixedWords(kWindowReaderClass, reader_fields::kFixedWords);
  }

  // The script is set before the reader is opened, so that the first seek already finds the new
  // bytes. Any earlier reader would see them too.
  static RAMReference ReaderOver(const std::string& bytes, uint32_t window) {
    WindowScript::source = B(bytes);
    WindowScript::window = window;
    const RAMReference reader = New(kWindowReaderClass);
    Reader_OpenReader(reader);
    return reader;
  }
  // What is left unread, as text.
  static std::string Rest(RAMReference reader) {
    std::string rest;
    uint8_t bytes[64];
    // Takes up to 64 bytes at a time until the reader answers 0.
    for (uint32_t n; (n = Reader_GetBytes(reader, bytes, sizeof bytes)) != 0;) rest.append(bytes, bytes + n);
    return rest;
  }
  static std::u16string Tag(RAMReference label, const char* name) {
    return CharactersOf(ContentTypeLabel_ContentTagValue(label, name));
  }
};

TEST_F(HeaderParsingTest, ABlockUnfoldsItsFieldsIntoTheLabelInWindowsOfAnySize) {
  const std::string block =
      "Subject: a\r\n b\r\nContent-type: text/plain; charset=\"US-ASCII\"\r\n"
      "X-Long:  " + std::string(300, 'x') + "\r\n\tend \r\nX-Bare-CR: p\rq\r\n\r\nBody: not a field\r\n";
  // With windows of one byte, every CR LF, field name and continuation is split between windows;
  // with 240, the X-Long field still spans more than one.
  for (uint32_t window : {240u, 7u, 1u}) {
    SCOPED_TRACE(window);
    const RAMReference reader = ReaderOver(block, window);
    const RAMReference label = NewContentTypeLabel(nullptr, nullptr, nullptr);
    // The answer is nil because the fields go into the label and no field name is asked for.
    EXPECT_TRUE(rfc822::ReadMessageHeaders(reader, label, true, nullptr, nullptr).IsNil());
    EXPECT_EQ(LabelType(label), u"text");
    EXPECT_EQ(LabelSubtype(label), u"plain");
    EXPECT_EQ(LabelParameter(label, "charset"), u"US-ASCII");
    // The continuation keeps its leading white space; the line end goes.
    EXPECT_EQ(Tag(label, "Subject"), u"a b");
    // The two spaces after the colon and the one before the line end are trimmed, while the tab
    // that begins the continuation stays.
    EXPECT_EQ(Tag(label, "X-Long"), U(std::string(300, 'x') + "\tend"));
    EXPECT_EQ(Tag(label, "X-Bare-CR"), u"pq");
    EXPECT_TRUE(ContentTypeLabel_ContentTagValue(label, "Body").IsNil());
    // The empty line that ends the block is consumed, so the reader stands at the first byte of
    // the body.
    EXPECT_EQ(Rest(reader), "Body: not a field\r\n");
  }
}

TEST_F(HeaderParsingTest, TheDefaultFilterTakesOnlyTheFirstMatchingField) {
  const std::string block = "to: first\r\nCc: c\r\nTO: second\r\n\r\nrest";
  RAMReference reader = ReaderOver(block, 240);
  // With no filter given, the parameter is the name of the wanted field. It matches in any case,
  // so "To" finds "to:", and the later "TO:" does not replace it.
  EXPECT_EQ(CharactersOf(rfc822::ReadMessageHeaders(reader, nilObject, true, nullptr, const_cast<char*>("To"))),
            u"first");
  // Reading goes on to the end of the block even after the field is found.
  EXPECT_EQ(Rest(reader), "rest");
  reader = ReaderOver(block, 240);
  EXPECT_TRUE(rfc822::ReadMessageHeaders(reader, nilObject, true, nullptr, const_cast<char*>("Date")).IsNil());
}

TEST_F(HeaderParsingTest, LineEndsWithAndWithoutTheStrictFlag) {
  struct Case {
    std::string block;
    bool strict;
    const char* field;
    std::u16string value;
    std::string rest;
  };
  // The escape in "\xe9rest" ends before the r, which is no hexadecimal digit, so it is a single
  // byte followed by "rest".
  const Case cases[] = {
      // Loose: a bare LF ends lines and the block.
      {"A: 1\nB: 2\n\nrest", false, "B", u"2", "rest"},
      {"A: 1\r\nB: 2\r\n\r\nrest", false, "B", u"2", "rest"},
      // Loose: an 8-bit byte at a line start ends the block, unread.
      {"A: 1\r\n\xe9rest", false, "A", u"1", "\xe9rest"},
      // Strict: a bare LF is dropped and only CR LF ends a line.
      {"A: 1\nB: 2\r\n\r\nrest", true, "A", u"1B: 2", "rest"},
      // The data ending inside the block still delivers the last field.
      {"A: 1\r\nB: 2", true, "B", u"2", ""},
      {"A: 1\r\nB: 2\r\n", true, "B", u"2", ""},
      // Bytes of a field name outside 0x21 ... 0x7f are dropped from it.
      {"B \x01\xff: 3\r\n\r\n", true, "B", u"3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    // Windows of three bytes make each block span several windows.
    const RAMReference reader = ReaderOver(c.block, 3);
    const RAMReference label = NewContentTypeLabel(nullptr, nullptr, nullptr);
    rfc822::ReadMessageHeaders(reader, label, c.strict, nullptr, nullptr);
    EXPECT_EQ(Tag(label, c.field), c.value);
    EXPECT_EQ(Rest(reader), c.rest);
  }
}

// A filter sees each name, then the bodies it asked for.
TEST_F(HeaderParsingTest, AFilterIsAskedForEachNameAndGetsOnlyTheBodiesItWants) {
  struct Log {
    std::vector<std::string> calls;
  } log;
  // The filter is called with a nil body to ask about a name, where 0 skips the field and 1 asks
  // for its body in a second call. It has no captures, so the log reaches it through the
  // parameter.
  const rfc822::HeaderFilter filter = [](RAMReference name, RAMReference body, void* parameter) -> uint32_t {
    auto* calls = &static_cast<Log*>(parameter)->calls;
    const std::string n = Printable(CharactersOf(name));
    calls->push_back(body.IsNil() ? n : n + "=" + Printable(CharactersOf(body)));
    return n == "Keep" ? 1 : 0;
  };
  const RAMReference reader = ReaderOver("Drop: x\r\nKeep:  =?ISO-8859-1?Q?y_z?= \r\n\r\n", 240);
  EXPECT_TRUE(rfc822::ReadMessageHeaders(reader, nilObject, true, filter, &log).IsNil());
  // "Drop" is seen once because its answer was 0. The body of "Keep" arrives trimmed and with its
  // encoded word already decoded, "_" having become a space.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"Drop", "Keep", "Keep=y z"}));
}

TEST_F(HeaderParsingTest, EncodedWordsDecodeThroughTheRegisteredDecoders) {
  struct Case {
    std::string text;
    std::u16string decoded;
  };
  const Case cases[] = {
      // Adjacent words join; "_" is a space and =E9 an e acute.
      {"=?ISO-8859-1?Q?Caf=E9_au?= =?ISO-8859-1?Q?_lait?=", u"Caf\u00e9 au lait"},
      {"=?iso-8859-1?q?a?=\t =?ISO-8859-1?B?Yg==?= c", u"ab c"},
      {"=?Unicode-1-1-UTF-8?B?4oKs?= and =?unicode-1-1-utf-8?Q?=E2=82=AC?=", u"\u20ac and \u20ac"},
      // Text around the words stays, the space before plain text too.
      {"re: =?ISO-8859-1?Q?x?= y", u"re: x y"},
      // Not encoded words: the letter X, a TAB in the charset, a charset no
      // decoder takes, no closing "?=", too short.
      {"=?ISO-8859-1?X?abc?=", u"=?ISO-8859-1?X?abc?="},
      {"=?ISO\t8859-1?Q?abc?=", u"=?ISO\t8859-1?Q?abc?="},
      {"=?x-unheard-of?Q?abc?=", u"=?x-unheard-of?Q?abc?="},
      {"=?ISO-8859-1?Q?abc", u"=?ISO-8859-1?Q?abc"},
      {"=?a?Q?" "?=", u"=?a?Q?" "?="},
      {"a=b =?", u"a=b =?"},
  };
  for (const Case& c : cases) EXPECT_EQ(rfc822::DecodeRFC1522Words(U(c.text)), c.decoded) << c.text;
}

TEST_F(HeaderParsingTest, AddressesGiveTheirNameAddressAndLength) {
  struct Case {
    std::string text;
    std::string domain;
    std::string name, address;
    size_t consumed;
  };
  // The consumed length includes the comma that ends an address: the quoted name takes 10
  // characters, the space 1, the bracketed address 11 and the comma 1, which makes 23. A comma
  // within quotes ends nothing. The domain is added only to an address without one, and without a
  // phrase or comment the name is the part before the "@".
  const Case cases[] = {
      {"Ann Lee <ann@x.org>", "", "Ann Lee", "ann@x.org", 19},
      {"ann@x.org (Ann Lee)", "", "Ann Lee", "ann@x.org", 19},
      {"\"Lee, Ann\" <ann@x.org>, bo@y.org", "", "Lee, Ann", "ann@x.org", 23},
      {"bo@y.org", "", "bo", "bo@y.org", 8},
      {"<@a.org:ann@x.org>", "", "ann", "@a.org:ann@x.org", 18},
      {"ann@[10.0.0.1]", "", "ann", "ann@[10.0.0.1]", 14},
      {"ann", "x.org", "ann", "ann@x.org", 3},
      {"ann", "", "ann", "ann", 3},
      {"<ann>", "x.org", "ann", "ann@x.org", 5},
      {"Friends: ann@x.org, bo@y.org;", "", "ann", "ann@x.org", 19},
      {"\"A \\\"q\\\" b\" <a@b>", "", "A \"q\" b", "a@b", 17},
      {"x@y (outer (inner) c)", "", "outer (inner) c", "x@y", 21},
      // Unbalanced input ends with the text and keeps what was read.
      {"Ann (never closed", "", "never closed", "Ann", 17},
      {"\"never closed", "", "never closed", "never closed", 13},
      {"a <b@c", "", "a", "b@c", 6},
      {"", "", "", "", 0},
  };
  for (const Case& c : cases) {
    const rfc822::AddressInfo info = rfc822::ExtractRFC822Info(U(c.text), U(c.domain));
    EXPECT_EQ(Printable(info.name), c.name) << c.text;
    EXPECT_EQ(Printable(info.address), c.address) << c.text;
    EXPECT_EQ(info.consumed, c.consumed) << c.text;
  }

  // The objects' form walks a list by the consumed lengths.
  const RAMReference list = Text(u"\"Lee, Ann\" <ann@x.org>, bo@y.org");
  const RAMReference name = Text(u"old"), address = Text(u"old");
  // The range goes in as the text still to be read and comes back with its length cut to what was
  // consumed. The list has 32 characters and the first address takes 23, so the next range starts
  // at 23 with 9 left, the leading space included.
  rfc822::AddressRange range{0, 32};
  rfc822::ExtractRFC822Info(list, &range, nilObject, name, address);
  EXPECT_EQ(CharactersOf(name), u"Lee, Ann");
  EXPECT_EQ(range.length, 23u);
  range = {23, 9};
  // The address brings its own domain, so z.org is not used.
  rfc822::ExtractRFC822Info(list, &range, Text(u"z.org"), name, address);
  EXPECT_EQ(CharactersOf(address), u"bo@y.org");
  EXPECT_EQ(range.length, 9u);
}

TEST_F(HeaderParsingTest, AnAddressListGivesEachAddressInOrder) {
  // Empty entries between separators give nothing, the group name "Team:" is dropped, and a
  // semicolon ends an address as a comma does. Only "bo" has no domain and gets home.org.
  const std::vector<rfc822::AddressInfo> list =
      rfc822::AddressList(u"\"Lee, Ann\" <ann@x.org>, , bo (Bo B.);Team: cy@z.org, <@r.org:di@d.org>;,", u"home.org");
  std::vector<std::string> entries;
  for (const rfc822::AddressInfo& info : list) entries.push_back(Printable(info.name) + "|" + Printable(info.address));
  EXPECT_EQ(entries, (std::vector<std::string>{"Lee, Ann|ann@x.org", "Bo B.|bo@home.org", "cy|cy@z.org",
                                               "di|@r.org:di@d.org"}));
  EXPECT_TRUE(rfc822::AddressList(u" , ;", u"").empty());
}

TEST_F(HeaderParsingTest, DateLinesGiveUniversalDateAndTime) {
  DateIntegers february1{.day = 1, .month = 2, .year = 1996};
  const int32_t feb1 = GregorianDayNumber(february1);
  // Milliseconds since midnight: at(21, 5) is 1265 minutes, or 75900000.
  auto at = [](uint32_t h, uint32_t m, uint32_t s = 0) { return ((h * 60 + m) * 60 + s) * 1000; };
  struct Case {
    std::string line;
    bool answer;
    int32_t date;
    uint32_t time;
  };
  // The zone is taken off to reach universal time, and the date moves with it: 13:05 at -0800 is
  // 21:05 the same day, 02:00 at +0300 is 23:00 the day before, and 23:30 at -0100 is 00:30 the
  // day after. A day may have one digit, an hour may not.
  const Case cases[] = {
      {"Thu, 01 Feb 96 13:05 -0800", true, feb1, at(21, 5)},
      {"01 Feb 1996 13:05:30 PST", true, feb1, at(21, 5, 30)},
      {"1 Feb 1996 13:05 EDT", true, feb1, at(17, 5)},
      {"1 Feb 1996 02:00 +0300", true, feb1 - 1, at(23, 0)},
      {"1 Feb 1996 13:05 JST", true, feb1, at(4, 5)},
      {"1 Feb 1996 13:05 JDT", true, feb1, at(3, 5)},
      {"1 Feb 1996 13:05 Z", true, feb1, at(13, 5)},
      {"1 Feb 1996 13:05 UT", true, feb1, at(13, 5)},
      {"1 Feb 1996 13:05 GXT trailing words", true, feb1, at(13, 5)},
      {"  Thu ,  1  Feb  1996  23:30 -0100", true, feb1 + 1, at(0, 30)},
      // Two-digit years below 50 are this century's.
      {"1 Feb 05 13:05 +0000", true, GregorianDayNumber({.day = 1, .month = 2, .year = 2005}), at(13, 5)},
      {"29 Feb 2000 00:00 +0000", true, GregorianDayNumber({.day = 29, .month = 2, .year = 2000}), 0},
      {"1 feb 1996 13:05 GMT", false, 0, 0},
      {"1 Feb 1996 13:05", false, 0, 0},
      {"1 Feb 1996 9:05 GMT", false, 0, 0},
      {"Thursday, 1 Feb 1996 13:05 GMT", false, 0, 0},
      {"1 Feb 1996 13:05 EXT", false, 0, 0},
      {"1 Feb 1996 13:05 +080", false, 0, 0},
      {"1 Feb 196 13:05 GMT", false, 0, 0},
      // Out of range.
      {"32 Jan 1996 13:05 GMT", false, 0, 0},
      {"29 Feb 1900 13:05 GMT", false, 0, 0},
      {"0 Feb 1996 13:05 GMT", false, 0, 0},
      {"1 Feb 1996 24:00 GMT", false, 0, 0},
      {"1 Feb 1996 13:60 GMT", false, 0, 0},
      {"1 Feb 1996 13:05:61 GMT", false, 0, 0},
      {"1 Feb 1996 13:05 +0060", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    // Both start from values that no case expects, so the checks below also show that a refused
    // line leaves them untouched.
    int32_t date = 0x7FFFFFFF;
    uint32_t time = 0xFFFFFFFF;
    EXPECT_EQ(rfc822::ExtractFromDateLine(Text(U(c.line)), &date, &time), c.answer) << c.line;
    EXPECT_EQ(date, c.answer ? c.date : 0x7FFFFFFF) << c.line;
    EXPECT_EQ(time, c.answer ? c.time : 0xFFFFFFFFu) << c.line;
  }
  int32_t date = 5;
  uint32_t time = 6;
  EXPECT_FALSE(rfc822::ExtractFromDateLine(nilObject, &date, &time));
  EXPECT_EQ(date, 5);
}

// Hostile header text: every result is bounded by the input, and nothing
// fails.
TEST_F(HeaderParsingTest, MalformedTextIsAbsorbed) {
  const std::string pieces[] = {"=?",     "?=",   "=?a?Q?", "(",  ")",  "\"", "\\", "<", ">", "[",
                                "]",      ":",    ",",      "@",  "\r", "\n", " ",  "\t", "\xff", "=?ISO-8859-1?B?",
                                "=E9", "Content-Type: /;=\"", "multipart/", "x: y"};
  // A fixed seed gives the same texts on every run, so a failing round can be repeated.
  uint32_t seed = 12345;
  for (int round = 0; round < 150; ++round) {
    std::string text;
    for (int i = 0; i < 12; ++i) {
      // The multiplication is meant to overflow; unsigned arithmetic wraps, which is well defined.
      seed = seed * 1103515245 + 12345;
      // The upper half of the seed picks the piece, because the low bits of such a generator
      // repeat after very few steps.
      text += pieces[(seed >> 16) % std::size(pieces)];
    }
    const rfc822::AddressInfo info = rfc822::ExtractRFC822Info(U(text), u"d");
    EXPECT_LE(info.consumed, text.size());
    // Decoding may lengthen the text by one character at most.
    EXPECT_LE(rfc822::DecodeRFC1522Words(U(text)).size(), text.size() + 1);
    int32_t date;
    uint32_t time;
    rfc822::ExtractFromDateLine(Text(U(text)), &date, &time);
    const RAMReference reader = ReaderOver(text, 5);
    const RAMReference label = NewContentTypeLabel(nullptr, nullptr, nullptr);
    // Odd rounds read strictly, even ones loosely.
    rfc822::ReadMessageHeaders(reader, label, (round & 1) != 0, nullptr, nullptr);
    Rest(reader);
    // Each round destroys its own label, so the labels do not add up over the 150 rounds.
    Intrinsic(kDestroyIntrinsic, label.Value());
  }
}

}  // namespace

namespace {

// Many windows' worth of fields: each is delivered once, whole.
TEST_F(HeaderParsingTest, ALongBlockDeliversEachFieldOnce) {
  std::string block;
  std::vector<std::string> bodies;
  // The block grows until it holds 20000 bytes, whatever number of fields that takes. The letter
  // runs vary from 20 to 89, so fields end at changing offsets within a window.
  for (int i = 0; block.size() < 20000; ++i) {
    std::string body = "value " + std::to_string(i) + std::string(size_t(20 + i % 70), char('a' + i % 26));
    block += "X-" + std::to_string(i) + ": " + body;
    // Every fifth field is folded. Unfolding removes the CR LF and keeps the space, so the
    // expected body gains " more".
    if (i % 5 == 0) {
      block += "\r\n more";
      body += " more";
    }
    block += "\r\n";
    bodies.push_back(body);
  }
  // This CR LF follows that of the last field and so forms the empty line that ends the block.
  block += "\r\nbody";
  struct Seen {
    std::vector<std::string> bodies;
  } seen;
  // Asks for every body and records only the calls that bring one, so a field delivered twice or
  // in pieces would make the lists differ.
  const rfc822::HeaderFilter record = [](RAMReference, RAMReference body, void* parameter) -> uint32_t {
    if (!body.IsNil()) static_cast<Seen*>(parameter)->bodies.push_back(Printable(CharactersOf(body)));
    return 1;
  };
  // Every field is longer than 13 bytes, so with that window none arrives whole in a single one.
  for (uint32_t window : {240u, 13u}) {
    // Both passes share the record, so it is emptied before each.
    seen.bodies.clear();
    const RAMReference reader = ReaderOver(block, window);
    rfc822::ReadMessageHeaders(reader, nilObject, true, record, &seen);
    EXPECT_EQ(seen.bodies, bodies) << window;
    EXPECT_EQ(Rest(reader), "body");
  }
}

}  // namespace
