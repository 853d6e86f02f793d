/*
 * Checks how names are turned from stored contact parts into text and back, and how postal parts
 * are laid out on lines. A shared fixture holds one formatter made with the built-in flags.
 * Formatting tests build a contact, ask for a kind of name and compare the text, while parsing
 * tests go the other way and compare a newline-separated list of numbered parts. BreakName and the
 * postal layouts are called directly with plain values, without a contact.
 */
#include <gtest/gtest.h>

#include "BuildingBlocks/Contacts/PostalAddressFormatter.h"
#include "BuildingBlocks/Contacts/SystemNameFormatter.h"
#include "ContactWorld.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"

using namespace contact_blocks;

namespace {

class SystemNameFormatterTest : public ContactWorld, public ::testing::Test {
 protected:
  // Runs after the ContactWorld base is constructed, so the formatter is made in a world that
  // already exists.
  SystemNameFormatterTest() { formatter = NewFormatter(); }
  std::u16string Format(RAMReference contact, uint32_t flags) {
    return Of(SystemNameFormatter_FormatName(formatter, contact, flags));
  }
  std::u16string Parsed(uint32_t category, const std::u16string& name) {
    return Of(SystemNameFormatter_ParseName(formatter, category, Text(name)));
  }
  // The fifteen lines of a name-parts text with these parts.
  static std::u16string Lines(std::initializer_list<std::pair<uint32_t, std::u16string>> parts) {
    // Parts are numbered from 1, so entry 0 stays unused and 15 is the highest number that fits; a
    // larger one would write past the array.
    std::u16string lines[16];
    for (const auto& [part, text] : parts) lines[part] = text;
    std::u16string text;
    // The newline goes before each part but the first, so empty parts still keep their place: John
    // and Smith in parts 1 and 2 give "John\nSmith" followed by 13 more newlines.
    for (uint32_t part = 1; part <= 15; ++part) text += (part > 1 ? u"\n" : u"") + lines[part];
    return text;
  }

