// The contacts master list over the dozen-contacts fixture: positions,
// the cached count against a model list, the displayed contact kept across
// additions and removals, groups, renames, the telephone key and the
// lookups by address and by name.
#include "Applications/NameCards/ContactsMasterList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "BuildingBlocks/Text/HotText/TextInterpreter.h"
#include "BuildingBlocks/Text/TextComparison/SortOrder.h"
#include "Runtime/System/SystemServices.h"
#include "NameCardsWorld.h"

using namespace name_cards_world;

namespace {

// The hot-text interpreter reaches the list by this number.
static_assert(hot_text::sends::kFindContactFromInfo == operation_FindContactFromInfo);
static_assert(hot_text::sends::kLetterList == operation_LetterList);
// The sort order tells it how many sections to keep; the system moves its
// owner's contact through it and the name-cards scene.
static_assert(kSetNumberOfComponentListsOperation == operation_SetNumberOfComponentLists);
static_assert(system_services::kMasterListAddOperation == operation_AddToMasterList &&
              system_services::kMasterListRemoveOperation == operation_RemoveFromMasterList &&
              system_services::kDisplayedContactOperation == operation_DisplayedContact &&
              system_services::kSetDisplayedContactOperation == operation_SetDisplayedContact);

class ContactsMasterListTest : public NameCardsWorld, public ::testing::Test {};

TEST_F(ContactsMasterListTest, PositionsAreThePositionInTheSectionAfterTheLowerSections) {
  const Dozen d = AddDozen();
  const uint32_t a = SectionOf(d.people[0]), b = SectionOf(d.people[3]), m = SectionOf(d.people[6]),
                 w = SectionOf(d.people[9]);
  ASSERT_TRUE(a < b && b < m && m < w) << a << " " << b << " " << m << " " << w;
  EXPECT_EQ(Count(), 14u);
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann Adams", u"Amy Ames", u"Al Avery", u"Bob Baker", u"Ben Bell",
                                                  u"Bea Brown", u"Family", u"Friends", u"Meg Mason", u"Max Miller",
                                                  u"Mia Moore", u"Wil West", u"Wu Wong", u"Wes Wood"}))
      << "sections in order, each sorted by its sort name";
  // Max Miller is second of the M section; the sections below hold the
  // A, B and F contacts.
  uint32_t lower = 0;
  for (uint32_t k = 1; k < m; ++k) lower += SectionCount(k);
  EXPECT_EQ(lower, 8u);
  EXPECT_EQ(Search(d.people[7]), lower + 2);
  uint32_t section = 0, index = 0;
  EXPECT_EQ(Send(master, operation_FindSectionAndCardIndex, d.people[7].Value(), &section, &index) & 0xFF, 1u);
  EXPECT_EQ(section, m);
  EXPECT_EQ(index, 2u);
  for (uint32_t i = 1; i <= Count(); ++i) EXPECT_EQ(Search(At(i)), i);
  // Anything but a listed full contact has no position.
  const RAMReference outsider = Named(u"Nils", u"Nobody");
  EXPECT_EQ(Search(outsider), 0u);
  EXPECT_EQ(Send(master, operation_FindSectionAndCardIndex, outsider.Value(), &section, &index) & 0xFF, 0u);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(Search(Text(u"Ann Adams")), 0u);
}

// The cached count equals the sum of the sections after any mix of
// additions, removals and section changes, and every contact is found at
// its position: checked against a model list in the master list's order.
TEST_F(ContactsMasterListTest, TheCountFollowsAModelListThroughRandomChanges) {
  std::mt19937 random(171);
  std::vector<RAMReference> pool;
  const char16_t* surnames[] = {u"Adams", u"Baker", u"Clark", u"Davis", u"Evans", u"Moore", u"Young", u"Zane"};
  for (uint32_t i = 0; i < 24; ++i)
    pool.push_back(Named(std::u16string(1, char16_t(u'a' + i % 26)) + u"x", surnames[i % 8]));
  std::set<uint32_t> model;
  uint32_t sections = kUSSections;
  for (uint32_t step = 0; step < 150; ++step) {
    const uint32_t choice = random() % 10;
    const RAMReference contact = pool[random() % pool.size()];
    if (choice < 5) {
      Add(contact);
      model.insert(contact.Value());
    } else if (choice < 9) {
      Remove(contact, random() % 2 == 0);
      model.erase(contact.Value());
    } else {
      sections = 1 + random() % kUSSections;
      Send(master, operation_SetNumberOfComponentLists, sections);
      ASSERT_EQ(Send(master, operation_NumberOfComponentLists), sections);
    }
    ASSERT_EQ(Count(), model.size()) << "step " << step;
    uint32_t sum = 0;
    for (uint32_t k = 1; k <= sections; ++k) sum += SectionCount(k);
    ASSERT_EQ(sum, model.size());
  }
  for (uint32_t i = 1; i <= Count(); ++i) {
    EXPECT_EQ(Search(At(i)), i);
    EXPECT_TRUE(model.count(At(i).Value()));
  }
}

