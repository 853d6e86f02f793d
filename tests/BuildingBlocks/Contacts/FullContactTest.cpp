/*
 * Checks the names of full contacts: guessing one from an e-mail address, the stored name
 * checksum, finding a contact by name, the letter list it belongs to, and the numbers that tell
 * namesakes apart. Changing a name part brings the stored checksum up to date, and a search uses
 * that checksum together with a comparison of the names. Numbering works on a list the contact has
 * already joined, so the tests add each contact before they ask for its number. The second fixture
 * binds the locale before these name tests run.
 */
#include <gtest/gtest.h>

#include "ContactWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"

namespace {

using namespace contact_blocks;

class FullContactTest : public ContactWorld, public ::testing::Test {};

TEST_F(FullContactTest, ANameIsGuessedFromAnEMailUserName) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"jane_doe@x.com", u"Jane Doe"},
      {u"john.q.public@x.com", u"John Q Public"},
      {u"mary_ann.lee@x", u"Mary Ann Lee"},
      {u"solo@x", u"Solo"},
      {u"9lives_cat@x", u"9lives_cat"},  // not a letter first: as it is
      {u"@x.com", u"@x.com"},            // "@" first: the whole text
      {u"555 0123", u"555 0123"},        // no "@": the whole text
      {u"trailing_@x", u"Trailing "},
  };
  for (const auto& [address, name] : cases)
    EXPECT_EQ(BestGuessName(address), name) << std::string(address.begin(), address.end());
}

class FullContactNamesTest : public FullContactTest {
 protected:
  FullContactNamesTest() { BindLocale(); }
  static RAMReference ListOf(std::initializer_list<RAMReference> contacts) {
    RAMReference list = ObjectList_NewList();
    // Contacts are added at the end, so the list keeps the order of the arguments, which the
    // search and the numbering tests build on.
    for (RAMReference contact : contacts) ObjectMethod(list.Value(), kAddLastOperation, Arguments(contact.Value()));
    return list;
  }
};

TEST_F(FullContactNamesTest, TheNameChecksumFollowsTheName) {
  RAMReference john = Person(u"John", u"Smith");
  EXPECT_EQ(Of(FullContact_Name(john)), u"John Smith");
  EXPECT_EQ(FullContact_NameChecksum(john), NameChecksumOf(Text(u"John Smith")));
  // Case and outer spaces do not count in the checksum, so a name typed loosely still gets the
  // same value as the stored one.
  EXPECT_EQ(FullContact_NameChecksum(john), NameChecksumOf(Text(u" john smith ")));
  FullContact_SetNamePart(john, kRomanSurname, u"Smyth");
  EXPECT_EQ(FullContact_NameChecksum(john), NameChecksumOf(Text(u"John Smyth")));
  // A contact without name parts has the same checksum as no text at all.
  EXPECT_EQ(FullContact_NameChecksum(NewContact()), NameChecksumOf(nilObject));
}

TEST_F(FullContactNamesTest, FindingByNameNeedsTheChecksumAndASimilarName) {
  RAMReference stale = Person(u"John", u"Smith"), jane = Person(u"Jane", u"Doe"), john = Person(u"John", u"Smith");
  // A stored checksum that does not match hides the first John.
  FullContact_SetNameChecksum(stale, FullContact_NameChecksum(stale) ^ 1);
  // The stale John stands first, so getting the other John back shows that the search passed over
  // him although his name fits.
  RAMReference list = ListOf({stale, jane, john});
  EXPECT_EQ(FindFullContactByName(list, Text(u"john smith")), john);
  EXPECT_EQ(FindFullContactByName(list, Text(u"Jane Doe")), jane);
  // A matching checksum alone is not enough.
  FullContact_SetNameChecksum(jane, NameChecksumOf(Text(u"Ann Lee")));
  EXPECT_EQ(FindFullContactByName(list, Text(u"Ann Lee")), nilObject);
  EXPECT_EQ(FindFullContactByName(list, Text(u"")), nilObject);
  EXPECT_EQ(FindFullContactByName(list, nilObject), nilObject);
}

