// Linked into every test program of the kit's tools: each test runs within
// a tool run of its own (ToolRun), made as the test starts and ended as it
// ends, so that an error flag or an input file one test leaves behind is no
// other test's, and the tests run in one process instead of a child each.
#include <gtest/gtest.h>

#include <memory>

#include "Tools/CommonTools/Shared/ToolRun.h"

namespace {

class RunPerTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { run_ = std::make_unique<ToolRun>(); }
  void OnTestEnd(const ::testing::TestInfo&) override { run_.reset(); }
  std::unique_ptr<ToolRun> run_;
};

// Before main: the listener must be in place when the first test starts,
// and the test programs take GoogleTest's own main.
const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new RunPerTest);
  return true;
}();

}  // namespace
