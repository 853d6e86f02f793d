/*
 * Checks how texts are compared, searched, normalized and indexed under a US sort order and under
 * a plain binary one. The first tests pin the US collation table itself: its bytes, the value each
 * character gets, and the validation that precedes its use. Later tests run whole texts through
 * the sort order, by direct calls and by intrinsics and object methods, and their expected results
 * follow from those table values. The fixture enters the sort order classes and then builds a US
 * sort order before each test body. Some calls take that object explicitly, while others go
 * through the globals iDefaultSortOrder and iDefaultSearchCriteria.
 */
#include "BuildingBlocks/Text/TextComparison/SystemTextComparison.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/TextComparison/CollationTable.h"
#include "BuildingBlocks/Text/TextComparison/HasSortText.h"
#include "BuildingBlocks/Text/TextComparison/SortOrderClasses.h"
#include "BuildingBlocks/Text/TextComparison/USCollation.h"
#include "BuildingBlocks/Text/TextWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// Google Test builds a new fixture for each test, so the order object made here is not shared
// between tests. The TextWorld base and the members are constructed before the constructor body
// runs, so the world is ready when the classes are entered.
class CollationTest : public ::testing::Test, public TextWorld {
 protected:
  CollationTest() {
    // The classes go into the world first, because the sort order made next is an object of that
    // world.
    EnterSortOrderClasses(world);
    order = MakeUSSortOrder();
  }

  // The sign tells which text sorts first and the magnitude tells the level that decided: 1 for
  // letters, 2 for accents, 3 for case or ignorables. It reads the global iDefaultSortOrder and
  // not the fixture's order member, so changing the global changes the comparison.
  static int16_t Compare(const std::u16string& a, const std::u16string& b) {
    return SystemTextComparison_CompareTextBySortOrder(iDefaultSortOrder, Text(a), Text(b));
  }
  // A nil reference becomes the visible string "<nil>", so an expectation can tell "no text" from
  // an empty text.
  static std::u16string Characters(RAMReference text) { return text.IsNil() ? u"<nil>" : TextCharacters(text); }
  // A table of the USA locale in an object of its own, as the sort order
  // keeps it.
  static RAMReference TableObject(const std::vector<uint8_t>& bytes) {
    // The object starts with no extra bytes, so the appended table begins exactly where
    // Object_PeekExtra points.
    RAMReference object = Object_NewTransient(ClassNumber(1), 0);
    Object_AppendBytes(object, bytes.data(), uint32_t(bytes.size()));
    return object;
  }

  // Being a member, the binding exists before the constructor body makes the sort order, and it is
  // destroyed only after that body's results have been used by the test.
  SortOrderBinding binding;
  RAMReference order;
};

// Makes UTF-16 text readable in failure messages: ASCII passes through and other code units become
// hex, so U+00E9 prints as <00E9>. A unit has at most four hex digits, so the result with its
// brackets and terminator takes 7 of the 12 bytes.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out += char(c);
    } else {
      char hex[12];
      snprintf(hex, sizeof hex, "<%04X>", unsigned(c));
      out += hex;
    }
  }
  return out;
}

