// An automatic getter reached through the dispatcher measured beside a
// direct typed read of the same field through the memory API:
//   ReadWordField, the local accessor's fast path;
//   a getter entry (code kind 0) found in the object-method cache;
//   a getter entry that the direct dispatch list answers.
// The getter has no code of its own: the routine of its kind reads the
// field at the offset its code word gives.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr OperationNumber kCachedGetter{0x120};
constexpr OperationNumber kUniqueGetter{0x122};
constexpr uint32_t kFieldOffset = 4;

// Two classes share the cached getter (so it is not direct-dispatched); one
// alone has the unique one.
struct AccessorWorld {
  AccessorWorld() {
    InstallAutoGetSetRoutines();
    world.DefineClass(ClassNumber(1), {});
    world.DefineClass(ClassNumber(5), {.precedence = {1},
                                       .operations = {MethodEntry::Make(0, kCachedGetter.Value(), kFieldOffset),
                                                      MethodEntry::Make(0, kUniqueGetter.Value(), kFieldOffset)}});
    world.DefineClass(ClassNumber(6), {.precedence = {1},
                                       .operations = {MethodEntry::Make(0, kCachedGetter.Value(), kFieldOffset)}});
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

void BM_DirectTypedRead(benchmark::State& state) {
  RAMReference object = World().object;
  for (auto _ : state) {
    benchmark::DoNotOptimize(object);
    benchmark::DoNotOptimize(ReadWordField(object, kFieldOffset));
  }
}
BENCHMARK(BM_DirectTypedRead);

void BM_DispatchedAutoGetter(benchmark::State& state) {
  ArgumentWord object = World().object.Value();
  if (ObjectMethod(object, kCachedGetter) != 0x1234) state.SkipWithError("the getter answered another value");
  for (auto _ : state) {
    benchmark::DoNotOptimize(object);
    benchmark::DoNotOptimize(ObjectMethod(object, kCachedGetter));
  }
}
BENCHMARK(BM_DispatchedAutoGetter);

void BM_DirectDispatchedAutoGetter(benchmark::State& state) {
  ArgumentWord object = World().object.Value();
  if (ObjectMethod(object, kUniqueGetter) != 0x1234) state.SkipWithError("the getter answered another value");
  for (auto _ : state) {
    benchmark::DoNotOptimize(object);
    benchmark::DoNotOptimize(ObjectMethod(object, kUniqueGetter));
  }
}
BENCHMARK(BM_DirectDispatchedAutoGetter);

}  // namespace

BENCHMARK_MAIN();
