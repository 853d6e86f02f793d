// Test events of the booted image: a wait that succeeds at once, one that
// times out with its announcements in order, the mail-stack event's
// tolerance rule, and a wait begun just before the millisecond clock wraps.
// The system's own PostponeSleep, called in every pass of a wait, moves the
// virtual clock on by 10 ms here, so a wait's passes are counted in time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSiteWorld.h"
#include "TestSite/MailStackEvent.h"
#include "TestSite/TestEvent.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Utilities/Diagnostics/Debug.h"

namespace test_site {
namespace {

constexpr uint32_t kPass = 10;

// What the announcements were asked, in order, with the time of each (in
// milliseconds after the wait began).
struct Seen {
  std::string what;
  uint32_t object;
  uint32_t at;
};
std::vector<Seen> seen;
uint32_t waitBegan = 0;
// How many checks answer false before one answers true (-1: never).
int checksBeforeTrue = -1;

class TestEventTest : public TestSiteWorld {
 protected:
  void SetUp() override {
    TestSiteWorld::SetUp();
    if (IsSkipped()) return;
    seen.clear();
    checksBeforeTrue = -1;
  }

  static RAMReference NewEvent(ClassNumber kind, uint32_t beforeWait, uint32_t beforeFail, RAMReference wait,
                               RAMReference fail) {
    const RAMReference event = Object_NewTransient(kind, 0);
    WriteWordField(event, _TestEvent_msecBeforeWaitAnnouncement_fixedOffset_, beforeWait);
    WriteWordField(event, _TestEvent_msecBeforeFail_fixedOffset_, beforeFail);
    WriteReferenceField(event, _TestEvent_waitAnnouncement_fixedOffset_, wait);
    WriteReferenceField(event, _TestEvent_failAnnouncement_fixedOffset_, fail);
    return event;
  }
  static bool Wait(RAMReference event) {
    waitBegan = Now();
    return (Send(event, operation_WaitForEvent) & 0xFF) != 0;
  }
  // An announcement of the image's own kind.
  static RAMReference Announcement() { return Object_CopyTransient(iNotYetImplemented); }

