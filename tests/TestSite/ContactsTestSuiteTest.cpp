// The contacts suite of the booted image: its names; the caller-ID test
// finding "Caller ID Man" by the bare digits with the test dialing
// location and with none, skipped only on a locale of country code "JP"
// (exactly), the user's dialing locations as before, also when the test
// raises; the name test clean and with a seeded surname fault.
#include <gtest/gtest.h>

#include <vector>

#include "SuiteRunning.h"
#include "TestSiteRoots.h"
#include "Applications/Phone/DialingLocation.h"
#include "Runtime/System/SystemLocale.h"
#include "Runtime/System/SystemServices.h"
#include "TestSite/ContactsTestSuite.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

namespace test_site {
namespace {

const char16_t* localeCode = nullptr;

std::vector<uint32_t> Elements(RAMReference list) {
  std::vector<uint32_t> elements;
  const uint32_t n = Send(list, operation_Count);
  for (uint32_t i = 1; i <= n; ++i) elements.push_back(Send(list, operation_At, Arguments(i)));
  return elements;
}

class ContactsTestSuiteTest : public SuiteRunWorld {
 protected:
  void SetUp() override {
    SuiteRunWorld::SetUp();
    if (IsSkipped()) return;
    ClearRoots();
    saved() = locale.Saved();
    savedLocale = iSystemLocale;
    // A world whose locale is not installed gets one, whose code the
    // swapped routine answers.
    if (!Alive(iSystemLocale)) iSystemLocale = Root(Object_NewTransient(kSystemLocaleClass, 0));
    localeCode = nullptr;
    ASSERT_TRUE(Alive(iContactsTestSuite) && Object_Implements(iContactsTestSuite, kContactsTestSuiteClass));
    ASSERT_TRUE(Alive(iContactsMasterList) && Alive(iDialingLocations));
  }
  // The test itself on the user actor, outside the machine (whose set-up
  // for the test user makes the site's location current); answers what
  // left it.
  void TearDown() override {
    if (!IsSkipped()) iSystemLocale = savedLocale;
    SuiteRunWorld::TearDown();
  }
  RAMReference savedLocale;
  static RAMReference RunTestItself(uint32_t number) {
    RAMReference failure;
    EXPECT_TRUE(OnUserActor([&] { failure = Try([&] { Send(iContactsTestSuite, operation_RunTest, Arguments(number)); }); }));
    return failure;
  }
  static RAMReference CallerIDMan() {
    const RAMReference name = Root(NewTextOfCharacters(u"Caller ID Man"));
    return RAMReference(Send(iContactsMasterList, operation_FindByName, Arguments(name.Value())));
  }

