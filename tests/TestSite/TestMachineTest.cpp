// The test machine of the booted image around fixture suites: the memory
// suite's RunTest is put in place of by tests that pass, leak, raise,
// cancel or run a test through the machine themselves; announcements and
// sounds are recorded instead of shown, so that what the machine asks of
// them can be told.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "TestSiteRoots.h"
#include "TestSiteWorld.h"
#include "Applications/Phone/DialingLocation.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "Environments/Windows/SimulatorKeys.h"
#include "Environments/Windows/SimulatorMenus.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "TestSite/MemoryTestSuite.h"
#include "TestSite/SerialServerTestSuite.h"
#include "TestSite/TestMachine.h"
#include "TestSite/TestSuite.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Utilities/Random.h"

namespace test_site {
namespace {


struct Announced {
  uint32_t announcement;
  std::u16string info;
};
std::vector<Announced> announced;
std::vector<uint32_t> played;
std::vector<uint32_t> ran;
// Fixture tests: 2 leaves an object behind, 6 raises, 7 cancels, 8 runs
// a test of another suite through the machine; the others pass.
// The suite that fixture test 8 runs through the machine.
RAMReference innerSuite;

ArgumentWord FixtureTest(ArgumentWord, const ArgumentWords& a, uint32_t) {
  const uint32_t number = uint32_t(a.words[0]);
  ran.push_back(number);
  switch (number) {
    case 2: (void)ObjectList_NewList(); break;  // left behind, unreachable
    case 6: Fail(iSystemUnknownException);
    case 7: Fail(iCannotContinueProcessing);
    case 8: Send(iTestMachine, operation_RunOneTest, Arguments(innerSuite.Value(), 1u)); break;
    default: break;
  }
  return 0;
}

class TestMachineTest : public TestSiteWorld {
 protected:
  void SetUp() override {
    TestSiteWorld::SetUp();
    if (IsSkipped()) return;
    announced.clear();
    played.clear();
    ran.clear();
    innerSuite = nilObject;
    ClearRoots();
    ASSERT_TRUE(Alive(TestMachine_Working()));
    ASSERT_EQ(TestMachine_Working(), iTestMachine) << "the runs use the copy";
  }
  void TearDown() override {
    SetTestingTimingDataSwitch(nullptr);
    TestSiteWorld::TearDown();
  }

  // A memory suite with its own test numbers, kept in the test's roots
  // (the host's frames are none).
  static RAMReference Suite(const std::vector<uint32_t>& tests) { return MemorySuite(tests); }
  static RAMReference Done() { return ReadReferenceField(iTestMachine, _TestMachine_doneAnnouncement_fixedOffset_); }
  static RAMReference Shown() { return ReadReferenceField(iTestMachine, _TestMachine_testAnnouncement_fixedOffset_); }
  static size_t Times(const std::u16string& text) {
    size_t n = 0;
    for (size_t at = text.find(u" ms   "); at != std::u16string::npos; at = text.find(u" ms   ", at + 1)) ++n;
    return n;
  }
  static size_t DoneAnnounced() {
    size_t n = 0;
    for (const Announced& a : announced) n += a.announcement == Done().Value();
    return n;
  }
  // An operation of the machine, sent on the user actor.
  static uint32_t Machine(OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
    uint32_t answer = 0;
    EXPECT_TRUE(OnUserActor([&] { answer = Send(iTestMachine, operation, arguments); })) << "the run ended";
    return answer;
  }
  static std::string SuiteName(RAMReference suite) {
    char name[16];
    std::snprintf(name, sizeof name, "ref%08X", suite.Value());
    return name;
  }

