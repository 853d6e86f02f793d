/*
 * Checks how single characters are classified and how texts are turned to uppercase, mostly by
 * tables of inputs and expected results. The character predicates are called directly, and some
 * through their intrinsics; a sweep of the 16-bit codes then holds the case predicates against the
 * uppercase table. Whole texts go through the default case converter that the fixture's world
 * provides. The last test changes that shared state step by step (initial sequences, then the
 * format word of the table, then no converter), so its parts depend on their order.
 */
#include <string>

#include <gtest/gtest.h>

#include "BuildingBlocks/Text/TextWorld.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

namespace {

class CharacterTest : public ::testing::Test, protected TextWorld {
 protected:
  // Reads iDefaultCaseConverter at the call, so a converter put in place in the middle of a test
  // is used by the calls after it.
  static std::u16string Upper(const std::u16string& characters, bool initialOnly = false) {
    return TextCharacters(SystemCaseConverter_ConvertToUppercase(iDefaultCaseConverter, Text(characters), initialOnly));
  }
};

TEST_F(CharacterTest, TheCharacterTests) {
  enum Test { kDigit, kWhitespace, kLetter, kRoman };
  struct Case {
    Test test;
    char16_t c;
    bool holds;
    // Compared just for digit rows that hold; a rejected character makes no promise about the
    // value.
    uint32_t value = 0;
  };
  // The rows mark the edges of each class. U+0BE7, Tamil digit one, is a digit while U+0BE6 just
  // below it is not. The letter class is not Unicode's: '^' and '`' belong to it, U+00AA and
  // U+00B5 do not.
  const Case cases[] = {
      {kDigit, 0x0663, true, 3},  {kDigit, 0x0BE6, false},    {kDigit, 0x0BE7, true, 1}, {kDigit, 0xFF19, true, 9},
      {kDigit, u'/', false},      {kDigit, u'7', true, 7},
      {kWhitespace, u'\t', true}, {kWhitespace, u'\n', true}, {kWhitespace, 0x0000, true},
      {kWhitespace, 0x2028, true}, {kWhitespace, 0x0085, false}, {kWhitespace, 0x007F, false},
      {kLetter, u'^', true},      {kLetter, u'`', true},      {kLetter, 0x00A8, true},    {kLetter, 0x4E00, true},
      {kLetter, 0x00AA, false},   {kLetter, 0x00B5, false},   {kLetter, 0xAC00, false},   {kLetter, 0x3005, true},
      {kLetter, 0x1F5B, true},    {kLetter, 0x1F5C, false},
      {kRoman, 0x00E9, true},     {kRoman, 0x0153, true},     {kRoman, 0x2014, true},     {kRoman, 0x2022, true},
      {kRoman, 0x203A, true},     {kRoman, 0x2122, true},     {kRoman, 0x2021, false},    {kRoman, 0x2026, false},
      {kRoman, 0x0100, false},    {kRoman, 0x3042, false},
  };
  for (const Case& c : cases) {
    // No decimal digit has the value 99, so a predicate that answers true without storing a value
    // fails the comparison.
    uint32_t value = 99;
    bool holds = false;
    switch (c.test) {
      case kDigit:
        holds = CharacterIsDecimalDigit(c.c, &value);
        if (c.holds) {
          EXPECT_EQ(value, c.value) << std::hex << uint32_t(c.c);
        }
        break;
      case kWhitespace:
        holds = CharacterIsWhitespace(c.c);
        break;
      case kLetter:
        holds = CharacterIsLetter(c.c);
        break;
      case kRoman:
        holds = CharacterIsRoman(c.c);
        break;
    }
    EXPECT_EQ(holds, c.holds) << c.test << " " << std::hex << uint32_t(c.c);
  }
  // Through the intrinsics, only the low 16 bits count.
  uint32_t value = 0;
  // 0x10663 is cut to 0x0663, the Arabic-Indic digit three, hence the answer 1 and the value 3.
  EXPECT_EQ(Intrinsic(kCharacterIsDecimalDigitIntrinsic, 0x10663, Arguments(&value)), 1u);
  EXPECT_EQ(value, 3u);
  EXPECT_EQ(Intrinsic(kCharacterIsWhitespaceIntrinsic, 0x2028), 1u);
  EXPECT_EQ(Intrinsic(kCharacterIsDashIntrinsic, 0x2212), 1u);
  EXPECT_EQ(Intrinsic(kCharacterIsSpaceIntrinsic, 0xFEFF), 1u);
}

TEST_F(CharacterTest, CaseClassesAgreeWithTheUppercaseTable) {
  Address table = Object_PeekExtra(iUppercaseTable);
  // Titlecase digraphs: U+01C5 is a capital D with a small z, so it has an uppercase form without
  // being plainly lowercase.
  const std::u16string exceptions = u"\u01c5\u01c8\u01cb\u01f2";
  // The counter is wider than a character; a 16-bit one would wrap from 0xFFFF to 0 and the loop
  // would not end.
  for (uint32_t c = 0; c < 0x10000; ++c) {
    if (CharacterIsLowercase(c) || CharacterIsUppercase(c)) {
      EXPECT_TRUE(CharacterIsLetter(c)) << std::hex << c;
    }
    char16_t upper = UppercaseByTable(table, char16_t(c));
    // A character that maps to itself says nothing about its case: it may be uppercase already or
    // have no case.
    if (upper == c) continue;
    // Small Roman numerals (U+2170 on) and circled small letters (U+24D0 on) have uppercase forms
    // too, but are numbers and symbols to Unicode.
    bool excepted = exceptions.find(char16_t(c)) != std::u16string::npos || (c >= 0x2170 && c <= 0x217F) ||
                    (c >= 0x24D0 && c <= 0x24E9);
    if (excepted) continue;
    EXPECT_TRUE(CharacterIsLowercase(c)) << std::hex << c;
    EXPECT_TRUE(CharacterIsUppercase(upper)) << std::hex << c << " -> " << uint32_t(upper);
  }
}

TEST_F(CharacterTest, TextsAreUppercasedByTheLocaleTable) {
  struct Case {
    std::u16string source;
    bool initialOnly;
    std::u16string result;
  };
  // A result can be longer than its source: the sharp s makes six characters into seven. With
  // initialOnly only the very first character counts, so a leading space leaves " hello" alone,
  // and U+01C6 becomes the titlecase U+01C5, not the full capital U+01C4.
  const Case cases[] = {
      {u"stra\u00dfe", false, u"STRASSE"}, {u"\u00ff", false, u"\u0178"},     {u"\u03c2", false, u"\u03c2"},
      {u"\u017f", false, u"S"},            {u"\u0101\u0102", false, u"\u0100\u0102"},
      {u"\u01c6x", true, u"\u01c5x"},      {u"hello world", true, u"Hello world"},
      {u" hello", true, u" hello"},        {u"ijssel", true, u"Ijssel"},
  };
  for (const Case& c : cases) EXPECT_EQ(Upper(c.source, c.initialOnly), c.result);
  // An empty text converts to nil, not to another empty text.
  EXPECT_TRUE(SystemCaseConverter_ConvertToUppercase(iDefaultCaseConverter, NewText(), false).IsNil());

  // With the initial sequence "ij" (and another line), both letters go up.
  RAMReference sequences = Object_NewTransient(kTextClass, 0);
  Text_ReplaceTextData(sequences, nullptr, u"th\nij", 5, nilObject);
  MakeUSCaseConverter(sequences);
  EXPECT_EQ(Upper(u"ijssel", true), u"IJssel");
  EXPECT_EQ(Upper(u"iets", true), u"Iets");
  EXPECT_EQ(Upper(u"i", true), u"I");  // a line longer than the text does not match

  // Styles are kept run by run, across the 256-character pieces.
  RAMReference one = NewStyle();
  RAMReference styled = Text(u"ab");
  // The styled run of 300 is longer than one piece of 256, so its style has to carry on where one
  // piece ends and the next begins.
  Replace(styled, {2, 0}, std::u16string(300, u'c'), one);
  RAMReference upper = SystemCaseConverter_ConvertToUppercase(iDefaultCaseConverter, styled, false);
  EXPECT_EQ(TextCharacters(upper), u"AB" + std::u16string(300, u'C'));
  std::vector<RAMReference> expected(2, nilObject);
  expected.insert(expected.end(), 300, one);
  EXPECT_EQ(CharacterStyles(upper), expected);

  // A table of another format leaves the text as it is.
  Address table = Object_BeginModifyExtra(iUppercaseTable);
  // Overwrites the first 16-bit word of the table, which tells its format. The table stays this
  // way for the rest of the test.
  Board::Store16(table, 1);
  Object_EndModifyExtra(iUppercaseTable);
  RAMReference unchanged = SystemCaseConverter_ConvertToUppercase(iDefaultCaseConverter, styled, false);
  EXPECT_EQ(TextCharacters(unchanged), TextCharacters(styled));
  EXPECT_EQ(CharacterStyles(unchanged), CharacterStyles(styled));

  // Without a converter, MakeUppercase copies.
  iDefaultCaseConverter = nilObject;
  EXPECT_EQ(TextCharacters(MakeUppercase(Text(u"abc"), false)), u"abc");
}

}  // namespace