// The list remembers the section it last found each contact in; each step
// below leaves some of those memories stale, and after each one every
// contact is still found at its position (the same one as answered by
// searching its letter's section afresh), and a contact no longer listed,
// or listed only outside its letter's section, has none.
TEST_F(ContactsMasterListTest, PositionsStayRightWhenTheRememberedSectionsGoStale) {
  const Dozen d = AddDozen();
  const RAMReference miller = d.people[7], wood = d.people[9];
  const RAMReference other = NewMasterList(kUSSections);
  auto moveBehindTheListsBack = [&](RAMReference contact, uint32_t to) {
    const uint32_t from = SectionOf(contact);
    const RAMReference list = SendForRef(master, operation_LetterList, from);
    Send(list, operation_RemoveAt, Send(list, operation_Search, contact.Value()));
    Send(SendForRef(master, operation_LetterList, to), operation_AddLast, contact.Value());
    WriteWordField(master, contacts_master_list_fields::kCount, uint32_t(kCountNotKnown));
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<RAMReference> unlisted;
  };
  const std::vector<Step> steps = {
      {"nothing changed", [] {}, {}},
      {"Max Miller removed", [&] { Remove(miller); }, {miller}},
      {"Max Miller added again", [&] { Add(miller); }, {}},
      {"Wes Wood renamed Abbot",
       [&] {
         Remove(wood, true);
         FullContact_SetNamePart(wood, contact_blocks::kRomanSurname, u"Abbot");
         Add(wood);
       },
       {}},
      {"four sections", [&] { Send(master, operation_SetNumberOfComponentLists, 4u); }, {}},
      {"the sections again", [&] { Send(master, operation_SetNumberOfComponentLists, kUSSections); }, {}},
      {"Max Miller in the same contacts' other list", [&] { Send(other, operation_AddToMasterList, miller.Value()); },
       {}},
      {"Max Miller filed under another letter", [&] { moveBehindTheListsBack(miller, SectionOf(d.people[3])); },
       {miller}},
  };
  for (const Step& step : steps) {
    step.change();
    for (uint32_t i = 1; i <= Count(); ++i) {
      const RAMReference contact = At(i);
      if (std::find(step.unlisted.begin(), step.unlisted.end(), contact) != step.unlisted.end()) continue;
      ASSERT_EQ(Search(contact), i) << step.what << ": " << i;
      uint32_t section = 0, index = 0;
      ASSERT_EQ(Send(master, operation_FindSectionAndCardIndex, contact.Value(), &section, &index) & 0xFF, 1u);
      const RAMReference list = SendForRef(master, operation_LetterList, SectionOf(contact));
      EXPECT_EQ(section, SectionOf(contact)) << step.what << ": " << i;
      EXPECT_EQ(index, Send(list, operation_Search, contact.Value())) << step.what << ": " << i;
    }
    for (RAMReference gone : step.unlisted) EXPECT_EQ(Search(gone), 0u) << step.what;
  }
  EXPECT_EQ(Send(other, operation_Search, miller.Value()), 1u) << "the other list holds Max Miller alone";
  EXPECT_EQ(Send(other, operation_Search, wood.Value()), 0u);
  EXPECT_EQ(Search(wood), 1u) << "Wes Abbot files first";
}

TEST_F(ContactsMasterListTest, AContactIsListedOnceAndOnlyFullContactsAreListed) {
  const Dozen d = AddDozen();
  Add(d.people[4]);
  Send(master, operation_InstallInto, d.people[4].Value());
  EXPECT_EQ(Count(), 14u) << "adding or installing a listed contact again leaves it once";
  const RAMReference text = Text(u"Zed");
  Add(text);
  Send(master, operation_InstallInto, text.Value());
  Remove(text);
  EXPECT_EQ(Count(), 14u);
  // Removing a contact that is not listed changes nothing.
  Remove(Named(u"Nils", u"Nobody"));
  EXPECT_EQ(Count(), 14u);
}