  SwappedRoutine announce{"Announcement_Announce", [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
                            announced.push_back({uint32_t(s), TextCharacters(RAMReference(Send(Ref(s), operation_Info)))});
                            return 0;
                          }};
  SwappedRoutine retract{"Announcement_Retract", [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; }};
  SwappedRoutine play{"Sound_PlaySound", [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
                        played.push_back(uint32_t(s));
                        return 1;
                      }};
  static RAMReference Ref(ArgumentWord w) { return RAMReference(uint32_t(w)); }
};

// One run of a fixture suite per row: what the log, the checks, the
// timing and the sounds show.
TEST_F(TestMachineTest, ARunOfASuiteNamesTimesAndChecksEachTest) {
  SwappedRoutine fixture{"MemoryTestSuite_RunTest", FixtureTest};
  struct Case {
    std::vector<uint32_t> tests;
    std::vector<uint32_t> ran;
    size_t leaked, didNotLeak, exceptions, timed;
  };
  const Case cases[] = {
      {{}, {}, 0, 0, 0, 0},
      {{10003}, {3}, 0, 1, 0, 1},
      {{2}, {2}, 1, 0, 0, 1},
      {{10002}, {2}, 0, 0, 0, 1},
      {{6, 1}, {6, 1}, 0, 0, 1, 1},
      {{1, 10001, 1}, {1, 1, 1}, 0, 1, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.tests));
    ClearDebugLog();
    announced.clear(), played.clear(), ran.clear();
    const size_t checksBefore = FailedChecksReported().size();
    const RAMReference suite = Suite(c.tests);
    Machine(operation_RunTestSuite, Arguments(suite.Value()));

    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(LinesWith("collecting garbage before running a suite of tests"), 1u);
    EXPECT_EQ(LinesWith("running test: "), c.ran.size());
    const std::string name = SuiteName(suite);
    EXPECT_EQ(LinesWith("of test suite " + name + " leaked memory. Leaked items are in ref"), c.leaked);
    EXPECT_EQ(LinesWith("of test suite " + name + " did not leak memory, but it is marked as being allowed to."),
              c.didNotLeak);
    size_t exceptions = 0;
    for (size_t i = checksBefore; i < FailedChecksReported().size(); ++i)
      exceptions += FailedChecksReported()[i].find("assertion failed: exception == ((Reference)0)") != std::string::npos;
    EXPECT_EQ(exceptions, c.exceptions);
    EXPECT_EQ(Times(TestMachine_DoneText(iTestMachine)), c.timed) << "the done text holds this run's times only";
    EXPECT_EQ(DoneAnnounced(), c.timed + 1) << "after each timed test and at the end";
    EXPECT_EQ(played.size(), 1u) << "the applause";
    EXPECT_FALSE(Send(iTestMachine, operation_UsingStopWatch) & 0xFF);
  }
  ClearDebugLog();
  Machine(operation_RunOneTest, Arguments(Suite({}).Value(), 10003u));
  EXPECT_TRUE(DebugLogContains("running test: test moving object list"));
  EXPECT_TRUE(DebugLogContains("Test number 3 of test suite"));
}

// A leak is named by the test's number and the suite; the leaked list is
// collected afterwards, so the next test does not leak it again.
TEST_F(TestMachineTest, ALeakIsReportedOnceAndCollected) {
  SwappedRoutine fixture{"MemoryTestSuite_RunTest", FixtureTest};
  const RAMReference suite = Suite({2, 1});
  Machine(operation_RunTestSuite, Arguments(suite.Value()));
  EXPECT_EQ(LinesWith("Test number 2 of test suite " + SuiteName(suite) + " leaked memory."), 1u);
  EXPECT_EQ(LinesWith("leaked memory"), 1u);
}

// Cancelling in the third test ends the run: the cancel is announced, no
// further test of that suite or of a later one runs, the battery monitor
// setting is what it was, and the cancel reaches the caller of
// RunTestSuites; CommandTea and RunOneTest end quietly.
TEST_F(TestMachineTest, ACancelEndsTheWholeRun) {
  SwappedRoutine fixture{"MemoryTestSuite_RunTest", FixtureTest};
  for (const bool monitoring : {true, false}) {
    ran.clear(), announced.clear();
    Send(iPower, operation_SetBatteryMonitorEnable, Arguments(monitoring ? 1u : 0u));
    const RAMReference suites = Root(ObjectList_NewNonOwningList());
    Send(suites, operation_AddLast, Arguments(Suite({1, 1, 7, 1}).Value()));
    Send(suites, operation_AddLast, Arguments(Suite({1}).Value()));
    RAMReference failure;
    OnUserActor([&] { failure = Try([&] { Send(iTestMachine, operation_RunTestSuites, Arguments(suites.Value())); }); });
    EXPECT_EQ(failure.Value(), iCannotContinueProcessing.Value());
    EXPECT_EQ(ran, (std::vector<uint32_t>{1, 1, 7}));
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.back().announcement, Shown().Value());
    EXPECT_EQ(announced.back().info, u"Testing cancelled at your request.");
    EXPECT_EQ((Send(iPower, operation_BatteryMonitorEnable) & 0xFF) != 0, monitoring);
    EXPECT_FALSE(Send(iTestMachine, operation_UsingStopWatch) & 0xFF);
  }
  ran.clear();
  const RAMReference suite = Suite({7, 1});
  RAMReference failures[2];
  EXPECT_TRUE(OnUserActor([&] {
    failures[0] = Try([&] { Send(iTestMachine, operation_RunTestSuite, Arguments(suite.Value())); });
    failures[1] = Try([&] { Send(iTestMachine, operation_RunOneTest, Arguments(suite.Value(), 7u)); });
  }));
  EXPECT_TRUE(failures[0].IsNil()) << "a cancel ends them quietly";
  EXPECT_TRUE(failures[1].IsNil());
  EXPECT_EQ(ran, (std::vector<uint32_t>{7, 7}));
}

