// The character-set encoders and decoders: against bytes written out by
// hand, and against Debian's python3 codecs ("utf-7", "utf-8", "mac_roman")
// on seeded random texts and on every byte of the transcoder's set.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CharacterSetWorld.h"
#include "BuildingBlocks/Text/Transcoding/TranscoderTables.h"
#include "Communications/MailFramework/CharacterSetConversion.h"
#include "TestSupport/Subprocess.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string S(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Each byte gives two digits, high half first, so 0xE9 becomes "e9" and leading zeros are kept.
// Python's bytes.fromhex needs whole pairs.
std::string Hex(const Bytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t b : bytes) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}
// Reverses Hex. Digits are taken in pairs and a single digit left at the end is ignored. std::stoi
// throws if a pair does not start with a hex digit.
Bytes Unhex(const std::string& hex) {
  Bytes bytes;
  // Testing i + 1 against the size, rather than i against size() - 1, keeps an empty string from
  // wrapping the unsigned subtraction.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}
Bytes BigEndian(const std::u16string& text) {
  Bytes bytes;
  character_sets::AppendBigEndian(text, bytes);
  return bytes;
}
// Joins two bytes into one UTF-16 unit, high byte first: 0x20 0xAC becomes U+20AC. An odd last
// byte is dropped. Surrogates pass through as separate units.
std::u16string FromBigEndian(const Bytes& bytes) {
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) text.push_back(char16_t(bytes[i] << 8 | bytes[i + 1]));
  return text;
}
// Gives the text as the UTF-7 encoder is expected to send it, with a CR before each LF. A CR
// already in the text would be kept and doubled up, which does not arise here because RandomText
// produces none.
std::u16string WithCRLF(const std::u16string& text) {
  std::u16string out;
  for (char16_t c : text) {
    if (c == u'\n') out.push_back(u'\r');
    out.push_back(c);
  }
  return out;
}
// Makes texts readable in failure messages: printable ASCII stays, and the rest shows as its code,
// so a line feed appears as <000a>.
std::string Printable(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    // The longest piece, such as <20ac>, is six characters plus the terminating zero, so eight
    // bytes are enough for one UTF-16 unit.
    char piece[8];
    std::snprintf(piece, sizeof piece, c >= 0x20 && c < 0x7F ? "%c" : "<%04x>", unsigned(c));
    out += piece;
  }
  return out;
}

// Runs python3 on request lines "<codec> <e|d> <hex>": e encodes the
// characters (UTF-16 big-endian hex) with the codec, d decodes the bytes
// into UTF-16 big-endian. One hex line per request ("-" for none).
std::vector<Bytes> Python(const std::vector<std::tuple<std::string, char, Bytes>>& requests) {
  const std::string python = "/usr/bin/python3";
  // A missing interpreter fails the test instead of skipping it. The empty list then stops the
  // callers at their size check, before they index into the answers.
  if (!std::filesystem::exists(python)) {
    ADD_FAILURE() << python << " is missing: scripts/setup installs it";
    return {};
  }
  // The codecs run in Python's strict mode, so bytes or characters they reject raise an exception,
  // end the script early and show up as a nonzero status. A request without data splits into two
  // words only, hence the fallback to an empty string.
  const std::string script =
      "import codecs, sys\n"
      "for line in sys.stdin:\n"
      "    words = line.split()\n"
      "    codec, mode, data = words[0], words[1], bytes.fromhex(words[2] if len(words) > 2 else '')\n"
      "    if mode == 'e':\n"
      "        out = data.decode('utf-16-be').encode(codec)\n"
      "    else:\n"
      "        out = data.decode(codec).encode('utf-16-be')\n"
      "    print(out.hex() or '-')\n";
  std::string input;
  for (const auto& [codec, mode, bytes] : requests) input += codec + " " + mode + " " + Hex(bytes) + "\n";
  testsupport::RunOptions options;
  options.input = input;
  const testsupport::RunResult run = testsupport::RunProgram(python, {"-c", script}, options);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<Bytes> answers;
  std::istringstream lines(run.out);
  // Answers keep the order of the requests, one line each, so answer i belongs to request i. An
  // empty result still takes up a line, as "-", and so does not shift the later ones.
  for (std::string line; std::getline(lines, line);) answers.push_back(line == "-" ? Bytes{} : Unhex(line));
  // This has to be a nonfatal check, because ASSERT macros return without a value and cannot stand
  // in a function that returns one. Callers therefore assert the size again.
  EXPECT_EQ(answers.size(), requests.size());
  return answers;
}

