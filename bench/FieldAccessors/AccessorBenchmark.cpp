// An automatic getter reached through the dispatcher against a direct typed
// read of the same field through the memory API (ReadWordField, the local
// accessor's fast path), both sides in the same run
// (bench/Common/SideBySide.h). The project's goal, also while the machine is
// busy: the getter through a call-site cache within 2x of the direct read.
// Reported beside it: the getter through the full path, found in the
// object-method cache and in the direct dispatch list, and a setter through
// a call-site cache against a direct typed write.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Common/SideBySide.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the board as it ships");

namespace {

constexpr uint32_t kCallsPerRound = 1024;
constexpr OperationNumber kCachedGetter{0x120};
constexpr OperationNumber kUniqueGetter{0x122};
constexpr OperationNumber kCachedSetter{0x124};
constexpr uint32_t kFieldOffset = 4;

// Two classes share the cached getter and setter (so they are not
// direct-dispatched); one alone has the unique getter.
struct AccessorWorld {
  AccessorWorld() {
    InstallAutoGetSetRoutines();
    world.DefineClass(ClassNumber(1), {});
    world.DefineClass(ClassNumber(5), {.precedence = {1},
                                       .operations = {MethodEntry::Make(0, kCachedGetter.Value(), kFieldOffset),
                                                      MethodEntry::Make(0, kUniqueGetter.Value(), kFieldOffset),
                                                      MethodEntry::Make(1, kCachedSetter.Value(), kFieldOffset)}});
    world.DefineClass(ClassNumber(6), {.precedence = {1},
                                       .operations = {MethodEntry::Make(0, kCachedGetter.Value(), kFieldOffset),
                                                      MethodEntry::Make(1, kCachedSetter.Value(), kFieldOffset)}});
    object = world.World().NewObject(ClassNumber(5), 16);
    WriteWordField(object, kFieldOffset, 0x1234);
  }
  ClassWorldFixture world;
  RAMReference object;
};

AccessorWorld& World() {
  static AccessorWorld* world = new AccessorWorld;
  return *world;
}

struct DirectRead {
  RAMReference object = World().object;
  void operator()() {
    RAMReference r = object;  // a local on both sides, as system code holds a receiver
    for (uint32_t i = 0; i < kCallsPerRound; ++i) {
      benchmark::DoNotOptimize(r);
      benchmark::DoNotOptimize(ReadWordField(r, kFieldOffset));
    }
  }
};

bool Answers(benchmark::State& state, ArgumentWord answer) {
  if (answer == 0x1234) return true;
  state.SkipWithError("the getter answered another value");
  return false;
}

// The loops are written out in each benchmark, so that the call is made
// where it stands, as system code makes it. The receiver is the local r, as
// direct read's object is: read through the lambda's capture instead, the
// measured side alone paid two loads for it every call.
#define GETTER_LOOP(call)                                  \
  [&] {                                                    \
    ArgumentWord r = object;                               \
    for (uint32_t i = 0; i < kCallsPerRound; ++i) {        \
      benchmark::DoNotOptimize(r);                         \
      benchmark::DoNotOptimize(call);                      \
    }                                                      \
  }

void BM_GetterThroughCallSite(benchmark::State& state) {
  ArgumentWord object = World().object.Value();
  if (!Answers(state, TAVEL_OBJECT_METHOD(object, kCachedGetter))) return;
  bench::SideBySide(state, kCallsPerRound, 2, DirectRead{}, GETTER_LOOP(TAVEL_OBJECT_METHOD(r, kCachedGetter)));
}
BENCHMARK(BM_GetterThroughCallSite);

void BM_GetterFullPathCached(benchmark::State& state) {
  ArgumentWord object = World().object.Value();
  if (!Answers(state, ObjectMethod(object, kCachedGetter))) return;
  bench::SideBySide(state, kCallsPerRound, 0, DirectRead{}, GETTER_LOOP(ObjectMethod(r, kCachedGetter)));
}
BENCHMARK(BM_GetterFullPathCached);

void BM_GetterFullPathDirect(benchmark::State& state) {
  ArgumentWord object = World().object.Value();
  if (!Answers(state, ObjectMethod(object, kUniqueGetter))) return;
  bench::SideBySide(state, kCallsPerRound, 0, DirectRead{}, GETTER_LOOP(ObjectMethod(r, kUniqueGetter)));
}
BENCHMARK(BM_GetterFullPathDirect);

void BM_SetterThroughCallSite(benchmark::State& state) {
  RAMReference object = World().object;
  ArgumentWord receiver = object.Value();
  bench::SideBySide(
      state, kCallsPerRound, 0,
      [&] {
        for (uint32_t i = 0; i < kCallsPerRound; ++i) {
          benchmark::DoNotOptimize(object);
          WriteWordField(object, kFieldOffset, i);
        }
      },
      [&] {
        for (uint32_t i = 0; i < kCallsPerRound; ++i) {
          benchmark::DoNotOptimize(receiver);
          TAVEL_OBJECT_METHOD(receiver, kCachedSetter, Arguments(i));
        }
      });
  if (ReadWordField(object, kFieldOffset) != kCallsPerRound - 1) state.SkipWithError("the setter stored another value");
}
BENCHMARK(BM_SetterThroughCallSite);

}  // namespace

TAVEL_BENCHMARK_MAIN()