// "otBT" runs the standard list (the suites that exist so far) and ends
// with applause; any other code is reported and runs nothing.
TEST_F(TestMachineTest, CallTestMachineRunsTheStandardListForItsCodeOnly) {
  EXPECT_EQ(Machine(operation_CallTestMachine, Arguments(0x61626364u)), 0u);
  EXPECT_TRUE(DebugLogContains("unknown test number 1633837924 passed to CallTestMachine"));
  EXPECT_FALSE(DebugLogContains("collecting garbage"));
  EXPECT_TRUE(played.empty());

  ClearDebugLog();
  const uint32_t listed = Send(iBasicSystemTestList, operation_Count);
  EXPECT_EQ(Machine(operation_CallTestMachine, Arguments(kStandardSystemTestCode)), 0u);
  EXPECT_EQ(LinesWith("collecting garbage before running a suite of tests"), listed);
  EXPECT_FALSE(DebugLogContains("unknown test number"));
  EXPECT_EQ(played.size(), 1u) << "the applause";
}

// A test that runs a test through the machine is timed once, by the outer
// level; the inner run still ends with its applause.
TEST_F(TestMachineTest, ANestedRunIsTimedByTheOuterLevelOnly) {
  SwappedRoutine fixture{"MemoryTestSuite_RunTest", FixtureTest};
  innerSuite = Suite({});
  Machine(operation_RunOneTest, Arguments(Suite({}).Value(), 8u));
  EXPECT_EQ(ran, (std::vector<uint32_t>{8, 1}));
  EXPECT_EQ(Times(TestMachine_DoneText(iTestMachine)), 1u);
  EXPECT_EQ(played.size(), 2u);
}

// With the host's timing switch off nothing announces the times, and the
// applause still plays.
TEST_F(TestMachineTest, WithTheTimingSwitchOffNoDoneAnnouncementIsMade) {
  SetTestingTimingDataSwitch([] { return false; });
  Machine(operation_RunTestSuite, Arguments(Suite({1, 2, 6}).Value()));
  EXPECT_EQ(DoneAnnounced(), 0u);
  EXPECT_EQ(Times(TestMachine_DoneText(iTestMachine)), 3u);
  EXPECT_EQ(played.size(), 1u) << "the applause";
}

// RunAllTests runs every suite of the site's list that is not destructive:
// the memory suite's eleven tests, each passing, none of the serial ones.
TEST_F(TestMachineTest, RunAllTestsLeavesDestructiveSuitesOut) {
  // The memory suite's 11 tests and the limit suite's 12.
  Machine(operation_RunAllTests);
  EXPECT_EQ(LinesWith("running test: "), 23u);
  EXPECT_TRUE(DebugLogContains("running test: test foreign package transient new"));
  EXPECT_TRUE(DebugLogContains("running test: create mixed name cards"));
  EXPECT_FALSE(DebugLogContains("serial port"));
  EXPECT_EQ(LinesWith("leaked memory"), 0u);
  EXPECT_EQ(Times(TestMachine_DoneText(iTestMachine)), 23u);
  EXPECT_EQ(testMachineRunningAllTests, 0u);
}

