// 100 announcements made and retracted from an actor that is not the user
// actor, so that all 200 actions wait in the deferral queue and run in one
// batch on the user actor, beside the same 100 made and retracted on the
// user actor itself, which acts at once. Both sides run the run-soon work
// the retractions ask for. The project's goal: the queued side takes less
// than twice as long.

#include <benchmark/benchmark.h>

#include "ClassWorldFixture/PoweredOnBoard.h"
#include "Common/SideBySide.h"
#include "ViewSystem/Announcements/AnnouncementWorld.h"

namespace {

using namespace announcement_tests;

constexpr uint32_t kAnnouncements = 100;
constexpr double kGoal = 2.0;

class QueueBench : public AnnouncementWorld {
 public:
  QueueBench() {
    // Each has a stamp of its own, so that no round copies stamps.
    for (uint32_t i = 0; i < kAnnouncements; ++i) {
      const RAMReference a = NewAnnouncement("bench");
      Announcement_SetStamp(a, Object_NewTransient(kStampClass, 0));
      announcements.push_back(a);
    }
    other = NewActor(false);
  }
  void MakeAndRetract() {
    for (RAMReference a : announcements) ObjectMethod(a.Value(), operation_Announce);
    for (RAMReference a : announcements) ObjectMethod(a.Value(), operation_Retract);
  }
  void OnTheUserActor() {
    currentActor = nilObject;
    MakeAndRetract();
    Semaphore_CheckPendingRun(true);
  }
  void FromAnotherActor() {
    currentActor = other;
    MakeAndRetract();
    RunTheUserActorsWork();
  }
  std::vector<RAMReference> announcements;
  RAMReference other;
};

void BM_AnnouncementsQueuedFromAnotherActor(benchmark::State& state) {
  PoweredOnBoard board;
  QueueBench world;
  bench::SideBySideWithSetUp(
      state, 2 * kAnnouncements, kGoal, [] { gEvents.clear(); }, [&] { world.OnTheUserActor(); },
      [&] { world.FromAnotherActor(); });
}
// A bounded number of rounds: the world's cluster does not take back the
// queue's lists destroyed after each batch.
BENCHMARK(BM_AnnouncementsQueuedFromAnotherActor)->Iterations(400);

}  // namespace
TAVEL_BENCHMARK_MAIN();
