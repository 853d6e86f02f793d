/*
 * Converts characters to bytes and back through transcoders and checks the bytes, the counts and
 * the result code. NewTranscoder picks a converter for a pair of encodings and an option word, and
 * TranscodeText runs it. The two counts go in as the amounts available and come back as the
 * amounts used. In these tests result 0 means the source was finished, 1 that the target ran out
 * of room, and 2 that conversion stopped at something it couldn't convert. An iconv table serves
 * as an independent check of one byte set.
 */
#include <iconv.h>

#include <string>

#include <gtest/gtest.h>

#include "BuildingBlocks/Text/TextWorld.h"
#include "BuildingBlocks/Text/Transcoding/TranscoderTables.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

namespace {

// Each test gets a new fixture, so TextWorld's constructor makes the classes and transcoders
// afresh, and its destructor sets the global references back to nil.
class TranscodingTest : public ::testing::Test, protected TextWorld {
 protected:
  // The counts as the call left them: characters consumed and bytes written. After a stop they
  // tell how far the conversion got.
  struct Converted {
    uint32_t result;
    uint32_t sourceCount;
    uint32_t targetCount;
    std::string bytes;
  };
  // Characters to bytes with the transcoder, into a target of `room` bytes.
  static Converted Encode(RAMReference transcoder, const std::u16string& characters, uint32_t room = 64,
                          uint32_t* offsets = nullptr, uint32_t* offsetCount = nullptr) {
    std::string target(room, '\0');
    Converted c{0, uint32_t(characters.size()), room, {}};
    c.result = TranscodeText(transcoder, characters.data(), &c.sourceCount, offsets, offsetCount, target.data(),
                             &c.targetCount);
    // The target was filled with zeros to its full room, so it is cut to the bytes actually
    // written before comparison.
    c.bytes = target.substr(0, c.targetCount);
    return c;
  }
  static std::u16string Decode(RAMReference transcoder, const std::string& bytes, uint32_t* result = nullptr) {
    // One character of room for each byte is enough, because the sets decoded here use one byte
    // per character.
    std::u16string target(bytes.size(), u'\0');
    uint32_t sourceCount = uint32_t(bytes.size()), targetCount = uint32_t(target.size());
    uint32_t r = TranscodeText(transcoder, bytes.data(), &sourceCount, nullptr, nullptr, target.data(), &targetCount);
    if (result != nullptr) *result = r;
    return target.substr(0, targetCount);
  }
};

TEST_F(TranscodingTest, TheSystemSetAndLatin1) {
  // The last argument holds options. With bit 0 set, a character that the target lacks becomes
  // '?'; without it, conversion stops there.
  RAMReference fromSystem = NewTranscoder(kOrvik8BitEncoding, kUnicode11Encoding, 1);
  ASSERT_FALSE(fromSystem.IsNil());
  EXPECT_EQ(Decode(fromSystem, "\x41\x80\xe9\x87"), u"A\u2014\u00e9\u2122");

  // Less room than source: as many as fit, result 1.
  std::u16string two(2, u'\0');
  uint32_t sourceCount = 3, targetCount = 2;
  EXPECT_EQ(TranscodeText(fromSystem, "abc", &sourceCount, nullptr, nullptr, two.data(), &targetCount), 1u);
  EXPECT_EQ(sourceCount, 2u);
  EXPECT_EQ(two, u"ab");

  RAMReference toLatin1 = NewTranscoder(kUnicode11Encoding, kLatin1Encoding, 1);
  Converted fallback = Encode(toLatin1, u"a\u00e9\u0101b");
  EXPECT_EQ(fallback.result, 0u);
  EXPECT_EQ(fallback.bytes, "a\xe9?b");
  RAMReference strict = NewTranscoder(kUnicode11Encoding, kLatin1Encoding, 0);
  Converted stopped = Encode(strict, u"a\u00e9\u0101b");
  EXPECT_EQ(stopped.result, 2u);
  EXPECT_EQ(stopped.sourceCount, 2u);
  EXPECT_EQ(stopped.targetCount, 2u);

  RAMReference fromLatin1 = NewTranscoder(kLatin1Encoding, kUnicode11Encoding, 1);
  EXPECT_EQ(Decode(fromLatin1, "\x80\xff"), u"\u0080\u00ff");
  // Two byte sets have no direct transcoder, and the answer is nil. Such a pair is joined through
  // Unicode by a composite instead.
  EXPECT_TRUE(NewTranscoder(kLatin1Encoding, kOrvik8BitEncoding, 1).IsNil());
}

TEST_F(TranscodingTest, TheASCIIEncoderTransliterates) {
  EXPECT_TRUE(NewTranscoder(kUnicode11Encoding, kASCIIEncoding, 1).IsNil());  // bit 1 is its identity
  // 3 is bit 1, which this encoder requires, plus bit 0 for the '?' fallback. The strict encoder
  // further down passes 2, bit 1 alone.
  RAMReference ascii = NewTranscoder(kUnicode11Encoding, kASCIIEncoding, 3);
  ASSERT_FALSE(ascii.IsNil());
  struct Case {
    std::u16string characters;
    std::string bytes;
  };
  const Case cases[] = {
      {u"\u00a9", "(c)"},
      {u"\u00ae", "(R)"},
      {u"\u2122", "(TM)"},
      {u"\u00c4\u00df\u00c6\u0152", "AessAEOE"},
      {u"\u00c0\u00c1\u00c2\u00c3", "AAAA"},
      {u"\u2013\u2014\u2015", "---"},
      {u"\u2018\u2019\u201a\u201b\u2039\u203a", "''''''"},
      {u"\u201c\u201d\u201e\u201f\u00ab\u00bb", "\"\"\"\"\"\""},
      {u"\u00a0", " "},
      {u"\u0416", "?"},
      {u"plain", "plain"},
  };
  for (const Case& c : cases) {
    Converted converted = Encode(ascii, c.characters);
    EXPECT_EQ(converted.result, 0u) << c.bytes;
    EXPECT_EQ(converted.bytes, c.bytes);
    EXPECT_EQ(converted.sourceCount, c.characters.size()) << c.bytes;
  }

  // "(c)" needs three bytes and there is room for two. A replacement is never split, so nothing is
  // written, and the x after it isn't tried although it would fit.
  Converted full = Encode(ascii, u"\u00a9x", 2);
  EXPECT_EQ(full.result, 1u);
  EXPECT_EQ(full.sourceCount, 0u);
  EXPECT_EQ(full.targetCount, 0u);

  // Offsets come back as the byte positions where their characters begin.
  uint32_t offsets[] = {0, 1, 2, 4};
  uint32_t offsetCount = 4;
  // The offsets are rewritten in place. The a is at byte 0, "(c)" takes 1 to 3, b is at 4, "ss"
  // takes 5 and 6, and c is at 7; so character offsets 0, 1, 2, 4 become 0, 1, 4, 7.
  Converted shifted = Encode(ascii, u"a\u00a9b\u00dfc", 64, offsets, &offsetCount);
  EXPECT_EQ(shifted.bytes, "a(c)bssc");
  EXPECT_EQ(offsetCount, 4u);
  EXPECT_EQ(std::vector<uint32_t>(offsets, offsets + 4), (std::vector<uint32_t>{0, 1, 4, 7}));

  RAMReference strict = NewTranscoder(kUnicode11Encoding, kASCIIEncoding, 2);
  Converted stopped = Encode(strict, u"ab\u0416c");
  EXPECT_EQ(stopped.result, 2u);
  EXPECT_EQ(stopped.sourceCount, 2u);
  EXPECT_EQ(stopped.bytes, "ab");
}

// The glibc iconv "MACINTOSH" set, byte by byte (the test's oracle).
char16_t OracleCharacter(uint8_t byte) {
  // Naming the byte order keeps iconv from putting a byte order mark before the character, which
  // would upset the length check below.
  iconv_t cd = iconv_open("UTF-16BE", "MACINTOSH");
  if (cd == iconv_t(-1)) return 0;
  char in[1] = {char(byte)};
  char out[4] = {};
  char* inp = in;
  char* outp = out;
  size_t inLeft = 1, outLeft = sizeof out;
  size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  // Of the four bytes of room exactly two must be used, that is, one UTF-16 unit. 0 stands for
  // failure, which is unambiguous for the bytes from 0x80 up that are asked about.
  if (done == size_t(-1) || outLeft != 2) return 0;
  // Without the casts a byte above 0x7F could extend its sign over the other half. The bytes 20 14
  // give 0x2014.
  return char16_t(uint8_t(out[0]) << 8 | uint8_t(out[1]));
}

TEST_F(TranscodingTest, TheExtendedRomanPairRoundTripsAndMatchesTheOracle) {
  RAMReference decode = NewTranscoder(kExtendedRomanEncoding, kUnicode11Encoding, 1);
  // Strict, so that a character missing from the way back stops with result 2 and can't pass
  // unnoticed as '?'.
  RAMReference encode = NewTranscoder(kUnicode11Encoding, kExtendedRomanEncoding, 0);
  std::string upper;
  // The counter is wider than a byte, because a byte would wrap from 0xFF to 0 and the loop would
  // not end.
  for (uint32_t b = 0x80; b <= 0xFF; ++b) upper.push_back(char(b));
  std::u16string characters = Decode(decode, upper);
  ASSERT_EQ(characters.size(), 128u);
  // The default room of 64 would hold only half of the 128 bytes.
  Converted back = Encode(encode, characters, 128);
  EXPECT_EQ(back.result, 0u);
  EXPECT_EQ(back.bytes, upper);
  EXPECT_EQ(characters[0xDB - 0x80], u'\u00a4');
  EXPECT_EQ(characters[0xBD - 0x80], u'\u2126');
  EXPECT_EQ(Encode(encode, u"\u00a4\u2126").bytes, "\xdb\xbd");

  // Checked first, since with no such set the oracle would answer 0 for all bytes and the loop
  // would report a long run of misleading mismatches.
  ASSERT_NE(OracleCharacter(0x80), 0) << "iconv has no MACINTOSH set";
  for (uint32_t b = 0x80; b <= 0xFF; ++b) {
    // 0xDB and 0xBD are checked by hand above; 0xC6 and 0xF0 are covered by the round trip alone.
    if (b == 0xDB || b == 0xBD || b == 0xC6 || b == 0xF0) continue;  // where this set's form differs
    EXPECT_EQ(characters[b - 0x80], OracleCharacter(uint8_t(b))) << std::hex << b;
  }
}

TEST_F(TranscodingTest, ACompositeChainsItsStages) {
  // The first stage turns bytes into characters and the second transliterates them: 0x41 gives
  // "A", 0x87 goes through U+2122 to "(TM)", and 0x80 through U+2014 to "-".
  RAMReference composite = NewCompositeTranscoder(NewTranscoder(kOrvik8BitEncoding, kUnicode11Encoding, 1),
                                                  NewTranscoder(kUnicode11Encoding, kASCIIEncoding, 3));
  std::string target(16, '\0');
  uint32_t sourceCount = 3, targetCount = 16;
  EXPECT_EQ(TranscodeText(composite, "\x41\x87\x80", &sourceCount, nullptr, nullptr, target.data(), &targetCount), 0u);
  EXPECT_EQ(target.substr(0, targetCount), "A(TM)-");
  EXPECT_EQ(sourceCount, 3u);

  // A target too small for a unit's bytes stops before that unit.
  sourceCount = 3, targetCount = 4;
  // "A" leaves three bytes of room and "(TM)" needs four, so the call reports one byte read and
  // one written.
  EXPECT_EQ(TranscodeText(composite, "\x41\x87\x80", &sourceCount, nullptr, nullptr, target.data(), &targetCount), 1u);
  EXPECT_EQ(sourceCount, 1u);
  EXPECT_EQ(targetCount, 1u);

  // Starting from 9 shows that both sizes are really written. They describe the outer ends of the
  // chain, not the two-byte characters passed between the stages.
  uint32_t sourceSize = 9, targetSize = 9;
  EncodingUnitSizes(composite, &sourceSize, &targetSize);
  EXPECT_EQ(sourceSize, 1u);
  EXPECT_EQ(targetSize, 1u);
}

TEST_F(TranscodingTest, ATableOfUnknownFormatConvertsNothingAndSaysSo) {
  RAMReference transcoder = NewTranscoder(kOrvik8BitEncoding, kUnicode11Encoding, 1);
  RAMReference table = Object_NewTransient(ClassNumber(1), 0);
  const uint8_t unknown[] = {0x00, 0x07, 0x00, 0x00};
  Object_AppendBytes(table, unknown, sizeof unknown);
  Address fields = Locator::Of(transcoder).DereferenceIfIndirect();
  // The table reference in the transcoder's fields, at byte 12, is replaced directly in simulated
  // memory, so the next conversion meets the unknown format.
  Board::Store32(fields + 12, table.Value());
  std::u16string target(4, u'x');
  uint32_t sourceCount = 2, targetCount = 4;
  // Result 2 comes with both counts at 0, unlike a stop at a bad character, which keeps the
  // progress made before it.
  EXPECT_EQ(TranscodeText(transcoder, "ab", &sourceCount, nullptr, nullptr, target.data(), &targetCount), 2u);
  EXPECT_EQ(sourceCount, 0u);
  EXPECT_EQ(targetCount, 0u);
  uint32_t sourceSize = 9, targetSize = 9;
  EncodingUnitSizes(transcoder, &sourceSize, &targetSize);
  EXPECT_EQ(sourceSize, 0u);
  EXPECT_EQ(targetSize, 0u);
}

}  // namespace
