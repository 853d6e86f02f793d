// Each test within a tool run of its own, made as the test starts and ended
// as it ends, so that an error flag or an input file one test leaves behind
// is no other test's, and the tests run in one process instead of a child
// each. A test program links one file that installs it with the kind of run
// its code needs (RunPerTest.cpp: the plain ToolRun).
#pragma once

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

template <class Run>
class RunPerTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { run_ = std::make_unique<Run>(); }
  void OnTestEnd(const ::testing::TestInfo&) override { run_.reset(); }
  std::unique_ptr<Run> run_;
};

// Called before main: the listener must be in place when the first test
// starts, and the test programs take GoogleTest's own main.
template <class Run>
bool installRunPerTest() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new RunPerTest<Run>);
  return true;
}

}  // namespace testsupport
