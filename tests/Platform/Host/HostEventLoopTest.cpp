// The main thread's message loop: posts from other threads, and timers that
// post one message per period however slow the loop is.
#include "Platform/Host/HostEventLoop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Platform/Host/HostClock.h"
#include "Platform/Host/HostWindow.h"

namespace {

using Host::EventLoop;
using Host::Message;
using Host::MessageKind;

TEST(HostEventLoopTest, MessagesPostedFromAnotherThreadArriveInOrderAndTheQuitToo) {
  EventLoop loop;
  std::thread poster([&] {
    for (uint32_t command = 1; command <= 100; ++command) loop.PostCommand(command);
    loop.PostQuit(3);
  });
  std::vector<uint32_t> commands;
  for (Message m = loop.Get(); m.kind != MessageKind::kQuit; m = loop.Get()) commands.push_back(m.code);
  poster.join();
  ASSERT_EQ(commands.size(), 100u);
  for (uint32_t i = 0; i < 100; ++i) EXPECT_EQ(commands[i], i + 1);
  Message none;
  EXPECT_FALSE(loop.Peek(none));
}

TEST(HostEventLoopTest, ATimerPostsOneMessageHoweverLongTheLoopIsAwayAndNoneOnceKilled) {
  EventLoop loop;
  const uint32_t id = loop.SetTimer(2);
  EXPECT_NE(id, 0u);
  EXPECT_TRUE(loop.TimerExists(id));
  Host::SleepMilliseconds(30);  // many periods pass while the loop does something else
  Message m;
  ASSERT_TRUE(loop.Peek(m));
  EXPECT_EQ(m.kind, MessageKind::kTimer);
  EXPECT_EQ(m.code, id);
  EXPECT_FALSE(loop.Peek(m)) << "a slow loop gets one timer message, not a burst";

  Message next = loop.Get();  // waits for the next period
  EXPECT_EQ(next.kind, MessageKind::kTimer);

  Host::SleepMilliseconds(10);
  loop.KillTimer(id);
  EXPECT_FALSE(loop.TimerExists(id));
  EXPECT_FALSE(loop.Peek(m)) << "a killed timer's waiting message goes with it";
}

TEST(HostEventLoopTest, TheEventSourceIsAskedWhileTheLoopWaits) {
  EventLoop loop;
  int asked = 0;
  loop.SetEventSource([&](EventLoop& l) {
    if (++asked == 3) l.Post({MessageKind::kClose});
  });
  EXPECT_EQ(loop.Get().kind, MessageKind::kClose);
  EXPECT_EQ(asked, 3);
}

// A shown window is painted once, after what waited before it, as a
// desktop window's repaint comes when its queue is empty.
TEST(HostEventLoopTest, AShownWindowsPaintComesOnceAfterTheWaitingMessages) {
  EventLoop loop;
  Host::HeadlessWindow window({"w", 0, 0, 4, 4});
  loop.SetPaintSource([&] { return window.TakeInvalidation(); });
  loop.PostCommand(7);
  window.Show();
  loop.PostCommand(8);
  EXPECT_EQ(loop.Get().code, 7u);
  EXPECT_EQ(loop.Get().code, 8u);
  EXPECT_EQ(loop.Get().kind, MessageKind::kPaint);
  loop.PostQuit(0);
  EXPECT_EQ(loop.Get().kind, MessageKind::kQuit) << "one paint for one mark";
  Message waiting;
  window.Invalidate();
  EXPECT_FALSE(loop.Peek(waiting)) << "a look at the queue takes no paint";
  EXPECT_EQ(loop.Get().kind, MessageKind::kPaint);
}

}  // namespace