// A suite that asks for the test user: the first run makes the site's
// name card the current user (a copy in the master list), announces it and
// makes the site's dialing location current, appended once to the
// locations; a second run finds the user in place and does none of it.
TEST_F(TestMachineTest, TheTestUserIsInstalledOnce) {
  ASSERT_TRUE(Alive(iTestSitePrototypeContact) && Alive(iTMDialingLocation) && Alive(iDialingLocations));
  const RAMReference suite = Suite({1});
  WriteBitField(suite, TAVEL_BIT_FIELD(_TestSuite_setupForUser_fixedOffset_), 1);
  const uint32_t locations = Send(iDialingLocations, operation_Count);
  const uint32_t contacts = Send(iContactsMasterList, operation_Count);
  struct Run {
    size_t shown;
  };
  for (const Run run : {Run{1}, Run{0}}) {
    SCOPED_TRACE(run.shown);
    announced.clear();
    ClearDebugLog();
    Machine(operation_RunTestSuite, Arguments(suite.Value()));
    size_t shown = 0;
    for (const Announced& a : announced) shown += a.announcement == Object_DirectID(iTMSettingUserAnnouncement).Value() ||
                                                  a.announcement == iTMSettingUserAnnouncement.Value();
    EXPECT_EQ(shown, run.shown);
    EXPECT_EQ(LinesWith("HasObject(testContact)"), 0u);
    EXPECT_EQ(iCurrentDialingLocation, iTMDialingLocation);
    EXPECT_EQ(Send(iDialingLocations, operation_Count), locations + 1);
    EXPECT_EQ(Send(iContactsMasterList, operation_Count), contacts + 1);
    const RAMReference user(Send(iSystem, operation_CurrentUser));
    ASSERT_TRUE(Alive(user));
    EXPECT_NE(Send(user, operation_MatchesInstance, Arguments(iTestSitePrototypeContact.Value())) & 0xFF, 0u);
  }
}

// Installing the machine names the test user (one of its four surnames,
// drawn from the clock), gives it its fax number, puts its copy in the
// master list and reseeds the generator with 1; a suite asking for the
// user then finds that copy.
TEST_F(TestMachineTest, InstallingTheMachinePreparesTheTestUser) {
  ASSERT_TRUE(Alive(iTestSitePrototypeContact));
  const uint32_t contacts = Send(iContactsMasterList, operation_Count);
  const RAMReference packaged = iTestSitePrototypeContact;
  Machine(operation_InstallInto, Arguments(0u));
  // The machine works on its own copy of the package's card.
  const RAMReference prototype = iTestSitePrototypeContact;
  EXPECT_NE(prototype, packaged);
  const int16_t drawn = ShortRandom();
  ReseedRandom(1);
  EXPECT_EQ(drawn, ShortRandom()) << "reseeded with 1";

  // A Latin-letter surname is kept as the roman one, the kanji as native.
  const std::u16string surname =
      FullContact_NamePart(prototype, 4).value_or(FullContact_NamePart(prototype, 2).value_or(u""));
  EXPECT_TRUE(surname == u"Tester" || surname == u"Prober" || surname == u"\u8a66\u9a13" || surname == u"Checker")
      << std::string(surname.begin(), surname.end());
  ASSERT_EQ(FullContact_CountByType(prototype, 6), 1u);
  const RAMReference fax = FullContact_AddressInfoNear(prototype, InternalTransientCluster(), 1);
  ASSERT_TRUE(Alive(fax));
  EXPECT_EQ(TextCharacters(RAMReference(Send(fax, operation_Description))), u"fax");
  EXPECT_EQ(TextCharacters(RAMReference(Send(fax, operation_CountryCode))), u"+1");
  Object_Destroy(fax);
  EXPECT_EQ(Send(iContactsMasterList, operation_Count), contacts + 1);

  const RAMReference suite = Suite({1});
  WriteBitField(suite, TAVEL_BIT_FIELD(_TestSuite_setupForUser_fixedOffset_), 1);
  ClearDebugLog();
  Machine(operation_RunTestSuite, Arguments(suite.Value()));
  EXPECT_EQ(LinesWith("HasObject(testContact)"), 0u);
  EXPECT_EQ(Send(iContactsMasterList, operation_Count), contacts + 1);
}

