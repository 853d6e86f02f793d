// Nanoseconds per switch of a ping-pong between two stacks: the actor
// stack switch, then swapcontext, in the same run; the ratio of the two is
// reported as a counter of the first. The second benchmark does the same
// for two actors of a cluster world switching through their dispatched
// SwitchTo (try stacks, high-level state, FinishSwitch and all). The third
// measures the scheduler's RunNext between two ready actors of equal
// priority (the ready list's sorted insertion, run-soon check, try stacks
// and all) against swapcontext, side by side in alternating rounds; the
// project's goal is a quarter of swapcontext's time. The fourth measures the
// same RunNext against a minimal hand-written stack switch (callee-saved
// registers and the stack pointer, no signal mask), the physical limit of a
// switch on this processor; it has no goal.

#include <benchmark/benchmark.h>
#include <ucontext.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Common/SideBySide.h"
#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/CPUStateSwitch.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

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

// --- a minimal stack switch ---

// MinimalStackSwitch(save, to): pushes the callee-saved registers, leaves
// the stack pointer in *save and resumes the stack `to` was saved from.
extern "C" void MinimalStackSwitch(void** save, void* to);
asm(R"(
  .text
  .p2align 4
  .type MinimalStackSwitch, @function
MinimalStackSwitch:
  pushq %rbp
  pushq %rbx
  pushq %r12
  pushq %r13
  pushq %r14
  pushq %r15
  movq %rsp, (%rdi)
  movq %rsi, %rsp
  popq %r15
  popq %r14
  popq %r13
  popq %r12
  popq %rbx
  popq %rbp
  ret
  .size MinimalStackSwitch, .-MinimalStackSwitch
)");

struct MinimalPingPong {
  void* host = nullptr;
  void* first = nullptr;
  void* second = nullptr;
  uint64_t roundTrips = 0;
  std::vector<uint64_t> firstStack, secondStack;
};
MinimalPingPong gMinimal;

void MinimalFirst() {
  for (;;) {
    for (uint64_t i = 0; i < gMinimal.roundTrips; ++i) MinimalStackSwitch(&gMinimal.first, gMinimal.second);
    MinimalStackSwitch(&gMinimal.first, gMinimal.host);
  }
}

void MinimalSecond() {
  for (;;) MinimalStackSwitch(&gMinimal.second, gMinimal.first);
}

// A stack whose first resumption pops six zero registers and returns into
// `entry`, with the stack aligned as a call leaves it.
void* MinimalStack(std::vector<uint64_t>& stack, void (*entry)()) {
  stack.assign(32 * 1024, 0);
  uint64_t* top = stack.data() + stack.size();  // 16-byte aligned, as operator new aligns
  top -= 2;
  top[1] = 0;  // entry's return address: it never returns
  top[0] = reinterpret_cast<uint64_t>(entry);
  return top - 6;
}

double MinimalNanosecondsPerSwitch(uint64_t roundTrips) {
  static bool ready = false;
  if (!ready) {
    gMinimal.first = MinimalStack(gMinimal.firstStack, &MinimalFirst);
    gMinimal.second = MinimalStack(gMinimal.secondStack, &MinimalSecond);
    ready = true;
  }
  gMinimal.roundTrips = roundTrips;
  auto start = std::chrono::steady_clock::now();
  MinimalStackSwitch(&gMinimal.host, gMinimal.first);
  auto elapsed = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::nano>(elapsed).count() / double(2 * roundTrips + 2);
}

// --- actors switching through SwitchTo ---

constexpr ClassNumber kPingPongActorClass{1383};

struct ActorWorld {
  RAMReference first, second;
  uint64_t roundTrips = 0;
};
ActorWorld* gActors = nullptr;

// The first actor runs the round trips each time the host switches to it;
// the second only answers.
ArgumentWord PingPongMain(ArgumentWord self, const ArgumentWords&, uint32_t) {
  const RAMReference me{uint32_t(self)};
  for (;;) {
    if (me == gActors->first) {
      for (uint64_t i = 0; i < gActors->roundTrips; ++i)
        ObjectMethod(me.Value(), kSwitchToOperation, Arguments(gActors->second.Value()));
      Actor_SwitchToHost();
    } else {
      ObjectMethod(me.Value(), kSwitchToOperation, Arguments(gActors->first.Value()));
    }
  }
}