// A contact whose letter lies beyond the sections there are is filed, found
// and removed in the last section.
TEST_F(ContactsMasterListTest, ALetterBeyondTheSectionsIsBoundedToTheLast) {
  Send(master, operation_SetNumberOfComponentLists, 4u);
  const RAMReference wood = Named(u"Wes", u"Wood");
  ASSERT_GT(FullContact_LetterIndex(wood), 4u);
  Add(wood);
  EXPECT_EQ(SectionCount(4), 1u);
  EXPECT_EQ(Search(wood), 1u);
  EXPECT_EQ(SendForRef(master, operation_LetterList, 9u), SendForRef(master, operation_LetterList, 4u));
  Remove(wood);
  EXPECT_EQ(Count(), 0u);
  // The same number again changes nothing.
  const RAMReference lists = ReadReferenceField(master, contacts_master_list_fields::kComponentLists);
  const RAMReference first = SendForRef(lists, operation_At, 1u);
  Send(master, operation_SetNumberOfComponentLists, 4u);
  EXPECT_EQ(SendForRef(lists, operation_At, 1u), first);
}

TEST_F(ContactsMasterListTest, AnAdditionBeforeTheDisplayedContactKeepsItDisplayed) {
  const Dozen d = AddDozen();
  Display(d.people[7]);  // Max Miller
  const uint32_t page = PageOf();
  Add(Named(u"Mo", u"Lane"));   // in a lower section
  Add(Named(u"Ida", u"Macy"));  // before Miller in its own section
  EXPECT_EQ(Displayed(), d.people[7]);
  EXPECT_EQ(PageOf(), page + 2);
  // A contact added after it in another section leaves its page alone.
  Add(Named(u"Zoe", u"Zane"));
  EXPECT_EQ(PageOf(), page + 2);
  EXPECT_EQ(Displayed(), d.people[7]);
}

// Removing the displayed contact turns a page: forward, or back from the
// last page; with keepDisplayed the page stays.
TEST_F(ContactsMasterListTest, RemovingTheDisplayedContactTurnsAPage) {
  struct Case {
    uint32_t displayed;  // the fixture's index of the displayed person
    bool keepDisplayed;
    const char16_t* shownAfter;
  };
  const Case cases[] = {
      {7, false, u"Mia Moore"},   // the next page
      {9, false, u"Wu Wong"},     // Wes Wood is last: the previous page
      {7, true, u"Mia Moore"},    // the page stays, its contact gone
  };
  for (const Case& c : cases) {
    Fixture() = Tables{};
    master = NewMasterList(kUSSections);
    Fixture().master = iContactsMasterList = master;
    const Dozen d = AddDozen();
    Display(d.people[c.displayed]);
    const uint32_t page = PageOf();
    Remove(d.people[c.displayed], c.keepDisplayed);
    EXPECT_EQ(NameOf(Displayed()), c.shownAfter) << c.displayed;
    EXPECT_EQ(Search(d.people[c.displayed]), 0u);
    if (c.keepDisplayed) {
      EXPECT_EQ(PageOf(), page);
      EXPECT_TRUE(std::find(Fixture().calls.begin(), Fixture().calls.end(), "page " + std::to_string(page + 1)) ==
                  Fixture().calls.end());
    }
  }
}

TEST_F(ContactsMasterListTest, GroupsAreKeptInTheGroupsList) {
  const Dozen d = AddDozen();
  EXPECT_EQ(Send(iGroups, operation_Count), 2u);
  // A removed contact leaves its groups; a removed group leaves iGroups.
  Remove(d.people[0]);
  EXPECT_EQ(MembersOf(d.family), (std::vector<uint32_t>{d.people[3].Value()}));
  Remove(d.family);
  EXPECT_EQ(Send(iGroups, operation_Count), 1u);
  EXPECT_EQ(Send(iGroups, operation_Search, d.family.Value()), 0u);
  EXPECT_EQ(MembersOf(d.friends), (std::vector<uint32_t>{d.people[6].Value(), d.people[9].Value()}));
  // A contact being filed keeps its memberships.
  Send(iFiledOriginals, operation_AddLast, d.people[6].Value());
  Remove(d.people[6]);
  EXPECT_EQ(Search(d.people[6]), 0u);
  EXPECT_EQ(MembersOf(d.friends), (std::vector<uint32_t>{d.people[6].Value(), d.people[9].Value()}));
}

