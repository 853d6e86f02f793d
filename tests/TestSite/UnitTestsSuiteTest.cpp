// The unit test suite of the booted image run through the test machine:
// its names, the tests that run nothing, the cache, date and timer tests
// clean and each with a fault seeded into the system under it (a Clear
// that keeps the entries, a calendar that makes 1900 a leap year, timers
// that never fire), and the object name test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SuiteRunning.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "Applications/Phone/DialingCountry.h"
#include "Runtime/System/SystemLocale.h"
#include "TestSite/CachableObject.h"
#include "TestSite/FunctionActor.h"
#include "TestSite/UnitTestsFoundations.h"
#include "TestSite/UnitTestsSuite.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"

namespace test_site {
namespace {

NativeRoutine savedRoutine = nullptr;
uint32_t calls = 0;

std::u16string Characters(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

class UnitTestsSuiteTest : public SuiteRunWorld {
 protected:
  void SetUp() override {
    SuiteRunWorld::SetUp();
    if (IsSkipped()) return;
    savedRoutine = nullptr;
    calls = 0;
    ASSERT_TRUE(Alive(iUnitTests) && Object_Implements(iUnitTests, kUnitTestsSuiteClass));
    // The limit suite's cards, which the contact test makes, take their
    // numbers from the system's dialing country, which a world without a
    // locale lacks.
    savedCountry = iSystemDialingCountry;
    ASSERT_TRUE(Alive(iDialingCountries) && Send(iDialingCountries, operation_Count) > 0);
    iSystemDialingCountry = RAMReference(Send(iDialingCountries, operation_At, Arguments(1u)));
  }
  void TearDown() override {
    if (!IsSkipped()) iSystemDialingCountry = savedCountry;
    SuiteRunWorld::TearDown();
  }
  RAMReference savedCountry;
};

TEST_F(UnitTestsSuiteTest, EachTestHasItsNameAndThreeNumbersNone) {
  const char* const names[] = {"datebook unit tests",     "text mapping unit tests", nullptr,
                               "path unit tests",         "cache unit tests",        "contact unit tests",
                               "date and time unit tests", "text style unit tests",  "font unit tests",
                               "ZELP unit tests",         "announcement unit tests", "timer unit tests",
                               "retract announcements from unit test",             "object name tests"};
  for (uint32_t n = 0; n <= 15; ++n) {
    SCOPED_TRACE(n);
    const RAMReference name(Send(iUnitTests, operation_TestName, Arguments(n)));
    const char* expected = n >= 1 && n <= 14 ? names[n - 1] : nullptr;
    if (expected == nullptr) {
      EXPECT_TRUE(name.IsNil());
    } else {
      EXPECT_EQ(TextCharacters(name), Characters(expected));
    }
  }
}

// 3, 0 and 15 name nothing and run nothing; 4 and 10 are named and run
// nothing: the machine's frame is all a run of them shows.
TEST_F(UnitTestsSuiteTest, TestsWithoutBodiesRunNothing) {
  for (const uint32_t n : {0u, 3u, 4u, 10u, 15u}) {
    SCOPED_TRACE(n);
    ClearDebugLog();
    EXPECT_TRUE(OnUserActor([&] { Send(iUnitTests, operation_RunTest, Arguments(n)); }));
    EXPECT_TRUE(DebugLogLines().empty()) << DebugLogLines().front();
  }
  ExpectClean();
}

// The three suite objects list their tests; none lists 3 or 12.
TEST_F(UnitTestsSuiteTest, TheSuitesListTheirTests) {
  struct Case {
    RAMReference* suite;
    std::vector<uint32_t> tests;
    bool forUser;
  };
  const Case cases[] = {{&iUnitTests, {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14}, true},
                        {&iTextUnitTests, {2, 8}, true},
                        {&iUnitTestsForCommandT, {5, 14}, false}};
  for (const Case& c : cases) {
    const RAMReference list = ReadReferenceField(*c.suite, _TestSuite_testsToRun_fixedOffset_);
    std::vector<uint32_t> tests;
    const uint32_t count = Send(list, operation_Count);
    for (uint32_t i = 1; i <= count; ++i) tests.push_back(Send(list, operation_IntegerAt, Arguments(i)));
    EXPECT_EQ(tests, c.tests);
    EXPECT_EQ(ReadBitField(*c.suite, TAVEL_BIT_FIELD(_TestSuite_setupForUser_fixedOffset_)) != 0, c.forUser);
    EXPECT_EQ(ReadBitField(*c.suite, TAVEL_BIT_FIELD(_TestSuite_destructive_fixedOffset_)), 0u);
  }
}

TEST_F(UnitTestsSuiteTest, TheCacheTestPassesAndLeavesNoOwner) {
  RunOne(iUnitTests, 5);
  ExpectClean();
  EXPECT_TRUE(localPurgeableOwner.IsNil());
}

// A Clear that keeps its entries: each of the 100 lookups after it is
// reported, and the test goes on to refill and flush every key.
TEST_F(UnitTestsSuiteTest, ACacheClearKeepingEntriesIsReportedAndTheTestGoesOn) {
  SwappedRoutine clear{"Cache_Clear", [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; }};
  SwappedRoutine flush{"Cache_FlushByKey", [](ArgumentWord s, const ArgumentWords& a, uint32_t c) -> ArgumentWord {
                         ++calls;
                         return savedRoutine(s, a, c);
                       }};
  savedRoutine = flush.Saved();
  RunOne(iUnitTests, 5);
  EXPECT_EQ(NewChecksWith("UnitTests(876) : assertion failed: GetCacheEntry(cache, keys[i], i) == ((Reference)0)"), 100u);
  // The refill then finds the cache crowded with the kept entries, and
  // every key is still flushed.
  EXPECT_EQ(calls, 100u);
}

// A cachable object outside the cache test has no owner, and says so.
TEST_F(UnitTestsSuiteTest, ACachableObjectOutsideTheTestHasNoOwner) {
  const RAMReference object = Object_NewTransient(kCachableObjectClass, 0);
  EXPECT_TRUE(CachableObject_PurgeableOwner(object).IsNil());
  EXPECT_EQ(NewChecksWith("assertion failed: localPurgeableOwner != nilObject"), 1u);
  Object_Destroy(object);
}

TEST_F(UnitTestsSuiteTest, TheDateTestPassesOverTheWholeSpan) {
  SwappedRoutine convert{"GregorianCalendar_ConvertToCalendarDate",
                         [](ArgumentWord s, const ArgumentWords& a, uint32_t c) -> ArgumentWord {
                           ++calls;
                           return savedRoutine(s, a, c);
                         }};
  savedRoutine = convert.Saved();
  RunOne(iUnitTests, 7);
  ExpectClean();
  // Every day from 1 January 1 up to, not including, 31 December 3000.
  EXPECT_EQ(calls, 1095726u);
}

// Seeded calendar faults, each reported with its own text.
TEST_F(UnitTestsSuiteTest, SeededCalendarFaultsAreReported) {
  {
    SwappedRoutine days{"GregorianCalendar_DaysInCalendarMonth",
                        [](ArgumentWord s, const ArgumentWords& a, uint32_t c) -> ArgumentWord {
                          return uint32_t(a.words[0]) == 2 && uint32_t(a.words[1]) == 1900 ? 29 : savedRoutine(s, a, c);
                        }};
    savedRoutine = days.Saved();
    RunOne(iUnitTests, 7);
    ASSERT_EQ(NewChecks().size(), 1u);
    EXPECT_NE(NewChecks()[0].find("UnitTests(836) : assertion failed: DaysInMonth(2, 1900) == 28"), std::string::npos);
  }
  {
    // Packing that is one day out for one date of the span.
    SwappedRoutine pack{"GregorianCalendar_ConvertFromCalendarDate",
                        [](ArgumentWord s, const ArgumentWords& a, uint32_t c) -> ArgumentWord {
                          const DateIntegers* d = HostPointer<const DateIntegers*>(a.words[0]);
                          const ArgumentWord packed = savedRoutine(s, a, c);
                          return d->day == 29 && d->month == 2 && d->year == 2000 ? packed + 1 : packed;
                        }};
    savedRoutine = pack.Saved();
    ClearDebugLog();
    RunOne(iUnitTests, 7);
    EXPECT_EQ(LinesWith("After unpacking and packing "), 1u);
  }
}

// The contact test fills through the limit suite's first test (ten
// cards), then builds its own contact and destroys it again.
TEST_F(UnitTestsSuiteTest, TheContactTestLeavesOnlyTheLimitSuitesCards) {
  ASSERT_TRUE(Alive(iContactsMasterList));
  // Phone numbers are drawn from the clock; a low clock trims them away.
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(1234567));
  const uint32_t before = Send(iContactsMasterList, operation_Count);
  RunOne(iUnitTests, 6);
  EXPECT_TRUE(NewChecks().empty());
  EXPECT_EQ(LinesWith("leaked memory"), 0u);
  const uint32_t after = Send(iContactsMasterList, operation_Count);
  EXPECT_GE(after, before + 10);
  EXPECT_LE(after, before + 11) << "ten cards and at most the test user";
  const RAMReference name = NewTextOfCharacters(u"Lena Marsh");
  EXPECT_EQ(Send(iContactsMasterList, operation_FindByName, Arguments(name.Value())), 0u);
  Object_Destroy(name);
}

// Test 12 runs only when asked for by number; all ten actors finish.
TEST_F(UnitTestsSuiteTest, TheTimerTestPassesWithEveryActorFinished) {
  const uint32_t began = Now();
  RunOne(iUnitTests, 12);
  ExpectClean();
  // The solo timers' longest delay passed, and not the waits' bounds.
  EXPECT_GE(Now() - began, 5000u);
  EXPECT_LT(Now() - began, kSoloTimersBound);
}

// Timers that never fire: each wait gives up at its bound in virtual time
// and the test reports it instead of waiting for ever.
TEST_F(UnitTestsSuiteTest, TimersThatNeverFireEndInAFailedCheck) {
  SwappedRoutine runIn{"Timer_RunIn", [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; }};
  const uint32_t began = Now();
  RunOne(iUnitTests, 12);
  EXPECT_EQ(NewChecksWith("UnitTests(1025) : assertion failed: passedTimersSolo"), 1u);
  EXPECT_EQ(NewChecksWith("passedTimersWithActors"), 0u);
  EXPECT_GE(Now() - began, kSoloTimersBound);
}

TEST_F(UnitTestsSuiteTest, TheObjectNameTestLeavesTheThirdName) {
  RunOne(iUnitTests, 14);
  ExpectClean();
  EXPECT_EQ(TextCharacters(RAMReference(Send(iObjectNameTestObject, kNameOperation))), u"this is name 3");
}

// A name that does not read back is reported by the step that set it.
TEST_F(UnitTestsSuiteTest, ANameThatDoesNotReadBackIsReported) {
  SwappedRoutine name{"Object_Name", [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; }};
  RunOne(iUnitTests, 14);
  EXPECT_EQ(NewChecksWith("assertion failed: IsTextIdentical(newName, name1)"), 1u);
  EXPECT_EQ(NewChecksWith("assertion failed: IsTextIdentical(newName, name2)"), 0u);
  EXPECT_EQ(NewChecksWith("assertion failed: IsTextIdentical(newName, name3)"), 1u);
}

// The whole suite runs clean, each test named in its list's order (the
// contact test runs the limit suite's first test inside it).
TEST_F(UnitTestsSuiteTest, TheUnitSuiteRunsClean) {
  ClearDebugLog();
  RunSuite(iUnitTests);
  ExpectClean();
  EXPECT_EQ(TestsRun(), (std::vector<std::string>{"datebook unit tests", "text mapping unit tests", "path unit tests",
                                                   "cache unit tests", "contact unit tests", "create 10 name cards",
                                                   "date and time unit tests",
                                                   "text style unit tests", "font unit tests", "ZELP unit tests",
                                                   "announcement unit tests", "retract announcements from unit test",
                                                   "object name tests"}));
}

// A function actor runs its function once with its argument and ends.
uint32_t seenArgument = 0;
TEST_F(UnitTestsSuiteTest, AFunctionActorRunsItsFunctionOnce) {
  // The last code word of the suites' block is the tests' own.
  constexpr CodeWord kFixture = SystemCode(47999);
  NativeCodeTable::RegisterSystemRoutine(kFixture, nullptr);
  NativeCodeTable::RegisterSystemRoutine(kFixture, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    ++calls;
    seenArgument = uint32_t(a.words[0]);
    return 0;
  });
  seenArgument = 0;
  EXPECT_TRUE(OnUserActor([&] {
    const RAMReference actor = NewFunctionActor(kFixture, 77);
    for (int i = 0; i < 10 && calls == 0; ++i) RunNext();
    (void)actor;
  }));
  EXPECT_EQ(calls, 1u);
  EXPECT_EQ(seenArgument, 77u);
  NativeCodeTable::RegisterSystemRoutine(kFixture, nullptr);
}

}  // namespace
}  // namespace test_site
