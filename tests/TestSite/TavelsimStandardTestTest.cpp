// Ctrl+T typed into Tavelsim's real window (on SDL's dummy video driver)
// runs the standard list of suites: the key goes through the window's
// accelerator to the test machine on the user actor, the list's suite runs
// test by test, and the applause ends the run.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "../Environments/Windows/HeadlessTavelsim.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Platform/Host/HostWindow.h"
#include "SystemNumbers.h"
#include "TestSite/MemoryTestSuite.h"
#include "TestSite/TestMachine.h"
#include "TestSiteWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"

namespace test_site {
namespace {

// How many paints the run may take before the test gives up on it.
constexpr int kPaintsAllowed = 2000;

struct Run {
  std::vector<uint32_t> played;
  RAMReference savedList;
  int paints = 0;
  bool quitting = false;
  bool suiteFound = false;
  // Put in place once the system has booted, which enters its routines.
  std::unique_ptr<SwappedRoutine> play;
};
Run gRun;

// Recorded instead of played, so that the applause ends at once.
ArgumentWord RecordSound(ArgumentWord s, const ArgumentWords&, uint32_t) {
  gRun.played.push_back(uint32_t(s));
  return 1;
}

void Push(SDL_Event event) { SDL_PushEvent(&event); }

void TypeControlT() {
  {
    SimulatorEntry entry(true);
    gRun.play = std::make_unique<SwappedRoutine>("Sound_PlaySound", &RecordSound);
    SetDebuggingOn(true);
    SetLoggingMode(1);
    ClearDebugLog();
    // The standard list holds the image's memory suite alone while the
    // test lasts.
    const RAMReference suite(Send(iTestCardList, operation_At, Arguments(1u)));
    gRun.suiteFound = Alive(suite) && Object_Implements(suite, kMemoryTestSuiteClass);
    gRun.savedList = iBasicSystemTestList;
    iBasicSystemTestList = ObjectList_NewList();
    Send(iBasicSystemTestList, operation_AddLast, Arguments(suite.Value()));
  }
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = MainWindow()->Id();
  key.key.keysym.sym = SDLK_t;
  key.key.keysym.mod = KMOD_LCTRL;
  Push(key);
  key.type = SDL_KEYUP;
  Push(key);
}

// Each paint: once the applause has played (or the paints run out) the
// window is closed; until then it is painted again, so that the loop turns.
void StepTheRun() {
  if (gRun.quitting) return;
  ++gRun.paints;
  if (!gRun.played.empty() || gRun.paints > kPaintsAllowed) {
    gRun.quitting = true;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    return;
  }
  MainWindow()->Invalidate();
}

class TavelsimStandardTestTest : public headless_tavelsim::Folder, public ::testing::Test {};

TEST_F(TavelsimStandardTestTest, ControlTTypedIntoTheWindowRunsTheStandardList) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build has no host window";
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  gRun = {};
  TavelsimStart start = headless_tavelsim::HeadlessStart(dir, &TypeControlT);
  start.arguments.clear();
  start.headless = false;
  start.painted = &StepTheRun;
  const int code = RunTavelsim(start);
  unsetenv("SDL_VIDEODRIVER");
  gRun.play.reset();
  iBasicSystemTestList = gRun.savedList;
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(gRun.suiteFound);
  EXPECT_LE(gRun.paints, kPaintsAllowed) << "the run never ended";
  EXPECT_EQ(gRun.played.size(), 1u) << "the applause, once";
  EXPECT_EQ(LinesWith("collecting garbage before running a suite of tests"), 1u);
  EXPECT_EQ(LinesWith("running test: "), 11u);
  EXPECT_EQ(LinesWith("running test: test basic moves"), 1u);
  EXPECT_EQ(LinesWith("leaked memory"), 0u);
}

}  // namespace
}  // namespace test_site