// Random texts without surrogates: letters, the characters UTF-7 treats
// apart ("+", "-", "~", "\", set O), line feeds, and characters of
// 2 and 3 bytes in UTF-8.
std::u16string RandomText(std::mt19937& random, size_t length) {
  static const std::u16string kPool = u"aZ09 .,-+~\\!\"#*;<=>@[]^_`{|}\n\t\u00e9\u00ff\u0100\u03c0\u20ac\u263a\u4e2d\uff21";
  std::u16string text;
  for (size_t i = 0; i < length; ++i) {
    // About one character in eight comes from the whole range U+0080 to U+D7FF. The remainder is
    // at most 0xD77F, and adding 0x80 stops just below the first surrogate, 0xD800. The others
    // come from the pool, where the special characters are frequent.
    const uint32_t pick = random() % 8;
    if (pick == 0)
      text.push_back(char16_t(0x80 + random() % (0xD800 - 0x80)));
    else
      text.push_back(kPool[random() % kPool.size()]);
  }
  return text;
}

class CharacterSetsTest : public ::testing::Test, protected CharacterSetWorld {};

TEST_F(CharacterSetsTest, SingleByteEncodersWriteCRLFAndQuestionMarks) {
  struct Case {
    ClassNumber encoder;
    std::u16string text;
    Bytes bytes;
  };
  // In the mixed case "a\n\rb\r\r\n", the LF ends one line, the CR after it ends another, then
  // after "b" a lone CR ends a third and the CR LF pair a fourth. LF followed by CR is thus two
  // line ends, while CR followed by LF is one.
  const Case cases[] = {
      {kASCIIEncoderClass, u"a\nb", {0x61, 0x0D, 0x0A, 0x62}},
      {kASCIIEncoderClass, u"\u00e9t\u00e9", B("?t?")},
      {kLatin1EncoderClass, u"\u00e9\n\u00ff", {0xE9, 0x0D, 0x0A, 0xFF}},
      {kLatin1EncoderClass, u"\u20ac", B("?")},
      // No bare CR goes out: a CR alone and a CR LF pair each end one line.
      {kASCIIEncoderClass, u"a\rb", B("a\r\nb")},
      {kASCIIEncoderClass, u"a\r\nb", B("a\r\nb")},
      {kASCIIEncoderClass, u"a\n\rb\r\r\n", B("a\r\n\r\nb\r\n\r\n")},
      {kLatin1EncoderClass, u"\u00e9\r\n\r", {0xE9, 0x0D, 0x0A, 0x0D, 0x0A}},
  };
  for (const Case& c : cases) EXPECT_EQ(Encode(c.encoder, c.text), c.bytes) << Printable(c.text);

  // A CR LF pair cut between two runs is still one line end.
  EXPECT_EQ(Encode(kASCIIEncoderClass, std::u16string(255, u'x') + u"\r\ny"),
            B(std::string(255, 'x') + "\r\ny"));

  // One Write per run of at most 256 characters.
  Encode(kASCIIEncoderClass, std::u16string(300, u'x'));
  // 300 characters split into 256 and 44, and each is one byte here, so the write sizes equal the
  // run lengths. The earlier calls wrote too, so the list must hold the writes of the last Encode
  // alone.
  EXPECT_EQ(ByteScript::writeSizes, (std::vector<uint32_t>{256, 44}));
}

