// The script machine against native code, both sides in the same run
// (bench/Common/SideBySide.h): a scripted method whose loop runs 200
// instructions of arithmetic, variables and a branch, and a native method
// computing the same loop, each sent through the dispatcher. The ratio is
// the cost of one scripted call over one native call; there is no goal for
// it. The script is shorter than 256 bytes, so a run takes no memory.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Boot/PlatformSpecification.h"
#include "Common/SideBySide.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ScriptInterpreter.h"
#include "Underpinnings/ObjectFramework/ScriptWorld.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the board as it ships");

namespace {

constexpr uint32_t kCallsPerRound = 64;
constexpr OperationNumber kScriptedLoop{0x700};
constexpr OperationNumber kNativeLoop{0x701};
constexpr uint32_t kIterations = 20;  // 10 instructions each

// acc := (acc + i) x 3 for i from 0 to 19, in 32-bit words.
uint32_t Loop(uint32_t acc) {
  for (uint32_t i = 0; i < kIterations; ++i) acc = (acc + i) * 3;
  return acc;
}

ArgumentWord NativeLoop(ArgumentWord, const ArgumentWords& arguments, uint32_t) {
  return Loop(uint32_t(arguments.words[0]));
}

struct LoopWorld : ScriptWorld {
  LoopWorld() {
    constexpr CodeWord kNativeCode = SystemCode(3990);
    NativeCodeTable::RegisterSystemRoutine(kNativeCode, &NativeLoop);
    PoolContents contents;
    contents.objects = {Signature({7, 5, 5})};
    RAMReference pool = Pool(contents);
    // Variable 1 holds acc (the argument), variable 2 the counter.
    method = Method(pool, 1,
                    {ICONST_0, ISTORE_2,                                    // i := 0
                     ILOAD_1, ILOAD_2, IADD, ICONST_3, IMUL, ISTORE_1,      // acc := (acc + i) x 3
                     IINC, 2, 1, ILOAD_2, BIPUSH, kIterations, IF_ICMPLT, 0xFF, 0xF4,  // on while i < 20
                     ILOAD_1, IRETURN});
    world.classes.DefineClass(ClassNumber(80), {.precedence = {1},
                                                .operations = {MethodEntry::Make(kScriptedMethodKind, kScriptedLoop.Value(), 1),
                                                               MethodEntry::Make(kNativeMethodKind, kNativeLoop.Value(), kNativeCode)},
                                                .scripts = {method}});
    // A second class with both operations, so that neither is direct-dispatched.
    world.classes.DefineClass(ClassNumber(81), {.precedence = {1},
                                                .operations = {MethodEntry::Make(kNativeMethodKind, kScriptedLoop.Value(), kNativeCode),
                                                               MethodEntry::Make(kNativeMethodKind, kNativeLoop.Value(), kNativeCode)}});
    receiver = NewObject(ClassNumber(80), 8).Value();
  }
  RAMReference method;
  ArgumentWord receiver = 0;
};

void BM_ScriptedLoopAgainstNativeMethod(benchmark::State& state) {
  LoopWorld world;
  uint32_t expected = Loop(1);
  bool same = uint32_t(ObjectMethod(world.receiver, kScriptedLoop, Arguments(1))) == expected &&
              uint32_t(ObjectMethod(world.receiver, kNativeLoop, Arguments(1))) == expected;
  if (!same) {
    state.SkipWithError("the script and the native method disagree");
    return;
  }
  uint32_t freeBefore = MainRAMHeap().FreeSpace();
  uint32_t sink = 0;
  bench::SideBySide(
      state, kCallsPerRound, 0,
      [&] {
        for (uint32_t i = 0; i < kCallsPerRound; ++i) sink += uint32_t(ObjectMethod(world.receiver, kNativeLoop, Arguments(i)));
      },
      [&] {
        for (uint32_t i = 0; i < kCallsPerRound; ++i) sink += uint32_t(ObjectMethod(world.receiver, kScriptedLoop, Arguments(i)));
      });
  benchmark::DoNotOptimize(sink);
  state.counters["instructions_per_call"] = 2 + 10 * kIterations + 2;
  state.counters["heap_bytes_taken"] = double(freeBefore) - double(MainRAMHeap().FreeSpace());
}
BENCHMARK(BM_ScriptedLoopAgainstNativeMethod);

void Context() { benchmark::AddCustomContext("flavour", kSimulatorBuild ? "simulator" : "device"); }

}  // namespace

TAVEL_BENCHMARK_MAIN(Context())