TEST_F(FullContactNamesTest, ALetterListComesFromTheSortName) {
  RAMReference adams = Person(u"Zed", u"Adams"), young = Person(u"Al", u"Young");
  EXPECT_LT(FullContact_LetterIndex(adams), FullContact_LetterIndex(young));
  // Without a default sort order there is nothing to derive a letter from, and even Young falls
  // back to list 1.
  iDefaultSortOrder = nilObject;
  EXPECT_EQ(FullContact_LetterIndex(young), 1u);
}

TEST_F(FullContactNamesTest, NamesakesGetNumbersThatTellThemApart) {
  // Namesakes are neighbours in their letter list, as the list sorts them;
  // each new contact (number 0) is numbered when it joins.
  RAMReference unique = Person(u"Ann", u"Lee"), first = Person(u"John", u"Smith");
  RAMReference list = ListOf({unique, first});
  FullContact_DisambiguateDisplayNameInList(first, list);
  EXPECT_EQ(FullContact_DisambiguatingInteger(first), 0u);
  RAMReference second = Person(u"John", u"Smith"), third = Person(u"John", u"Smith");
  ObjectMethod(list.Value(), kAddLastOperation, Arguments(second.Value()));
  FullContact_DisambiguateDisplayNameInList(second, list);
  // The first John keeps 0 and counts as number one, so numbering starts at 2 and his display name
  // stays plain.
  EXPECT_EQ(FullContact_DisambiguatingInteger(second), 2u);
  ObjectMethod(list.Value(), kAddLastOperation, Arguments(third.Value()));
  FullContact_DisambiguateDisplayNameInList(third, list);
  EXPECT_EQ(FullContact_DisambiguatingInteger(third), 3u);
  // A number no namesake shares stays; a contact without namesakes has 0.
  FullContact_DisambiguateDisplayNameInList(second, list);
  EXPECT_EQ(FullContact_DisambiguatingInteger(second), 2u);
  // A leftover number must go once nobody shares the name, or the contact would be shown as "Ann
  // Lee (4)".
  FullContact_SetDisambiguatingInteger(unique, 4);
  FullContact_DisambiguateDisplayNameInList(unique, list);
  EXPECT_EQ(FullContact_DisambiguatingInteger(unique), 0u);
  EXPECT_EQ(Of(FullContact_DisplayName(second)), u"John Smith (2)");
  EXPECT_EQ(Of(FullContact_DisplayName(first)), u"John Smith");
}

TEST_F(FullContactNamesTest, TheSeventeenthNamesakeKeepsANumber) {
  std::vector<RAMReference> namesakes;
  RAMReference list = ObjectList_NewList();
  for (uint32_t i = 0; i < 17; ++i) {
    namesakes.push_back(Person(u"John", u"Smith"));
    ObjectMethod(list.Value(), kAddLastOperation, Arguments(namesakes.back().Value()));
    FullContact_DisambiguateDisplayNameInList(namesakes.back(), list);
  }
  // The index is one less than the contact's place: index 1 is the second John with number 2, and
  // index 14 the fifteenth with 15. From the sixteenth on the numbers are used up and 15 is
  // shared.
  EXPECT_EQ(FullContact_DisambiguatingInteger(namesakes[1]), 2u);
  EXPECT_EQ(FullContact_DisambiguatingInteger(namesakes[14]), 15u);
  EXPECT_EQ(FullContact_DisambiguatingInteger(namesakes[15]), 15u);
  EXPECT_EQ(FullContact_DisambiguatingInteger(namesakes[16]), 15u);  // not 0, which reads as unique
  EXPECT_EQ(Of(FullContact_DisplayName(namesakes[16])), u"John Smith (15)");
}

}  // namespace
