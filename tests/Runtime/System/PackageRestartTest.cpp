// The restart that makes packing up, destroying and reverting a package take
// effect: run as user-level run-soon work, it waits for the trash sound
// (running pending run-soon work meanwhile), then
// commits, marks the shutdown scheduled and silent and resets the device.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Board/RebootHarness.h"
#include "Runtime/System/SystemWorld.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

namespace {

using namespace system_world;

// A sound that plays until it has been asked a set number of times.
inline constexpr ClassNumber kPlayingSoundClass{1404};
inline constexpr CodeWord kIsThisPlayingCode = SystemCode(8070);
inline constexpr CodeWord kPendingWorkCode = SystemCode(8071);

uint32_t gPlayingUntil = 0;  // questions
uint32_t gQuestions = 0;
uint32_t gPendingWorkRuns = 0;

class PackageRestartTest : public ::testing::Test, public SystemWorld {
 protected:
  PackageRestartTest() {
    gQuestions = gPendingWorkRuns = 0;
    InstallPackageRestartRoutines();
    NativeCodeTable::RegisterSystemRoutine(kIsThisPlayingCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return ++gQuestions < gPlayingUntil;
    });
    NativeCodeTable::RegisterSystemRoutine(kPendingWorkCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gPendingWorkRuns;
      return 0;
    });
    world.classes.DefineClass(kPlayingSoundClass,
                              {.precedence = {1}, .operations = {NativeEntry(kIsThisPlayingOperation.Value(), kIsThisPlayingCode)}});
    world.SetFixedWords(kPlayingSoundClass, 0);
    world.SetFixedWords(kDataListClass, 1);
    world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
    Timer_ReinitializeClass();
    Timer_ResetClass();
    Semaphore_CreateUserRunList();
    world.heap.SetVolumeShutdownState(kAbnormalShutdown);
  }

  // Runs the restart RestartSoon queued, on the user actor as the system
  // runs it; answers how the board stopped.
  Board::BoardStop RunQueuedRestart() {
    RestartSoon();
    const RAMReference user = NewActor([] { Semaphore_CheckPendingRun(true); });
    Actor(user).SetForUser(true);
    iUserActor = user;
    const Board::BoardStop stop = Board::RunUntilStopped([&] { RunNextFromHost(); });
    iUserActor = nilObject;
    return stop;
  }
};

TEST_F(PackageRestartTest, TheRestartCommitsAndResetsSilently) {
  TheVault().SetShutdownReason(0);
  EXPECT_EQ(RunQueuedRestart(), Board::BoardStop::kWarmReset);
  EXPECT_EQ(Commits(), 1u);
  EXPECT_EQ(ShutdownState(), uint32_t(kScheduledShutdown));
  EXPECT_EQ(TheVault().ShutdownReason(), 0x534C4E54u) << "'SLNT'";
  EXPECT_EQ(Calls().front(), "busy cursor") << "the centred busy cursor shows when the restart is queued";
}

TEST_F(PackageRestartTest, WhileTheTrashSoundPlaysPendingWorkRunsAndTheRestartFollowsItsEnd) {
  struct Case {
    const char* what;
    bool sound;
    uint32_t questions;  // the sound plays until it has been asked this often
  };
  const Case cases[] = {
      {"no trash sound", false, 0},
      {"a sound that ends", true, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gQuestions = gPendingWorkRuns = 0;
    gPlayingUntil = c.questions;
    iTrashSound = c.sound ? world.AddObject(gCurrentCluster, 4, kPlayingSoundClass) : nilObject;
    // Work queued at system level runs while the restart waits.
    Semaphore_RunSoon(false, TransitionVector{kPendingWorkCode, 0}, 0);
    EXPECT_EQ(RunQueuedRestart(), Board::BoardStop::kWarmReset);
    EXPECT_EQ(gQuestions, c.questions);
    EXPECT_EQ(gPendingWorkRuns, 1u);
    EXPECT_EQ(Commits(), 1u);
    Calls().clear();
  }
}

}  // namespace