void BM_ActorSwitchToAgainstSwapcontext(benchmark::State& state) {
  // The world first: it starts from a restart's globals, the arena's among them.
  ClusterWorld world;
  InitStackArena(Board::kActorStackArena.base, kActorStackArenaSize);
  ResetActorSwitch();
  NativeCodeTable::RegisterSystemRoutine(SystemCode(4210), &PingPongMain);
  world.classes.DefineClass(kPingPongActorClass,
                            {.precedence = {3, 1}, .operations = {NativeEntry(0x3e4, SystemCode(4210))}});
  world.SetFixedWords(kActorClass, Actor::fieldWords);
  world.SetFixedWords(kPingPongActorClass, Actor::fieldWords);
  gCurrentCluster = world.NewCluster();
  ActorWorld actors;
  gActors = &actors;
  actors.first = RAMReference(uint32_t(ClassMethod(kPingPongActorClass, kNewClassOperation, Arguments(0))));
  actors.second = RAMReference(uint32_t(ClassMethod(kPingPongActorClass, kNewClassOperation, Arguments(0))));
  actors.roundTrips = kRoundTrips;
  double actor = 0;
  double context = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    Actor_SwitchTo(nilObject, actors.first);
    auto elapsed = std::chrono::steady_clock::now() - start;
    actor += std::chrono::duration<double, std::nano>(elapsed).count() / double(2 * kRoundTrips + 2);
    context += ContextNanosecondsPerSwitch(kRoundTrips);
    ++runs;
  }
  state.counters["actor_switchto_ns_per_switch"] = actor / double(runs);
  state.counters["swapcontext_ns_per_switch"] = context / double(runs);
  state.counters["swapcontext_over_actor"] = context / actor;
  gActors = nullptr;
  currentActor = nilObject;
  ResetActorSwitch();
}
BENCHMARK(BM_ActorSwitchToAgainstSwapcontext)->Unit(benchmark::kMillisecond);

// --- actors yielding to each other through RunNext ---

constexpr uint64_t kRunNextRoundTrips = 1000;  // per side-by-side round
RAMReference gRunNextFirst;

// The first actor yields the round trips each time the host switches to
// it; the second only yields back.
ArgumentWord RunNextMain(ArgumentWord self, const ArgumentWords&, uint32_t) {
  const RAMReference me{uint32_t(self)};
  for (;;) {
    if (me == gRunNextFirst) {
      for (uint64_t i = 0; i < kRunNextRoundTrips; ++i) ClassMethod(kSchedulerClass, kRunNextClassOperation);
      Actor_SwitchToHost();
    } else {
      ClassMethod(kSchedulerClass, kRunNextClassOperation);
    }
  }
}

ArgumentWord NoBusyCursor(ArgumentWord, const ArgumentWords&, uint32_t) { return 0; }

// Two ping-pong actors yielding through RunNext in a cluster world, the
// first out of the ready list (the host resumes it), timed against
// `baseline` side by side.
template <class Baseline>
void RunNextAgainst(benchmark::State& state, double goal, Baseline&& baseline) {
  ClusterWorld world;  // first, as above
  InitStackArena(Board::kActorStackArena.base, kActorStackArenaSize);
  ResetActorSwitch();
  NativeCodeTable::RegisterSystemRoutine(SystemCode(4211), &RunNextMain);
  // Sorted insertion drives the busy cursor, which touch input owns.
  NativeCodeTable::RegisterSystemRoutine(SystemCode(4212), &NoBusyCursor);
  IntrinsicList().SetEntry(kDriveBusyCursorIntrinsic.Value(), TransitionVector{SystemCode(4212), 0});
  world.classes.DefineClass(kPingPongActorClass,
                            {.precedence = {3, 1}, .operations = {NativeEntry(0x3e4, SystemCode(4211))}});
  world.SetFixedWords(kActorClass, Actor::fieldWords);
  world.SetFixedWords(kPingPongActorClass, Actor::fieldWords);
  world.SetFixedWords(kSchedulerClass, SchedulerFields::fieldWords);
  gCurrentCluster = world.NewCluster();
  iScheduler = RAMReference(uint32_t(ClassMethod(kSchedulerClass, kNewClassOperation, Arguments(0))));
  gRunNextFirst = RAMReference(uint32_t(ClassMethod(kPingPongActorClass, kNewClassOperation, Arguments(0))));
  ClassMethod(kPingPongActorClass, kNewClassOperation, Arguments(0));
  // The first is resumed by the host directly: out of the ready list.
  ObjectMethod(iScheduler.Value(), kRemoveReadyOperation, Arguments(gRunNextFirst.Value()));
  bench::SideBySide(state, 2 * kRunNextRoundTrips, goal, baseline, [] { Actor_SwitchTo(nilObject, gRunNextFirst); });
  iScheduler = currentActor = nilObject;
  ResetActorSwitch();
}

void BM_SchedulerRunNextAgainstSwapcontext(benchmark::State& state) {
  RunNextAgainst(state, 0.25, [] { ContextNanosecondsPerSwitch(kRunNextRoundTrips); });
}
BENCHMARK(BM_SchedulerRunNextAgainstSwapcontext)->Unit(benchmark::kMillisecond);

void BM_SchedulerRunNextAgainstMinimalSwitch(benchmark::State& state) {
  RunNextAgainst(state, 0, [] { MinimalNanosecondsPerSwitch(kRunNextRoundTrips); });
}
BENCHMARK(BM_SchedulerRunNextAgainstMinimalSwitch)->Unit(benchmark::kMillisecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
