/*
 * Checks that an installed reporter receives the text of a failed check, that the check yields its
 * condition, and that the default reporter writes the text and aborts.
 */
#include "Underpinnings/DataStructures/Assertion.h"

#include <gtest/gtest.h>

#include "AssertionRecorder.h"

TEST(AssertionTest, InstalledReporterGetsTheTextAndCheckAnswersTheCondition) {
  AssertionRecorder recorder;
  EXPECT_TRUE(DATA_STRUCTURE_CHECK(1 + 1 == 2, "never"));
  EXPECT_FALSE(DATA_STRUCTURE_CHECK(1 + 1 == 3, "one plus one"));
  EXPECT_EQ(AssertionRecorder::texts(), std::vector<std::string>{"one plus one"});
}

TEST(AssertionDeathTest, DefaultReporterWritesTheTextAndAborts) {
  // The text is matched as a regular expression, hence the escaped parentheses.
  EXPECT_DEATH(ReportFailedAssertion("root == 0", "Tree.cpp", 12),
               "Assertion failed: root == 0 \\(Tree.cpp, line 12\\)");
}
