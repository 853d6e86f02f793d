// The system's own suites run in Tavelsim's real window (on SDL's dummy
// video driver) by Ctrl+T, as CI runs them: the standard list is made the
// unit suite's standard-test suite, the cluster suites and the contacts
// suite; the log shows each suite's tests in their lists' order and no
// failed check, complaint of a leak or leaked memory.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../Environments/Windows/HeadlessTavelsim.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Platform/Host/HostWindow.h"
#include "SystemNumbers.h"
#include "TestSite/ClusterTestSuite.h"
#include "TestSite/ContactsTestSuite.h"
#include "TestSite/TestMachine.h"
#include "TestSite/UnitTestsSuite.h"
#include "TestSiteWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ObjectList.h"

namespace test_site {
namespace {

// A run that sounds its applause by paint 4000 passes; paint 4001 pushes the quit and leaves a
// count that fails the check after the run.
constexpr int kPaintsAllowed = 4000;

// State shared by the two callbacks, the sound replacement and the test body, which pass nothing
// to one another directly.
struct Run {
  std::vector<uint32_t> played;
  RAMReference savedList;
  int paints = 0;
  bool quitting = false;
  bool suitesFound = false;
  std::unique_ptr<SwappedRoutine> play;
};
Run gRun;

// Recording the sound is also the signal that ends the run, since StepTheRun closes the window
// once the list is not empty.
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
    // Cleared after the boot, so the names and counts read later come from this run alone.
    ClearDebugLog();
    // Kept before the list is replaced, because the test body puts it back after the run.
    gRun.savedList = iBasicSystemTestList;
    iBasicSystemTestList = ObjectList_NewList();
    gRun.suitesFound = true;
    for (const RAMReference suite : {iUnitTestsForCommandT, iClusterTestsForCommandT, iClusterTests23, iContactsTestSuite}) {
      // One dead suite makes the flag false for good; the test body asserts it only after the
      // window has closed.
      gRun.suitesFound = gRun.suitesFound && Alive(suite);
      Send(iBasicSystemTestList, operation_AddLast, Arguments(suite.Value()));
    }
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

void StepTheRun() {
  // Paints that come after the quit was pushed neither raise the count nor push a second quit.
  if (gRun.quitting) return;
  ++gRun.paints;
  if (!gRun.played.empty() || gRun.paints > kPaintsAllowed) {
    gRun.quitting = true;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    return;
  }
  // Asks for the next paint, and so for the next call of this function.
  MainWindow()->Invalidate();
}

// The log's "running test" names, in order.
std::vector<std::string> TestsRun() {
  std::vector<std::string> names;
  const std::string mark = "running test: ";
  for (const std::string& line : DebugLogLines()) {
    const size_t at = line.find(mark);
    // A test without a name leaves nothing after the mark and is kept as an empty string, so it
    // still holds its place in the order.
    if (at != std::string::npos) names.push_back(line.substr(at + mark.size()));
  }
  return names;
}

class TavelsimSuitesTest : public headless_tavelsim::Folder, public ::testing::Test {};

TEST_F(TavelsimSuitesTest, ControlTRunsTheSuitesCleanInTheirOrder) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build has no host window";
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // The state is global, so it is emptied before the callbacks use it.
  gRun = {};
  TavelsimStart start = headless_tavelsim::HeadlessStart(dir, &TypeControlT);
  start.arguments.clear();
  start.headless = false;
  start.painted = &StepTheRun;
  const int code = RunTavelsim(start);
  unsetenv("SDL_VIDEODRIVER");
  // The routine and the list are put back before the first ASSERT, which would leave the function
  // early and skip them.
  gRun.play.reset();
  iBasicSystemTestList = gRun.savedList;
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(gRun.suitesFound);
  EXPECT_LE(gRun.paints, kPaintsAllowed) << "the run never ended";
  EXPECT_EQ(gRun.played.size(), 1u) << "the applause, once";
  // Sixteen names, 2 + 3 + 8 + 3; names that two cluster suites share are expected twice, since
  // each suite runs its own list.
  const std::vector<std::string> expected = {
      // unitTestsForCommandT
      "cache unit tests", "object name tests",
      // clusterTestsForCommandT
      "stress system transient cluster", "stress system persistent cluster", "stress locked transient cluster",
      // clusterTests23
      "stress system transient cluster", "stress system persistent cluster", "stress persistent RAM metacluster",
      "stress locked transient cluster", "torture system transient cluster", "torture system persistent cluster",
      "torture persistent RAM metacluster", "",
      // contactsTestSuite
      "test formatting address for unknown country", "test formatting of phone number for caller ID",
      "test simple contact name formatting"};
  EXPECT_EQ(TestsRun(), expected);
  EXPECT_EQ(LinesWith("assertion failed"), 0u);
  EXPECT_EQ(LinesWith("leaked memory"), 0u);
  EXPECT_EQ(LinesWith("did not leak memory, but it is marked as being allowed to."), 8u);
}

}  // namespace
}  // namespace test_site
