// The limit suite of the booted image filling the master list with name
// cards: Latin names for a count read from the fill button's field (10
// when it spells no number), a mix of Japanese person, Latin and Japanese
// company cards, each card with one telephone entry; the search for unused
// names bounded by the surname lines and dropped above 110 contacts; the
// telecard tests make nothing.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TestSiteRoots.h"
#include "TestSiteWorld.h"
#include "Applications/Phone/DialingCountry.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "Runtime/System/SystemLocale.h"
#include "Platform/Board/SystemGlobals.h"
#include "TestSite/LimitTestSuite.h"
#include "TestSite/TestMachine.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "ViewSystem/Scenes/HasDestination.h"

namespace test_site {
namespace {

uint32_t searches = 0;
bool crowded = false;
NativeRoutine findByName = nullptr, masterCount = nullptr;

// The contacts of the master list, as the objects themselves.
std::set<uint32_t> Contacts() {
  std::set<uint32_t> ids;
  const uint32_t n = Send(iContactsMasterList, operation_Count);
  for (uint32_t i = 1; i <= n; ++i)
    ids.insert(Object_DirectID(RAMReference(Send(iContactsMasterList, operation_At, Arguments(i)))).Value());
  return ids;
}
std::vector<RAMReference> ContactsAddedTo(const std::set<uint32_t>& before) {
  std::vector<RAMReference> added;
  for (const uint32_t id : Contacts())
    if (before.count(id) == 0) added.push_back(RAMReference(id));
  return added;
}
std::u16string Part(RAMReference contact, uint32_t part) { return FullContact_NamePart(contact, part).value_or(u""); }
std::u16string NameOf(RAMReference contact) { return TextCharacters(FullContact_Name(contact)); }
std::u16string Characters(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

class LimitTestSuiteTest : public TestSiteWorld {
 protected:
  void SetUp() override {
    TestSiteWorld::SetUp();
    if (IsSkipped()) return;
    ClearRoots();
    searches = 0;
    crowded = false;
    findByName = find.Saved();
    masterCount = count.Saved();
    ASSERT_TRUE(Alive(iLimitTestSuite) && Object_Implements(iLimitTestSuite, kLimitTestSuiteClass));
    ASSERT_TRUE(Alive(iContactsMasterList));
    ASSERT_TRUE(Alive(TestMachine_Working()));
    saved = {iRomanSurnameList, iRomanGivenNameList, iSystemDialingCountry};
    ASSERT_TRUE(Alive(iDialingCountries) && Send(iDialingCountries, operation_Count) > 0);
    home = RAMReference(Send(iDialingCountries, operation_At, Arguments(1u)));
    iSystemDialingCountry = home;
  }
  void TearDown() override {
    if (!saved.empty()) {
      iRomanSurnameList = saved[0];
      iRomanGivenNameList = saved[1];
      iSystemDialingCountry = saved[2];
    }
    iLimitCountTextField = nilObject;
    TestSiteWorld::TearDown();
  }

  static RAMReference Text(const char* characters) { return Root(NewTextOfCharacters(Characters(characters))); }
  static void Run(uint32_t number) {
    EXPECT_TRUE(OnUserActor([&] { Send(iLimitTestSuite, operation_RunTest, Arguments(number)); })) << number;
  }
  // Latin cards from lists of the test's own.
  static void UseLatinNames(const char* surnames, const char* givenNames) {
    iRomanSurnameList = Text(surnames);
    iRomanGivenNameList = Text(givenNames);
  }

  SwappedRoutine announce{"Announcement_Announce", [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; }};
  SwappedRoutine retract{"Announcement_Retract", [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; }};
  SwappedRoutine play{"Sound_PlaySound", [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 1; }};
  SwappedRoutine find{"ContactsMasterList_FindByName", [](ArgumentWord s, const ArgumentWords& a, uint32_t c) -> ArgumentWord {
                        ++searches;
                        return findByName(s, a, c);
                      }};
  SwappedRoutine count{"ContactsMasterList_Count", [](ArgumentWord s, const ArgumentWords& a, uint32_t c) -> ArgumentWord {
                         const ArgumentWord n = masterCount(s, a, c);
                         return crowded ? ArgumentWord(kUniqueNameContactLimit + 1) : n;
                       }};
  std::vector<RAMReference> saved;
  RAMReference home;
};

// The suite's twelve names; other numbers have none.
TEST_F(LimitTestSuiteTest, EachTestHasItsName) {
  const char* const names[] = {"create 10 name cards",   "create 5 appointments",    "create telecards",
                               "create 4 notebook pages", "create 100 name cards",   "create 100 appointments",
                               "create 50 notebook pages", "create name cards",      "create appointments",
                               "create telecards",        "create notebook pages",   "create mixed name cards"};
  for (uint32_t n = 1; n <= 12; ++n)
    EXPECT_EQ(TextCharacters(RAMReference(Send(iLimitTestSuite, operation_TestName, Arguments(n)))),
              Characters(names[n - 1]));
  for (const uint32_t n : {0u, 13u}) EXPECT_EQ(Send(iLimitTestSuite, operation_TestName, Arguments(n)), 0u) << n;
}

// A fill button hands the machine its count field: "create name cards"
// makes as many Latin-name cards as the field's number says, 10 when it
// says none, each with one telephone entry of the system's dialing
// country, and the scene of before is shown again; nothing leaks. Without
// a dialing country each card reports it and still gets its entry.
TEST_F(LimitTestSuiteTest, AFillButtonMakesTheCountOfNameCards) {
  const std::u16string homeCode = DialingCountry_CountryCode(home);
  ASSERT_FALSE(homeCode.empty());
  struct Case {
    const char* field;
    bool country;
    uint32_t made;
  };
  const Case cases[] = {{"0", true, 0},       {"abc", true, 10}, {"25", true, 25},
                        {"", true, 10},       {"7x", true, 10},  {"3", false, 3}};
  // The number is the clock's milliseconds twice, 14 digits: its leading
  // 1 is taken as the national access code and left out, the rest trimmed
  // to the 10 digits of a valid number and laid out as the country does.
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(1234567));
  // The suite asks for the test user: installed before the first count,
  // its name card goes into the master list once.
  bool userInstalled = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    iSystemDialingCountry = c.country ? home : nilObject;
    const std::set<uint32_t> before = Contacts();
    const RAMReference scene = iCurrentScene;
    ClearDebugLog();
    EXPECT_TRUE(OnUserActor([&] {
      Send(iTestMachine, operation_FillErUp, Arguments(0u, Text(c.field).Value()));
    }));
    std::vector<RAMReference> added = ContactsAddedTo(before);
    if (!userInstalled) {
      std::erase_if(added, [](RAMReference contact) {
        return (Send(contact, operation_MatchesInstance, Arguments(iTestSitePrototypeContact.Value())) & 0xFF) != 0;
      });
      userInstalled = true;
    }
    ASSERT_EQ(added.size(), c.made);
    for (const RAMReference contact : added) {
      EXPECT_FALSE(Part(contact, 2).empty());
      EXPECT_TRUE(Part(contact, 4).empty());
      ASSERT_EQ(Send(contact, operation_PhoneCount), 1u);
      const RAMReference info = FullContact_AddressInfoNear(contact, InternalTransientCluster(), 1);
      ASSERT_TRUE(Alive(info));
      EXPECT_EQ(TextCharacters(RAMReference(Send(info, operation_Description))), u"Fax");
      if (c.country) {
        EXPECT_EQ(TextCharacters(RAMReference(Send(info, operation_CountryCode))), homeCode);
        const std::u16string telephone = TextCharacters(RAMReference(Send(info, operation_Telephone)));
        std::u16string digits;
        for (const char16_t d : telephone)
          if (d >= u'0' && d <= u'9') digits += d;
        EXPECT_EQ(digits.size(), 10u) << std::string(telephone.begin(), telephone.end());
        EXPECT_EQ(digits.substr(0, 3), u"234") << std::string(telephone.begin(), telephone.end());
      }
      Object_Destroy(info);
    }
    EXPECT_EQ(iCurrentScene, scene);
    EXPECT_TRUE(iLimitCountTextField.IsNil());
    EXPECT_EQ(LinesWith("running test: create name cards"), 1u);
    EXPECT_EQ(LinesWith("leaked memory"), 0u);
    EXPECT_EQ(LinesWith("HasObject(dialingCountry)"), c.country ? 0u : c.made);
  }
}

// "create mixed name cards" for 25: 20 Japanese person cards (native and
// romanized names), 2 Latin-name cards and 3 Japanese company cards (a
// native name without a given name).
TEST_F(LimitTestSuiteTest, MixedNameCardsAreEightTenthsJapanesePeople) {
  iLimitCountTextField = Text("25");
  const std::set<uint32_t> before = Contacts();
  Run(12);
  // The line of a name in a list.
  const auto lineOf = [](RAMReference list, const std::u16string& name) {
    const std::u16string text = TextCharacters(list) + u'\n';
    size_t line = 1, start = 0;
    for (size_t end; (end = text.find(u'\n', start)) != std::u16string::npos; start = end + 1, ++line)
      if (text.compare(start, end - start, name) == 0) return line;
    return size_t(0);
  };
  uint32_t people = 0, latin = 0, companies = 0, sorted = 0;
  for (const RAMReference contact : ContactsAddedTo(before)) {
    EXPECT_FALSE(Part(contact, 2).empty()) << "every card has a romanized or Latin surname";
    if (Part(contact, 4).empty()) {
      ++latin;
    } else if (Part(contact, 3).empty()) {
      ++companies;
      EXPECT_TRUE(Part(contact, 1).empty());
      EXPECT_EQ(lineOf(iJapaneseCompanyNameList, Part(contact, 4)),
                lineOf(iJapaneseRomanizedCompanyNameList, Part(contact, 2)));
    } else {
      ++people;
      const size_t s = lineOf(iJapaneseSurnameList, Part(contact, 4)), g = lineOf(iJapaneseGivenNameList, Part(contact, 3));
      EXPECT_NE(s, 0u);
      EXPECT_EQ(lineOf(iJapaneseRomanizedSurnameList, Part(contact, 2)), s);
      EXPECT_EQ(lineOf(iJapaneseRomanizedGivenNameList, Part(contact, 1)), g);
      // With its sorting names, line for line, and the sort order.
      if (!Part(contact, 7).empty()) {
        ++sorted;
        EXPECT_EQ(Part(contact, 7), u"ja-JP");
        EXPECT_EQ(lineOf(iJapaneseSortNameSurnameList, Part(contact, 6)), s);
        EXPECT_EQ(lineOf(iJapaneseSortNameGivenNameList, Part(contact, 12)), g);
      }
    }
  }
  EXPECT_EQ(people, 20u);
  EXPECT_EQ(latin, 2u);
  EXPECT_EQ(companies, 3u);
  EXPECT_GT(sorted, 0u);
  EXPECT_LT(sorted, people) << "a draw of 19600 or below leaves them out";
}

// The telecard tests and a number the suite lacks make nothing.
TEST_F(LimitTestSuiteTest, TheTelecardTestsMakeNothing) {
  const std::set<uint32_t> before = Contacts();
  for (const uint32_t n : {3u, 10u, 13u}) {
    ClearDebugLog();
    Run(n);
    EXPECT_TRUE(ContactsAddedTo(before).empty()) << n;
    EXPECT_TRUE(DebugLogLines().empty()) << n;
  }
}

// The search for an unused name: with every name taken, one search per
// surname line and then the taken name; above 110 contacts no search at
// all. An empty given name leaves the surname alone as the name.
TEST_F(LimitTestSuiteTest, UnusedNamesAreSoughtWithinBounds) {
  struct Case {
    const char* surnames;
    const char* givenNames;
    bool crowded;
    uint32_t searches;
    const char* name;
  };
  const Case cases[] = {
      {"Solo", "Ann", false, 1, "Ann Solo"},
      {"Solo\nSolo\nSolo", "Ann", false, 3, "Ann Solo"},
      {"Solo", "Ann", true, 0, "Ann Solo"},
      {"Solo", "", false, 1, "Solo"},
      {"Solo", "\n", false, 1, "Solo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.surnames);
    SCOPED_TRACE(c.givenNames);
    UseLatinNames(c.surnames, c.givenNames);
    // The first card takes the only name there is.
    iLimitCountTextField = Text("1");
    Run(8);
    const std::set<uint32_t> before = Contacts();
    searches = 0;
    crowded = c.crowded;
    Run(8);
    crowded = false;
    EXPECT_EQ(searches, c.searches);
    const std::vector<RAMReference> added = ContactsAddedTo(before);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(NameOf(added[0]), Characters(c.name));
  }
}

}  // namespace
}  // namespace test_site