TEST_F(ContactsMasterListTest, ARenameKeepsEveryGroupMembership) {
  const Dozen d = AddDozen();
  // Wes Wood belongs to Friends; Ann Adams to Family.
  Send(d.family, operation_AddMember, d.people[9].Value());
  const RAMReference groups = SendForRef(master, operation_BeginContactNameChange, d.people[9].Value());
  ASSERT_TRUE(Exists(groups));
  EXPECT_EQ(Send(groups, operation_Count), 2u);
  EXPECT_EQ(MembersOf(d.friends), (std::vector<uint32_t>{d.people[6].Value(), d.family.Value()}))
      << "without a namesake the contact leaves its groups while it is renamed";
  Remove(d.people[9], true);
  FullContact_SetNamePart(d.people[9], contact_blocks::kRomanSurname, u"Abbot");
  Add(d.people[9]);
  Send(master, operation_EndContactNameChange, d.people[9].Value(), groups.Value());
  EXPECT_EQ(MembersOf(d.friends).back(), d.people[9].Value());
  EXPECT_EQ(MembersOf(d.family).back(), d.people[9].Value());
  EXPECT_EQ(Search(d.people[9]), 1u) << "Wes Abbot files first";
  // A contact of no group, or one without a name, has nothing to keep.
  EXPECT_TRUE(SendForRef(master, operation_BeginContactNameChange, d.people[1].Value()).IsNil());
  EXPECT_TRUE(SendForRef(master, operation_BeginContactNameChange, Named(u"Nils", u"Nobody").Value()).IsNil());
}

