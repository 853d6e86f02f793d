/*
 * Checks the phone number formatter from the bottom up: reading the grouping table, matching
 * patterns, splitting off area codes, checking local numbers and laying out whole numbers. Most
 * tests are tables of cases run against the fixture's countries, which differ in area-code length,
 * access code and grouping. The lower layers are called as plain functions on rules read from a
 * country, and the full layout through operations on the country's formatter object. Broken and
 * random tables check that a bad entry is skipped and not read past its end.
 */
#include <gtest/gtest.h>

#include <random>

#include "PhoneWorld.h"

namespace {

class PhoneNumberFormatterTest : public PhoneWorld, public ::testing::Test {};

// The grouping table of the North American formatter, written out byte by
// byte in the system's (big-endian) order: format 0, one area-code and one
// local-number entry, the local offsets' array at word 9, the area-code
// entry at word 6 (3 digits, one group of 3), the local entry at word 10
// (7 digits, every phone type, groups 3 and 4).
TEST_F(PhoneNumberFormatterTest, TheGroupingTableIsReadFromItsBigEndianWords) {
  // Offsets in the table count words from 1. The area offset 6 names the word at index 5, which
  // holds the 3 digits; the local array at 9 is index 8, whose value 10 leads to the 7 at index 9.
  const uint8_t bytes[] = {0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x09, 0x00, 0x06, 0x00, 0x03, 0x00, 0x01, 0x00,
                           0x03, 0x00, 0x0A, 0x00, 0x07, 0xFF, 0xFF, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04};
  RAMReference table = Object_New(ClassNumber(1), 0);
  // The extra part is given its full size before it is opened for writing, since the loop below
  // fills every byte of it.
  Object_SetExtraSize(table, sizeof bytes);
  Address extra = Object_BeginModifyExtra(table);
  // Storing single bytes keeps the host's byte order out of the test, so the view has to put the
  // big-endian words together itself.
  for (uint32_t i = 0; i < sizeof bytes; ++i) Board::Store8(extra + i, bytes[i]);
  Object_EndModifyExtra(table);

  PhoneNumberGroupingTableView view(table);
  // 28 bytes at two to a word.
  EXPECT_EQ(view.WordCount(), 14u);
  EXPECT_EQ(view.AreaCodeFormatCount(), 1);
  EXPECT_EQ(view.LocalNumberFormatCount(), 1);
  EXPECT_EQ(view.LocalNumbersOffset(), 9);
  EXPECT_EQ(view.AreaCodeGroups(3), (std::vector<uint16_t>{3}));
  // No entry has four digits, and that is reported as no value, not as an empty list of groups.
  EXPECT_EQ(view.AreaCodeGroups(4), std::nullopt);
  // The entry's type word is 0xFFFF, so it answers for type 1 here and for type 2 below.
  EXPECT_EQ(view.LocalNumberGroups(7, 1), (std::vector<uint16_t>{3, 4}));
  EXPECT_EQ(view.LocalNumberGroups(8, 1), std::nullopt);
  // The table the fixture writes from words is the same table.
  EXPECT_EQ(PhoneNumberGroupingTableView(Table(phone_world::NorthAmericaGrouping())).LocalNumberGroups(7, 2),
            view.LocalNumberGroups(7, 2));
}

// Entries that point outside the table or hold too many groups are passed
// over, and the next fitting entry is taken.
TEST_F(PhoneNumberFormatterTest, BrokenEntriesArePassedOver) {
  // Word 1 counts the area entries, word 2 the local ones, word 3 places the local array, and the
  // area offsets start at word 4, counting from 0. In the first case offset 99 is skipped and
  // offset 7 leads to index 6, which reads 3 digits, one group, 3. In the nine-group case all nine
  // groups are present, so it isn't the table's end that rules the entry out. In the
  // seventeen-group case the second offset, 27, leads past the long entry to the good one.
  const struct {
    const char* what;
    std::vector<uint16_t> words;
    std::optional<std::vector<uint16_t>> area3, local7;
  } cases[] = {
      {"an area offset past the end, then a good entry", {0, 2, 0, 0, 99, 7, 3, 1, 3}, std::vector<uint16_t>{3},
       std::nullopt},
      {"an area entry whose groups run past the end", {0, 1, 0, 0, 6, 3, 4, 1}, std::nullopt, std::nullopt},
      {"nine area groups", {0, 1, 0, 0, 6, 3, 9, 1, 1, 1, 1, 1, 1, 1, 1, 1}, std::nullopt, std::nullopt},
      {"seventeen local groups, then one of two",
       {0, 0, 2, 5, 7, 27, 7, 1, 17, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7, 1, 2, 3, 4},
       std::nullopt, std::vector<uint16_t>{3, 4}},
      {"a local array past the end", {0, 0, 3, 40}, std::nullopt, std::nullopt},
      {"a count larger than the header", {0, 200, 0, 0}, std::nullopt, std::nullopt},
      {"offset zero", {0, 1, 1, 0, 0}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    PhoneNumberGroupingTableView view(Table(c.words));
    EXPECT_EQ(view.AreaCodeGroups(3), c.area3) << c.what;
    EXPECT_EQ(view.LocalNumberGroups(7, 1), c.local7) << c.what;
  }
}

// Random tables never read past their words, and numbers laid out with
// them keep to characters of the input.
TEST_F(PhoneNumberFormatterTest, RandomTablesAreReadWithinTheirBounds) {
  // A fixed seed gives the same 300 tables on every run, so a failure can be repeated.
  std::mt19937 random(162);
  CountryRules rules = ReadCountryRules(northAmerica);
  for (int run = 0; run < 300; ++run) {
    std::vector<uint16_t> words(random() % 24);
    // About three words in four are below 12, so that counts and offsets often land inside a table
    // of at most 23 words. The others take any 16-bit value and mostly point outside it.
    for (uint16_t& w : words) w = uint16_t(random() % 4 == 0 ? random() : random() % 12);
    PhoneNumberGroupingTableView view(Table(words));
    for (uint32_t digits = 0; digits < 12; ++digits) {
      if (auto groups = view.AreaCodeGroups(digits)) {
        EXPECT_LE(groups->size(), kMaxAreaCodeGroups);
      }
      if (auto groups = view.LocalNumberGroups(digits, 0xFFFF)) {
        EXPECT_LE(groups->size(), kMaxLocalNumberGroups);
      }
    }
    // Only this copy of the rules gets the random table; the rest of the North American rules stay
    // in force for the layout.
    rules.formatter.table = PhoneNumberGroupingTableView(words);
    const std::u16string laidOut = NormalizePhoneNumber(&rules, u"+1\t4155550123", 1, false, u" x");
    // The allowed characters are those of the input plus parentheses, space and hyphen. The x of
    // the extension marker is not among them, because the number has no extension part.
    for (char16_t c : laidOut) EXPECT_NE(std::u16string(u"+1\t0123455() -").find(c), std::u16string::npos);
  }
}

TEST_F(PhoneNumberFormatterTest, PatternsSkipIgnorablesAndDotsMatchAnything) {
  // With whole set, the pattern has to account for the entire number; otherwise matching its start
  // is enough. "9111" against "91." has one digit left over, so it fails as a whole and passes as
  // a start. A dot also matches when the number has run out, as "91" shows, but a missing digit
  // does not, as in "41" against "415".
  const struct {
    std::u16string number, pattern;
    bool whole, matches;
  } cases[] = {
      {u"91", u"91.", true, true},       {u"911", u"91.", true, true},    {u"9111", u"91.", true, false},
      {u"9111", u"91.", false, true},    {u"(415) 555", u"415555", true, true},
      {u"415", u"4-1-5", true, true},    {u"41", u"415", false, false},   {u"", u"", true, true},
      {u"1", u"", true, false},          {u"1", u"", false, true},        {u"812", u"9..", false, false},
  };
  // The operation's answer is taken from the low byte of the returned word.
  for (const auto& c : cases)
    EXPECT_EQ(Call(ReadReferenceField(northAmerica, dialing_country::kFormatter), operation_PhoneTextMatches,
                   Text(c.number).Value(), Text(c.pattern).Value(), c.whole) & 0xFF,
              c.matches)
        << Narrow(c.number) << " / " << Narrow(c.pattern);
  // Texts are looked at up to their 256th character.
  EXPECT_TRUE(PhoneTextMatches(u"", std::u16string(300, u'1'), std::u16string(256, u'1') + u"2", true));
}

TEST_F(PhoneNumberFormatterTest, AreaCodesAreSplitOffWithinTheCountrysBounds) {
  RAMReference threeToFive = apart;
  // The start of the rest counts characters of the text, not digits: after "415-" it is 4, while
  // after "(415)" it is 5 and the space still belongs to the rest. For the country with varying
  // lengths, 11 digits less the shortest code of 3 would leave 8, so the code grows to 5 and
  // leaves 6; with 7 digits, a code of 3 leaves 4 and is taken.
  const struct {
    const char* what;
    RAMReference country;
    std::u16string text;
    bool include;
    std::optional<std::u16string> areaCode;
    uint32_t restStart;
  } cases[] = {
      {"fixed length", northAmerica, u"4155550123", false, u"415", 3},
      {"fixed length after separators", northAmerica, u"415-555-0123", false, u"415", 4},
      {"parentheses", northAmerica, u"(415) 555-0123", false, u"(415)", 5},
      {"parentheses after the access code", northAmerica, u"1(415) 5550123", false, u"(415)", 6},
      {"empty parentheses", northAmerica, u"()", false, std::nullopt, 0},
      {"too short", northAmerica, u"41", false, std::nullopt, 0},
      {"a run shorter than the shortest", threeToFive, u"1234 5678901", false, u"1234", 5},
      {"the shortest leaves too much", threeToFive, u"12345678901", false, u"12345", 5},
      {"the shortest fits", threeToFive, u"1234567", false, u"123", 3},
      {"without area codes", flat, u"12345678", false, u"", 0},
  };
  for (const auto& c : cases) {
    CharacterRange area, rest;
    const std::optional<std::u16string> got =
        CheckAndExtractAreaCode(ReadCountryRules(c.country), c.text, &area, &rest, c.include);
    // No value means that the text was refused, while an empty area code is a success for a
    // country that has none.
    EXPECT_EQ(got, c.areaCode) << c.what;
    if (got) {
      EXPECT_EQ(rest.start, c.restStart) << c.what;
      // Whatever was split off in front, the rest runs to the end of the text.
      EXPECT_EQ(rest.start + rest.length, c.text.size()) << c.what;
    }
  }
  // Bounds 0 and 0 take whatever the guess gives, the empty area code too.
  CountryRules open = ReadCountryRules(northAmerica);
  // The ranges are optional: a caller that wants just the area code passes null for both.
  open.minimumAreaCodeLength = open.maximumAreaCodeLength = 0;
  EXPECT_EQ(CheckAndExtractAreaCode(open, u"", nullptr, nullptr, false), std::u16string());
}

// A country whose area codes count the national access code: including
// it adds it to the area code and every digit of the local number stays.
TEST_F(PhoneNumberFormatterTest, IncludingTheAccessCodeKeepsEveryLocalDigit) {
  const CountryRules rules = ReadCountryRules(joined);
  // The same number without and with its leading access code 0. Both give "0171", so the 0 is
  // added when it wasn't typed.
  for (const std::u16string& text : {std::u16string(u"1715551234"), std::u16string(u"01715551234")}) {
    CharacterRange area, rest;
    const std::optional<std::u16string> areaCode = CheckAndExtractAreaCode(rules, text, &area, &rest, true);
    ASSERT_TRUE(areaCode) << Narrow(text);
    EXPECT_EQ(*areaCode, u"0171") << Narrow(text);
    EXPECT_EQ(text.substr(rest.start), u"5551234") << Narrow(text);
    // Puts the number together again to show that no digit was lost or doubled. For "1715551234"
    // the added 0 is dropped first, giving "171" and "5551234"; for the text that began with 0 the
    // whole code is used.
    EXPECT_EQ(DigitsOnly(*areaCode).substr(text[0] == u'0' ? 0 : 1) + text.substr(rest.start), DigitsOnly(text));
  }
  // Omitting it: the bounds shrink by its length.
  EXPECT_EQ(CheckAndExtractAreaCode(rules, u"01715551234", nullptr, nullptr, false), u"171");
}

TEST_F(PhoneNumberFormatterTest, LocalNumbersAreCheckedUnlessLettersMapToDigits) {
  const CountryRules rules = ReadCountryRules(northAmerica);
  // Digits come back without their separators, and six or eight of them are refused. Text with
  // letters comes back as typed, its hyphen included.
  const struct {
    std::u16string text;
    std::optional<std::u16string> local;
  } cases[] = {
      {u" 555-0123", u"5550123"}, {u"555-012", std::nullopt}, {u"5550123 4", std::nullopt},
      {u"FLOWERS", u"FLOWERS"},   {u"555-HELP", u"555-HELP"},  {u"  ", std::nullopt},
  };
  for (const auto& c : cases) {
    std::u16string text = c.text;
    EXPECT_EQ(CheckAndExtractLocalNumber(rules, text), c.local) << Narrow(c.text);
  }
}

TEST_F(PhoneNumberFormatterTest, NumbersAreLaidOutInTheCountrysWay) {
  // A number's parts are separated by tabs: country code, number, extension. In the first case 415
  // goes into parentheses, the other seven digits split into 3 and 4, and the extension gets its
  // marker. "415555" leaves only three digits after the area code, so it isn't grouped at all. A
  // number without a tab is only trimmed.
  const struct {
    const char* what;
    RAMReference country;
    std::u16string number, laidOut;
  } cases[] = {
      {"area code, groups, extension", northAmerica, u"+1\t4155550123\t12", u"+1\t(415) 555-0123\t x12"},
      {"already laid out", northAmerica, u" +1\t(415) 555-0123 ", u"+1\t(415) 555-0123"},
      {"no tab", northAmerica, u"  4155550123 ", u"4155550123"},
      {"special", northAmerica, u"+1\t911", u"+1\t911"},
      {"quoted", northAmerica, u"+1\t\"4155550123", u"+1\t\"4155550123"},
      {"letters are not grouped", northAmerica, u"+1\t415FLOWERS", u"+1\t(415) FLOWERS"},
      {"invalid local number", northAmerica, u"+1\t415555", u"+1\t415555"},
      {"area codes apart", apart, u"+49\t301234567", u"+49\t301 234567"},
      {"no area codes", flat, u"+45\t12345678", u"+45\t12 34 56 78"},
      {"no grouping table", joined, u"+44\t1715551234", u"+44\t1715551234"},
  };
  for (const auto& c : cases) {
    const RAMReference formatter = ReadReferenceField(c.country, dialing_country::kFormatter);
    EXPECT_EQ(TextOf(Call(formatter, operation_NormalizePhoneNumber, Text(c.number).Value(), c.country.Value(), 1, 0)),
              c.laidOut)
        << c.what;
  }
  // An area code already in parentheses gets no second pair; an empty one
  // is none.
  const RAMReference formatter = ReadReferenceField(northAmerica, dialing_country::kFormatter);
  // The trailing space is part of the result, so a local number can follow directly.
  EXPECT_EQ(TextOf(Call(formatter, operation_NormalizeAreaCode, Text(u"(415)").Value(), northAmerica.Value())),
            u"(415) ");
  EXPECT_EQ(TextOf(Call(formatter, operation_NormalizeAreaCode, Text(u"415").Value(), northAmerica.Value())),
            u"(415) ");
  EXPECT_EQ(Call(formatter, operation_NormalizeAreaCode, Text(u"").Value(), northAmerica.Value()), 0u);
  EXPECT_EQ(TextOf(Call(formatter, operation_StripIgnorableCharacters, Text(u"(415) 555-0123").Value())),
            u"4155550123");
  // Text made up only of ignorable characters gives nil, not an empty text.
  EXPECT_EQ(Call(formatter, operation_StripIgnorableCharacters, Text(u"( )").Value()), 0u);
  EXPECT_TRUE(Call(formatter, operation_CanGroupPhoneNumberParts) & 0xFF);
  // This country's formatter has no grouping table, which is also why its number above was left
  // ungrouped.
  EXPECT_FALSE(Call(ReadReferenceField(joined, dialing_country::kFormatter), operation_CanGroupPhoneNumberParts) & 0xFF);
}

}  // namespace
