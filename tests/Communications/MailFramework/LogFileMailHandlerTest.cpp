// The mail logging stream: what is written lands in the debug log byte for
// byte, the log's open count stays balanced, and reading is refused.
#include "Communications/MailFramework/LogFileMailHandler.h"

#include <gtest/gtest.h>

#include <string>

#include "Underpinnings/Debugging/DebugLog.h"

namespace {

namespace handler = log_file_mail_handler;
constexpr uint32_t kHandler = 0x4001;

class LogFileMailHandlerTest : public ::testing::Test {
 protected:
  // The debug log outlives a single test, so it is emptied on both sides of each one; otherwise
  // bytes left by an earlier test would break the exact comparison.
  void SetUp() override { ClearDebugLog(); }
  void TearDown() override { ClearDebugLog(); }
  static std::string Log() {
    // The string is first made as long as the log, then cut to the count that ReadLog returns, so
    // a short read leaves no padding zeros behind.
    std::string bytes(SizeLog(), '\0');
    bytes.resize(ReadLog(0, uint32_t(bytes.size()), bytes.data()));
    return bytes;
  }
};

TEST_F(LogFileMailHandlerTest, WritesAddExactlyTheirBytesInsideOneOpenLog) {
  const int32_t before = LogOpenCount();
  handler::Open(kHandler, "ignored", true);
  EXPECT_EQ(LogOpenCount(), before + 1);
  handler::Write(kHandler, "abc", 2);
  // A length of zero adds nothing, whatever the pointer holds.
  handler::Write(kHandler, "xyz", 0);
  const char withZero[] = {'T', 'o', 0, ':', ' '};
  handler::Write(kHandler, withZero, sizeof withZero);
  handler::Close(kHandler);
  EXPECT_EQ(LogOpenCount(), before);
  // Two bytes of the first write and five of the last make seven. The length is spelled out
  // because a string built from the bare literal would stop at the embedded zero.
  EXPECT_EQ(Log(), std::string("abTo\0: ", 7));
  EXPECT_EQ(handler::DestinationStream(kHandler), kHandler);
}

TEST_F(LogFileMailHandlerTest, OpeningForReadingAndReadingAreRefusedAndTheCountStaysBalanced) {
  DebuggerOutputCapture host;
  const uint32_t stops = DebugStopCount();
  const int32_t before = LogOpenCount();
  handler::Open(kHandler, "Log", false);
  // A refused open still counts as an open, so Close has to follow it as usual.
  EXPECT_EQ(LogOpenCount(), before + 1);
  char buffer[8] = {};
  EXPECT_EQ(handler::Read(kHandler, buffer, sizeof buffer), 0u);
  handler::Close(kHandler);
  EXPECT_EQ(LogOpenCount(), before);
  EXPECT_EQ(host.Output(),
            "LogFileMailHandler is write-only, but tried to open it for reading\n"
            "can't read from the mail logging stream\n");
  EXPECT_EQ(DebugStopCount(), stops + 2);
  EXPECT_TRUE(DebugLogContains("can't read from the mail logging stream"));
}

}  // namespace
