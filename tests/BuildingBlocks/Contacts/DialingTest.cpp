/*
 * Checks the text side of dialing: taking a phone number apart at its tabs, spotting quotes and
 * control characters, and turning letters into key digits and back. The fixture builds a mapping
 * table as an object whose extra data is a run of 16-bit values, and the tests hand it straight to
 * the mapping calls. Mapping rewrites the number's text in place and returns how many letters it
 * changed, so the tests look at both. The last test feeds in malformed tables, which must leave
 * the text at its full length.
 */
#include <gtest/gtest.h>

#include "BuildingBlocks/Contacts/Dialing.h"
#include "ContactWorld.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

namespace {

class DialingTest : public ContactWorld, public ::testing::Test {
 protected:
  // A table object holding the halfwords, as a country's mapping object.
  static RAMReference Table(const std::vector<uint16_t>& halfwords) {
    RAMReference table = Object_New(ClassNumber(1), 0);
    Object_SetExtraSize(table, uint32_t(2 * halfwords.size()));
    Address extra = Object_BeginModifyExtra(table);
    for (size_t i = 0; i < halfwords.size(); ++i) Board::Store16(extra + uint32_t(2 * i), halfwords[i]);
    Object_EndModifyExtra(table);
    return table;
  }
  // The telephone keypad: one range "A" to "Z", its digits from position 6.
  static RAMReference Keypad() {
    // The start position counts halfwords from one: position 6 is index 5, just after the five
    // header values. So 'A' reads index 5 and 'C' index 7, and both give '2'.
    std::vector<uint16_t> halfwords = {0, 1, u'A', u'Z', 6};
    for (char16_t digits : std::u16string(u"22233344455566677778889999")) halfwords.push_back(digits);
    return Table(halfwords);
  }
};

TEST_F(DialingTest, PartsOfAGlobalNumberAreSeparatedByTabs) {
  EXPECT_EQ(Of(PhoneNumberPartText(Text(u"555"), 0)), u"555");
  EXPECT_EQ(PhoneNumberPartText(Text(u"555"), 1), nilObject);
  EXPECT_EQ(PhoneNumberPartText(Text(u""), 0), nilObject);
  EXPECT_EQ(Of(PhoneNumberPartText(Text(u"+1\t415 5550123\t12"), 2)), u"12");
  RAMReference number = Text(u"555");
  // Setting a part beyond the last one adds the tabs between them: part 2 of "555" leaves part 1
  // empty, hence two tabs in a row.
  SetPhoneNumberPartText(number, 2, Text(u"12"));
  EXPECT_EQ(Of(number), u"555\t\t12");
  SetPhoneNumberPartText(number, 0, Text(u"+44"));
  EXPECT_EQ(Of(number), u"+44\t\t12");
  EXPECT_TRUE(IsQuotedPhoneNumber(Text(u"\"411\"")));
  EXPECT_TRUE(IsQuotedPhoneNumber(Text(u"o'clock")));
  EXPECT_FALSE(IsQuotedPhoneNumber(Text(u"555 0123")));
  for (const char16_t* control : {u"555,0123", u"*69", u"#1"}) EXPECT_TRUE(HasPhoneControlCharacters(Text(control)));
  EXPECT_FALSE(HasPhoneControlCharacters(Text(u"555-0123")));
}

TEST_F(DialingTest, LettersAreMappedToTheirKeysAndNoDigitIsLost) {
  RAMReference number = Text(u"1-800-flowers");
  // Lower case letters map like capitals, and the count covers only changed letters, so the digits
  // and hyphens of "1-800-" add nothing to the 7.
  EXPECT_EQ(MapPhoneKeysWithTable(Keypad(), number), 7u);
  EXPECT_EQ(Of(number), u"1-800-3569377");
  // Forty characters with a letter among them keep all forty.
  std::u16string longNumber = std::u16string(39, u'5') + u"A";
  RAMReference text = Text(longNumber);
  EXPECT_EQ(MapPhoneKeysWithTable(Keypad(), text), 1u);
  EXPECT_EQ(Of(text), std::u16string(39, u'5') + u"2");
  RAMReference digits = Text(u"555 0123");
  EXPECT_EQ(MapPhoneKeysWithTable(Keypad(), digits), 0u);
  EXPECT_EQ(Of(digits), u"555 0123");
}

TEST_F(DialingTest, ADigitGivesTheLettersOnItsKey) {
  EXPECT_EQ(Of(PhoneDigitToLettersWithTable(Keypad(), u'7')), u"PQRS");
  EXPECT_EQ(Of(PhoneDigitToLettersWithTable(Keypad(), u'2')), u"ABC");
  EXPECT_EQ(PhoneDigitToLettersWithTable(Keypad(), u'1'), nilObject);
  EXPECT_EQ(PhoneDigitToLettersWithTable(nilObject, u'2'), nilObject);
}

TEST_F(DialingTest, ADamagedTableMapsOnlyWhatItHolds) {
  // Another format, a range count beyond the table, mapped characters cut.
  const std::vector<std::vector<uint16_t>> tables = {
      {1, 1, u'A', u'Z', 6, u'2'}, {0, 40, u'A', u'Z', 6}, {0, 1, u'A', u'Z', 6, u'2', u'2'}, {0}, {}};
  for (const std::vector<uint16_t>& halfwords : tables) {
    RAMReference text = Text(u"CAB");
    uint32_t mapped = MapPhoneKeysWithTable(Table(halfwords), text);
    EXPECT_LE(mapped, 2u);
    EXPECT_EQ(Of(text).size(), 3u);
  }
  RAMReference text = Text(u"CAB");
  // 'A' and 'B' find positions 6 and 7, but 'C' needs position 8 and the table ends after seven
  // halfwords, so it stays a letter and is not counted.
  EXPECT_EQ(MapPhoneKeysWithTable(Table({0, 1, u'A', u'Z', 6, u'2', u'2'}), text), 2u);
  EXPECT_EQ(Of(text), u"C22");
}

}  // namespace