  SwappedRoutine locale{"SystemLocale_ISO3166CountryCode", [](ArgumentWord s, const ArgumentWords& a, uint32_t c) -> ArgumentWord {
                          if (localeCode != nullptr) return NewTextOfCharacters(localeCode).Value();
                          return saved()(s, a, c);
                        }};
  static NativeRoutine& saved() {
    static NativeRoutine routine = nullptr;
    return routine;
  }
};

TEST_F(ContactsTestSuiteTest, ThreeTestsAreNamed) {
  const char16_t* const names[] = {u"test formatting address for unknown country",
                                   u"test formatting of phone number for caller ID",
                                   u"test simple contact name formatting"};
  for (uint32_t n = 1; n <= 3; ++n)
    EXPECT_EQ(TextCharacters(RAMReference(Send(iContactsTestSuite, operation_TestName, Arguments(n)))), names[n - 1]);
  for (const uint32_t n : {0u, 4u}) EXPECT_EQ(Send(iContactsTestSuite, operation_TestName, Arguments(n)), 0u) << n;
}

// With the test location and with none the bare digits find the card; a
// second run replaces the first's card; the locations are as before.
TEST_F(ContactsTestSuiteTest, TheCallerIsFoundByItsDigitsAndTheLocationsComeBack) {
  const std::vector<uint32_t> locationsBefore = Elements(iDialingLocations);
  const RAMReference currentBefore = iCurrentDialingLocation;
  EXPECT_TRUE(RunTestItself(2).IsNil());
  const RAMReference first = CallerIDMan();
  ASSERT_TRUE(Alive(first));
  EXPECT_TRUE(RunTestItself(2).IsNil());
  EXPECT_TRUE(NewChecks().empty());
  const RAMReference second = CallerIDMan();
  EXPECT_TRUE(Alive(second));
  EXPECT_FALSE(Alive(first)) << "the earlier run's card is removed";
  EXPECT_EQ(Elements(iDialingLocations), locationsBefore);
  EXPECT_EQ(iCurrentDialingLocation, currentBefore);
  // Through the machine too, leaking nothing.
  RunOne(iContactsTestSuite, 2);
  ExpectClean();
}

// Only the exact code "JP" skips the test.
TEST_F(ContactsTestSuiteTest, OnlyAJapaneseLocaleSkipsTheCallerTest) {
  struct Case {
    const char16_t* code;
    bool runs;
  };
  for (const Case c : {Case{u"JP", false}, Case{u"jp", true}}) {
    SCOPED_TRACE(c.runs);
    const RAMReference earlier = CallerIDMan();
    if (Alive(earlier)) Send(iContactsMasterList, operation_RemoveFromMasterList, Arguments(earlier.Value(), 0u));
    localeCode = c.code;
    RunOne(iContactsTestSuite, 2);
    localeCode = nullptr;
    EXPECT_EQ(Alive(CallerIDMan()), c.runs);
  }
  ExpectClean();
}

// A failure inside the test leaves with it, after the locations are put
// back.
TEST_F(ContactsTestSuiteTest, ARaisingTestStillRestoresTheLocations) {
  SwappedRoutine find{"ContactsMasterList_FindOrCreateContact",
                      [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { Fail(iSystemUnknownException); }};
  const std::vector<uint32_t> locationsBefore = Elements(iDialingLocations);
  const RAMReference currentBefore = iCurrentDialingLocation;
  EXPECT_EQ(RunTestItself(2), iSystemUnknownException);
  EXPECT_EQ(Elements(iDialingLocations), locationsBefore);
  EXPECT_EQ(iCurrentDialingLocation, currentBefore);
  // The machine reports it and goes on.
  RunOne(iContactsTestSuite, 2);
  EXPECT_EQ(NewChecksWith("assertion failed: exception == ((Reference)0)"), 1u);
}

TEST_F(ContactsTestSuiteTest, SimpleContactsKeepTheirFullContactsNames) {
  ClearDebugLog();
  RunOne(iContactsTestSuite, 3);
  ExpectClean();
  EXPECT_EQ(LinesWith("TestSimpleContactNameFormatting"), 0u);
}

// A simple contact whose surname is not its full contact's: each of the
// six contacts is reported once, the other names not at all.
TEST_F(ContactsTestSuiteTest, ASeededSurnameFaultIsReportedForEachContact) {
  SwappedRoutine surname{"SimpleContact_Surname", [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
                           return NewTextOfCharacters(u"Nobody").Value();
                         }};
  ClearDebugLog();
  RunOne(iContactsTestSuite, 3);
  EXPECT_EQ(LinesWith("Found non-matching surnames in TestSimpleContactNameFormatting"), 6u);
  EXPECT_EQ(LinesWith("TestSimpleContactNameFormatting"), 6u);
}

TEST_F(ContactsTestSuiteTest, TheSuiteRunsClean) {
  ClearDebugLog();
  RunSuite(iContactsTestSuite);
  ExpectClean();
  EXPECT_EQ(TestsRun(), (std::vector<std::string>{"test formatting address for unknown country",
                                                   "test formatting of phone number for caller ID",
                                                   "test simple contact name formatting"}));
}

}  // namespace
}  // namespace test_site