TEST_F(CharacterSetsTest, SingleByteEncodersAcceptOnlyTheirCharacters) {
  const RAMReference ascii = New(kASCIIEncoderClass), latin1 = New(kLatin1EncoderClass);
  EXPECT_TRUE(CanEncodePart(ascii, Text(u"abc")));
  EXPECT_FALSE(CanEncodePart(ascii, Text(u"ab\u00e9")));
  EXPECT_TRUE(CanEncodePart(latin1, Text(u"ab\u00e9")));
  EXPECT_FALSE(CanEncodePart(latin1, Text(u"\u20ac")));
  EXPECT_FALSE(CanEncodePart(ascii, New(kByteSinkClass)));  // not a text
  EXPECT_TRUE(CanEncodePart(New(kUTF7EncoderClass), Text(u"\u20ac")));
  // Precedences are signed: 0xC0000000 is -0x40000000, which places ASCII below Latin-1 at 0, with
  // UTF-7 and then UTF-8 above. Compared as unsigned values, ASCII would come out highest.
  EXPECT_EQ(EncoderPrecedence(ascii), int32_t(0xC0000000));
  EXPECT_EQ(EncoderPrecedence(latin1), 0);
  EXPECT_EQ(EncoderPrecedence(New(kUTF7EncoderClass)), 0x40000000);
  EXPECT_EQ(EncoderPrecedence(New(kUTF8EncoderClass)), 0x40000001);
}

TEST_F(CharacterSetsTest, ASCIINeedsQuotedPrintableFromA79CharacterLine) {
  const RAMReference ascii = New(kASCIIEncoderClass);
  // The limit lies between these two lengths: 78 characters still go out without a transfer
  // encoder and 79 do not. The length is counted per line, and LF, a lone CR and CR LF each start
  // the count again.
  const std::u16string line78(78, u'a'), line79(79, u'a');
  EXPECT_TRUE(PreferredTransferEncoder(ascii, Text(line78)).IsNil());
  EXPECT_TRUE(PreferredTransferEncoder(ascii, Text(u"x\n" + line78 + u"\n" + line78)).IsNil());
  EXPECT_TRUE(PreferredTransferEncoder(ascii, Text(line78 + u"\r" + line78 + u"\r\n" + line78)).IsNil());
  EXPECT_EQ(PreferredTransferEncoder(ascii, Text(line79)), iQuotedPrintableEncoder);
  // Counted across runs: 200 + 100 characters without a line feed.
  EXPECT_EQ(PreferredTransferEncoder(ascii, Text(std::u16string(240, u'a') + u"\n" + std::u16string(40, u'b') +
                                                    std::u16string(40, u'c'))),
            iQuotedPrintableEncoder);
  // For Latin-1 even a single ASCII letter gets quoted-printable, so neither the line length nor
  // the absence of accented characters spares it.
  EXPECT_EQ(PreferredTransferEncoder(New(kLatin1EncoderClass), Text(u"a")), iQuotedPrintableEncoder);
}

TEST_F(CharacterSetsTest, SingleByteDecodersGiveEachByteItsCharacter) {
  Bytes all;
  std::u16string expected;
  for (int i = 0; i < 256; ++i) {
    all.push_back(uint8_t(i));
    expected.push_back(char16_t(i));
  }
  // The 256 bytes include 0x0A and 0x0D, so this also shows that decoding leaves line ends alone.
  // The encoders' change from LF to CR LF is not undone on reading.
  EXPECT_EQ(Decode(kLatin1DecoderClass, all), expected);
  EXPECT_EQ(Decode(kASCIIDecoderClass, B("a\r\nb")), u"a\r\nb");
  EXPECT_EQ(Decode(kASCIIDecoderClass, {}), u"");
  EXPECT_EQ(DecoderPrecedence(New(kASCIIDecoderClass)), 0x40000000);
  EXPECT_EQ(DecoderPrecedence(New(kLatin1DecoderClass)), 0);
}

