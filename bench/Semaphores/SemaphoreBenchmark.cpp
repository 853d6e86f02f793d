// Nanoseconds per hand-off between two actors of a cluster world through
// two semaphores of count 0: the first releases one and accesses the other,
// the second does the reverse, so that each hand-off is a Release that
// makes the waiter ready and an Access that waits and switches to it (the
// waiting list, WaitForSemaphore, the scheduler's switch with its run-soon
// check and pending-semaphore dispatch, try stacks and all). Beside it, in
// alternating rounds of the same run, the same round trips between two host
// threads through a mutex and a condition variable; the project's goal is a
// tenth of their time.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Common/SideBySide.h"
#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

namespace {

constexpr ClassNumber kHandOffActorClass{1383};
constexpr uint64_t kRoundTrips = 10000;  // two hand-offs each

struct HandOff {
  RAMReference first, toSecond, toFirst;
};
HandOff gHandOff;

// The first actor runs the round trips each time the host switches to it;
// the second hands every release straight back.
ArgumentWord HandOffMain(ArgumentWord self, const ArgumentWords&, uint32_t) {
  const RAMReference me{uint32_t(self)};
  const uint32_t toSecond = gHandOff.toSecond.Value(), toFirst = gHandOff.toFirst.Value();
  for (;;) {
    if (me == gHandOff.first) {
      for (uint64_t i = 0; i < kRoundTrips; ++i) {
        ObjectMethod(toSecond, kReleaseOperation);
        ObjectMethod(toFirst, kAccessOperation);
      }
      Actor_SwitchToHost();
    } else {
      ObjectMethod(toSecond, kAccessOperation);
      ObjectMethod(toFirst, kReleaseOperation);
    }
  }
}

// The host's own hand-off: a turn passed between this thread and a second
// one under one mutex, each waiting on its own condition variable.
class HostHandOff {
 public:
  HostHandOff() : partner_([this] { Partner(); }) {}
  void RoundTrips(uint64_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (uint64_t i = 0; i < count; ++i) {
      partnersTurn_ = true;
      toPartner_.notify_one();
      toMain_.wait(lock, [this] { return !partnersTurn_; });
    }
  }
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = partnersTurn_ = true;
    }
    toPartner_.notify_one();
    partner_.join();
  }

 private:
  void Partner() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      toPartner_.wait(lock, [this] { return partnersTurn_; });
      if (stop_) return;
      partnersTurn_ = false;
      toMain_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable toPartner_, toMain_;
  bool partnersTurn_ = false, stop_ = false;
  std::thread partner_;
};

void BM_SemaphoreHandOffBetweenTwoActors(benchmark::State& state) {
  // The world first: it starts from a restart's globals, the arena's among them.
  ClusterWorld world;
  InitStackArena(Board::kActorStackArena.base, kActorStackArenaSize);
  ResetActorSwitch();
  ResetPendingSemaphores();
  NativeCodeTable::RegisterSystemRoutine(SystemCode(4213), &HandOffMain);
  // Sorted insertion drives the busy cursor, which touch input owns.
  NativeCodeTable::RegisterSystemRoutine(SystemCode(4214), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return 0;
  });
  IntrinsicList().SetEntry(kDriveBusyCursorIntrinsic.Value(), TransitionVector{SystemCode(4214), 0});
  world.classes.DefineClass(kHandOffActorClass,
                            {.precedence = {3, 1}, .operations = {NativeEntry(0x3e4, SystemCode(4213))}});
  world.SetFixedWords(kActorClass, Actor::fieldWords);
  world.SetFixedWords(kHandOffActorClass, Actor::fieldWords);
  world.SetFixedWords(kSchedulerClass, SchedulerFields::fieldWords);
  world.SetFixedWords(kSemaphoreClass, kSemaphoreFixedWords);
  gCurrentCluster = world.NewCluster();
  transientCluster = gCurrentCluster;
  iScheduler = RAMReference(uint32_t(ClassMethod(kSchedulerClass, kNewClassOperation, Arguments(0))));
  gHandOff.toSecond = NewSemaphore(0);
  gHandOff.toFirst = NewSemaphore(0);
  gHandOff.first = RAMReference(uint32_t(ClassMethod(kHandOffActorClass, kNewClassOperation, Arguments(0))));
  ClassMethod(kHandOffActorClass, kNewClassOperation, Arguments(0));
  // The first is resumed by the host directly: out of the ready list.
  ObjectMethod(iScheduler.Value(), kRemoveReadyOperation, Arguments(gHandOff.first.Value()));
  HostHandOff host;
  bench::SideBySide(
      state, 2 * kRoundTrips, 0.1, [&] { host.RoundTrips(kRoundTrips); },
      [] { Actor_SwitchTo(nilObject, gHandOff.first); });
  host.Stop();
  iScheduler = currentActor = nilObject;
  ResetActorSwitch();
}
BENCHMARK(BM_SemaphoreHandOffBetweenTwoActors)->Unit(benchmark::kMillisecond);


}  // namespace

TAVEL_BENCHMARK_MAIN();
