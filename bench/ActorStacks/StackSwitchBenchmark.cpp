// Nanoseconds per switch of a ping-pong between two stacks: the actor
// stack switch, then swapcontext, in the same run; the ratio of the two is
// reported as a counter of the first.

#include <benchmark/benchmark.h>
#include <ucontext.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/CPUStateSwitch.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

constexpr uint64_t kRoundTrips = 100000;  // two switches each

// --- the actor stack switch ---

struct ActorPingPong {
  void* host = nullptr;
  void* other = nullptr;
  uint64_t roundTrips = 0;
};
ActorPingPong gActor;

// The first side: runs the round trips each time the host switches to it.
void ActorFirst(void* previous, void*) {
  for (;;) {
    gActor.host = previous;
    for (uint64_t i = 0; i < gActor.roundTrips; ++i) gActor.other = CPUStateSwitch(gActor.other);
    previous = CPUStateSwitch(gActor.host);
  }
}

// The second side only answers.
void ActorSecond(void* previous, void*) {
  for (;;) previous = CPUStateSwitch(previous);
}

void* NewStack(ActorStackStart start) {
  Address bottom = NewActorStackSegment(4096);
  if (bottom.IsNil()) std::abort();
  return PrepareActorStack(Board::HostPointer(bottom + ActorStackSegmentSize(bottom)), start, nullptr);
}

double ActorNanosecondsPerSwitch(uint64_t roundTrips) {
  static bool ready = false;
  static void* first = nullptr;
  if (!ready) {
    InitStackArena(Board::kActorStackArena.base, kActorStackArenaSize);
    first = NewStack(&ActorFirst);
    gActor.other = NewStack(&ActorSecond);
    ready = true;
  }
  gActor.roundTrips = roundTrips;
  auto start = std::chrono::steady_clock::now();
  first = CPUStateSwitch(first);
  auto elapsed = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::nano>(elapsed).count() / double(2 * roundTrips + 2);
}

// --- swapcontext ---

struct ContextPingPong {
  ucontext_t host, first, second;
  uint64_t roundTrips = 0;
  std::vector<char> firstStack, secondStack;
};
ContextPingPong gContext;

void ContextFirst() {
  for (;;) {
    for (uint64_t i = 0; i < gContext.roundTrips; ++i) swapcontext(&gContext.first, &gContext.second);
    swapcontext(&gContext.first, &gContext.host);
  }
}

void ContextSecond() {
  for (;;) swapcontext(&gContext.second, &gContext.first);
}

void MakeContext(ucontext_t& context, std::vector<char>& stack, void (*entry)()) {
  stack.resize(256 * 1024);
  getcontext(&context);
  context.uc_stack.ss_sp = stack.data();
  context.uc_stack.ss_size = stack.size();
  context.uc_link = nullptr;
  makecontext(&context, entry, 0);
}

double ContextNanosecondsPerSwitch(uint64_t roundTrips) {
  static bool ready = false;
  if (!ready) {
    MakeContext(gContext.first, gContext.firstStack, &ContextFirst);
    MakeContext(gContext.second, gContext.secondStack, &ContextSecond);
    ready = true;
  }
  gContext.roundTrips = roundTrips;
  auto start = std::chrono::steady_clock::now();
  swapcontext(&gContext.host, &gContext.first);
  auto elapsed = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::nano>(elapsed).count() / double(2 * roundTrips + 2);
}

void BM_ActorStackSwitchAgainstSwapcontext(benchmark::State& state) {
  double actor = 0;
  double context = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    actor += ActorNanosecondsPerSwitch(kRoundTrips);
    context += ContextNanosecondsPerSwitch(kRoundTrips);
    ++runs;
  }
  state.counters["actor_ns_per_switch"] = actor / double(runs);
  state.counters["swapcontext_ns_per_switch"] = context / double(runs);
  state.counters["swapcontext_over_actor"] = context / actor;
}
BENCHMARK(BM_ActorStackSwitchAgainstSwapcontext)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
