// Linked into every test program of the kit's tools: each test starts with
// the process-wide state that a tool starts with (resetToolState), so that
// an error flag or an input file one test leaves behind is no other test's,
// and the tests run in one process instead of a child each.
#include <gtest/gtest.h>

#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

class FreshToolState : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { resetToolState(); }
  void OnTestEnd(const ::testing::TestInfo&) override { resetToolState(); }
};

// Before main: the listener must be in place when the first test starts,
// and the test programs take GoogleTest's own main.
const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshToolState);
  return true;
}();

}  // namespace
