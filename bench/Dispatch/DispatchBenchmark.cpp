// Object dispatch against C++ virtual calls, both sides in the same run
// (bench/Common/SideBySide.h), every method a native routine of the same
// body as the virtual one. The project's goals, also while the machine is
// busy with other work:
//   a call through a call-site cache            within 1.2x of a virtual call;
//   the full cached path (no call-site cache)   within 1.8x;
//   a site of 4 receiver classes                within 2x of a virtual call
//                                               site of 4 classes.
//   package code through its dispatcher entry  within 2x of a virtual call;
//   a package code word through the code table within 1.2x of a system
//                                               routine's.
// Reported beside them: direct dispatch, sites of 2 and 8 classes, a hit in
// each way of the object-method cache's blocks, and misses over varied
// operations that the object-method cache does not hold (each one a
// search). The build's flavour (simulator or device) is in the context.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Common/SideBySide.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Underpinnings/Packages/DispatcherEntryPoints.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the board as it ships");

namespace {

constexpr uint32_t kCallsPerRound = 1024;
constexpr uint32_t kMaxClasses = 8;

struct Shape {
  virtual ~Shape() = default;
  virtual uintptr_t Area(uintptr_t receiver, const ArgumentWords& arguments) = 0;
};
template <int N>
struct Polygon final : Shape {
  uintptr_t Area(uintptr_t receiver, const ArgumentWords& arguments) override {
    return receiver + arguments.words[0] + N;
  }
};

template <int N>
ArgumentWord AreaMethod(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t) {
  return receiver + arguments.words[0] + N;
}
template <int N>
CodeWord AreaCode() {
  constexpr CodeWord code = SystemCode(3900 + N);
  NativeCodeTable::RegisterSystemRoutine(code, &AreaMethod<N>);
  return code;
}

constexpr OperationNumber kCachedOperation{0x120};
constexpr OperationNumber kUniqueOperation{0x121};
constexpr uint32_t kFirstSearchedOperation = 0x200;
constexpr uint32_t kSearchedOperations = 64;
constexpr uint32_t kFirstClass = 5;
constexpr uint32_t kWayClass = 40;

// Classes 5 to 12 share an operation (each its own routine, so that it is
// cached, not direct-dispatched); class 5 alone has another. Classes 20 and
// 21 have 64 operations each. Class 40 (and 41, so that none is unique) has
// five operations whose keys fall into one block of the object-method cache.
struct DispatchWorld {
  DispatchWorld() {
    const std::array<CodeWord, kMaxClasses> codes = {AreaCode<0>(), AreaCode<1>(), AreaCode<2>(), AreaCode<3>(),
                                                     AreaCode<4>(), AreaCode<5>(), AreaCode<6>(), AreaCode<7>()};
    world.DefineClass(ClassNumber(1), {});
    for (uint32_t i = 0; i < kMaxClasses; ++i) {
      ClassParts parts{.precedence = {1}, .operations = {NativeEntry(kCachedOperation.Value(), codes[i])}};
      if (i == 0) parts.operations.push_back(NativeEntry(kUniqueOperation.Value(), codes[0]));
      world.DefineClass(ClassNumber(kFirstClass + i), parts);
      receivers[i] = world.World().NewObject(ClassNumber(kFirstClass + i), 8).Value();
    }
    ClassParts many{.precedence = {1}};
    for (uint32_t i = 0; i < kSearchedOperations; ++i)
      many.operations.push_back(NativeEntry(kFirstSearchedOperation + 2 * i, codes[i % kMaxClasses]));
    world.DefineClass(ClassNumber(20), many);
    world.DefineClass(ClassNumber(21), many);
    searched[0] = world.World().NewObject(ClassNumber(20), 8).Value();
    searched[1] = world.World().NewObject(ClassNumber(21), 8).Value();
    // Class 41 is the largest class number, which the keys are made with.
    ClassParts ways{.precedence = {1}};
    auto key = [](uint32_t op) { return op * (kWayClass + 1) + kWayClass; };
    for (uint32_t op = 0x1000; wayOperations.size() < kCacheWays; ++op)
      if ((key(op) & 0xFF) == (key(0x1000) & 0xFF)) wayOperations.push_back(op);
    for (uint32_t op : wayOperations) ways.operations.push_back(NativeEntry(op, codes[0]));
    world.DefineClass(ClassNumber(kWayClass), ways);
    world.DefineClass(ClassNumber(kWayClass + 1), ways);
    wayReceiver = world.World().NewObject(ClassNumber(kWayClass), 8).Value();
  }
  ClassWorldFixture world;
  std::array<ArgumentWord, kMaxClasses> receivers{};
  std::array<ArgumentWord, 2> searched{};
  std::vector<uint32_t> wayOperations;
  ArgumentWord wayReceiver = 0;
};

DispatchWorld& World() {
  static DispatchWorld* world = new DispatchWorld;
  return *world;
}

// The virtual side: a site calling shapes of `classes` classes in turn.
struct VirtualSite {
  explicit VirtualSite(uint32_t classes) : mask(classes - 1) {}
  Polygon<0> p0;
  Polygon<1> p1;
  Polygon<2> p2;
  Polygon<3> p3;
  Polygon<4> p4;
  Polygon<5> p5;
  Polygon<6> p6;
  Polygon<7> p7;
  std::array<Shape*, kMaxClasses> shapes = {&p0, &p1, &p2, &p3, &p4, &p5, &p6, &p7};
  uint32_t mask;
  ArgumentWords arguments = Arguments(3);
  void operator()() {
    Shape* const* all = shapes.data();
    benchmark::DoNotOptimize(all);
    for (uint32_t i = 0; i < kCallsPerRound; ++i) {
      uintptr_t result = all[i & mask]->Area(0x01000004, arguments);
      benchmark::DoNotOptimize(result);
    }
  }
};

void Context() {
  benchmark::AddCustomContext("flavour", kSimulatorBuild ? "simulator" : "device");
}

// One receiver at one site, against a virtual call on one object. The call
// is written out in each benchmark (a macro, so that a call-site cache
// stands where the call does).
#define MONOMORPHIC_SITE(state, goal, call)                                         \
  do {                                                                              \
    ArgumentWord receiver = World().receivers[0];                                   \
    ArgumentWords arguments = Arguments(3);                                         \
    VirtualSite virtualSite(1);                                                     \
    bench::SideBySide(state, kCallsPerRound, goal, virtualSite, [&] {               \
      ArgumentWord r = receiver; /* a local, as the virtual side's object pointer */ \
      for (uint32_t i = 0; i < kCallsPerRound; ++i) {                               \
        benchmark::DoNotOptimize(r);                                                \
        ArgumentWord result = call;                                                 \
        benchmark::DoNotOptimize(result);                                           \
      }                                                                             \
    });                                                                             \
  } while (false)

void BM_FullPathCached(benchmark::State& state) {
  MONOMORPHIC_SITE(state, 1.8, ObjectMethod(r, kCachedOperation, arguments));
}
BENCHMARK(BM_FullPathCached);

void BM_CallSiteCached(benchmark::State& state) {
  MONOMORPHIC_SITE(state, 1.2, TAVEL_OBJECT_METHOD(r, kCachedOperation, arguments));
}
BENCHMARK(BM_CallSiteCached);

void BM_FullPathDirect(benchmark::State& state) {
  MONOMORPHIC_SITE(state, 0, ObjectMethod(r, kUniqueOperation, arguments));
}
BENCHMARK(BM_FullPathDirect);

// Package code reaches the dispatcher through the entry points the store
// hands it (kept in its globals, read at each call): the selector goes into
// the dispatcher record and the object entry's code word is called, as the
// generated headers' inline dispatchers do.
CodeWord gPackageEntryPoints[kDispatcherEntryPointCount];
inline ArgumentWord PackageObjectMethod(ArgumentWord receiver, OperationNumber operation,
                                        const ArgumentWords& arguments) {
  DispatcherRecord().operationSelector = operation.Value();
  return NativeCodeTable::Call(gPackageEntryPoints[1], receiver, arguments, 0);
}

void BM_PackageCodeDispatcher(benchmark::State& state) {
  DispatcherEntryPoints(gPackageEntryPoints);
  ArgumentWord receiver = World().receivers[0];
  if (PackageObjectMethod(receiver, kCachedOperation, Arguments(3)) != ObjectMethod(receiver, kCachedOperation, Arguments(3))) {
    state.SkipWithError("the package dispatcher answered another value");
    return;
  }
  MONOMORPHIC_SITE(state, 2, PackageObjectMethod(r, kCachedOperation, arguments));
}
BENCHMARK(BM_PackageCodeDispatcher);

// A routine of package code called through its code word (the table's
// package branch) against the same routine entered as a system routine,
// both code words read from memory at each call.
CodeWord gCalledCode[2];
template <int Which>
struct CodeWordCalls {
  ArgumentWords arguments = Arguments(3);
  void operator()() {
    for (uint32_t i = 0; i < kCallsPerRound; ++i) {
      benchmark::DoNotOptimize(gCalledCode);
      ArgumentWord result = NativeCodeTable::Call(gCalledCode[Which], 0x01000004, arguments, 0);
      benchmark::DoNotOptimize(result);
    }
  }
};

void BM_PackageCodeWordAgainstSystemRoutine(benchmark::State& state) {
  CodeWord package = NativeCodeTable::AllocatePackageCodeRange(1);
  if (package == 0) {
    state.SkipWithError("no package code words left");
    return;
  }
  NativeCodeTable::RegisterPackageRoutine(package, &AreaMethod<0>);
  gCalledCode[0] = AreaCode<0>();
  gCalledCode[1] = package;
  if (NativeCodeTable::Call(package, 1, Arguments(3), 0) != NativeCodeTable::Call(gCalledCode[0], 1, Arguments(3), 0))
    state.SkipWithError("the package routine answered another value");
  else
    bench::SideBySide(state, kCallsPerRound, 1.2, CodeWordCalls<0>{}, CodeWordCalls<1>{});
  NativeCodeTable::ReleasePackageCodeRange(package, 1);
}
BENCHMARK(BM_PackageCodeWordAgainstSystemRoutine);

// One site, receivers of 2, 4 or 8 classes in turn; the goal is stated for 4.
void Polymorphic(benchmark::State& state, bool callSite) {
  uint32_t classes = uint32_t(state.range(0));
  std::array<ArgumentWord, kMaxClasses> receivers = World().receivers;
  ArgumentWords arguments = Arguments(3);
  uint32_t mask = classes - 1;
  VirtualSite virtualSite(classes);
  double goal = classes == 4 ? 2.0 : 0;
  bench::SideBySide(state, kCallsPerRound, goal, virtualSite, [&] {
    const ArgumentWord* all = receivers.data();
    benchmark::DoNotOptimize(all);
    for (uint32_t i = 0; i < kCallsPerRound; ++i) {
      ArgumentWord result = callSite ? TAVEL_OBJECT_METHOD(all[i & mask], kCachedOperation, arguments)
                                     : ObjectMethod(all[i & mask], kCachedOperation, arguments);
      benchmark::DoNotOptimize(result);
    }
  });
}
void BM_PolymorphicFullPath(benchmark::State& state) { Polymorphic(state, false); }
BENCHMARK(BM_PolymorphicFullPath)->Arg(2)->Arg(4)->Arg(8);
void BM_PolymorphicCallSite(benchmark::State& state) { Polymorphic(state, true); }
BENCHMARK(BM_PolymorphicCallSite)->Arg(2)->Arg(4)->Arg(8);

// A hit in way N of a block that holds five keys (the full path).
void BM_HitInWay(benchmark::State& state) {
  DispatchWorld& world = World();
  uint32_t way = uint32_t(state.range(0));
  FlushObjectMethodCache();
  for (uint32_t op : world.wayOperations) ObjectMethod(world.wayReceiver, OperationNumber(op));  // ways 0 to 4
  OperationNumber operation(world.wayOperations[way]);
  uint32_t key = ObjectCacheKey(operation.Value(), kWayClass);
  if (!ObjectCacheBlockOf(key).HoldsKey(way, key)) {
    state.SkipWithError("the operation is not in the way it should be");
    return;
  }
  ArgumentWord receiver = world.wayReceiver;
  ArgumentWords arguments = Arguments(3);
  VirtualSite virtualSite(1);
  bench::SideBySide(state, kCallsPerRound, 0, virtualSite, [&] {
    ArgumentWord r = receiver;  // a local, as the virtual side's object pointer is
    for (uint32_t i = 0; i < kCallsPerRound; ++i) {
      benchmark::DoNotOptimize(r);
      ArgumentWord result = ObjectMethod(r, operation, arguments);
      benchmark::DoNotOptimize(result);
    }
  });
}
BENCHMARK(BM_HitInWay)->DenseRange(0, kCacheWays - 1);

// Misses: operations of classes 20 and 21 in a shuffled order, none of them
// in the object-method cache (its keys for them are cleared before each
// call), so that every call searches a 64-entry list and the searches do
// not repeat.
void BM_MissesOverVariedOperations(benchmark::State& state) {
  DispatchWorld& world = World();
  struct Call {
    ArgumentWord receiver;
    OperationNumber operation;
    CacheBlock block;
  };
  std::vector<Call> calls;
  uint32_t seed = 99;
  for (uint32_t i = 0; i < kCallsPerRound; ++i) {
    seed = seed * 1103515245u + 12345u;
    uint32_t which = (seed >> 16) & 1;
    uint32_t op = kFirstSearchedOperation + 2 * ((seed >> 8) % kSearchedOperations);
    calls.push_back({world.searched[which], OperationNumber(op), ObjectCacheBlockOf(ObjectCacheKey(op, 20 + which))});
  }
  ArgumentWords arguments = Arguments(3);
  VirtualSite virtualSite(1);
  bench::SideBySide(state, kCallsPerRound, 0, virtualSite, [&] {
    for (const Call& call : calls) {
      for (uint32_t slot = 0; slot < kCacheWays; ++slot) call.block.SetId(slot, 0);
      ArgumentWord result = ObjectMethod(call.receiver, call.operation, arguments);
      benchmark::DoNotOptimize(result);
    }
  });
}
BENCHMARK(BM_MissesOverVariedOperations);

}  // namespace

TAVEL_BENCHMARK_MAIN(Context())