TEST_F(ContactsMasterListTest, PhoneNumbersAreKeyedByTheirLastSevenDigits) {
  const struct {
    const char16_t* text;
    int32_t number;
  } cases[] = {
      {u"555-1234", 5551234}, {u"+1 (408) 555-1234", 5551234}, {u"12-34", 1234}, {u"", 0}, {u"none", 0},
      {u"0000001", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParsePhoneNumber(Text(c.text)), c.number) << c.number;
}

TEST_F(ContactsMasterListTest, FindOrCreateFindsByNumberAndMakesAnUnlistedUnknownPerson) {
  const Dozen d = AddDozen();
  AddPhone(d.people[4], u"555-1234");
  uint32_t index = 0;
  // Numbers differing only in the area or country code find the same contact.
  EXPECT_EQ(SendForRef(master, operation_FindContactFromInfo, 1u, Text(u"+1 (408) 555-1234").Value(), &index),
            d.people[4]);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(SendForRef(master, operation_FindOrCreateContact, 0u, Text(u"(650) 555 1234").Value(), &index),
            d.people[4]);
  EXPECT_TRUE(SendForRef(master, operation_FindOrCreateContact, 0u, Text(u"").Value(), &index).IsNil());

  index = 0;
  const RAMReference unknown = SendForRef(master, operation_FindOrCreateContact, 0u, Text(u"555-9876").Value(), &index);
  ASSERT_TRUE(Exists(unknown));
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(NameOf(unknown), u"Unknown person");
  EXPECT_EQ(Search(unknown), 0u) << "made without a name, it stays outside the list";
  EXPECT_EQ(Count(), 14u);
  RAMReference phone = FullContact_AddressInfoByTypeNear(unknown, nilObject, 1, 1);
  ASSERT_TRUE(Exists(phone));
  EXPECT_EQ(Of(SendForRef(phone, operation_Telephone)), u"555-9876");
  EXPECT_EQ(Of(SendForRef(phone, operation_Description)), u"phone");

  const RAMReference named =
      SendForRef(master, operation_FindOrCreateContact, Text(u"Carla Cruz").Value(), Text(u"555-4444").Value(), &index);
  EXPECT_NE(Search(named), 0u);
  EXPECT_EQ(Count(), 15u);
  EXPECT_EQ(SendForRef(master, operation_FindContactFromInfo, 1u, Text(u"5554444").Value(), &index), named);
}

// The hot-text interpreter's lookups: an e-mail address by its text, with
// the index of the contact's address that matched.
TEST_F(ContactsMasterListTest, ContactsAreFoundByAnAddress) {
  const Dozen d = AddDozen();
  AddPhone(d.people[2], u"555-0001");
  AddEMail(d.people[2], u"amy@ames.example");
  AddEMail(d.people[8], u"meg@mason.example");
  uint32_t index = 0;
  EXPECT_EQ(SendForRef(master, operation_FindContactFromInfo, 3u, Text(u"Amy@Ames.example").Value(), &index),
            d.people[2]);
  EXPECT_EQ(index, 2u) << "the contact's second address";
  EXPECT_TRUE(SendForRef(master, operation_FindContactFromInfo, 3u, Text(u"nobody@example").Value(), &index).IsNil());
  const RAMReference found = SendForRef(master, operation_FindAddressFromAttributeText, Text(u"meg@mason.example").Value(),
                                        operation_FullAddress.Value(), 3u);
  ASSERT_TRUE(Exists(found));
  EXPECT_EQ(AddressInfo_Entity(found), d.people[8]);
}

TEST_F(ContactsMasterListTest, ContactsAreFoundByNameSectionBySection) {
  const Dozen d = AddDozen();
  EXPECT_EQ(SendForRef(master, operation_FindByName, Text(u"max miller").Value()), d.people[7]);
  EXPECT_EQ(SendForRef(master, operation_FindByName, Text(u"Wu Wong").Value()), d.people[11]);
  EXPECT_TRUE(SendForRef(master, operation_FindByName, Text(u"Nils Nobody").Value()).IsNil());
  // The contacts' own name search reads the list through its At.
  EXPECT_EQ(FindFullContactByName(master, Text(u"Wu Wong")), d.people[11]);
}

// The system's list starts without sections: the first addition makes one,
// and the sort order's number of sections then files every contact again.
TEST_F(ContactsMasterListTest, TheSectionsAreMadeWhenFirstNeeded) {
  master = Object_NewTransient(kContactsMasterListClass, 0);
  WriteWordField(master, contacts_master_list_fields::kCount, uint32_t(kCountNotKnown));
  Fixture().master = iContactsMasterList = master;
  EXPECT_EQ(Count(), 0u);
  const RAMReference wood = Named(u"Wes", u"Wood"), adams = Named(u"Ann", u"Adams");
  Add(wood);
  Add(adams);
  EXPECT_EQ(Send(master, operation_NumberOfComponentLists), 1u);
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann Adams", u"Wes Wood"}));
  Display(wood);
  Send(master, operation_SetNumberOfComponentLists, kUSSections);
  EXPECT_EQ(SectionCount(SectionOf(wood)), 1u);
  EXPECT_EQ(Search(wood), 2u);
  EXPECT_EQ(Displayed(), wood) << "the displayed contact is shown again in its new section";
}

// A contact without a picture gets the default one; one of a package (not
// in built-in storage) is marked to be installed again.
TEST_F(ContactsMasterListTest, AnAdditionAsksForTheDefaultPictureAndAnInstallEntry) {
  Add(Named(u"Ann", u"Adams"));
  EXPECT_EQ(Fixture().calls, (std::vector<std::string>{"default image"}));
  Fixture().calls.clear();
  const RAMReference previous = SetCurrentCluster(world.NewCluster());
  const RAMReference packaged = Named(u"Pat", u"Parcel");
  SetCurrentCluster(previous);
  Add(packaged);
  EXPECT_EQ(Fixture().calls, (std::vector<std::string>{"default image", "needs install entry 1"}));
}

TEST_F(ContactsMasterListTest, StatusTextsAndFiling) {
  iCheckingNamecards = Text(u"checking name cards");
  iCheckingUnusedNamecards = Text(u"checking unused name cards");
  EXPECT_EQ(Of(SendForRef(master, operation_SuggestionSearchStatus, 0u)), u"checking name cards");
  EXPECT_EQ(Of(SendForRef(master, operation_SuggestionSearchStatus, 1u)), u"checking unused name cards");
  EXPECT_EQ(Send(master, operation_CanFileIntoFileCabinet) & 0xFF, 1u);
  EXPECT_EQ(SendForRef(master, operation_StorageInstallIndexical), iContactsMasterList);
  iCheckingNamecards = iCheckingUnusedNamecards = nilObject;
}

}  // namespace
