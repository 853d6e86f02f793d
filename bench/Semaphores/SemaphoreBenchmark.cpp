// Nanoseconds per hand-off between two actors of a cluster world through
// two semaphores of count 0: the first releases one and accesses the other,
// the second does the reverse, so that each hand-off is a Release that
// makes the waiter ready and an Access that waits and switches to it (the
// waiting list, WaitForSemaphore, the scheduler's switch with its run-soon
// check and pending-semaphore dispatch, try stacks and all).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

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

void BM_SemaphoreHandOffBetweenTwoActors(benchmark::State& state) {
  InitStackArena(Board::kActorStackArena.base, kActorStackArenaSize);
  ResetActorSwitch();
  ResetPendingSemaphores();
  ClusterWorld world;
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
  Actor_SwitchTo(nilObject, gHandOff.first);  // warm up
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    Actor_SwitchTo(nilObject, gHandOff.first);
    total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ns_per_handoff"] = total / (double(state.iterations()) * double(2 * kRoundTrips));
  iScheduler = currentActor = nilObject;
  ResetActorSwitch();
}
BENCHMARK(BM_SemaphoreHandOffBetweenTwoActors)->Unit(benchmark::kMillisecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