TEST_F(CollationTest, TheUSTableMatchesItsBytesWrittenOutByHand) {
  std::vector<uint8_t> table = USCollationTable();
  // Numbers are big-endian. The header takes 44 bytes (0x2C), and the six ranges of 6 bytes follow
  // it up to 80 (0x50). The ranges hold 91, 14, 69, 2, 8 and 2 characters, 186 in all, so the
  // two-byte values end at 80 + 372 = 452 (0x1C4). The expansions take 40 bytes up to 0x1EC, the
  // sequence table is empty, which is why that offset appears twice, and four ignorables fill the
  // last 8 bytes to 500.
  const std::vector<uint8_t> header = {
      0x00, 0x00,                                      // format
      0xFF, 0x00, 0x00, 0xF0, 0x00, 0x0F, 0x00, 0x00,  // level masks
      0x00, 0x0F, 0x00, 0xF0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // similarity masks
      0x00, 0x00,  // no backwards level
      0x00, 0x03,  // ignorables at level 3
      0x00, 0x01,  // no sequences
      0x00, 0x06,  // ranges
      0x00, 0x2C, 0x00, 0x50, 0x01, 0xC4, 0x01, 0xEC, 0x01, 0xEC,  // the tables' offsets
      0x00, 0x20, 0x00, 0x7A, 0x00, 0x00,  // the ranges, each with its first value's index
      0x00, 0xA0, 0x00, 0xAD, 0x00, 0x5B,  //
      0x00, 0xBB, 0x00, 0xFF, 0x00, 0x69,  //
      0x01, 0x52, 0x01, 0x53, 0x00, 0xAE,  //
      0x20, 0x18, 0x20, 0x1F, 0x00, 0xB0,  //
      0x20, 0x39, 0x20, 0x3A, 0x00, 0xB8,
  };
  // A fatal check, since the code below indexes the table at fixed offsets and would read past the
  // end of a shorter one.
  ASSERT_EQ(table.size(), 500u);
  EXPECT_EQ(std::vector<uint8_t>(table.begin(), table.begin() + header.size()), header);
  struct Word {
    uint32_t offset;
    uint16_t value;
  };
  // A value's offset is 80 + 2 * (the range's first index + the character's distance from the
  // range's start). For E acute that is 105 + 0xC9 - 0xBB = 119, hence byte 318. Sharp s holds
  // 0xFD01, whose low byte picks entry 1 of the expansion table. That entry holds 16, counted from
  // the table's start: five 2-byte entries, then the first expansion's count and two elements. At
  // 16 lie the count 2 and the two elements.
  const Word words[] = {
      {80 + 2 * (0x61 - 0x20), 0x0100},          // a
      {80 + 2 * (105 + 0xC9 - 0xBB), 0x0522},    // E acute
      {80 + 2 * (105 + 0xDF - 0xBB), 0xFD01},    // sharp s: the second expansion
      {0x1C4 + 2, 10 + 6},                       // where that expansion lies
      {0x1C4 + 16, 2},                           // its two elements
      {0x1C4 + 18, 0x1380},                      //
      {0x1C4 + 20, 0x1380},                      //
      {0x1EC, 0x3200},                           // space's ignorable mapping
      {0x1EC + 6, 0x3301},                       // soft hyphen's
  };
  for (const Word& w : words) EXPECT_EQ(table[w.offset] << 8 | table[w.offset + 1], w.value) << w.offset;
}

TEST_F(CollationTest, TheUSTableGivesTheLocalesRows) {
  RAMReference object = TableObject(USCollationTable());
  TableInfo info = InitTableInfo(Object_PeekExtra(object), 0);
  // The header's level masks are 0xFF00, 0x00F0 and 0x000F, followed by a zero mask, which gives
  // three levels.
  EXPECT_EQ(LevelCount(info), 3u);
  struct Row {
    char16_t c;
    uint16_t value;
  };
  // A mapped value packs the letter in the high byte, the accent in the next nibble and the case
  // in the last: 0x0522 is letter 5 (e), accent 2 (acute), case 2 (capital). From 0xF800 up the
  // value is a marker: 0xF800 plus an index for ignorables, 0xFC00 for unmapped characters, 0xFD00
  // plus an index for expansions. Unmapped covers both characters outside the ranges, such as 0x1F
  // and 0x7B next to the first range's ends, and gaps within them, such as '!' and 0xD7.
  const Row rows[] = {
      {u'a', 0x0100},   {u'z', 0x1A00},   {u'A', 0x0102},   {u'Z', 0x1A02},   {u'0', 0x2000},   {u'9', 0x2900},
      {0xC9, 0x0522},   {0xF1, 0x0E40},   {0xD8, 0x0F72},   {0xC7, 0x0312},   {0xFF, 0x1950},   {u'\'', 0x3010},
      {0x2018, 0x3020}, {0x203A, 0x3070}, {u'"', 0x3110},   {0x201C, 0x3120}, {0xBB, 0x3170},   {u' ', 0xF800},
      {u'-', 0xF801},   {0xA0, 0xF802},   {0xAD, 0xF803},   {u'!', 0xFC00},   {0xD0, 0xFC00},   {0xDE, 0xFC00},
      {0xF0, 0xFC00},   {0xFE, 0xFC00},   {0xD7, 0xFC00},   {0x7B, 0xFC00},   {0x100, 0xFC00},  {0x1F, 0xFC00},
      {0xC6, 0xFD00},   {0x153, 0xFD04},
  };
  for (const Row& r : rows) EXPECT_EQ(CharacterValue(info, r.c), r.value) << std::hex << unsigned(r.c);
}

