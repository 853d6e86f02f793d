// The running Tavelsim's clock against the host's: the system's Now follows
// the host's tick count while every actor waits and the collector's timer
// comes round, and a timer fires when the host's time reaches it, never
// before. One run on the real host clock, as a user has it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Environments/Windows/HostInterrupts.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Platform/Host/HostMessageBox.h"
#include "TestSupport/TempDir.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "HeadlessTavelsim.h"

namespace {

namespace fs = std::filesystem;

// A minute of the host's time: four of the collector's 15-second intervals.
constexpr uint32_t kRunMilliseconds = 60000;
constexpr uint32_t kSamplePeriod = 1000;
// What the two clocks may drift apart by, and how early a timer may seem
// to fire (both read in whole milliseconds).
constexpr int32_t kMargin = 100;
constexpr CodeWord kSampleCode = SystemCode(0x0FFFFE0);

struct ClockSamples {
  uint32_t firstNow = 0, firstHost = 0, armedAtHost = 0;
  int32_t worstDrift = 0;
  uint32_t samples = 0, early = 0;
  RAMReference timer;
};
ClockSamples gClocks;

// Both clocks read side by side: a loaded host makes the samples later and
// fewer, never the two readings farther apart.
void SampleTheClocks() {
  const uint32_t now = Now(), host = HostTickCount();
  const int32_t drift = int32_t((now - gClocks.firstNow) - (host - gClocks.firstHost));
  gClocks.worstDrift = std::max(gClocks.worstDrift, std::abs(drift));
  if (gClocks.samples != 0 && int32_t(host - gClocks.armedAtHost) < int32_t(kSamplePeriod) - kMargin) ++gClocks.early;
  ++gClocks.samples;
  if (host - gClocks.firstHost >= kRunMilliseconds) {
    QuitSimulator();
    return;
  }
  gClocks.armedAtHost = host;
  Timer_RunSoonIn(gClocks.timer, kSamplePeriod, true, {kSampleCode, 0}, 0);
}

void StartSampling() {
  NativeCodeTable::RegisterSystemRoutine(kSampleCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    SampleTheClocks();
    return 0;
  });
  gClocks = {};
  gClocks.timer = Object_NewTransient(kTimerClass, 0);
  gClocks.firstNow = Now();
  gClocks.firstHost = HostTickCount();
  SampleTheClocks();
}

TEST(TavelsimClockTest, TheSystemsClockKeepsWithTheHostsOverAMinuteAndTimersFireOnTime) {
  testsupport::TempDir dir;
  fs::copy_file(std::string(TAVEL_BIN_DIR) + "/Tavelsim.image", dir / "Tavelsim.image");
  fs::copy_file(std::string(TAVEL_BIN_DIR) + "/System.o", dir / "System.o");
  const std::string registry = dir / "registry";
  setenv("TAVEL_REGISTRY", registry.c_str(), 1);
  Host::ClearMessageBoxesShown();
  const TavelsimStart start = headless_tavelsim::HeadlessStart(dir, &StartSampling);
  EXPECT_EQ(RunTavelsim(start), 0);
  unsetenv("TAVEL_REGISTRY");

  EXPECT_GE(gClocks.samples, 2u);
  EXPECT_LE(gClocks.worstDrift, kMargin) << "Now - HostTickCount moved by up to this many milliseconds";
  EXPECT_EQ(gClocks.early, 0u) << "timers of a second that fired before the host's second had passed";
}

}  // namespace
