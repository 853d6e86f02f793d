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
    for (RAMReference contact : contacts) ObjectMethod(list.Value(), kAddLastOperation, Arguments(contact.Value()));
    return list;
  }
};

TEST_F(FullContactNamesTest, TheNameChecksumFollowsTheName) {
  RAMReference john = Person(u"John", u"Smith");
  EXPECT_EQ(Of(FullContact_Name(john)), u"John Smith");
  EXPECT_EQ(FullContact_NameChecksum(john), NameChecksumOf(Text(u"John Smith")));
  EXPECT_EQ(FullContact_NameChecksum(john), NameChecksumOf(Text(u" john smith ")));
  FullContact_SetNamePart(john, kRomanSurname, u"Smyth");
  EXPECT_EQ(FullContact_NameChecksum(john), NameChecksumOf(Text(u"John Smyth")));
  EXPECT_EQ(FullContact_NameChecksum(NewContact()), NameChecksumOf(nilObject));
}

TEST_F(FullContactNamesTest, FindingByNameNeedsTheChecksumAndASimilarName) {
  RAMReference stale = Person(u"John", u"Smith"), jane = Person(u"Jane", u"Doe"), john = Person(u"John", u"Smith");
  // A stored checksum that does not match hides the first John.
  FullContact_SetNameChecksum(stale, FullContact_NameChecksum(stale) ^ 1);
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
  iDefaultSortOrder = nilObject;
  EXPECT_EQ(FullContact_LetterIndex(young), 1u);
}

}  // namespace
