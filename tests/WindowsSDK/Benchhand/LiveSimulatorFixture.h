// A headless simulator started by the test, in the test's own scope of
// named objects and registry, with the add-in's services attached to it.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Host/HostClock.h"
#include "Platform/Host/HostMessageBox.h"
#include "WindowsSDK/Benchhand/AddInServices.h"
#include "WindowsSDK/Benchhand/DebugTarget.h"
#include "WindowsSDK/Benchhand/SimulatorLink.h"
#include "BenchhandTestScope.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace benchhandtest {

// Waits for `done` up to a bound far beyond what any machine needs.
inline bool Eventually(const std::function<bool()>& done, uint32_t milliseconds = 60000) {
  for (uint32_t start = Host::TickCount(); Host::TickCount() - start < milliseconds; Host::SleepMilliseconds(20))
    if (done()) return true;
  // Checks once more after the bound, so a condition that came true during the last sleep still
  // counts; with a bound of 0 this is the only check.
  return done();
}

// SetUp gives the test its own scope and registry, StartAttached brings up the services and then
// the simulator, and TearDown undoes whatever part of that was reached.
class LiveSimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ScopeThisProcess());
    // The test's name is added to the process's scope, so two tests run in one process don't meet
    // in each other's named objects.
    scope_ = ProcessScope() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-";
    setenv("TAVEL_NAMED_OBJECT_SCOPE", scope_.c_str(), 1);
    setenv("TAVEL_REGISTRY", registry_.c_str(), 1);
    Host::ClearMessageBoxesShown();
    Host::SetScriptedAnswers({});
  }
  void TearDown() override {
    // Set only once InitializeAddIn has succeeded, so tests that never call StartAttached skip the
    // shutdown.
    if (started_) Benchhand::ShutdownAddIn();
    Benchhand::TheAddInState().SetShutdown(false);
    for (pid_t pid : simulators_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    RemoveLinkObjects();
    unsetenv("TAVEL_REGISTRY");
  }

  // The add-in's services, then a simulator they attach to, booted.
  void StartAttached() {
    ASSERT_TRUE(Benchhand::InitializeAddIn());
    started_ = true;
    ASSERT_TRUE(Eventually([] { return Benchhand::DebugTargetReady(); }));
    const pid_t pid = testsupport::SpawnWithErrorsInto(
        program_, {"-no-visible-window"},
        {"TAVEL_REGISTRY=" + registry_, "SDL_VIDEODRIVER=dummy", "PATH=/usr/bin:/bin",
         "TAVEL_NAMED_OBJECT_SCOPE=" + scope_},
        errors_);
    // Must hold before the pid is kept: kill() with 0 or -1 would signal a whole group of
    // processes instead of one child.
    ASSERT_GT(pid, 0);
    simulators_.push_back(pid);
    ASSERT_TRUE(Eventually([] { return Benchhand::TheSimulatorLink().Connected(); }))
        << testsupport::ReadFile(errors_);
    // A connected link comes before the end of booting, so the boot message is awaited in the
    // error output as well.
    ASSERT_TRUE(Eventually([&] {
      return testsupport::ReadFile(errors_).find("the system has booted") != std::string::npos;
    })) << testsupport::ReadFile(errors_);
  }

  void KillSimulator() {
    for (pid_t pid : simulators_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    // These pids have been reaped and may be reused, so TearDown must not signal them again.
    simulators_.clear();
    ASSERT_TRUE(Eventually([] { return !Benchhand::TheSimulatorLink().Connected(); }));
  }

  // Declared first because the paths below are built from it, and members are initialized in order
  // of declaration.
  testsupport::TempDir dir;
  std::string registry_ = dir / "registry";
  std::string errors_ = dir / "simulator.err";
  std::string program_ = std::filesystem::canonical(BENCHHAND_SIMULATOR).string();
  std::string scope_;
  std::vector<pid_t> simulators_;
  bool started_ = false;
};

}  // namespace benchhandtest
