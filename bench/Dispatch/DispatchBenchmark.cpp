// Object dispatch measured side by side with a C++ virtual call:
//   a cached dispatch (an object-method cache hit),
//   a direct dispatch (an operation that one class implements),
//   a cache miss that searches a 40-entry method list,
// each running a native method of the same body as the virtual one. The
// cached dispatch should stay within 4x of the virtual call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

struct Shape {
  virtual ~Shape() = default;
  virtual uintptr_t Area(uintptr_t receiver, const ArgumentWords& arguments) = 0;
};
struct Square final : Shape {
  uintptr_t Area(uintptr_t receiver, const ArgumentWords& arguments) override {
    return receiver + arguments.words[0];
  }
};
struct Circle final : Shape {
  uintptr_t Area(uintptr_t receiver, const ArgumentWords& arguments) override {
    return receiver - arguments.words[0];
  }
};

ArgumentWord AreaMethod(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t) {
  return receiver + arguments.words[0];
}
constexpr CodeWord kAreaCode = SystemCode(3999);

constexpr OperationNumber kCachedOperation{0x120};
constexpr OperationNumber kUniqueOperation{0x121};
constexpr OperationNumber kSearchedOperation{0x200 + 2 * 39};  // the last of 40 entries

// A world with two classes sharing an operation (so that it is cached, not
// direct-dispatched), one unique operation, and a class of 40 operations.
struct DispatchWorld {
  DispatchWorld() {
    NativeCodeTable::RegisterSystemRoutine(kAreaCode, &AreaMethod);
    world.DefineClass(ClassNumber(1), {});
    world.DefineClass(ClassNumber(5), {.precedence = {1},
                                       .operations = {NativeEntry(kCachedOperation.Value(), kAreaCode),
                                                      NativeEntry(kUniqueOperation.Value(), kAreaCode)}});
    world.DefineClass(ClassNumber(6), {.precedence = {1}, .operations = {NativeEntry(kCachedOperation.Value(), kAreaCode)}});
    ClassParts many{.precedence = {1}};
    for (uint32_t i = 0; i < 40; ++i) many.operations.push_back(NativeEntry(0x200 + 2 * i, kAreaCode));
    world.DefineClass(ClassNumber(7), many);
    world.DefineClass(ClassNumber(8), many);  // no operation of class 7 is unique
    five = world.World().NewObject(ClassNumber(5), 8).Value();
    seven = world.World().NewObject(ClassNumber(7), 8).Value();
  }
  ClassWorldFixture world;
  ArgumentWord five = 0, seven = 0;
};

DispatchWorld& World() {
  static DispatchWorld* world = new DispatchWorld;
  return *world;
}

void BM_VirtualCall(benchmark::State& state) {
  Square square;
  Circle circle;
  Shape* shapes[2] = {&square, &circle};
  Shape* shape = shapes[0];
  benchmark::DoNotOptimize(shape);
  ArgumentWords arguments = Arguments(3);
  uintptr_t receiver = 0x01000004;
  for (auto _ : state) {
    benchmark::DoNotOptimize(shape);
    uintptr_t result = shape->Area(receiver, arguments);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_VirtualCall);

void BM_CachedObjectDispatch(benchmark::State& state) {
  ArgumentWord receiver = World().five;
  ArgumentWords arguments = Arguments(3);
  ObjectMethod(receiver, kCachedOperation, arguments);  // fills the cache
  for (auto _ : state) {
    benchmark::DoNotOptimize(receiver);
    ArgumentWord result = ObjectMethod(receiver, kCachedOperation, arguments);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_CachedObjectDispatch);

void BM_DirectDispatch(benchmark::State& state) {
  ArgumentWord receiver = World().five;
  ArgumentWords arguments = Arguments(3);
  for (auto _ : state) {
    benchmark::DoNotOptimize(receiver);
    ArgumentWord result = ObjectMethod(receiver, kUniqueOperation, arguments);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_DirectDispatch);

void BM_CacheMissSearching40Entries(benchmark::State& state) {
  ArgumentWord receiver = World().seven;
  ArgumentWords arguments = Arguments(3);
  CacheBlock block = ObjectCacheBlockOf(kSearchedOperation.Value() * largestClassNumber + 7);
  for (auto _ : state) {
    for (uint32_t slot = 0; slot < kCacheWays; ++slot) block.SetId(slot, 0);  // every call searches
    benchmark::ClobberMemory();
    ArgumentWord result = ObjectMethod(receiver, kSearchedOperation, arguments);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_CacheMissSearching40Entries);

}  // namespace

BENCHMARK_MAIN();
