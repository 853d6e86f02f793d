// The simulated device's date and time follow the host's local clock: the
// boot sets them, and a change of the host's clock reaches the running
// system through the loop without a restart. A headless Tavelsim runs with
// a test's clock in place of the host's; the change is told as the clock
// watch tells it, and a tap afterwards reads the system's date.
#include <gtest/gtest.h>

#include "BuildingBlocks/Time/DateTime.h"
#include "Environments/Windows/ClockFromHost.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "HeadlessTavelsim.h"
#include "Input/TouchInput.h"
#include "Platform/Host/HostLocalClock.h"
#include "ViewSystem/Tools/ChooseableTool.h"

namespace {

using namespace headless_tavelsim;

// 4 January 2027, 12:34:56.789, and 1 June 2027, 08:00, in local
// milliseconds since 1970.
constexpr int64_t kJanuary = (int64_t(20822) * 86400 + 12 * 3600 + 34 * 60 + 56) * 1000 + 789;
constexpr int64_t kJune = (int64_t(20970) * 86400 + 8 * 3600) * 1000;
constexpr int32_t kJanuaryDay = 61409, kJuneDay = 61557;

std::atomic<int64_t> gHostNow{kJanuary};
int64_t TestClock() { return gHostNow.load(); }

struct Seen {
  DateAndTime booted, changed;
  bool tapped = false;
};
Seen gSeen;

void Follow(RAMReference tool, RAMReference target, RAMReference input) {
  if (!gSeen.tapped) {
    gSeen.tapped = true;
    gSeen.changed = LocalDateAndTime();
    MainLoop()->Post({Host::MessageKind::kClose});
  }
  DispatchTouchTarget(tool, target, input);
}

void TapNowhere() {
  MainLoop()->Post({Host::MessageKind::kButtonDown, 0, 240, 201, Host::kLeftButtonFlag});
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, 240, 201, 0});
}

void AfterBoot() {
  {
    SimulatorEntry entry(true);
    gSeen.booted = LocalDateAndTime();
    SetTouchToolHooks({&ChooseableTool_GetToolTarget, &Follow});
  }
  // The host's clock is set: the watch's message, then a tap.
  gHostNow = kJune;
  MainLoop()->Post({Host::MessageKind::kUser, kHostClockChangedMessage});
  TapNowhere();
}

class ClockFromHostTest : public ::testing::Test {
 protected:
  ClockFromHostTest() {
    gSeen = {};
    gHostNow = kJanuary;
    Host::SetLocalClockSource(&TestClock);
  }
  ~ClockFromHostTest() override {
    Host::SetLocalClockSource(nullptr);
    SetTouchToolHooks({&ChooseableTool_GetToolTarget, &DispatchTouchTarget});
  }
  Folder folder;
};

TEST(SystemDateOfHostTest, HostMillisecondsBecomeTheSystemsDayAndTime) {
  struct Case {
    int64_t local;
    int32_t date;
    uint32_t time;
  };
  const Case cases[] = {
      {0, 40587, 0},
      {-1, 40586, 86399999},
      {86400000, 40588, 0},
      {kJanuary, kJanuaryDay, (12 * 3600 + 34 * 60 + 56) * 1000 + 789},
      {-int64_t(40587) * 86400000, 0, 0},  // 17 November 1858
  };
  for (const Case& c : cases) {
    const DateAndTime got = SystemDateAndTimeOfHost(c.local);
    EXPECT_EQ(got.date, c.date) << c.local;
    EXPECT_EQ(got.time, c.time) << c.local;
  }
}

TEST_F(ClockFromHostTest, TheBootTakesTheHostsTimeAndTheSystemFollowsWhenTheHostsClockIsSet) {
  const TavelsimStart start = HeadlessStart(folder.dir, &AfterBoot);
  ASSERT_EQ(RunTavelsim(start), 0);
  ASSERT_TRUE(gSeen.tapped);
  // Set as the boot finished; the system's clock has run on since (a
  // margin of a minute of real time for a slow machine).
  EXPECT_EQ(gSeen.booted.date, kJanuaryDay);
  const uint32_t set = (12 * 3600 + 34 * 60 + 56) * 1000 + 789;
  EXPECT_GE(gSeen.booted.time, set);
  EXPECT_LT(gSeen.booted.time, set + 60000);
  EXPECT_EQ(gSeen.changed.date, kJuneDay);
  EXPECT_GE(gSeen.changed.time, uint32_t(8 * 3600 * 1000));
  EXPECT_LT(gSeen.changed.time, uint32_t(8 * 3600 * 1000 + 60000));
}

}  // namespace
