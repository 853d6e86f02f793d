// The host modem connection's ring, reply lines and threads, on a
// pseudo-terminal whose master plays the modem. Waits for what the threads
// do are bounded by counts of short polls, never by how fast they ran.
#include "Platform/Host/TAPIConnection.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Host/HostReceiveRing.h"
#include "TestSupport/PseudoTerminal.h"

namespace {

using Host::ReceiveRing;
using Host::TAPIConnection;
using testsupport::PseudoTerminal;

// Polls until the condition holds, for at most ten seconds.
template <class Condition>
bool Eventually(Condition condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    ::poll(nullptr, 0, 10);
  }
  return condition();
}

TEST(TAPIConnectionReplyTest, ReplyLinesGiveTheirResultCodes) {
  struct Case {
    const char* line;
    int16_t code;
  };
  const Case cases[] = {{"OK", 0},           {"", 0},
                        {"RING", 2},         {"NO CARRIER", 3},
                        {"ERROR", 4},        {"BUSY", 7},
                        {"NO ANSWER", 8},    {"NO DIAL TONE", 6},
                        {"CONNECT", 1},      {"CONNECT 300", 1},
                        {"CONNECT 1200", 5}, {"CONNECT 2400", 10},
                        {"CONNECT 9600", 12}, {"CONNECT 4800", -1},
                        {"CONNECT 33600", 20}, {"CONNECT 16800", 24},
                        {"HELLO", -1},       {"OKAY", -1}};
  for (const Case& c : cases) EXPECT_EQ(TAPIConnection::InterpretResponse(c.line), c.code) << c.line;
}