  static ArgumentWord Record(const char* what, ArgumentWord self) {
    seen.push_back({what, uint32_t(self), Now() - waitBegan});
    return 0;
  }
  SwappedRoutine present{"Announcement_Present",
                         [](ArgumentWord s, const ArgumentWords&, uint32_t) { return Record("present", s); }};
  SwappedRoutine retract{"Announcement_Retract",
                         [](ArgumentWord s, const ArgumentWords&, uint32_t) { return Record("retract", s); }};
  SwappedRoutine clock{"Power_PostponeSleep", [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
                         SimulatorWorld::PassMilliseconds(kPass);
                         return 0;
                       }};
};

TEST_F(TestEventTest, StrictlyLaterCountsAcrossTheWrap) {
  struct Case {
    uint32_t now, deadline;
    bool later;
  };
  const Case cases[] = {{5, 5, false}, {6, 5, true}, {4, 5, false}, {3, 0xFFFFFFFE, true},
                        {0xFFFFFFFE, 3, false}, {0x7FFFFFFF, 0, true}, {0x80000001, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(StrictlyLater(c.now, c.deadline), c.later) << c.now << " " << c.deadline;
}

// The check comes first in every pass: an event that has happened succeeds
// at once and presents nothing, even with both times 0; a plain event times
// out, its wait announcement taken back before the fail announcement comes;
// an event without announcements presents and retracts nothing.
TEST_F(TestEventTest, AWaitSucceedsAtOnceOrTimesOutWithItsAnnouncementsInOrder) {
  SwappedRoutine check{"TestEvent_CheckEvent", [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
                         Scheduler_RequestHostControl();
                         if (checksBeforeTrue < 0) return 0;
                         return checksBeforeTrue-- == 0;
                       }};
  const RAMReference wait = Announcement(), fail = Announcement();
  struct Case {
    const char* what;
    int checksBeforeTrue;
    uint32_t beforeWait, beforeFail;
    bool withWait, withFail;
    bool succeeds;
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {"already happened", 0, 0, 0, true, true, true, {}},
      {"happens after some passes", 20, 100, 1500, true, true, true, {"present", "retract"}},
      {"never happens", -1, 500, 1500, true, true, false, {"present", "retract", "present"}},
      {"never happens, no wait announcement", -1, 500, 1500, false, true, false, {"present"}},
      {"never happens, no announcements", -1, 500, 1500, false, false, false, {}},
  };
  for (const Case& c : cases) {
    seen.clear();
    checksBeforeTrue = c.checksBeforeTrue;
    const RAMReference event = NewEvent(kTestEventClass, c.beforeWait, c.beforeFail, c.withWait ? wait : nilObject,
                                        c.withFail ? fail : nilObject);
    EXPECT_EQ(Wait(event), c.succeeds) << c.what;
    std::vector<std::string> asked;
    for (const Seen& s : seen) asked.push_back(s.what);
    EXPECT_EQ(asked, c.asked) << c.what;
    if (c.asked.size() == 3) {
      EXPECT_EQ(seen[0].object, wait.Value());
      EXPECT_EQ(seen[1].object, wait.Value()) << "the wait announcement is retracted";
      EXPECT_EQ(seen[2].object, fail.Value()) << "then the fail announcement is presented";
      EXPECT_GT(seen[0].at, 500u);
      EXPECT_GT(seen[2].at, 1500u);
      EXPECT_LE(seen[2].at, 1500u + 2 * kPass);
    }
  }
}

// The same wait begun at an ordinary time and 1 s before the 32-bit
// millisecond wrap presents and fails after the same times.
TEST_F(TestEventTest, AWaitBegunBeforeTheClockWrapsLastsAsLong) {
  HostControlledRoutine<0> check{"TestEvent_CheckEvent"};
  const RAMReference wait = Announcement(), fail = Announcement();
  std::vector<std::vector<uint32_t>> times;
  for (const bool nearTheWrap : {false, true}) {
    if (nearTheWrap) {
      // Put there, not moved there: no alarm is latched on the way.
      const uint64_t wrap = ((NowMilliseconds64() >> 32) + 1) << 32;
      Board::SetClockTicks(Board::ClockTicksForMilliseconds(wrap - 1000));
      ASSERT_EQ(Now(), 0xFFFFFFFFu - 999u);
    }
    seen.clear();
    EXPECT_FALSE(Wait(NewEvent(kTestEventClass, 300, 1500, wait, fail)));
    std::vector<uint32_t> at;
    for (const Seen& s : seen) at.push_back(s.at);
    ASSERT_EQ(at.size(), 3u) << nearTheWrap;
    // Each deadline passes within two passes of its time, near the wrap as
    // anywhere (a wait that compared the times unsigned would fail at once).
    EXPECT_GT(at[0], 300u) << nearTheWrap;
    EXPECT_LE(at[0], 300u + 2 * kPass) << nearTheWrap;
    EXPECT_GT(at[2], 1500u) << nearTheWrap;
    EXPECT_LE(at[2], 1500u + 2 * kPass) << nearTheWrap;
    times.push_back(at);
  }
}

// Once the transfers were seen (the flag, here), the count is checked
// against the expected 3: exactly with tolerance 0, at least above 0, at
// most below 0. The wait is over in each case.
TEST_F(TestEventTest, AMailStackEventSetsTransfersFailedByItsTolerance) {
  struct Case {
    int32_t tolerance;
    uint32_t count;
    bool failed;
  };
  const Case cases[] = {{0, 2, true},  {0, 3, false}, {0, 4, true},  {1, 2, true},  {1, 3, false},
                        {1, 4, false}, {-1, 2, false}, {-1, 3, false}, {-1, 4, true}};
  for (const Case& c : cases) {
    const RAMReference stack = ObjectList_NewList();
    for (uint32_t i = 0; i < c.count; ++i) Send(stack, operation_AddLast, Arguments(ObjectList_NewList().Value()));
    const RAMReference event = NewEvent(kMailStackEventClass, 0, 5000, nilObject, nilObject);
    WriteReferenceField(event, _MailStackEvent_mailStack_fixedOffset_, stack);
    Send(event, operation_SetExpectedCount, Arguments(3u));
    WriteWordField(event, _MailStackEvent_tolerance_fixedOffset_, uint32_t(c.tolerance));
    EXPECT_EQ(Send(event, operation_ExpectedCount), 3u);
    EXPECT_EQ(int32_t(Send(event, operation_Tolerance)), c.tolerance);

    EXPECT_EQ(Send(event, operation_CheckEvent) & 0xFF, 0u) << "transfers not seen yet";
    testSiteTransfersStarted = 1;
    EXPECT_EQ(Send(event, operation_CheckEvent) & 0xFF, 0u) << "transfers going on";
    EXPECT_EQ(testSiteTransfersStarted, 0u) << "the check clears the flag";
    EXPECT_FALSE(Send(event, operation_TransfersFailed) & 0xFF);
    EXPECT_NE(Send(event, operation_CheckEvent) & 0xFF, 0u) << "transfers over";
    EXPECT_EQ((Send(event, operation_TransfersFailed) & 0xFF) != 0, c.failed)
        << "tolerance " << c.tolerance << " count " << c.count;
  }
}

// An event that never sees the post office transferring waits until its
// fail deadline and presents its fail announcement.
TEST_F(TestEventTest, AMailStackEventThatNeverSeesTransfersWaitsToTheDeadline) {
  HostControlledRoutine<1> check{"MailStackEvent_CheckEvent"};
  const RAMReference fail = Announcement();
  const RAMReference event = NewEvent(kMailStackEventClass, 0, 800, nilObject, fail);
  WriteReferenceField(event, _MailStackEvent_mailStack_fixedOffset_, ObjectList_NewList());
  testSiteTransfersStarted = 0;
  EXPECT_FALSE(Wait(event));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].object, fail.Value());
  EXPECT_GT(seen[0].at, 800u);
  EXPECT_FALSE(Send(event, operation_TransfersFailed) & 0xFF);
}

}  // namespace
}  // namespace test_site