TEST_F(CharacterSetsTest, UTF7WritesAsRFC1642Shows) {
  struct Case {
    std::u16string text;
    std::string bytes;
  };
  // "~" is U+007E, or 000000 000111 1110 in groups of six bits; two zero bits fill the last group,
  // giving 0, 7 and 56, the digits A, H and 4. In "Hi Mom" the first "-" after Jjo closes the
  // sequence and the second is the text's own.
  const Case cases[] = {
      {u"+", "+-"},
      {u"~", "+AH4-"},
      {u"Hi Mom -\u263a-!", "Hi Mom -+Jjo--!"},
      {u"a\nb", "a\r\nb"},
      {u"\u00e9\u00e9", "+AOkA6Q-"},
      {u"1 + 1 = 2", "1 +- 1 = 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(S(Encode(kUTF7EncoderClass, c.text)), c.bytes) << Printable(c.text);
}

TEST_F(CharacterSetsTest, UTF7DecodesItsSequences) {
  struct Case {
    std::string bytes;
    std::u16string text;
    bool corrupt;
  };
  // "AOk" carries 18 bits: 16 for U+00E9 and two zero bits of padding, which are allowed. In "AOl"
  // the last digit is 37 instead of 36, so the padding is 01 and the input counts as corrupt,
  // though the character is still delivered.
  const Case cases[] = {
      {"+-", u"+", false},
      {"Hi Mom -+Jjo--!", u"Hi Mom -\u263a-!", false},
      {"+AOkA6Q.", u"\u00e9\u00e9.", false},  // closed by a byte outside the alphabet
      {"+AOk", u"\u00e9", false},             // closed by the end
      {"+AOl-", u"\u00e9", true},             // bits left over
      {"+.", u".", true},                     // a sequence without characters
      {"\xe9", u"?", true},
  };
  for (const Case& c : cases) {
    const auto decoded = character_sets::DecodeUTF7(B(c.bytes));
    EXPECT_EQ(decoded.characters, c.text) << c.bytes;
    EXPECT_EQ(decoded.corrupt, c.corrupt) << c.bytes;
    // DecodeUTF7 takes the bytes in one piece and reports corruption, while Decode goes through
    // the decoder class. The two are compared on well-formed input only.
    if (!c.corrupt) {
      EXPECT_EQ(Decode(kUTF7DecoderClass, B(c.bytes)), c.text) << c.bytes;
    }
  }
}

TEST_F(CharacterSetsTest, UTF7AgreesWithPython) {
  std::mt19937 random(7001);
  SCOPED_TRACE("seed 7001");
  std::vector<std::u16string> texts;
  std::vector<std::tuple<std::string, char, Bytes>> requests;
  // Each text makes two requests: Python decodes what our encoder wrote, and Python encodes the
  // text for our decoder. The even answers test the encoder and the odd ones the decoder, so an
  // error made the same way in both of ours cannot cancel out.
  for (int i = 0; i < 40; ++i) {
    texts.push_back(RandomText(random, random() % 400));
    requests.push_back({"utf-7", 'd', Encode(kUTF7EncoderClass, texts.back())});
    requests.push_back({"utf-7", 'e', BigEndian(texts.back())});
  }
  const std::vector<Bytes> answers = Python(requests);
  ASSERT_EQ(answers.size(), requests.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    // Only this direction needs the CR LF form, since our encoder adds the CRs. Python encodes the
    // bare LF, so the text comes back unchanged in the other direction.
    EXPECT_EQ(FromBigEndian(answers[2 * i]), WithCRLF(texts[i])) << "text " << i << ": " << Printable(texts[i]);
    EXPECT_EQ(Decode(kUTF7DecoderClass, answers[2 * i + 1]), texts[i]) << "text " << i << ": " << S(answers[2 * i + 1]);
  }
}

TEST_F(CharacterSetsTest, UTF7RefillsCutNoSequenceWrongly) {
  // Inputs of 100 to 130 bytes with a long shifted run placed so that the
  // refill's 110th byte falls before it, inside it, at its end and after
  // it; the run ends with "-", with a byte outside the alphabet, or with
  // the data. Each reads as in one piece, and as Python reads it.
  const std::u16string shifted = u"\u00e9\u4e2d\u20ac\u263a\u03c0\u0100\u00ff\uff21\u00e9\u4e2d\u20ac\u263a";
  Bytes run;
  character_sets::AppendUTF7(shifted, run);  // "+", 32 characters, "-"
  // The closing "-" goes so that each closer can be tried in its place. Twelve characters are 192
  // bits, exactly 32 digits without padding, so the run is now 33 bytes with its "+".
  run.pop_back();
  std::vector<Bytes> inputs;
  for (size_t total = 100; total <= 130; ++total)
    for (const std::string closer : {"-", ".", ""}) {
      // The leading letters fill the input up to the wanted total. For 110 bytes with "-" that is
      // 110 - 33 - 1 - 3 = 73, which puts the run at bytes 74 to 106. The smallest value is 63, so
      // the unsigned subtraction never wraps.
      const size_t before = total - run.size() - closer.size() - (closer.empty() ? 0 : 3);
      Bytes input(before, 'a');
      input.insert(input.end(), run.begin(), run.end());
      input.insert(input.end(), closer.begin(), closer.end());
      // The letters x, y and z belong to the base64 alphabet. Without a closer they would be read
      // as more digits of the run, so they are left out when the run ends with the data.
      if (!closer.empty()) input.insert(input.end(), {'x', 'y', 'z'});
      inputs.push_back(input);
    }
  std::vector<std::tuple<std::string, char, Bytes>> requests;
  for (const Bytes& input : inputs) requests.push_back({"utf-7", 'd', input});
  const std::vector<Bytes> answers = Python(requests);
  ASSERT_EQ(answers.size(), inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::u16string whole = character_sets::DecodeUTF7(inputs[i]).characters;
    EXPECT_EQ(Decode(kUTF7DecoderClass, inputs[i]), whole) << S(inputs[i]);
    EXPECT_EQ(FromBigEndian(answers[i]), whole) << S(inputs[i]);
  }
}

TEST_F(CharacterSetsTest, UTF8WritesAndReadsItsSequences) {
  struct Case {
    std::u16string text;
    Bytes bytes;
  };
  // Unlike the encoders above, this one leaves LF alone. A surrogate pair becomes one sequence of
  // four bytes, while a surrogate without its partner is written as three bytes like any other
  // unit: 0xDC00 gives ED B0 80.
  const Case cases[] = {
      {u"\u00e9", {0xC3, 0xA9}},
      {u"\U0001F600", {0xF0, 0x9F, 0x98, 0x80}},
      {u"a\nb", {0x61, 0x0A, 0x62}},
      {u"\u20ac", {0xE2, 0x82, 0xAC}},
      {std::u16string(1, char16_t(0xDC00)) + u"a", {0xED, 0xB0, 0x80, 0x61}},  // a lone low surrogate
      {std::u16string(1, char16_t(0xD83D)), {0xED, 0xA0, 0xBD}},               // a high one at the end
  };
  for (const Case& c : cases) EXPECT_EQ(Encode(kUTF8EncoderClass, c.text), c.bytes) << Printable(c.text);

  // Reading is narrower than writing: the four bytes the encoder makes from a surrogate pair come
  // back as a single "?", not as the pair and not as four marks.
  EXPECT_EQ(Decode(kUTF8DecoderClass, {0xF0, 0x9F, 0x98, 0x80}), u"?");
  EXPECT_EQ(Decode(kUTF8DecoderClass, {0x61, 0xC3, 0xA9, 0x0A}), u"a\u00e9\n");
  // Cut off by the end of the part.
  EXPECT_EQ(Decode(kUTF8DecoderClass, {0x61, 0xE2, 0x82}), u"a?");
}

TEST_F(CharacterSetsTest, UTF8KeepsAPairCutBetweenRuns) {
  // The high surrogate is unit 256, the last of the first run, and the low one opens the second.
  // The encoder has to hold the first half over, or it would write two sequences of three bytes
  // instead of one of four.
  const std::u16string text = std::u16string(255, u'a') + u"\U0001F600" + u"b";
  const Bytes bytes = Encode(kUTF8EncoderClass, text);
  ASSERT_EQ(ByteScript::writeSizes.size(), 2u);  // the pair is cut between the two runs
  Bytes expected(255, 'a');
  expected.insert(expected.end(), {0xF0, 0x9F, 0x98, 0x80, 'b'});
  EXPECT_EQ(bytes, expected);
}

TEST_F(CharacterSetsTest, UTF8RefillCompletesItsLastSequence) {
  Bytes bytes(114, 'a');
  bytes.insert(bytes.end(), {0xE2, 0x82, 0xAC, 'b'});  // the 115th byte starts the euro sign
  EXPECT_EQ(Decode(kUTF8DecoderClass, bytes), std::u16string(114, u'a') + u"\u20acb");
  // Also when the target hands out a few bytes a call.
  EXPECT_EQ(Decode(kUTF8DecoderClass, bytes, 1), std::u16string(114, u'a') + u"\u20acb");
}

TEST_F(CharacterSetsTest, UTF8AgreesWithPython) {
  std::mt19937 random(8001);
  SCOPED_TRACE("seed 8001");
  std::vector<std::u16string> texts;
  std::vector<std::tuple<std::string, char, Bytes>> requests;
  for (int i = 0; i < 40; ++i) {
    texts.push_back(RandomText(random, random() % 600));
    requests.push_back({"utf-8", 'd', Encode(kUTF8EncoderClass, texts.back())});
    requests.push_back({"utf-8", 'e', BigEndian(texts.back())});
  }
  const std::vector<Bytes> answers = Python(requests);
  ASSERT_EQ(answers.size(), requests.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    // No WithCRLF here, because the UTF-8 encoder sends LF unchanged.
    EXPECT_EQ(FromBigEndian(answers[2 * i]), texts[i]) << "text " << i;
    EXPECT_EQ(Decode(kUTF8DecoderClass, answers[2 * i + 1]), texts[i]) << "text " << i;
    // Seven is a multiple of neither 2 nor 3, so the cuts between reads fall at varying places
    // inside the longer sequences.
    EXPECT_EQ(Decode(kUTF8DecoderClass, answers[2 * i + 1], 7), texts[i]) << "text " << i << " in reads of 7";
  }
}

// Sets up transcoding encoders and decoders by writing their fields directly. Each call makes a
// new object, so reading through one decoder does not disturb the state of another.
class TranscodingTest : public CharacterSetsTest {
 protected:
  RAMReference RomanEncoder() {
    const RAMReference encoder = New(kTranscodingEncoderClass);
    WriteWordField(encoder, transcoding_encoder_fields::kEncoding, kExtendedRomanEncoding);
    WriteReferenceField(encoder, transcoding_encoder_fields::kCharacterSetName, Text(u"x-test-roman"));
    WriteReferenceField(encoder, transcoding_encoder_fields::kPreferredTransferEncoder, iQuotedPrintableEncoder);
    // The field is written as an unsigned word, and EncoderPrecedence has to give it back as
    // signed -5. The decoder's 7 differs from it, so a mix-up of the two would show.
    WriteWordField(encoder, transcoding_encoder_fields::kEncoderPrecedence, uint32_t(-5));
    return encoder;
  }
  RAMReference RomanDecoder() {
    const RAMReference decoder = New(kTranscodingDecoderClass);
    WriteWordField(decoder, transcoding_decoder_fields::kEncoding, kExtendedRomanEncoding);
    WriteReferenceField(decoder, transcoding_decoder_fields::kCharacterSetName, Text(u"x-test-roman"));
    WriteReferenceField(decoder, transcoding_decoder_fields::kInvertingEncoder, RomanEncoder());
    WriteWordField(decoder, transcoding_decoder_fields::kDecoderPrecedence, 7);
    return decoder;
  }
};

TEST_F(TranscodingTest, EveryByteOfTheSetReadsAsPythonsMacRomanButTwoSigns) {
  Bytes all;
  for (int i = 0; i < 256; ++i) all.push_back(uint8_t(i));
  const std::u16string ours = DecodeWith(RomanDecoder(), all);
  const std::vector<Bytes> answers = Python({{"mac_roman", 'd', all}});
  ASSERT_EQ(answers.size(), 1u);
  const std::u16string python = FromBigEndian(answers[0]);
  // Both sizes are asserted before the loop, which indexes the two strings by byte value.
  ASSERT_EQ(ours.size(), 256u);
  ASSERT_EQ(python.size(), 256u);
  // The set is the one before the euro sign: 0xDB is the currency sign,
  // and 0xBD the ohm sign where Python has the capital omega.
  for (int i = 0; i < 256; ++i)
    if (i != 0xDB && i != 0xBD) {
      EXPECT_EQ(ours[i], python[i]) << "byte " << i;
    }
  EXPECT_EQ(ours[0xDB], u'\u00a4');
  EXPECT_EQ(python[0xDB], u'\u20ac');
  EXPECT_EQ(ours[0xBD], u'\u2126');
  EXPECT_EQ(python[0xBD], u'\u03a9');
}

TEST_F(TranscodingTest, EveryRepresentableCharacterRoundTrips) {
  std::u16string all;
  // LF is left out because it would go out as two bytes and break the one-to-one count. CR stays
  // in and must go out as a single 0x0D, where the ASCII and Latin-1 encoders would write CR LF.
  for (int i = 0; i < 128; ++i)
    if (i != '\n') all.push_back(char16_t(i));
  for (char16_t c : ExtendedRomanCharacters()) all.push_back(c);
  const RAMReference encoder = RomanEncoder();
  EXPECT_TRUE(CanEncodePart(encoder, Text(all)));
  const Bytes bytes = EncodeWith(encoder, all);
  ASSERT_EQ(bytes.size(), 255u);
  // 127 ASCII characters and 128 others make 255 bytes. With 10 missing, index 9 holds byte 9,
  // index 10 holds byte 11 and index 254 holds byte 255.
  for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], i < 10 ? i : i + 1) << i;
  EXPECT_EQ(DecodeWith(RomanDecoder(), bytes), all);
  EXPECT_EQ(DecodeWith(RomanDecoder(), bytes, 3), all);
  EXPECT_EQ(EncoderPrecedence(encoder), -5);
  EXPECT_EQ(PreferredTransferEncoder(encoder, Text(all)), iQuotedPrintableEncoder);
  EXPECT_EQ(DecoderPrecedence(RomanDecoder()), 7);
}

