/*
 * Checks the conversion between Unicode text and Shift JIS, packed EUC, JIS and ISO-2022-JP bytes,
 * and the tables behind it. Most transcoder tests go through Encode and Decode; some call
 * TranscodeText directly to see its in-out counts and offsets. An escape-sequence transcoder keeps
 * its mode between calls, so tests of those forms take a new object, reset one, or carry on with
 * the same one on purpose. The table tests build JISTables from the committed code list, probe
 * sizes and sample bytes, and try altered lists. Finally the generated object definitions are
 * parsed back and compared with those tables.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "JapaneseWorld.h"
#include "Locales/Japan/JISCodeTable.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

class JISTranscoderTest : public ::testing::Test, protected JapaneseWorld {};

// Takes ints because a braced list of char would reject constants such as 0x82 as narrowing where
// char is signed; the cast keeps the low eight bits. Unlike a string literal, the result may hold
// zero bytes.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(char(v));
  return s;
}

// One character per case, so the expected bytes show the whole cost of a switch of character set:
// the escape into it and the escape back to ASCII at the end.
TEST_F(JISTranscoderTest, EncodesTheCharactersOfEachForm) {
  struct Case {
    char16_t character;
    uint32_t encoding;
    std::string bytes;
  };
  // U+3042 is JIS 0x2422. EUC sets bit 7 of both bytes, giving A4 A2. Shift JIS folds two rows
  // into one lead byte: (0x24 - 0x21) / 2 + 0x81 = 0x82, and for an even row the trail is 0x22 +
  // 0x7E = 0xA0. ISO-2022-JP leaves 24 22 as it is between ESC $ B and ESC ( B.
  const Case cases[] = {
      {u'\u3042', kShiftJISEncoding, Bytes({0x82, 0xA0})},
      {u'\u3042', kPackedEUCJISEncoding, Bytes({0xA4, 0xA2})},
      {u'\u3042', kISO2022JPEncoding, Bytes({0x1B, 0x24, 0x42, 0x24, 0x22, 0x1B, 0x28, 0x42})},
      {u'\u3042', kJISEncoding, Bytes({0x1B, 0x26, 0x40, 0x1B, 0x24, 0x42, 0x24, 0x22, 0x1B, 0x28, 0x42})},
      {u'\uFF76', kShiftJISEncoding, Bytes({0xB6})},
      {u'\uFF76', kPackedEUCJISEncoding, Bytes({0x8E, 0xB6})},
      {u'\uFF76', kJISEncoding, Bytes({0x1B, 0x28, 0x49, 0x36, 0x1B, 0x28, 0x42})},
      {u'\uFF76', kISO2022JPEncoding, Bytes({0x1B, 0x28, 0x42, '?'})},
      {u'\u00A5', kISO2022JPEncoding, Bytes({0x1B, 0x28, 0x4A, 0x5C, 0x1B, 0x28, 0x42})},
      {u'\u00A5', kShiftJISEncoding, Bytes({0x5C})},
      {u'\u005C', kShiftJISEncoding, Bytes({0x81, 0x5F})},
      {u'\u005C', kPackedEUCJISEncoding, Bytes({0xA1, 0xC0})},
      {u'\u007E', kShiftJISEncoding, "?"},
      {u'\u007E', kPackedEUCJISEncoding, "?"},
      {u'\u007E', kISO2022JPEncoding, Bytes({0x1B, 0x28, 0x42, 0x7E})},
      {u'\u007E', kJISEncoding, Bytes({0x1B, 0x28, 0x42, 0x7E})},
      {u'\u00E9', kShiftJISEncoding, Bytes({0x86, 0xE7})},
      {u'\u00E9', kPackedEUCJISEncoding, Bytes({0xAC, 0xE9})},
      {u'\u2460', kShiftJISEncoding, Bytes({0x85, 0x40})},  // 0x2921
      {u'\uFF21', kShiftJISEncoding, Bytes({0x82, 0x60})},
      {u'\u4E00', kPackedEUCJISEncoding, Bytes({0xB0, 0xEC})},
      {u'\u0416', kShiftJISEncoding, Bytes({0x84, 0x47})},
      {u'\u0101', kShiftJISEncoding, "?"},
  };
  // A new encoder for each case, never reset, has no known mode yet; that is why even ASCII output
  // in the ISO-2022 forms starts with 1B 28 42. A fallback "?" still counts as done, with its
  // character consumed.
  for (const Case& c : cases) {
    Encoded e = Encode(Encoder(c.encoding), std::u16string(1, c.character));
    EXPECT_EQ(e.result, kTranscodeDone) << std::hex << unsigned(c.character) << " to " << c.encoding;
    EXPECT_EQ(e.bytes, c.bytes) << std::hex << unsigned(c.character) << " to " << c.encoding;
    EXPECT_EQ(e.consumed, 1u);
  }
  uint16_t code = 0;
  // The count goes in as the number of characters and comes back as the number converted, so it is
  // still 1 for the second call below.
  uint32_t count = 1;
  const char16_t a = u'\u3042';
  ConvertToComplete2ByteEUC(&a, &code, &count);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(code, 0xA4A2);
  const char16_t e = u'\u00E9';
  ConvertToComplete2ByteEUC(&e, &code, &count);
  EXPECT_EQ(code, 0xACE9);  // 0x2C69 with bit 7 set in both bytes
}

TEST_F(JISTranscoderTest, DecodesTheBytesOfEachForm) {
  struct Case {
    uint32_t encoding;
    std::string bytes;
    std::u16string characters;
    uint32_t result;
    uint32_t consumed;
  };
  // A cut character is treated differently by form. Shift JIS leaves a lone lead byte unconsumed
  // and reports it incomplete, while packed EUC turns it into "?" and consumes it. In ISO-2022-JP
  // a complete escape is consumed even when the character after it is cut, hence 3 of the 4 bytes
  // in 1B 24 42 24. In two-byte mode 0D 0A is read as one pair, giving a single "?".
  const Case cases[] = {
      {kShiftJISEncoding, Bytes({0x82, 0xA0, 0x5C, 0x7E}), u"\u3042\u00A5~", 0, 4},
      {kPackedEUCJISEncoding, Bytes({0xA4, 0xA2, 0x5C, 0x8E, 0xB6}), u"\u3042\u00A5\uFF76", 0, 5},
      {kShiftJISEncoding, Bytes({0x86, 0xE7, 0x81, 0x5F}), u"\u00E9\\", 0, 4},
      {kShiftJISEncoding, Bytes({'a', 0x82}), u"a", kTranscodeIncompleteCharacter, 1},
      {kShiftJISEncoding, Bytes({0x80, 0xA0, 0xFD}), u"???", 0, 3},
      {kPackedEUCJISEncoding, Bytes({'a', 0xA4}), u"a?", 0, 2},
      {kPackedEUCJISEncoding, Bytes({0x8F, 0xB0}), u"??", 0, 2},
      {kPackedEUCJISEncoding, Bytes({0x8F, 0xB0, 0xA1}), u"?", 0, 3},  // no JIS X 0212 tables
      {kISO2022JPEncoding, Bytes({0x1B, 0x28, 0x4B, 'a'}), u"?a", 0, 4},
      {kISO2022JPEncoding, Bytes({0x1B, 0x24, 0x42, 0x24, 0x22, 0x1B, 0x28, 0x42, 0x5C}), u"\u3042\\", 0, 9},
      {kISO2022JPEncoding, Bytes({0x5C, 0x1B, 0x28, 0x4A, 0x5C}), u"\u00A5\u00A5", 0, 5},  // JIS-Roman at first
      {kISO2022JPEncoding, Bytes({0x1B, 0x24, 0x40, 0x30, 0x6C}), u"\u4E00", 0, 5},
      {kISO2022JPEncoding, Bytes({0x1B, 0x26, 0x40, 0x1B, 0x24, 0x42, 0x24, 0x22}), u"\u3042", 0, 8},
      {kISO2022JPEncoding, Bytes({0x1B, 0x26, 0x40, 'a'}), u"?", 0, 4},
      {kJISEncoding, Bytes({0x1B, 0x28, 0x49, 0x36, 0x0E, 0xB6, 0x0F, 0x5C}), u"\uFF76\uFF76\u00A5", 0, 8},
      {kISO2022JPEncoding, Bytes({0x1B, 0x24}), u"", kTranscodeIncompleteCharacter, 0},
      {kISO2022JPEncoding, Bytes({0x1B, 0x24, 0x42, 0x24}), u"", kTranscodeIncompleteCharacter, 3},
      {kISO2022JPEncoding, Bytes({0x1B, 0x24, 0x42, 0x24, 0x22, 0x0D, 0x0A}), u"\u3042?", 0, 7},
  };
  // The decoder is new for each case, so no case inherits the character set that an earlier one
  // designated.
  for (const Case& c : cases) {
    Decoded d = Decode(Decoder(c.encoding), c.bytes);
    EXPECT_EQ(d.result, c.result) << c.encoding << " " << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.characters, c.characters) << c.encoding << " " << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.consumed, c.consumed) << c.encoding << " " << testing::PrintToString(c.bytes);
  }
}

TEST_F(JISTranscoderTest, AFullResultStopsBeforeTheCharacterAndTheRestFollows) {
  RAMReference t = Encoder(kISO2022JPEncoding);
  const std::u16string text = u"a\u3042\u3044b\u3046";
  std::string whole = Encode(t, text).bytes;
  // The whole output is 23 bytes, and the loop stops at 22, so each room is too small and must
  // report a full target. With room for 20, just the closing escape to ASCII is missing, and that
  // still has to count as full.
  for (uint32_t room = 0; room < whole.size(); ++room) {
    RAMReference split = Encoder(kISO2022JPEncoding);
    Encoded first = Encode(split, text, true, room);
    EXPECT_EQ(first.result, kTranscodeTargetFull) << room;
    EXPECT_LE(first.bytes.size(), room);
    // The same encoder must continue here: it remembers which character set the first part left
    // designated. A new one would designate again and the joined bytes would differ from the
    // whole.
    Encoded rest = Encode(split, text.substr(first.consumed), true);
    EXPECT_EQ(rest.result, kTranscodeDone);
    EXPECT_EQ(first.bytes + rest.bytes, whole) << room;
  }
}

// Text cut at every position gives the same result as whole, the mode kept
// between the calls and the incomplete tail given again (packed EUC too,
// while more source follows).
TEST_F(JISTranscoderTest, TextSplitAtEveryPositionGivesTheWholeResult) {
  // Mixes ASCII, the yen sign, kana, kanji, half-width katakana and a character from row 0x2C, so
  // that many cuts fall where the mode changes.
  const std::u16string text = u"ab\u00A5\u3042\u4E00\uFF76c\u00E9\u3044";
  for (uint32_t encoding : {kJISEncoding, kISO2022JPEncoding, kShiftJISEncoding, kPackedEUCJISEncoding}) {
    std::string bytes = Encode(Encoder(encoding), text).bytes;
    // The expected text is decoded from the whole output rather than taken from the source,
    // because the forms are not all lossless: ISO-2022-JP writes U+FF76 as "?".
    std::u16string expected = Decode(Decoder(encoding), bytes).characters;
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      RAMReference e = Encoder(encoding);
      // Passing false says more text follows, so the mode is left open. Passing true here would
      // let the ISO-2022 forms add their closing escape in the middle of the output. Cuts at 0 and
      // at the full length also cover an empty call.
      std::string joined = Encode(e, text.substr(0, cut), false).bytes;
      joined += Encode(e, text.substr(cut), true).bytes;
      EXPECT_EQ(joined, bytes) << encoding << " cut " << cut;
    }
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
      RAMReference d = Decoder(encoding);
      // The cut may fall inside an escape or a two-byte character. False makes packed EUC hold
      // back a lone lead byte instead of writing "?" for it.
      Decoded first = Decode(d, bytes.substr(0, cut), false);
      // Resumes from what was consumed, not from the cut, so that the held-back bytes are given
      // again together with the rest of their character.
      Decoded rest = Decode(d, bytes.substr(first.consumed));
      EXPECT_EQ(first.characters + rest.characters, expected) << encoding << " cut " << cut;
    }
  }
}

TEST_F(JISTranscoderTest, PositionsMapToWhereTheirCharactersOutputBegins) {
  RAMReference t = Encoder(kISO2022JPEncoding);
  // Starts the encoder in ASCII, so the first output byte belongs to the escape that the first
  // kanji needs.
  JISTranscoder_ResetTranscoder(t);
  const std::u16string kanji = u"\u4E00\u4E01";
  uint32_t offsets[] = {0, 1};
  // The counts are in-out and in units of each side: two char16_t of source, 32 bytes of room. The
  // call overwrites them with what was consumed and written.
  uint32_t offsetCount = 2, sourceCount = 2, resultCount = 32;
  char out[32];
  EXPECT_EQ(TranscodeText(t, kanji.data(), &sourceCount, offsets, &offsetCount, out, &resultCount, true), 0u);
  EXPECT_EQ(offsetCount, 2u);
  EXPECT_EQ(offsets[0], 0u);
  // The first kanji owns its escape: ESC $ B and two code bytes fill 0 to 4, so the second begins
  // at 5. Its two bytes and the closing ESC ( B bring the total to 10.
  EXPECT_EQ(offsets[1], 5u);
  EXPECT_EQ(resultCount, 10u);

  // Decoding: a position inside a character maps to its start; positions
  // past what was consumed are not translated.
  RAMReference d = Decoder(kShiftJISEncoding);
  // Bytes 1 and 2 are one kana, and the final 0x82 is a lead byte with nothing after it.
  // Consumption therefore ends at byte 4, and position 4 has no character to map to.
  const std::string bytes = Bytes({'a', 0x82, 0xA0, 'b', 0x82});
  uint32_t positions[] = {1, 2, 3, 4};
  uint32_t positionCount = 4;
  sourceCount = uint32_t(bytes.size());
  char16_t characters[8];
  resultCount = 8;
  EXPECT_EQ(TranscodeText(d, bytes.data(), &sourceCount, positions, &positionCount, characters, &resultCount),
            kTranscodeIncompleteCharacter);
  // One position a character: 2 lies inside the kana and is taken by "b".
  EXPECT_EQ(positionCount, 2u);
  EXPECT_EQ(std::vector<uint32_t>(positions, positions + 2), (std::vector<uint32_t>{1, 2}));
}

// Stopping leaves the counts at the last good character, so a caller can tell exactly which one
// failed and deal with it before going on.
TEST_F(JISTranscoderTest, WithoutFallbackAnUnmappedCharacterStopsTheCall) {
  uint16_t codes[2] = {};
  uint32_t count = 1;
  const char16_t unmapped = u'\u0101';
  ConvertToComplete2ByteEUC(&unmapped, codes, &count);
  EXPECT_EQ(count, 0u);
  const char16_t two[] = {u'\u3042', u'\u0101'};
  // Must be set again, since the previous call stored 0 in it.
  count = 2;
  ConvertToComplete2ByteEUC(two, codes, &count);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(codes[0], 0xA4A2);

  // The 0 as last argument gives a transcoder without a fallback character. For "a", U+0101, "b"
  // it writes "a", consumes 1 and never reaches "b".
  RAMReference strict = NewTranscoder(kUnicode11Encoding, kShiftJISEncoding, 0);
  Encoded e = Encode(strict, u"a\u0101b");
  EXPECT_EQ(e.result, kTranscodeUnmapped);
  EXPECT_EQ(e.consumed, 1u);
  EXPECT_EQ(e.bytes, "a");
  RAMReference strictDecoder = NewTranscoder(kShiftJISEncoding, kUnicode11Encoding, 0);
  Decoded d = Decode(strictDecoder, Bytes({'a', 0x80, 'b'}));
  EXPECT_EQ(d.result, kTranscodeUnmapped);
  EXPECT_EQ(d.consumed, 1u);
}

TEST_F(JISTranscoderTest, UnitSizesAndAWrongTableReportAndTranscodeNothing) {
  uint32_t s = 0, t = 0;
  EncodingUnitSizes(Decoder(kShiftJISEncoding), &s, &t);
  EXPECT_EQ(s, 1u);
  EXPECT_EQ(t, 2u);
  EncodingUnitSizes(Encoder(kShiftJISEncoding), &s, &t);
  EXPECT_EQ(s, 2u);
  EXPECT_EQ(t, 1u);
  EncodingUnitSizes(iToComplete2ByteEUCTranscoder, &s, &t);
  EXPECT_EQ(s, 2u);
  EXPECT_EQ(t, 2u);

  DebuggerOutputCapture capture;
  RAMReference bad = Encoder(kShiftJISEncoding);
  // Word 0 of this table holds its format, and 2 is the value put back below. The table is shared
  // through its indexical, so the change affects transcoders that already exist, such as the one
  // just made.
  japanese_objects::SetWord(iToJISTranscoderTable, 0, 7);
  // The 9 is a marker: finding it unchanged afterwards shows that the failing call did not write
  // the size.
  s = t = 9;
  JISTranscoder_EncodingUnitSizes(bad, &s, &t);
  EXPECT_EQ(s, 9u);
  // The message is expected in a simulator build and expected to be absent in other builds.
  EXPECT_EQ(DebugLogContains("unknown table format in JISTranscoder_EncodingUnitSizes"), kSimulatorBuild);
  Encoded e = Encode(bad, u"abc");
  EXPECT_EQ(e.result, kTranscodeUnmapped);
  EXPECT_EQ(e.consumed, 0u);
  EXPECT_EQ(e.bytes, "");
  EXPECT_EQ(DebugLogContains("unknown table format in JISTranscoder_TranscodeText"), kSimulatorBuild);
  // The good format has to be back before the next step, or the table check would fail first and
  // the transformation check would not be reached. It also keeps the damage from outlasting this
  // test.
  japanese_objects::SetWord(iToJISTranscoderTable, 0, 2);

  // This word belongs to the one transcoder, not to the shared table, so it needs no restoring.
  japanese_objects::SetWord(bad, jis_transcoder::kTransformation, 9);
  uint32_t offsets[] = {0};
  uint32_t offsetCount = 1, sourceCount = 3, resultCount = 8;
  char out[8];
  // On this failure all three in-out counts come back as 0, so a caller that trusts them neither
  // skips source nor reads the result buffer.
  EXPECT_EQ(TranscodeText(bad, u"abc", &sourceCount, offsets, &offsetCount, out, &resultCount), kTranscodeUnmapped);
  EXPECT_EQ(sourceCount, 0u);
  EXPECT_EQ(resultCount, 0u);
  EXPECT_EQ(offsetCount, 0u);
  EXPECT_EQ(DebugLogContains("unknown transformation in JISTranscoder_TranscodeText"), kSimulatorBuild);
}

TEST_F(JISTranscoderTest, ResetPutsTheISO2022FormsIntoASCII) {
  RAMReference t = Encoder(kISO2022JPEncoding);
  EXPECT_EQ(Encode(t, u"a", false).bytes, Bytes({0x1B, 0x28, 0x42, 'a'}));  // never reset: designates
  RAMReference reset = Encoder(kISO2022JPEncoding);
  JISTranscoder_ResetTranscoder(reset);
  // After the reset the mode is known to be ASCII, so "a" needs no escape before it and the final
  // call has none to add after it.
  EXPECT_EQ(Encode(reset, u"a", true).bytes, "a");
  RAMReference sjis = Encoder(kShiftJISEncoding);
  JISTranscoder_ResetTranscoder(sjis);
  // Shift JIS has no designated sets to track, so its mode word is 0 after a reset.
  EXPECT_EQ(japanese_objects::Word(sjis, jis_transcoder::kMode), 0u);
}

// ---- The tables ---------------------------------------------------------------------------

TEST_F(JISTranscoderTest, TheCommittedCodesGiveTheShippedTables) {
  JISTables tables;
  std::string error;
  ASSERT_TRUE(BuildJISTables(CommittedJISCodes(), tables, error)) << error;
  // An entry is two bytes, high byte first. An otherPairs entry takes four, the character followed
  // by its code with bit 7 set in both bytes.
  EXPECT_EQ(tables.latinBlock.size(), 2 * kLatinBlockEntries);
  EXPECT_EQ(tables.otherPairs.size(), 4 * kOtherPairs);
  EXPECT_EQ(tables.row16To84.size(), 2 * kRow16To84Entries);
  // Bytes written out by hand: U+005C is 0x2140, U+005D itself, U+007E
  // none, U+00A5 JIS-Roman's 0x5C; the first row cells; the first pair.
  EXPECT_EQ(std::vector<uint8_t>(tables.latinBlock.begin(), tables.latinBlock.begin() + 6),
            (std::vector<uint8_t>{0xA1, 0xC0, 0x00, 0x5D, 0x00, 0x5E}));
  // The block is indexed from U+005C, so the entry of character c starts at byte 2 * (c - 0x5C). A
  // high byte of 0xFF marks a character without a code.
  EXPECT_EQ(tables.latinBlock[2 * (0x7E - 0x5C)], 0xFF);
  EXPECT_EQ(tables.latinBlock[2 * (0xA5 - 0x5C) + 1], 0x5C);
  EXPECT_EQ(std::vector<uint8_t>(tables.row1To8.begin(), tables.row1To8.begin() + 4),
            (std::vector<uint8_t>{0x30, 0x00, 0x30, 0x01}));
  EXPECT_EQ(std::vector<uint8_t>(tables.otherPairs.begin(), tables.otherPairs.begin() + 4),
            (std::vector<uint8_t>{0x03, 0x91, 0xA6, 0xA1}));  // Greek capital alpha, 0x2621
  EXPECT_EQ(std::vector<uint8_t>(tables.row16To84.begin(), tables.row16To84.begin() + 2),
            (std::vector<uint8_t>{0x4E, 0x9C}));  // 0x3021
  // Rows have 94 cells counted from 0x21. For 0x2C69 the entry is 3 * 94 + 0x48 = 354, so bytes
  // 708 and 709 hold U+00E9.
  EXPECT_EQ(tables.row9To15[2 * ((0x2C - 0x29) * 94 + 0x69 - 0x21)], 0x00);
  EXPECT_EQ(tables.row9To15[2 * ((0x2C - 0x29) * 94 + 0x69 - 0x21) + 1], 0xE9);

  // A list with a code more or less, or twice, is refused.
  std::vector<JISCode> codes(CommittedJISCodes().begin(), CommittedJISCodes().end());
  // The last code of the list belongs to rows 16 to 84, so dropping it leaves that table short,
  // and the error names it.
  std::vector<JISCode> fewer(codes.begin(), codes.end() - 1);
  EXPECT_FALSE(BuildJISTables(fewer, tables, error));
  EXPECT_NE(error.find("jis0208Row16To84Table"), std::string::npos) << error;
  std::vector<JISCode> twice = codes;
  twice.push_back(codes.front());
  EXPECT_FALSE(BuildJISTables(twice, tables, error));
  std::vector<JISCode> more = codes;
  // U+2661 falls among the characters kept as pairs, so one more code overfills that table, and
  // the error names it.
  more.push_back({0x2F, 0x22, 0x2661});
  EXPECT_FALSE(BuildJISTables(more, tables, error));
  EXPECT_NE(error.find("otherJISTable"), std::string::npos) << error;
}

// The shipped tables both ways: every code's character encodes back to it.
TEST_F(JISTranscoderTest, EveryCodeRoundTrips) {
  RAMReference euc = Encoder(kPackedEUCJISEncoding);
  RAMReference fromEUC = Decoder(kPackedEUCJISEncoding);
  for (const JISCode& code : CommittedJISCodes()) {
    std::u16string c(1, char16_t(code.character));
    // Packed EUC is the JIS code with bit 7 set in each byte, so the expected bytes follow from
    // row and cell alone: 0x21, 0x40 becomes A1 C0, which must read back as U+005C.
    std::string bytes = Bytes({code.row | 0x80, code.cell | 0x80});
    EXPECT_EQ(Encode(euc, c).bytes, bytes) << std::hex << code.character;
    EXPECT_EQ(Decode(fromEUC, bytes).characters, c) << std::hex << code.row << code.cell;
  }
}

}  // namespace

#include "Locales/Japan/JISTranscoderObjects.h"

namespace {

// The tables' bytes as the object definitions give them back: each
// MappingTable instance's data lines read as hexadecimal.
std::map<std::string, std::vector<uint8_t>> TablesOf(const std::string& definitions) {
  // Collects bytes line by line under the name of the instance being read; lines outside a
  // MappingTable instance, or without a "$", add nothing.
  std::map<std::string, std::vector<uint8_t>> tables;
  std::istringstream in(definitions);
  std::string line, current;
  while (std::getline(in, line)) {
    if (line.rfind("instance MappingTable ", 0) == 0) {
      // The prefix is 22 characters long and the line ends in ";", so the name is what remains
      // after taking off 23. For toJISLatinBlockTable the line has 43 characters and the name 20.
      current = line.substr(22, line.size() - 23);
      // The bare index creates the entry, so a table without data would still be counted.
      tables[current];
      continue;
    }
    if (line == "end instance;") current.clear();
    size_t dollar = line.find('$');
    if (current.empty() || dollar == std::string::npos) continue;
    std::istringstream words(line.substr(dollar + 1));
    std::string word;
    while (words >> word) {
      // The last word of an instance's data may carry the closing semicolon, which is not a digit.
      if (word.back() == ';') word.pop_back();
      // Takes two digits a byte, so "A1C0" gives A1 and C0, the same high-first order as the
      // tables.
      for (size_t i = 0; i + 1 < word.size(); i += 2)
        tables[current].push_back(uint8_t(std::stoi(word.substr(i, 2), nullptr, 16)));
    }
  }
  return tables;
}

// Works on strings and vectors alone, so it uses no fixture and no object world.
TEST(JISTranscoderObjectsTest, TheDefinitionsHoldTheTablesByteForByte) {
  JISTables tables;
  std::string error;
  ASSERT_TRUE(BuildJISTables(CommittedJISCodes(), tables, error)) << error;
  const std::string definitions = JISTranscoderDefinitions(tables);
  // Written out by hand: the first line of the Latin block.
  EXPECT_NE(definitions.find("instance MappingTable toJISLatinBlockTable;\n"
                             "  data: $ A1C0 005D 005E 005F 0060 0061 0062 0063\n"),
            std::string::npos);
  std::map<std::string, std::vector<uint8_t>> read = TablesOf(definitions);
  // Counted before the lookups below, because indexing the map with a missing name would add an
  // empty entry and change the size.
  EXPECT_EQ(read.size(), 7u);
  EXPECT_EQ(read["toJISLatinBlockTable"], tables.latinBlock);
  EXPECT_EQ(read["toJISBlock30Table"], tables.block30);
  EXPECT_EQ(read["toJISCJKBlockTable"], tables.cjkBlock);
  EXPECT_EQ(read["toJISOtherJISTable"], tables.otherPairs);
  EXPECT_EQ(read["fromJIS0208Row1To8Table"], tables.row1To8);
  EXPECT_EQ(read["fromJIS0208Row9To15Table"], tables.row9To15);
  EXPECT_EQ(read["fromJIS0208Row16To84Table"], tables.row16To84);
  for (const char* indexical : {"iToComplete2ByteEUCTranscoder", "iToJISTranscoderTable", "iFromJISTranscoderTable",
                                "iToJISLatinBlockTable", "iFromJIS0208Row16To84Table"})
    EXPECT_NE(definitions.find(std::string("indexical ") + indexical + " = "), std::string::npos) << indexical;
}

}  // namespace
