// Base64, quoted-printable and the "Q" encoding, encoded through the
// writers and decoded through the readers: against bytes written out by
// hand, and against Debian's python3 (base64.encodebytes and
// quopri.decodestring) on seeded random inputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "StreamClassWorld.h"
#include "TestSupport/Subprocess.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The string's length decides, and each char becomes an unsigned byte, so "\xe9" gives 0xE9 even
// where char is signed.
Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string S(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string Hex(const Bytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t b : bytes) {
    // Both digits are written even for small values, 0x0A as "0a", because Unhex reads strict
    // pairs.
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

Bytes Unhex(const std::string& hex) {
  Bytes bytes;
  // An odd last digit is ignored, and std::stoi throws if a pair does not start with a hex digit.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Runs Debian's python3 on request lines "<mode> <hex>" and answers one hex
// line per request: mode b is base64.encodebytes, q quopri.decodestring.
std::vector<Bytes> Python(const std::vector<std::pair<char, Bytes>>& requests) {
  const std::string python = "/usr/bin/python3";
  // A missing interpreter fails the test instead of skipping it. The empty answer then trips the
  // callers' ASSERT on the sizes before they index into it.
  if (!std::filesystem::exists(python)) {
    ADD_FAILURE() << python << " is missing: scripts/setup installs it";
    return {};
  }
  // An empty input leaves nothing but the mode on its line, which the script reads as no bytes. An
  // empty result is printed as "-", so it still has a visible line of its own.
  const std::string script =
      "import base64, quopri, sys\n"
      "for line in sys.stdin:\n"
      "    mode, data = line.split()[0], bytes.fromhex(line.split()[1] if len(line.split()) > 1 else '')\n"
      "    out = base64.encodebytes(data) if mode == 'b' else quopri.decodestring(data)\n"
      "    print(out.hex() or '-')\n";
  std::string input;
  for (const auto& [mode, bytes] : requests) input += std::string(1, mode) + " " + Hex(bytes) + "\n";
  testsupport::RunOptions options;
  options.input = input;
  const testsupport::RunResult run = testsupport::RunProgram(python, {"-c", script}, options);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<Bytes> answers;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) answers.push_back(line == "-" ? Bytes{} : Unhex(line));
  EXPECT_EQ(answers.size(), requests.size());
  return answers;
}

// Each LF gets a CR, even one that already has it, so the input must use bare LFs: "a\r\n" would
// become "a\r\r\n".
Bytes CRLF(const Bytes& lf) {
  Bytes out;
  for (uint8_t b : lf) {
    if (b == '\n') out.push_back('\r');
    out.push_back(b);
  }
  return out;
}

class TransferEncodingsTest : public ::testing::Test, protected StreamClassWorld {
 protected:
  // The bytes written through a new encoder of the class, then closed;
  // StreamScript::writeSizes holds the size of each Write it made.
  Bytes Encode(ClassNumber encoder, const Bytes& bytes, void (*configure)(RAMReference) = nullptr) {
    // Clearing here lets one test encode many inputs; both records then describe the latest Encode
    // alone. Decode does not disturb them, as it writes to a memory stream.
    StreamScript::written.clear();
    StreamScript::writeSizes.clear();
    RAMReference e = New(encoder);
    if (configure != nullptr) configure(e);
    SetTarget(e, New(kFlushCounterClass));
    // In pieces of 100, so that drains meet partial units.
    for (size_t at = 0; at < bytes.size(); at += 100)
      Write(e, Bytes(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + 100)));
    // The output is complete only after the close, because an encoder cannot know before then that
    // a partial group or line will get no more bytes.
    Writer_CloseWriter(e);
    return StreamScript::written;
  }
  // Everything a new decoder of the class reads from a memory stream
  // holding the bytes.
  Bytes Decode(ClassNumber decoder, const Bytes& bytes, RAMReference* made = nullptr) {
    RAMReference memory = New(kMemoryStreamClass);
    Write(memory, bytes);
    // Writing leaves the position behind the last byte; without going back to 0 the decoder would
    // find nothing to read.
    ObjectMethod(memory.Value(), kStreamSetPositionOperation, Arguments(0u));
    RAMReference d = New(decoder);
    SetTarget(d, memory);
    // The caller gets the same decoder that is read to its end below, so it can inspect the state
    // the decoding left.
    if (made != nullptr) *made = d;
    return ReadAll(d, 512);
  }
  // Splits at LF and leaves a CR on the line, which the callers allow for in their length limits.
  // A last line without LF is still returned.
  static std::vector<std::string> Lines(const Bytes& text) {
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t b : text) {
      if (b == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += char(b);
      }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
  }
};

TEST_F(TransferEncodingsTest, Base64WritesWholeLinesAndPadsOnlyAtTheFlush) {
  std::string full;
  for (int i = 0; i < 19; ++i) full += "YWJj";  // "abc" nineteen times: 76 characters
  Bytes abc;
  for (int i = 0; i < 19; ++i) abc.insert(abc.end(), {'a', 'b', 'c'});

  EXPECT_EQ(S(Encode(kBase64EncoderClass, abc)), full + "\r\n");
  // 57 bytes make 76 characters, and CR LF brings the single Write to 78.
  EXPECT_EQ(StreamScript::writeSizes, (std::vector<uint32_t>{78}));

  Bytes more = abc;
  // The byte 0x64 is left over after the full line. Its bits 011001 and 00, filled up with zeros,
  // give 'Z' and 'A'; two '=' and CR LF make the second Write 6 long.
  more.push_back('d');
  EXPECT_EQ(S(Encode(kBase64EncoderClass, more)), full + "\r\nZA==\r\n");
  EXPECT_EQ(StreamScript::writeSizes, (std::vector<uint32_t>{78, 6}));

  EXPECT_EQ(S(Encode(kBase64EncoderClass, B("ab"))), "YWI=\r\n");
  EXPECT_EQ(S(Encode(kBase64EncoderClass, {})), "");

  // Raw: one run, no line breaks.
  Bytes twice = abc;
  twice.insert(twice.end(), abc.begin(), abc.end());
  // 115 bytes are two groups of 57 and one more, so line breaks would show after characters 76 and
  // 152 if raw mode still wrote them.
  twice.push_back('d');
  const Bytes raw =
      Encode(kBase64EncoderClass, twice, [](RAMReference e) { Base64Encoder_SetWriteRawEncoding(e, true); });
  EXPECT_EQ(S(raw), full + full + "ZA==");
}

TEST_F(TransferEncodingsTest, Base64DecodingSkipsWhatIsNotInTheAlphabetAndEndsAtTheFirstEquals) {
  struct Case {
    std::string encoded;
    std::string decoded;
  };
  const Case cases[] = {
      {"YQ==", "a"},
      {"YWJj\r\nZGVm", "abcdef"},
      {"YW Jj\tZ*G!Vm\x01\xff", "abcdef"},
      {"YQ==ZGVm", "a"},   // four more characters after "=" are not decoded
      {"YWI=\r\nYWJj", "ab"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoded);
    RAMReference d;
    EXPECT_EQ(S(Decode(kBase64DecoderClass, B(c.encoded), &d)), c.decoded);
    if (c.encoded.find('=') != std::string::npos) {
      EXPECT_TRUE(Base64Decoder_SawPaddingCharacter(d));
      // Calling the refill directly goes past any window still held: even position 0, where data
      // was once found, must now answer the end.
      EXPECT_EQ(Base64Decoder_DoSeekReader(d, 0), kReaderEndOfData);  // ended for good
    }
  }
}

TEST_F(TransferEncodingsTest, Base64AgreesWithPythonOnRandomInputsAndDecodesBack) {
  const uint32_t seed = 134;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // The fixed inputs sit on the edges: nothing, one and two bytes left over, exactly one line of
  // 57, exactly four lines (228), and one byte more.
  std::vector<Bytes> inputs = {{}, {0}, {0xFF, 0xFE}, Bytes(57, 'x'), Bytes(228, 7), Bytes(229, 9)};
  for (int i = 0; i < 40; ++i) {
    Bytes input(random() % 1001);
    // Values come straight from the generator, whose sequence the C++ standard fixes, and not from
    // a library distribution, whose results may differ between implementations.
    for (uint8_t& b : input) b = uint8_t(random());
    inputs.push_back(input);
  }
  std::vector<std::pair<char, Bytes>> requests;
  for (const Bytes& input : inputs) requests.push_back({'b', input});
  const std::vector<Bytes> python = Python(requests);
  ASSERT_EQ(python.size(), inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE("input " + std::to_string(i) + " of " + std::to_string(inputs[i].size()) + " bytes");
    const Bytes encoded = Encode(kBase64EncoderClass, inputs[i]);
    // Python ends its 76-character lines with a bare LF, so its answer is converted before the
    // comparison.
    EXPECT_EQ(encoded, CRLF(python[i]));
    for (uint32_t size : StreamScript::writeSizes) EXPECT_LE(size, 78u);
    EXPECT_EQ(Decode(kBase64DecoderClass, encoded), inputs[i]);
  }
}

TEST_F(TransferEncodingsTest, QuotedPrintableEscapesTrailingWhiteSpaceAndBreaksLongLines) {
  // A space or tab is escaped only in front of a line end. In the second case the tab before LF
  // becomes =09, while the space before 0xE9 stays; a bare LF is passed on as it came.
  EXPECT_EQ(S(Encode(kQuotedPrintableEncoderClass, B("a \r\n"))), "a=20\r\n");
  EXPECT_EQ(S(Encode(kQuotedPrintableEncoderClass, B("a\t\n= \xe9"))), "a=09\n=3D =E9");

  const std::string letters(100, 'q');
  // 75 letters and the soft break's '=' fill the 76 characters allowed, and CR LF makes the Write
  // 78. The remaining 25 get no line end, since the input has none.
  EXPECT_EQ(S(Encode(kQuotedPrintableEncoderClass, B(letters))), letters.substr(0, 75) + "=\r\n" + letters.substr(75));
  EXPECT_EQ(StreamScript::writeSizes, (std::vector<uint32_t>{78, 25}));

  // The break goes after the last space before position 75, or in front of
  // an escape that starts at 73 to 75.
  const std::string words = std::string(70, 'w') + " " + std::string(20, 'v');
  EXPECT_EQ(S(Encode(kQuotedPrintableEncoderClass, B(words))),
            std::string(70, 'w') + " =\r\n" + std::string(20, 'v'));
  // After 73 letters the escape would take characters 74 to 76 and leave no room for the '=' of a
  // soft break, so the break comes first and the escape stays whole.
  const std::string escaped = std::string(73, 'e') + "\xff" + std::string(10, 'f');
  EXPECT_EQ(S(Encode(kQuotedPrintableEncoderClass, B(escaped))),
            std::string(73, 'e') + "=\r\n=FF" + std::string(10, 'f'));
  // A line whose escaped trailing space would pass 76 characters is broken.
  const Bytes spaced = B(std::string(75, 's') + " \r\n");
  const Bytes out = Encode(kQuotedPrintableEncoderClass, spaced);
  for (const std::string& line : Lines(out)) EXPECT_LE(line.size(), 77u) << line;  // 76 and the CR
  EXPECT_EQ(Decode(kQuotedPrintableDecoderClass, out), spaced);
}

TEST_F(TransferEncodingsTest, QuotedPrintableDecodingKeepsWhatIsNotAnEscape) {
  struct Case {
    std::string encoded;
    std::string decoded;
  };
  // "=4G" and "=4" differ in what follows: a wrong digit proves that it was no escape, so the text
  // stays, while the end of the data leaves an escape unfinished. Both letter cases of the hex
  // digits count, 0x4A being 'J'.
  const Case cases[] = {
      {"=4a=4A", "JJ"},
      {"ab=\r\ncd", "abcd"},    // a soft line break gives nothing
      {"ab=\ncd", "abcd"},
      {"=G", "=G"},             // an illegal digraph stays
      {"=4G", "=4G"},           // and an illegal trigraph
      {"x= q\r\ny", "xy"},      // white space and a bad character inside a soft break
      {"a\r\nb", "a\r\nb"},
      {"end=4", "end"},         // an escape cut by the end of the data is dropped
      {"end=", "end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoded);
    EXPECT_EQ(S(Decode(kQuotedPrintableDecoderClass, B(c.encoded))), c.decoded);
  }
}

TEST_F(TransferEncodingsTest, QuotedPrintableRandomTextsDecodeBackWithPythonAndWithOurDecoder) {
  const uint32_t seed = 1134;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // The pieces aim at the encoder's special cases: white space before a line end, '=' and bytes
  // above 0x7F. None contains a CR, which the CRLF call at the end of the test relies on.
  const std::string pieces[] = {"word", " ", "\t", "  \n", "\t\n", "=", "\xe9", "\x80", "\n", "x", "==", "a b "};
  std::vector<Bytes> texts;
  for (int i = 0; i < 40; ++i) {
    std::string text;
    const size_t length = random() % 1200;
    while (text.size() < length) {
      if (random() % 8 == 0)
        text += std::string(random() % 200, char('A' + random() % 26));  // a long line
      else
        text += pieces[random() % std::size(pieces)];
    }
    texts.push_back(B(text));
  }
  std::vector<std::pair<char, Bytes>> requests;
  std::vector<Bytes> encoded;
  for (const Bytes& text : texts) {
    // All texts are encoded before Python is started, so one process answers the whole batch.
    encoded.push_back(Encode(kQuotedPrintableEncoderClass, text));
    requests.push_back({'q', encoded.back()});
  }
  const std::vector<Bytes> python = Python(requests);
  ASSERT_EQ(python.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE("text " + std::to_string(i));
    for (const std::string& line : Lines(encoded[i])) {
      // Soft breaks end in CR LF but the text's own line ends are bare LFs, so a CR is taken off
      // only where there is one.
      const size_t characters = line.size() - (!line.empty() && line.back() == '\r' ? 1 : 0);
      EXPECT_LE(characters, 76u) << line;
    }
    EXPECT_EQ(python[i], texts[i]);
    EXPECT_EQ(Decode(kQuotedPrintableDecoderClass, encoded[i]), texts[i]);
  }
  // With CR LF line ends our own decoder gives them back exactly.
  const Bytes crlf = CRLF(texts[0]);
  EXPECT_EQ(Decode(kQuotedPrintableDecoderClass, Encode(kQuotedPrintableEncoderClass, crlf)), crlf);
}

TEST_F(TransferEncodingsTest, QEncodingEscapesWhatMayNotStandInAWord) {
  struct Case {
    std::string bytes;
    bool restrict;
    std::string encoded;
  };
  // A space becomes '_', so a real '_' has to be escaped as =5F to stay distinct. The restricted
  // form also escapes parentheses, quotes and the other punctuation of the last case, but leaves
  // letters, digits and !*+-/ alone.
  const Case cases[] = {
      {"a b", false, "a_b"},
      {"?", false, "=3F"},
      {"\x80", false, "=80"},
      {"=_\x7f\x01", false, "=3D=5F=7F=01"},
      {"(x)", false, "(x)"},
      {"(x)", true, "=28x=29"},
      {"Az09!*+-/ ", true, "Az09!*+-/_"},
      {"\"#.:", true, "=22=23=2E=3A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // The plus sign turns the lambda into a plain function pointer, which gives both branches of
    // the conditional a common type with nullptr.
    const Bytes out = Encode(kRFC1522QEncoderClass, B(c.bytes), c.restrict ? +[](RAMReference e) {
      RFC1522QEncoder_SetRestrictLiterals(e, true);
    } : nullptr);
    EXPECT_EQ(S(out), c.encoded);
  }
}

TEST_F(TransferEncodingsTest, QEncodingWritesChunksOfAtMost240CharactersAndNeverSplitsAnEscape) {
  std::string bytes;
  // The output repeats "a=3F=3F", 7 characters long. 34 repeats make 238, so a cut at exactly 240
  // would fall right after an '=': a writer that ignored escapes would be caught at its first full
  // chunk. The 700 bytes become 234 + 466 * 3 = 1632 characters, enough for several Writes.
  for (int i = 0; i < 700; ++i) bytes += (i % 3 == 0) ? 'a' : '?';
  const Bytes out = Encode(kRFC1522QEncoderClass, B(bytes));
  ASSERT_GT(StreamScript::writeSizes.size(), 2u);
  size_t at = 0;
  for (uint32_t size : StreamScript::writeSizes) {
    EXPECT_LE(size, 240u);
    const std::string chunk = S(Bytes(out.begin() + at, out.begin() + at + size));
    for (size_t i = 0; i < chunk.size(); ++i)
      if (chunk[i] == '=') {
        ASSERT_LE(i + 3, chunk.size()) << "an escape split at the end of a Write";
        // Together with the loop's own step this passes over the two hex digits.
        i += 2;
      }
    at += size;
  }
  std::string expected;
  for (char c : bytes) expected += c == '?' ? "=3F" : "a";
  EXPECT_EQ(S(out), expected);
}

}  // namespace