TEST_F(TranscodingTest, AnUnconvertibleCharacterIsSkipped) {
  const RAMReference encoder = RomanEncoder();
  EXPECT_FALSE(CanEncodePart(encoder, Text(u"a\u20acb")));
  // The euro sign vanishes without a "?" in its place, unlike with the ASCII and Latin-1 encoders.
  // CanEncodePart is what tells a caller beforehand. The LF still becomes CR LF.
  EXPECT_EQ(EncodeWith(encoder, u"a\u20acb\n\u00e9"), (Bytes{'a', 'b', 0x0D, 0x0A, 0x8E}));
}

}  // namespace

namespace {

// A transcoder of the 8-bit set that cannot convert the byte 0xFF: the
// system transcoder's class with a TranscodeText of the test's own.
class UnconvertibleByteTest : public TranscodingTest {
 protected:
  // The base classes are constructed before this body runs, and the test body after it, so the
  // changed class is in place before RomanDecoder is first called.
  UnconvertibleByteTest() {
    constexpr CodeWord kCode = SystemCode(11399);
    // Both counts are used in two directions: they come in as the bytes available and the room in
    // characters, and go out as the number converted. The result is 0 when all the source was
    // used, 1 when the target is full and 2 at a byte that cannot be converted.
    NativeCodeTable::RegisterSystemRoutine(kCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const auto* source = HostPointer<const uint8_t*>(a.words[0]);
      auto* sourceCount = HostPointer<uint32_t*>(a.words[1]);
      auto* target = HostPointer<char16_t*>(a.words[4]);
      auto* targetCount = HostPointer<uint32_t*>(a.words[5]);
      uint32_t n = 0, result = 0;
      for (; n < *sourceCount; ++n) {
        if (n == *targetCount) {
          result = 1;
          break;
        }
        // The loop stops before counting this byte, so the counts cover just the characters ahead
        // of it. With 'a', 'b', 0xFF they come out as 2, and as 0 when 0xFF is first.
        if (source[n] == 0xFF) {
          result = 2;
          break;
        }
        // Bytes are widened without a mapping table, which is enough here because the cases use
        // only ASCII letters besides 0xFF.
        target[n] = source[n];
      }
      *sourceCount = *targetCount = n;
      return result;
    });
    std::vector<SystemMethod> operations;
    // Only the entry for TranscodeText gets the new code; it keeps its number and code kind, and
    // the other operations are passed on as they were.
    for (const SystemMethod& m : SystemTranscoderClassOperations())
      operations.push_back(m.number == kTranscodeTextOperation.Value() ? SystemMethod{m.number, m.codeKind, kCode} : m);
    text_world::DefineTranscoderClass(world, kSystemTranscoderClass, operations, kSystemTranscoderWords);
  }
};