// The accented letters' rows agree with the character database's
// decompositions: the base letter's primary, the accent's number.
TEST_F(CollationTest, AccentedLettersFollowTheirDecompositions) {
  std::ifstream data(TAVEL_UNICODE_DATA);
  // A missing database fails the test instead of skipping it, so the check can't silently drop
  // out.
  if (!data) GTEST_FAIL() << "the character database (package unicode-data, installed by scripts/setup) is missing";
  // The marks stay hex strings because they are matched unparsed against the second word of the
  // decomposition field.
  const std::vector<std::pair<std::string, USAccent>> marks = {{"0300", kGrave},     {"0301", kAcute},
                                                               {"0302", kCircumflex}, {"0303", kTilde},
                                                               {"0308", kDiaeresis},  {"030A", kRing},
                                                               {"0327", kCedilla}};
  uint32_t checked = 0;
  for (std::string line; std::getline(data, line);) {
    std::vector<std::string> fields;
    std::stringstream row(line);
    // Splitting at each semicolon keeps empty fields, so the code stays at index 0 and the
    // decomposition at index 5.
    for (std::string f; std::getline(row, f, ';');) fields.push_back(f);
    unsigned long code = std::stoul(fields[0], nullptr, 16);
    // The range is tested on the full number before narrowing to char16_t, as a code above 0xFFFF
    // would otherwise wrap into a different character.
    if (code < 0xC0 || code > 0xFF) continue;
    char16_t c = char16_t(code);
    char16_t letter = 0;
    USAccent accent = kNoAccent;
    bool accented = USAccentedLetter(c, &letter, &accent);
    std::stringstream decomposition(fields[5]);
    std::string base, mark;
    // For E acute the field reads "0045 0301", giving base 0045 and mark 0301. An empty field
    // leaves both strings empty.
    decomposition >> base >> mark;
    if (mark.empty()) {
      // Only the stroke has no decomposition.
      EXPECT_EQ(accented, c == 0xD8 || c == 0xF8) << std::hex << unsigned(c);
      // The code below parses base as a number, and std::stoul throws on an empty string.
      continue;
    }
    ASSERT_TRUE(accented) << std::hex << unsigned(c);
    char16_t expected = char16_t(std::stoul(base, nullptr, 16));
    // The table function reports the small letter for both cases, so a capital base such as 0x45
    // is moved to 0x65 before comparing.
    if (expected >= u'A' && expected <= u'Z') expected = char16_t(expected + 0x20);
    EXPECT_EQ(letter, expected) << std::hex << unsigned(c);
    auto found = std::find_if(marks.begin(), marks.end(), [&](const auto& m) { return m.first == mark; });
    // Fatal, because the next line dereferences the iterator.
    ASSERT_NE(found, marks.end()) << mark;
    EXPECT_EQ(accent, found->second) << std::hex << unsigned(c);
    ++checked;
  }
  // Of the 64 codes from 0xC0 to 0xFF, 11 have no decomposition: both forms of AE, eth, thorn and
  // O with stroke, the two arithmetic signs and sharp s. The count also catches an empty or
  // truncated database, with which the loop would check too little and still pass.
  EXPECT_EQ(checked, 53u);
}