// The serial port suite: ten named tests with their parameters, all of
// them marked allowed to leak in the site's list, so that each is noted as
// not leaking; test 11 has no name and the default parameters.
TEST_F(TestMachineTest, TheSerialSuitesTestsRunAtOnceWithTheirParameters) {
  struct Case {
    uint32_t number;
    const char* name;
    SerialTestParameters parameters;
  };
  const Case cases[] = {
      {1, "test serial port B loopback at 2400", {1, 2400, true}},
      {5, "test serial port B loopback at 115200", {1, 115200, true}},
      {6, "test serial port B write at 2400", {1, 2400, false}},
      {9, "test serial port B write at 38400", {1, 38400, false}},
      {10, "test serial port B write at 115200", {1, 115200, false}},
      {11, nullptr, {0, 9600, false}},
      {0, nullptr, {0, 9600, false}},
  };
  const RAMReference suite = RAMReference(Send(iTestCardList, operation_At, Arguments(2u)));
  ASSERT_TRUE(Object_Implements(suite, kSerialServerTestSuiteClass));
  for (const Case& c : cases) {
    const RAMReference name(Send(suite, operation_TestName, Arguments(c.number)));
    if (c.name == nullptr) {
      EXPECT_TRUE(name.IsNil()) << c.number;
    } else {
      EXPECT_EQ(TextCharacters(name), std::u16string(c.name, c.name + std::char_traits<char>::length(c.name)));
    }
    const SerialTestParameters p = SerialTestParametersOf(c.number);
    EXPECT_EQ(p.port, c.parameters.port) << c.number;
    EXPECT_EQ(p.bitsPerSecond, c.parameters.bitsPerSecond) << c.number;
    EXPECT_EQ(p.loopback, c.parameters.loopback) << c.number;
  }
  EXPECT_TRUE(TestSuite_Destructive(suite));
  EXPECT_EQ(Send(suite, operation_TestsInSuite), 10u);
  Machine(operation_RunTestSuite, Arguments(suite.Value()));
  EXPECT_EQ(LinesWith("running test: test serial port B "), 10u);
  EXPECT_EQ(LinesWith("did not leak memory, but it is marked as being allowed to."), 10u);
}

// The suite's methods: TestNumber by index (0 for 0 and past the end),
// TestsInSuite, and the memory suite's names.
TEST_F(TestMachineTest, ASuiteAnswersItsNumbersAndNames) {
  const RAMReference suite = Suite({7, 10005, 2});
  const uint32_t expected[] = {0, 7, 10005, 2, 0};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(Send(suite, operation_TestNumber, Arguments(i)), expected[i]) << i;
  EXPECT_EQ(Send(suite, operation_TestsInSuite), 3u);
  EXPECT_EQ(TextCharacters(RAMReference(Send(suite, operation_TestName, Arguments(10u)))),
            u"test package indexical move (bug 14959)");
  EXPECT_TRUE(RAMReference(Send(suite, operation_TestName, Arguments(12u))).IsNil());
  EXPECT_EQ(TestSuite_TestNumber(nilObject, 1), 0u);

  // The machine's settings.
  Send(iTestMachine, operation_SetDropIntoDebugger, Arguments(1u));
  EXPECT_TRUE(Send(iTestMachine, operation_DropIntoDebugger) & 0xFF);
  Send(iTestMachine, operation_SetDropIntoDebugger, Arguments(0u));
  EXPECT_FALSE(Send(iTestMachine, operation_DropIntoDebugger) & 0xFF);
  Send(iTestMachine, operation_SetLogIntoDebugger, Arguments(0u));
  EXPECT_EQ(GetLoggingMode(), 0u);
  EXPECT_FALSE(Send(iTestMachine, operation_LogIntoDebugger) & 0xFF);
  Send(iTestMachine, operation_SetLogIntoDebugger, Arguments(1u));
  EXPECT_TRUE(Send(iTestMachine, operation_LogIntoDebugger) & 0xFF);
}

}  // namespace
}  // namespace test_site

namespace test_site {
namespace {

// The Testing menu's "Execute Standard System Test" (Ctrl+T) hands the
// standard run to the user actor; the menu's timing switch decides whether
// the times are announced, and the applause plays either way.
TEST_F(TestMachineTest, TheTestingMenuRunsTheStandardListOnTheUserActor) {
  size_t standardTests = 0;
  for (uint32_t i = 1; i <= Send(iBasicSystemTestList, operation_Count); ++i)
    standardTests += Send(RAMReference(Send(iBasicSystemTestList, operation_At, Arguments(i))), operation_TestsInSuite);
  EXPECT_EQ(standardTests, 3u) << "the limit suite's 1, 2 and 4";
  for (const bool timing : {true, false}) {
    played.clear(), announced.clear();
    Toggles().showTimingData = timing;
    EXPECT_TRUE(DispatchMenuCommand(kStandardSystemTestCommand));
    EXPECT_TRUE(played.empty()) << "nothing runs on the host";
    for (int turn = 0; turn < 20 && played.empty(); ++turn) {
      Scheduler_RequestHostControl();
      RunNext();
    }
    EXPECT_EQ(played.size(), 1u) << "the applause";
    // After each timed test of the standard list and at the end.
    EXPECT_EQ(DoneAnnounced(), timing ? standardTests + 1 : 0u);
  }
  Toggles().showTimingData = true;
}

}  // namespace
}  // namespace test_site