// For "ab", 0xFF, "cd" the first refill delivers two characters and stops at the bad byte. The
// second refill meets that byte with nothing before it, drops it and goes on with "cd".
TEST_F(UnconvertibleByteTest, AByteIsDroppedOnlyWhenNoCharacterCameBeforeItInTheRefill) {
  struct Case {
    Bytes bytes;
    std::u16string text;
    uint32_t firstWindow;  // characters
  };
  const Case cases[] = {
      {{'a', 'b', 0xFF, 'c', 'd'}, u"abcd", 2},  // kept for the next refill, dropped there
      {{0xFF, 0xFF, 'x'}, u"x", 1},               // dropped at once
      {{'a', 0xFF}, u"a", 1},
      {{0xFF}, u"", 0},
  };
  for (const Case& c : cases) {
    const RAMReference decoder = RomanDecoder();
    EXPECT_EQ(DecodeWith(decoder, c.bytes), c.text);
    const RAMReference again = RomanDecoder();
    // The byte source is shared static state that the full read above has already used. The
    // position has to go back to 0, or the second decoder would start where the first one stopped.
    ByteScript::source = c.bytes;
    ByteScript::at = 0;
    SetTarget(again, New(kByteSourceClass));
    // When the only byte is dropped no character remains, so the reader must report the end at
    // once instead of handing out an empty window.
    if (c.firstWindow == 0) {
      EXPECT_TRUE(Reader_EndOfFile(again));
      continue;
    }
    // Reading one byte forces exactly the first refill. The high position counts bytes, two for
    // each UTF-16 character, so a window of two characters ends at 4.
    Reader_GetByte(again);
    EXPECT_EQ(ReadWordField(again, reader_fields::kHighPosition), 2 * c.firstWindow);
  }
}