TEST_F(CollationTest, ATableIsCheckedBeforeUse) {
  std::vector<uint8_t> bytes = USCollationTable();
  RAMReference good = TableObject(bytes);
  EXPECT_TRUE(ValidateCollationTable(Object_PeekExtra(good), Object_ExtraSize(good)));
  // This is the low byte of the offset at bytes 34 and 35, so the stated offset moves from 44 to
  // 46 and no longer matches the header's size.
  bytes[35] = 0x2E;  // rangeTableOffset
  RAMReference bad = TableObject(bytes);
  // The list of failed checks may already hold entries, so its length is remembered and only what
  // the validation adds is examined.
  size_t before = FailedChecksReported().size();
  DebuggerOutputCapture capture;
  EXPECT_FALSE(ValidateCollationTable(Object_PeekExtra(bad), Object_ExtraSize(bad)));
  std::vector<std::string> reported(FailedChecksReported().begin() + before, FailedChecksReported().end());
  ASSERT_FALSE(reported.empty());
  EXPECT_NE(reported[0].find("table->rangeTableOffset == sizeof(SystemTextComparisonTable)"), std::string::npos);
  // The same contents passed above, so only the size is at fault here: 100 bytes hold the header
  // and ranges, but the expansions start at 452.
  EXPECT_FALSE(ValidateCollationTable(Object_PeekExtra(good), 100));  // offsets beyond the table
}

TEST_F(CollationTest, TextsCompareLevelByLevel) {
  // 300 equal letters push the deciding character beyond one buffer, so the comparison must carry
  // its state across a refill.
  const std::u16string a300(300, u'a');
  struct Case {
    std::u16string a, b;
    int16_t result;
  };
  // A lower level counts only when the higher ones are equal. "ss" gives 0x1300 twice and sharp s
  // gives 0x1380 twice: the letters agree, the accent nibbles 0 and 8 differ, hence -2. "Apple"
  // and "apricot" differ in case at once, but p against r decides at level 1.
  const Case cases[] = {
      {u"a", u"A", -3},
      {u"e", u"\u00E9", -2},
      {u"a", u"b", -1},
      {u"ab", u"a b", -3},       // the text without the space first
      {u"ab", u"ab ", -1},       // a trailing space is one element more
      {u"ss", u"\u00DF", -2},    // the ligature's accent nibble
      {u"z", u"0", -1},          // digits after letters
      {u"9", u"'", -1},          // the apostrophe after digits
      {u"'", u"!", -1},          // unmapped after all
      {u"Z", u"!", -1},
      {u"!", u"#", -1},          // unmapped among themselves by code
      {u"resume", u"r\u00E9sum\u00E9", -2},
      {u"Apple", u"apricot", -1},  // case counts only where the letters agree
      {u"AE", u"\u00C6", -2},
      {u"a b", u"a-b", -3},      // ignorables told apart by their own order
      {u"a b", u"a\u00A0b", -3},
      {u"", u"a", -1},
      {u"same", u"same", 0},
      {u"x\na", u"x\nb", -1},    // identical first lines are passed over
      {u"x\nb", u"y\na", -1},    // only the first differing lines count
      {u"x\nB", u"X\na", -3},
      {u"ab", u"ab\ncd", -1},    // a text plus further lines sorts after it
      {u"ab\n", u"ab", 1},
      {a300 + u"b", a300 + u"c", -1},  // past the first buffer
      {a300 + u"\n" + a300 + u"B", a300 + u"\n" + a300 + u"b", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Compare(c.a, c.b), c.result) << Narrow(c.a) << " / " << Narrow(c.b);
    // Swapping the texts must flip the sign and keep the level.
    EXPECT_EQ(Compare(c.b, c.a), -c.result) << Narrow(c.b) << " / " << Narrow(c.a);
  }
}

