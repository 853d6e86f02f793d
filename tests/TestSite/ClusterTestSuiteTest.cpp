// The cluster suite of the booted image: its names, its two suites' lists,
// and the run of the eight tests allowed to leak, which make nothing, so
// the machine warns of each that it did not leak.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SuiteRunning.h"
#include "TestSite/ClusterTestSuite.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"

namespace test_site {
namespace {

std::u16string Characters(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

using ClusterTestSuiteTest = SuiteRunWorld;

TEST_F(ClusterTestSuiteTest, StressAndTortureTestsAreNamedAndFiveIsNot) {
  ASSERT_TRUE(Alive(iClusterTests23) && Object_Implements(iClusterTests23, kClusterTestSuiteClass));
  const char* const names[] = {"stress system transient cluster",  "stress system persistent cluster",
                               "stress persistent RAM metacluster", "stress locked transient cluster",
                               nullptr,
                               "torture system transient cluster", "torture system persistent cluster",
                               "torture persistent RAM metacluster", "torture locked transient cluster"};
  for (uint32_t n = 0; n <= 11; ++n) {
    SCOPED_TRACE(n);
    const RAMReference name(Send(iClusterTests23, operation_TestName, Arguments(n)));
    const char* expected = n >= 1 && n <= 9 ? names[n - 1] : nullptr;
    if (expected == nullptr) {
      EXPECT_TRUE(name.IsNil());
    } else {
      EXPECT_EQ(TextCharacters(name), Characters(expected));
    }
  }
}

TEST_F(ClusterTestSuiteTest, TheSuitesListTheirTests) {
  const std::vector<uint32_t> expected[] = {{1, 2, 4}, {10001, 10002, 10003, 10004, 10006, 10007, 10008, 10011}};
  const RAMReference suites[] = {iClusterTestsForCommandT, iClusterTests23};
  for (int i = 0; i < 2; ++i) {
    const RAMReference list = ReadReferenceField(suites[i], _TestSuite_testsToRun_fixedOffset_);
    std::vector<uint32_t> tests;
    for (uint32_t k = 1; k <= Send(list, operation_Count); ++k) tests.push_back(Send(list, operation_IntegerAt, Arguments(k)));
    EXPECT_EQ(tests, expected[i]);
  }
}

// Eight tests, one of them unnamed, none reporting a fault, each warned of
// for not leaking although it may.
TEST_F(ClusterTestSuiteTest, TheSuiteOfTestsAllowedToLeakRunsEightThatDoNot) {
  ClearDebugLog();
  RunSuite(iClusterTests23);
  ExpectClean();
  EXPECT_EQ(TestsRun(), (std::vector<std::string>{"stress system transient cluster", "stress system persistent cluster",
                                                   "stress persistent RAM metacluster", "stress locked transient cluster",
                                                   "torture system transient cluster", "torture system persistent cluster",
                                                   "torture persistent RAM metacluster", ""}));
  EXPECT_EQ(LinesWith("did not leak memory, but it is marked as being allowed to."), 8u);
}

}  // namespace
}  // namespace test_site