TEST(ReceiveRingTest, PutsWrapTakesFollowAndNothingIsOverwritten) {
  ReceiveRing ring;
  std::vector<uint8_t> bytes(5000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
  EXPECT_EQ(ring.Put(bytes.data(), 3000), 3000u);
  std::vector<uint8_t> out(5000);
  EXPECT_EQ(ring.Take(out.data(), 2500), 2500u);
  // Wrapping at the end of the 4096 bytes.
  EXPECT_EQ(ring.Put(bytes.data() + 3000, 2000), 2000u);
  EXPECT_EQ(ring.Count(), 2500u);
  EXPECT_EQ(ring.Take(out.data() + 2500, 2500), 2500u);
  EXPECT_EQ(out, bytes);
  // A full ring takes no more.
  EXPECT_EQ(ring.Put(bytes.data(), 5000), ReceiveRing::kCapacity);
  EXPECT_EQ(ring.Put(bytes.data(), 1), 0u);
  bool overdrawn = false;
  EXPECT_EQ(ring.Take(nullptr, 96, &overdrawn), 96u);
  EXPECT_FALSE(overdrawn);
  EXPECT_EQ(ring.Take(out.data(), 5000, &overdrawn), 4000u);
  EXPECT_TRUE(overdrawn);
  EXPECT_EQ(out[0], bytes[96]);
  ring.Put(bytes.data(), 10);
  ring.Reset();
  EXPECT_EQ(ring.Count(), 0u);
}

class TAPIConnectionTest : public ::testing::Test {
 protected:
  TAPIConnectionTest() {
    connection.SetTrace([this](const std::string& line) {
      std::lock_guard<std::mutex> hold(traceLock);
      traced += line;
    });
    EXPECT_TRUE(connection.StartComm(pty.SlavePath()));
  }
  ~TAPIConnectionTest() override { connection.StopComm(); }
  bool Traced(const std::string& text) {
    std::lock_guard<std::mutex> hold(traceLock);
    return traced.find(text) != std::string::npos;
  }

  PseudoTerminal pty;
  std::mutex traceLock;
  std::string traced;
  TAPIConnection connection;
};

TEST_F(TAPIConnectionTest, AReplyIsUpperCasedAndCutAtSixtyFourCharacters) {
  pty.Send("\r\nok\r\n");
  EXPECT_EQ(connection.WaitForResult(5000), 0);
  EXPECT_EQ(connection.LastReplyLine(), "OK");
  pty.Send("\r\nconnect 9600\r\n");
  EXPECT_EQ(connection.RegisterWaiterForResult(nullptr, true, 5000), 12);
  const std::string seventy(70, 'x');
  pty.Send("\r\n" + seventy + "\r\n");
  EXPECT_EQ(connection.WaitForResult(5000), -1);
  EXPECT_EQ(connection.LastReplyLine(), std::string(64, 'X'));
  EXPECT_FALSE(connection.StartComm(pty.SlavePath())) << "one port at a time";
  EXPECT_TRUE(Traced("Already have a comm file open"));
}

TEST_F(TAPIConnectionTest, AReceiveTheRingCanServeCompletesAtOnce) {
  pty.Send("abcdefghijkl");
  ASSERT_TRUE(Eventually([&] { return connection.BytesAvailable() == 12; }));
  char buffer[16] = {};
  bool done = false;
  EXPECT_TRUE(connection.PostReceive(buffer, 10, [&] { done = true; }));
  EXPECT_TRUE(done) << "completed before PostReceive returned";
  EXPECT_EQ(std::string(buffer), "abcdefghij");
  EXPECT_EQ(connection.BytesAvailable(), 2u);
  // A larger one waits for the bytes on the receive thread, and a second
  // one is refused meanwhile.
  std::atomic<bool> later{false};
  char rest[8] = {};
  EXPECT_TRUE(connection.PostReceive(rest, 5, [&] { later = true; }));
  EXPECT_FALSE(connection.PostReceive(buffer, 1, nullptr));
  EXPECT_EQ(connection.RegisterWaiterForResult(nullptr, true, 10), -1) << "no result wait with a read posted";
  pty.Send("mno");
  EXPECT_TRUE(Eventually([&] { return later.load(); }));
  EXPECT_EQ(std::string(rest), "klmno");
}

TEST_F(TAPIConnectionTest, AFullRingLeavesTheRestInTheHostsQueueAndLosesNothing) {
  std::string sent(6000, '\0');
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = char('a' + i % 23);
  ASSERT_TRUE(pty.Send(sent));
  ASSERT_TRUE(Eventually([&] { return connection.BytesAvailable() == ReceiveRing::kCapacity; }));
  const int slave = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  int queued = 0;
  ::ioctl(slave, FIONREAD, &queued);
  ::close(slave);
  EXPECT_EQ(queued, int(sent.size() - ReceiveRing::kCapacity));
  std::string received(sent.size(), '\0');
  EXPECT_EQ(connection.ReadBytes(received.data(), received.size()), int32_t(sent.size()));
  EXPECT_EQ(received, sent);
}

TEST_F(TAPIConnectionTest, WritesReachTheLineAndRepeatUntilOKGivesUpAfterThreeWaits) {
  EXPECT_EQ(connection.WriteBytes("AT\r", 3), 3);
  EXPECT_EQ(pty.Receive(3, 2000), "AT\r");
  EXPECT_FALSE(connection.RepeatUntilOK("ATZ\r"));
  EXPECT_EQ(pty.Receive(12, 2000), "ATZ\rATZ\rATZ\r");
  EXPECT_TRUE(Traced("RepeatUntilOK: retry number 1 writing ATZ\r"));
  EXPECT_TRUE(Traced("RepeatUntilOK: retry number 2 writing ATZ\r"));
  EXPECT_TRUE(Traced("RepeatUntilOK: Couldn't make the hayes modem swallow ATZ\r"));
}

TEST_F(TAPIConnectionTest, AThreadThatIgnoresTheStopIsAbandonedAfterItsWait) {
  std::mutex gate;
  std::condition_variable opened;
  bool release = false;
  connection.SetWriteDone([&] {
    std::unique_lock<std::mutex> hold(gate);
    opened.wait(hold, [&] { return release; });
  });
  EXPECT_EQ(connection.WriteBytes("AT\r", 3), 3);
  connection.StopComm();
  EXPECT_TRUE(Traced("[TAPIConnection]\tWrite thread not exiting.  Terminating it.\n"));
  EXPECT_FALSE(Traced("[TAPIConnection]\tRead thread not exiting."));
  EXPECT_TRUE(Traced("[ReadThread]\tRead thread shutting down\n"));
  {
    std::lock_guard<std::mutex> hold(gate);
    release = true;
  }
  opened.notify_all();
  connection.SetWriteDone(nullptr);
  // The connection starts again on a port of its own.
  PseudoTerminal other;
  EXPECT_TRUE(connection.StartComm(other.SlavePath()));
}

}  // namespace