TEST_F(CollationTest, TheTextOperationsGoThroughTheSortOrder) {
  struct Case {
    IntrinsicNumber intrinsic;
    std::u16string a, b;
    uint32_t answer;
  };
  // The intrinsic reports only the direction, so "a" against "A" is -1 here where the direct
  // comparison gives -3. Similarity overlooks accents, case and the hyphen in "a-b", yet a
  // trailing space still makes texts differ. An empty pattern is contained in nothing.
  const Case cases[] = {
      {kCompareTextCharactersIntrinsic, u"a", u"A", uint32_t(-1)},
      {kCompareTextCharactersIntrinsic, u"Same", u"same", 1},
      {kCompareTextCharactersIntrinsic, u"b", u"Apple", 1},
      {kCompareTextCharactersIntrinsic, u"same", u"same", 0},
      {kIsTextSimilarIntrinsic, u"Jos\u00E9", u"JOSE", 1},
      {kIsTextSimilarIntrinsic, u"memo", u"memo ", 0},
      {kIsTextSimilarIntrinsic, u"memo", u"meme", 0},
      {kIsTextSimilarIntrinsic, u"a-b", u"ab", 1},
      {kContainsTextIntrinsic, u"John Smith", u"smi", 1},
      {kContainsTextIntrinsic, u"Caf\u00E9", u"E", 1},
      {kContainsTextIntrinsic, u"John Smith", u"", 0},
      {kContainsTextIntrinsic, u"", u"a", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(uint32_t(Intrinsic(c.intrinsic, Text(c.a).Value(), Arguments(Text(c.b).Value()))), c.answer)
        << Narrow(c.a) << " / " << Narrow(c.b) << " #" << c.intrinsic.Value();
}

TEST_F(CollationTest, WithoutALocaleTextsAreNeverSimilarAndDifferentTextsCompareAsOne) {
  iDefaultSortOrder = iDefaultSearchCriteria = nilObject;
  // Clearing the log ensures that the messages looked for at the end come from the calls below.
  ClearDebugLog();
  RAMReference a = Text(u"a"), b = Text(u"b");
  // Without an order there is no direction: b against a and a against b both give 1. Only the
  // comparison of a text with itself gives 0.
  EXPECT_EQ(uint32_t(Intrinsic(kCompareTextCharactersIntrinsic, b.Value(), Arguments(a.Value()))), 1u);
  EXPECT_EQ(uint32_t(Intrinsic(kCompareTextCharactersIntrinsic, a.Value(), Arguments(b.Value()))), 1u);
  EXPECT_EQ(uint32_t(Intrinsic(kCompareTextCharactersIntrinsic, a.Value(), Arguments(a.Value()))), 0u);
  // A second text with equal characters is still not similar.
  EXPECT_EQ(uint32_t(Intrinsic(kIsTextSimilarIntrinsic, a.Value(), Arguments(Text(u"a").Value()))), 0u);
  EXPECT_EQ(uint32_t(Intrinsic(kContainsTextIntrinsic, a.Value(), Arguments(a.Value()))), 0u);
  // The fallback trims the outer spaces but keeps the case, unlike the US order, which would give
  // "ab".
  RAMReference copy(uint32_t(Intrinsic(kMakeComparableIntrinsic, Text(u" Ab ").Value())));
  EXPECT_EQ(Characters(copy), u"Ab");
  if constexpr (kSimulatorBuild) {
    EXPECT_TRUE(DebugLogContains("iDefaultSortOrder is nilObject. Probably no locale package installed yet. The "
                                 "system locale package must be the first to install."));
    EXPECT_TRUE(DebugLogContains("iDefaultSearchCriteria is nilObject."));
  }
}

TEST_F(CollationTest, SearchesMatchUnderTheSearchMask) {
  struct Case {
    std::u16string text, pattern;
    uint32_t mask;
    TextRange range;  // {0, 0}: the whole text
    bool found;
    TextRange at;
  };
  // Positions count characters of the searched text from its beginning, even when a range is
  // given: "sm" within {5, 5} is found at 5. The length is what the match covers in the text, not
  // the pattern's length: "ss" matches the single sharp s with length 1, and a sharp s pattern
  // matches "ss" with length 2.
  const Case cases[] = {
      {u"Caf\u00E9", u"E", kLetterLevelSearchMask, {}, true, {3, 1}},
      {u"Caf\u00E9", u"E", 0, {}, false, {}},                       // accents and case count
      {u"Caf\u00E9", u"\u00E9", 0, {}, true, {3, 1}},
      {u"John Smith", u"SMITH", kLetterLevelSearchMask, {}, true, {5, 5}},
      {u"John Smith", u"SMITH", kBeginsWithSearchMask, {}, false, {}},  // anchored
      {u"John Smith", u"jo", kBeginsWithSearchMask, {}, true, {0, 2}},
      {u"John Smith", u"jo", kAnchoredSearchBit, {}, false, {}},     // case counts
      {u"John Smith", u"sm", kExpansionSearchMask, {5, 5}, true, {5, 2}},
      {u"John Smith", u"jo", kLetterLevelSearchMask, {1, 9}, false, {}},
      {u"Stra\u00DFe", u"ss", kLetterLevelSearchMask, {}, true, {4, 1}},
      {u"strasse", u"\u00DF", kLetterLevelSearchMask, {}, true, {4, 2}},
      {u"a b", u"a b", 0, {}, true, {0, 3}},
      {u"ab", u"a b", kLetterLevelSearchMask, {}, false, {}},
      {u"abc", u"abcd", kLetterLevelSearchMask, {}, false, {}},
      {u"x!y", u"!", 0, {}, true, {1, 1}},
  };
  for (const Case& c : cases) {
    // The preset 99s match no expected position, so a search that reports success without filling
    // in the range is caught.
    TextRange found{99, 99};
    // A zero length stands for a null pointer, so this table can't express a search in an empty
    // range.
    const TextRange* range = c.range.length == 0 ? nullptr : &c.range;
    EXPECT_EQ(HasText_FindText(Text(c.text), Text(c.pattern), range, c.mask, &found), c.found)
        << Narrow(c.text) << " / " << Narrow(c.pattern);
    if (!c.found) continue;
    EXPECT_EQ(found.start, c.at.start) << Narrow(c.text) << " / " << Narrow(c.pattern);
    EXPECT_EQ(found.length, c.at.length) << Narrow(c.text) << " / " << Narrow(c.pattern);
  }
}

TEST_F(CollationTest, LongPatternsAndTextsAreFoundAtTheirRange) {
  std::u16string pattern;
  for (int i = 0; i < 150; ++i) pattern += u"ab";  // 300 characters
  // The capitals "AB" directly before the pattern's own copy make the first match start at 1100
  // under the letter-level mask. An exact search would start at 1102, so this checks that the
  // leftmost match wins and that case is ignored across long stretches.
  std::u16string text = std::u16string(1100, u'x') + u"AB" + pattern + std::u16string(50, u'y');
  TextRange found;
  ASSERT_TRUE(HasText_FindText(Text(text), Text(pattern), nullptr, kLetterLevelSearchMask, &found));
  EXPECT_EQ(found.start, 1100u);
  EXPECT_EQ(found.length, 300u);
  std::u16string shortText = std::u16string(700, u'x') + u"Smith" + std::u16string(50, u'y');
  ASSERT_TRUE(HasText_FindText(Text(shortText), Text(u"smith"), nullptr, kLetterLevelSearchMask, &found));
  EXPECT_EQ(found.start, 700u);
  EXPECT_EQ(found.length, 5u);
  // A match that straddles the end of the range is not one.
  TextRange range{0, 703};
  EXPECT_FALSE(HasText_FindText(Text(shortText), Text(u"smith"), &range, kLetterLevelSearchMask, &found));
}

TEST_F(CollationTest, TheComparableFormKeepsLettersDigitsAndQuotes) {
  struct Case {
    std::u16string text, comparable;
  };
  // Letters lose case and accent, ligatures become two letters, and spaces and hyphens drop out.
  // Both angle quotes become the plain double quote, which shares their letter value 0x31.
  // Unmapped characters pass through unchanged, so the capital thorn is not made small.
  const Case cases[] = {
      {u" \u00C9ric-Jean D'Arcy ", u"ericjeand'arcy"},
      {u"Stra\u00DFe 12!", u"strasse12!"},
      {u"\u0152uvre \u00AB\u00C6\u00BB", u"oeuvre\"ae\""},
      {u"\u00DEorn", u"\u00DEorn"},  // unmapped letters stay as they are
  };
  for (const Case& c : cases) {
    RAMReference made(uint32_t(Intrinsic(kMakeComparableIntrinsic, Text(c.text).Value())));
    EXPECT_EQ(Characters(made), c.comparable) << Narrow(c.text);
  }
  // An empty text gives nil, not an empty text.
  EXPECT_TRUE(SystemTextComparison_MakeComparableBySortOrder(order, NewText()).IsNil());
  // More than one buffer of characters.
  std::u16string many;
  // Each pair loses its hyphen while its ligature grows to two letters, so input and output are
  // both 400 characters long though they don't line up one to one.
  for (int i = 0; i < 200; ++i) many += u"\u00C6-";
  RAMReference made = SystemTextComparison_MakeComparableBySortOrder(order, Text(many));
  std::u16string expected;
  for (int i = 0; i < 200; ++i) expected += u"ae";
  EXPECT_EQ(Characters(made), expected);
}

TEST_F(CollationTest, SortValuesIndexTextsByTheirInitials) {
  struct Case {
    std::u16string text;
    uint32_t value;
    std::u16string index;
    uint32_t list;
  };
  // The sort value equals the high byte of the first character's table value: 'z' is 0x1A00, so
  // 26, and '0' is 0x2000, so 32. An ignorable or unmapped first character gives 0 and no index
  // text; for " a" the following letter is not consulted. Digits have an index text of their own
  // but share the default list.
  const Case cases[] = {
      {u"apple", 1, u"A", 1},    {u"Apple", 1, u"A", 1},  {u"zoo", 26, u"Z", 26},
      {u"\u00C9mile", 5, u"E", 5}, {u"0800", 32, u"0", kUSDefaultListIndex}, {u"9", 41, u"9", kUSDefaultListIndex},
      {u" a", 0, u"<nil>", kUSDefaultListIndex}, {u"!", 0, u"<nil>", kUSDefaultListIndex},
      {u"", 0, u"<nil>", kUSDefaultListIndex},
  };
  for (const Case& c : cases) {
    RAMReference text = Text(c.text);
    EXPECT_EQ(uint32_t(Intrinsic(kInitialSortValueIntrinsic, order.Value(), Arguments(text.Value()))), c.value)
        << Narrow(c.text);
    EXPECT_EQ(Characters(RAMReference(uint32_t(ObjectMethod(order.Value(), kInitialAsIndexTextOperation,
                                                             Arguments(text.Value()))))),
              c.index)
        << Narrow(c.text);
    EXPECT_EQ(uint32_t(ObjectMethod(order.Value(), kContactListIndexOperation, Arguments(text.Value()))), c.list)
        << Narrow(c.text);
  }
  EXPECT_EQ(Intrinsic(kSortValueToTextIntrinsic, order.Value(), Arguments(0)), 0u);
  EXPECT_EQ(Characters(SystemTextComparison_SortValueToText(order, 32)), u"0");
  // 29 lies between the letters, which end at 26, and the digits, which start at 32, so no
  // character belongs to it.
  EXPECT_EQ(Characters(SystemTextComparison_SortValueToText(order, 29)), u"<nil>");
  EXPECT_EQ(Characters(SystemTextComparison_ContactListTitle(order, 19)), u"S");
  EXPECT_EQ(Characters(SystemTextComparison_ContactListTitle(order, kUSDefaultListIndex)), u"#");
  EXPECT_EQ(uint32_t(ObjectMethod(order.Value(), kDefaultListIndexOperation)), kUSDefaultListIndex);
}

TEST_F(CollationTest, TheBinaryOrderComparesCodes) {
  RAMReference binary = Object_NewTransient(kBinarySortOrderClass, 0);
  const std::u16string a300(300, u'a');
  struct Case {
    std::u16string a, b;
    int16_t result;
  };
  // By code, 'a' (0x61) comes after 'B' (0x42), the reverse of the US order. Results are just -1,
  // 0 or 1, as there are no levels.
  const Case cases[] = {
      {u"a", u"B", 1}, {u"abc", u"abd", -1}, {u"ab", u"abc", -1}, {u"same", u"same", 0}, {u"", u"a", -1},
      {a300 + u"b", a300 + u"a", 1}, {a300, a300 + u"a", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResultOf(ObjectMethod(binary.Value(), kCompareTextBySortOrderOperation,
                                    Arguments(Text(c.a).Value(), Text(c.b).Value()))),
              c.result)
        << Narrow(c.a) << " / " << Narrow(c.b);
  // Only the low byte of the returned word is compared, so the upper bits don't affect the answer.
  EXPECT_EQ(0u, 0xFFu & uint32_t(ObjectMethod(binary.Value(), kIsTextSimilarBySortOrderOperation,
                                          Arguments(Text(u"a").Value(), Text(u"A").Value()))));
  RAMReference copy(uint32_t(ObjectMethod(binary.Value(), kMakeComparableBySortOrderOperation,
                                          Arguments(Text(u" Ab").Value()))));
  // The binary order leaves the text as it is, including the leading space that the fallback
  // without any order removes.
  EXPECT_EQ(Characters(copy), u" Ab");
}

// A separate sort name is kept only when it differs from the one the
// object has anyway (its class's SortName, here always "Smith").
TEST_F(CollationTest, ASortNameIsKeptOnlyWhenItDiffersFromTheInheritedOne) {
  constexpr ClassNumber kNamedClass{1690}, kSortNamedClass{1691};
  // Static, because the routine registered below is a lambda without captures and can reach only
  // variables of static duration.
  static RAMReference inherited;
  inherited = Text(u"Smith");
  NativeCodeTable::RegisterSystemRoutine(SystemCode(4236), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    // Each call hands out a new copy, so destroying a returned name leaves the inherited one
    // intact.
    return CopyText(inherited).Value();
  });
  InstallSystemTextComparisonRoutines();
  std::vector<MethodEntry> mixin;
  for (const SystemMethod& m : HasSortTextOperations()) mixin.push_back(m.Entry());
  world.classes.DefineClass(kHasSortTextClass, {.precedence = {1}, .operations = mixin});
  world.classes.DefineClass(kNamedClass, {.precedence = {1}, .operations = {NativeEntry(kSortNameOperation.Value(), SystemCode(4236))}});
  // The mixin precedes the named class, so its operations are found first and the named class
  // supplies the inherited name behind them.
  world.classes.DefineClass(kSortNamedClass, {.precedence = {kHasSortTextClass.Value(), kNamedClass.Value(), 1},
                                              .mixinOffsets = {{kHasSortTextClass, 0}}});
  world.SetFixedWords(kSortNamedClass, kHasSortTextWords);
  RAMReference object = Object_NewTransient(kSortNamedClass, 0);
  // Reads the mixin's first word directly, because the SortName method returns an inherited name
  // when nothing is stored and would hide the difference.
  auto stored = [&] { return RAMReference(Board::Load32(Object_PeekMixin(object, kHasSortTextClass))); };
  auto sortName = [&] { return Characters(RAMReference(uint32_t(ObjectMethod(object.Value(), kSortNameOperation)))); };
  auto setSortName = [&](const std::u16string& name) {
    ObjectMethod(object.Value(), kSetSortNameOperation, Arguments(Text(name).Value()));
  };

  EXPECT_EQ(sortName(), u"Smith");
  setSortName(u"Smith");
  EXPECT_TRUE(stored().IsNil());
  setSortName(u"Smyth");
  ASSERT_FALSE(stored().IsNil());
  EXPECT_EQ(Characters(stored()), u"Smyth");
  EXPECT_EQ(sortName(), u"Smyth");
  EXPECT_NE(uint32_t(ObjectMethod(object.Value(), kSortNameOperation)), stored().Value());  // a copy
  // The reference is kept so that the object's destruction can be checked after the field has been
  // cleared.
  RAMReference kept = stored();
  setSortName(u"Smith");
  EXPECT_TRUE(stored().IsNil());
  EXPECT_FALSE(Object_HasObject(kept.Value()));  // the old one is destroyed
  EXPECT_EQ(sortName(), u"Smith");
  // The static outlives this test's world, so it must not go on naming an object there.
  inherited = nilObject;
}

}  // namespace
