// A host call's result: its value when it succeeded; asking a failed one for
// its value is a failed check that names the caller's place and raises,
// whatever the type of the value, instead of answering a made-up value.
#include "Platform/Host/HostResult.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "TestSupport/OutputCapture.h"

namespace {

// What asking the failed result for its value wrote and raised; the caller's
// place is the line of the call.
struct FailedValue {
  std::string written;
  std::string raised;
  int line = 0;
};

template <class T>
FailedValue AskFailed(Host::Result<T>& result) {
  FailedValue seen;
  testsupport::OutputCapture capture;
  seen.line = __LINE__ + 2;
  try {
    (void)result.value();
    seen.raised = "nothing";
  } catch (const Host::UncheckedResult& raised) {
    seen.raised = raised.what();
  }
  seen.written = capture.text();
  return seen;
}

TEST(HostResultTest, TheValueOfAFailedResultIsAFailedCheckAtTheCallersPlace) {
  Host::Result<int> number(Host::SystemError{ENOENT, "open"});
  Host::Result<std::unique_ptr<int>> owned(Host::SystemError{EBADF, "read"});
  Host::Result<> done(Host::SystemError{EEXIST, "mkdir"});
  const struct {
    const char* operation;
    FailedValue seen;
  } cases[] = {{"open", AskFailed(number)}, {"read", AskFailed(owned)}, {"mkdir", AskFailed(done)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    const std::string text = "HostResultTest.cpp(" + std::to_string(c.seen.line) + "): the value of a failed " +
                             c.operation;
    EXPECT_NE(c.seen.raised.find(text), std::string::npos) << c.seen.raised;
    EXPECT_NE(c.seen.written.find("Failed check: "), std::string::npos) << c.seen.written;
    EXPECT_NE(c.seen.written.find(text), std::string::npos) << c.seen.written;
  }
}

TEST(HostResultTest, ASucceededResultAnswersItsValueAndAMovableValueCanBeTaken) {
  Host::Result<std::unique_ptr<int>> owned(std::make_unique<int>(7));
  ASSERT_TRUE(owned);
  std::unique_ptr<int> taken = std::move(owned.value());
  EXPECT_EQ(*taken, 7);
  const Host::Result<int> number(5);
  EXPECT_EQ(number.value(), 5);
}

}  // namespace
