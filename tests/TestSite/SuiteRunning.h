// Running the system's own suites through the booted image's test machine
// on the user actor, as the Testing menu does, with announcements and
// sounds kept off the screen, and reading what the run reported: the
// failed checks since a point, and the log's leak reports.
#pragma once

#include <string>
#include <vector>

#include "TestSiteWorld.h"
#include "TestSite/TestMachine.h"
#include "TestSite/TestSuite.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace test_site {

class SuiteRunWorld : public TestSiteWorld {
 protected:
  void SetUp() override {
    TestSiteWorld::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(Alive(TestMachine_Working()));
    checksBefore = FailedChecksReported().size();
  }

  static void RunSuite(RAMReference suite) {
    ASSERT_TRUE(Alive(suite));
    EXPECT_TRUE(OnUserActor([&] { Send(iTestMachine, operation_RunTestSuite, Arguments(suite.Value())); }))
        << "the run ended";
  }
  static void RunOne(RAMReference suite, uint32_t number) {
    ASSERT_TRUE(Alive(suite));
    EXPECT_TRUE(OnUserActor([&] { Send(iTestMachine, operation_RunOneTest, Arguments(suite.Value(), number)); }))
        << "the run of test " << number << " ended";
  }
  // The failed checks reported since SetUp (or the last call of Since).
  std::vector<std::string> NewChecks() const {
    const std::vector<std::string>& all = FailedChecksReported();
    return std::vector<std::string>(all.begin() + std::ptrdiff_t(checksBefore), all.end());
  }
  size_t NewChecksWith(const std::string& text) const {
    size_t n = 0;
    for (const std::string& check : NewChecks()) n += check.find(text) != std::string::npos;
    return n;
  }
  // The names of the tests the log says ran, in order.
  static std::vector<std::string> TestsRun() {
    std::vector<std::string> names;
    const std::string mark = "running test: ";
    for (const std::string& line : DebugLogLines()) {
      const size_t at = line.find(mark);
      if (at != std::string::npos) names.push_back(line.substr(at + mark.size()));
    }
    return names;
  }
  void ExpectClean() const {
    EXPECT_TRUE(NewChecks().empty()) << NewChecks().front();
    EXPECT_EQ(LinesWith("leaked memory"), 0u);
  }

  size_t checksBefore = 0;
  SwappedRoutine announce{"Announcement_Announce", [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; }};
  SwappedRoutine retract{"Announcement_Retract", [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; }};
  SwappedRoutine play{"Sound_PlaySound", [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 1; }};
};

}  // namespace test_site