TEST_F(TranscodingTest, ASimilarCharsetNameIsAccepted) {
  const RAMReference decoder = RomanDecoder();
  struct Case {
    const char* label;
    bool accepted;
  };
  // Case and quotes do not matter, but the whole name must match, so a longer name with the same
  // start fails. The type counts as well: the right charset on an image is refused, and so is text
  // without a charset.
  const Case cases[] = {
      {"text/plain; charset=x-test-roman", true},
      {"TEXT/plain; charset=\"X-Test-Roman\"", true},
      {"text/plain; charset=x-test-romanx", false},
      {"text/plain", false},
      {"image/gif; charset=x-test-roman", false},
  };
  for (const Case& c : cases) {
    const RAMReference label = NewContentTypeLabel(nullptr, nullptr, nullptr);
    ContentTypeLabel_SetUp(label, Text(std::u16string(c.label, c.label + std::strlen(c.label))));
    EXPECT_EQ(CanDecodePart(decoder, label), c.accepted) << c.label;
  }
  EXPECT_EQ(CharactersOf(ContentTypeLabel_FormattedContentType(ContentTypeForPart(RomanEncoder(), Text(u"a")))),
            u"text/plain; charset=x-test-roman");
  // A copy for use reads with buffers of its own, and leaves the
  // original's when it closes.
  const RAMReference copy = CopyDecoderForUse(decoder);
  EXPECT_EQ(DecodeWith(copy, {'a', 0x8E}), u"a\u00e9");
  for (uint32_t field : {uint32_t(reader_fields::kReaderBuffer), uint32_t(transcoding_decoder_fields::kReadBuffer)})
    EXPECT_TRUE(Object_HasObject(ReadReferenceField(decoder, field).Value())) << field;
  // Reading from the original after its copy has been used shows that its buffers are not just
  // present but still work.
  EXPECT_EQ(DecodeWith(decoder, {0x8E}), u"\u00e9");
  // The inverting encoder is a copy of the configured one.
  const RAMReference inverse(uint32_t(ObjectMethod(decoder.Value(), kInvertingEncoderOperation, Arguments(0u))));
  ASSERT_FALSE(inverse.IsNil());
  EXPECT_EQ(Object_ClassNumberOfObject(inverse), kTranscodingEncoderClass);
  EXPECT_EQ(EncoderPrecedence(inverse), -5);
}

}  // namespace
