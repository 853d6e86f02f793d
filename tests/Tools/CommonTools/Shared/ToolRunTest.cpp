// The run object of the kit's tools: what a run keeps is its own, a run made
// within another stands for it until it ends, a tool's own kind of run is
// found only while one of that kind is going on, and a call outside any run
// stops the program. Built without the run each other kit test gets, so
// that the tests here make their runs themselves.
#include "Tools/CommonTools/Shared/ToolRun.h"

#include <gtest/gtest.h>

#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/Shared/ExpressionSymbols.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// A tool's own kind of run, as the linker's and the compilers' are: a
// module's state in a member of its own.
class CountingRun : public ToolRun {
 public:
  static CountingRun& current() { return currentAs<CountingRun>("counting"); }
  int counter = 0;
};

TEST(ToolRun, EachRunHasItsOwnStateAndAnInnerRunStandsForTheOuterOne) {
  CountingRun outer;
  CountingRun::current().counter = 7;
  outer.ancestorLevels = 2;
  defineSymbol("outer", kSymbolSymbol, 1, 0);
  {
    CountingRun inner;
    EXPECT_EQ(&ToolRun::current(), &inner);
    EXPECT_EQ(&CountingRun::current(), &inner);
    EXPECT_EQ(inner.counter, 0) << "a module's state is made afresh for each run";
    EXPECT_EQ(inner.ancestorLevels, 0);
    EXPECT_EQ(lookUpSymbol("outer", nullptr, nullptr), kSymbolNone);
    testsupport::OutputCapture capture;
    reportError("inner");
    EXPECT_TRUE(inner.errorReported);
    EXPECT_FALSE(outer.errorReported) << "the error is the inner run's";
  }
  EXPECT_EQ(&ToolRun::current(), &outer);
  EXPECT_EQ(CountingRun::current().counter, 7);
  EXPECT_EQ(outer.ancestorLevels, 2);
  EXPECT_EQ(lookUpSymbol("outer", nullptr, nullptr), kSymbolSymbol);
  EXPECT_FALSE(outer.errorReported);
}

TEST(ToolRunDeathTest, ACallOutsideAnyRunIsAFailedCheck) {
  ASSERT_EQ(ToolRun::running(), nullptr);
  EXPECT_DEATH(reportError("nowhere"), "a kit call outside any tool run");
  EXPECT_DEATH(toolRun(), "a kit call outside any tool run");
  EXPECT_DEATH(CountingRun::current(), "a kit call outside any counting run");
}

// A tool's module called while a run of another kind is going on (a plain
// run within the tool's own, as a test could make) finds no state of its
// own to use.
TEST(ToolRunDeathTest, AToolsCallWithinAnotherKindOfRunIsAFailedCheck) {
  CountingRun outer;
  ToolRun plain;
  EXPECT_DEATH(CountingRun::current(), "a kit call outside any counting run");
}

}  // namespace
