// The run object of the kit's tools: what a run keeps is its own, a run made
// within another stands for it until it ends, and a call outside any run
// stops the program. Built without the run each other kit test gets, so
// that the tests here make their runs themselves.
#include "Tools/CommonTools/Shared/ToolRun.h"

#include <gtest/gtest.h>

#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/Shared/ExpressionSymbols.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

struct Counter {
  int value = 0;
};

TEST(ToolRun, EachRunHasItsOwnStateAndAnInnerRunStandsForTheOuterOne) {
  ToolRun outer;
  outer.state<Counter>().value = 7;
  defineSymbol("outer", kSymbolSymbol, 1, 0);
  {
    ToolRun inner;
    EXPECT_EQ(&ToolRun::current(), &inner);
    EXPECT_EQ(inner.state<Counter>().value, 0) << "a module's state is made afresh for each run";
    EXPECT_EQ(lookUpSymbol("outer", nullptr, nullptr), kSymbolNone);
    testsupport::OutputCapture capture;
    reportError("inner");
    EXPECT_TRUE(inner.errorReported);
    EXPECT_FALSE(outer.errorReported) << "the error is the inner run's";
  }
  EXPECT_EQ(&ToolRun::current(), &outer);
  EXPECT_EQ(outer.state<Counter>().value, 7);
  EXPECT_EQ(lookUpSymbol("outer", nullptr, nullptr), kSymbolSymbol);
  EXPECT_FALSE(outer.errorReported);
}

TEST(ToolRunDeathTest, ACallOutsideAnyRunIsAFailedCheck) {
  ASSERT_EQ(ToolRun::running(), nullptr);
  EXPECT_DEATH(reportError("nowhere"), "a kit call outside any tool run");
  EXPECT_DEATH(toolRun(), "a kit call outside any tool run");
}

}  // namespace