  RAMReference formatter;
};

TEST_F(SystemNameFormatterTest, TypedNamesAreSplitByTheBuiltInFlags) {
  EXPECT_EQ(Parsed(kCategoryPerson, u"John Smith"), Lines({{1, u"John"}, {2, u"Smith"}}));
  // The split falls at the last space, so the middle word stays with the given name.
  EXPECT_EQ(Parsed(kCategoryPerson, u"John Paul Smith"), Lines({{1, u"John Paul"}, {2, u"Smith"}}));
  // A single word counts as a given name, not a surname.
  EXPECT_EQ(Parsed(kCategoryPerson, u"John"), Lines({{1, u"John"}}));
  EXPECT_EQ(Parsed(kCategoryPerson, u"  Jo "), Lines({{1, u"Jo"}}));
  EXPECT_EQ(Parsed(kCategoryPerson, u"J S"), Lines({{1, u"J"}, {2, u"S"}}));
  // A company name is not split at its space; the whole text lands in part 5.
  EXPECT_EQ(Parsed(kCategoryCompany, u"Acme Tools"), Lines({{5, u"Acme Tools"}}));
}

TEST_F(SystemNameFormatterTest, BreakNameFollowsItsFourSwitches) {
  struct Case {
    bool split, atLast, surnameFirst, single;
    std::u16string surname, given;
  };
  // For the three split rows, atLast picks the space and surnameFirst says which side is the
  // surname. Without a split, single decides whether the whole name becomes the surname or the
  // given name.
  const Case cases[] = {
      {true, true, false, false, u"Smith", u"John Paul"},
      {true, false, false, false, u"Paul Smith", u"John"},
      {true, false, true, false, u"John", u"Paul Smith"},
      {false, false, false, true, u"John Paul Smith", u""},
      {false, false, false, false, u"", u"John Paul Smith"},
  };
  for (const Case& c : cases) {
    BrokenName broken = BreakName(u"John Paul Smith", c.split, c.atLast, c.surnameFirst, c.single);
    EXPECT_EQ(broken.surname, c.surname);
    EXPECT_EQ(broken.given, c.given);
  }
}

TEST_F(SystemNameFormatterTest, NamesOfAPersonComeFromTheTemplates) {
  RAMReference john = Person(u"John", u"Smith");
  EXPECT_EQ(Format(john, kFullNameKind), u"John Smith");
  EXPECT_EQ(Format(john, kFullNameKind | kNameFormatSurnameFirst), u"Smith, John");
  EXPECT_EQ(Format(john, kGivenNameKind), u"John");
  EXPECT_EQ(Format(john, kSurnameKind), u"Smith");
  EXPECT_EQ(Format(john, kSortNameKind), u"Smith\nJohn");
  EXPECT_EQ(Format(john, kIdentifyingNameKind), u"John");
  EXPECT_EQ(Format(john, kSalutationNameKind), u"John");
  EXPECT_EQ(Format(NewContact(), kFullNameKind), u"");
  // These two calls bypass Format because the returned reference itself must be nil, for an
  // unknown kind and for a missing formatter.
  EXPECT_EQ(SystemNameFormatter_FormatName(formatter, john, 7), nilObject);
  EXPECT_EQ(SystemNameFormatter_FormatName(nilObject, john, kFullNameKind), nilObject);
  // The nickname: quoted between the names, or standing in for the given one.
  FullContact_SetNamePart(john, kRomanNickname, u"Jack");
  // The nickname stays on this contact from here on, so the plain expectations above have to run
  // first.
  EXPECT_EQ(Format(john, kFullNameKind | kNameFormatSeparateNickname), u"John \u201CJack\u201D Smith");
  EXPECT_EQ(Format(john, kFullNameKind | kNameFormatNicknameForGiven), u"Jack Smith");
  EXPECT_EQ(Format(john, kGivenNameKind | kNameFormatNicknameForGiven), u"Jack");
  // With no given name the separating space goes too.
  EXPECT_EQ(Format(Person(u"", u"Smith"), kFullNameKind), u"Smith");
}

TEST_F(SystemNameFormatterTest, ACompanyIsNamedByItsCompanyName) {
  RAMReference acme = NewContact();
  FullContact_SetCategory(acme, kCategoryCompany);
  FullContact_SetNamePart(acme, kRomanCompanyName, u"Acme");
  EXPECT_EQ(Format(acme, kSortNameKind), u"Acme");
  EXPECT_EQ(Format(acme, kFullNameKind), u"Acme");
}

TEST_F(SystemNameFormatterTest, ADisplayNameCarriesTheDisambiguatingNumber) {
  RAMReference john = Person(u"John", u"Smith");
  EXPECT_EQ(Format(john, kFullNameKind | kNameFormatDisplay), u"John Smith");
  FullContact_SetDisambiguatingInteger(john, 2);
  EXPECT_EQ(Format(john, kFullNameKind | kNameFormatDisplay), u"John Smith (2)");
  // The number shows only with the display flag, even though the contact still holds it.
  EXPECT_EQ(Format(john, kFullNameKind), u"John Smith");
}

TEST_F(SystemNameFormatterTest, ALocaleWithoutAScriptServesNativeRequestsWithRomanParts) {
  RAMReference john = Person(u"John", u"Smith");
  EXPECT_EQ(Format(john, kSurnameKind | kNameFormatRequireNative), u"Smith");
  // Clearing bit 0x2 makes the formatter take native requests literally. This contact has only
  // Roman parts, so the same request now yields empty text instead of Smith.
  RAMReference native = NewFormatter(kBuiltInNameFormatterFlags & ~0x2u);
  EXPECT_EQ(Of(SystemNameFormatter_FormatName(native, john, kSurnameKind | kNameFormatRequireNative)), u"");
  // Entering native parts stores them as Roman ones there.
  RAMReference entered = NewContact();
  SystemNameFormatter_EnterNamePart(formatter, entered, kNativeSurname, u"Smith");
  EXPECT_EQ(FullContact_NamePart(entered, kRomanSurname), u"Smith");
  EXPECT_FALSE(FullContact_NamePart(entered, kNativeSurname));
  // The same contact is entered again through the other formatter; now the native part is filled,
  // which the first entry left empty.
  SystemNameFormatter_EnterNamePart(native, entered, kNativeSurname, u"Smith");
  EXPECT_EQ(FullContact_NamePart(entered, kNativeSurname), u"Smith");
}

TEST_F(SystemNameFormatterTest, PostalLayoutsPutThePartsOnTheirLines) {
  const PostalParts all{u"1 Main St", u"Springfield", u"OR", u"97403"};
  EXPECT_EQ(FormatPostalLayout(1, BuiltInPostalSeparators(1), all), u"1 Main St\nSpringfield, OR\n97403");
  PostalParts noRegion = all;
  noRegion.region.clear();
  // The ", " before the region disappears together with the region.
  EXPECT_EQ(FormatPostalLayout(1, BuiltInPostalSeparators(1), noRegion), u"1 Main St\nSpringfield\n97403");
  PostalParts noCode = all;
  noCode.code.clear();  // the caller leaves the code out unless asked for it
  EXPECT_EQ(FormatPostalLayout(1, BuiltInPostalSeparators(1), noCode), u"1 Main St\nSpringfield, OR");
  EXPECT_EQ(FormatPostalLayout(3, BuiltInPostalSeparators(3), all), u"1 Main St\n97403 Springfield OR");
  EXPECT_EQ(FormatPostalLayout(6, BuiltInPostalSeparators(6), all), u"97403\nOR Springfield\n1 Main St");
  // Layout 0 with more than a street, and one beyond 6, are layout 1.
  EXPECT_EQ(FormatPostalLayout(0, BuiltInPostalSeparators(1), all), u"1 Main St\nSpringfield, OR\n97403");
  EXPECT_EQ(FormatPostalLayout(9, BuiltInPostalSeparators(1), all), u"1 Main St\nSpringfield, OR\n97403");
  EXPECT_EQ(FormatPostalLayout(0, {}, PostalParts{u"Main", u"", u"", u""}), u"Main");
  // Line breaks inside a part are stored as null characters. The length 18 (7 + 1 + 10) is spelled
  // out because a string built from the literal alone would end at the embedded null.
  EXPECT_EQ(PostalPartForStoring(u"Suite 5\nBuilding 2"), std::u16string(u"Suite 5\0Building 2", 18));
}

}  // namespace
