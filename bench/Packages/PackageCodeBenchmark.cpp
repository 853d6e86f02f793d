// Package code at dispatch, both sides in one run (bench/Common/SideBySide.h):
//   a method of a code package whose code is a host library, dispatched,
//   beside the same body entered as a system routine and dispatched the
//   same way (both classes implement the operation, so both go through the
//   object-method cache);
//   an operation no patch touches, dispatched while a patch package's
//   object-method patches are installed, beside the same dispatch with no
//   patch installed: through the cache, and on misses, where each class of
//   the search looks in the patched list first.
// Those have no goal: the ratios are reported. Two more have one:
//   an operation sent from the library's code through the dispatch code
//   word of its globals (the record's callStoredCode, which reads the word
//   and runs it, then the object entry of the dispatch vector and the full
//   path), beside a C++ virtual call of the same body, within 2x, and the
//   same sends through the record's object dispatcher;
//   the library's code word called through the code table (its package
//   branch), beside a system routine's code word, within 1.2x.
// The sends of a library built against the record's earlier form (the word
// read through loadWord, then run through callCode) are reported without a
// goal. Two more, without a goal, give the host's part of those: the library's
// routine and the program's called through plain function pointers (what
// entering code where the host loader put the library costs), and the
// library's sends through a record whose object dispatcher answers at once,
// beside the virtual call (the library's loop and its calls into the
// program, with no dispatch: the floor of the two send rows).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Common/SideBySide.h"
#include "Environments/Windows/LibraryCodePackage.h"
#include "Environments/Windows/PackageLibrary.h"
#include "Environments/Windows/WindowsDLL.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Platform/Host/HostFile.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/UnlinkedClass.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/MethodPatch.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/CompiledCodePackage.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the board as it ships");

namespace {

using F = CodePackageClusterFields;

constexpr uint32_t kCallsPerRound = 1024;
constexpr ClassNumber kBufferClass{1390};
constexpr ClassNumber kLibraryClass{5}, kSystemClass{6};
constexpr OperationNumber kSevenOperation{0x30};
// Classes 20 and 21 share 64 operations (even numbers from 0x200); the
// patches touch their odd neighbours and another class's.
constexpr ClassNumber kSearchedClass{20}, kSearchedTwin{21}, kOtherPatchedClass{22};
constexpr uint32_t kFirstSearchedOperation = 0x200;
constexpr uint32_t kSearchedOperations = 64;
// System routines of the first 4096, as the system's own methods are.
constexpr CodeWord kSevenCode = SystemCode(3950);
constexpr CodeWord kPatchCode = SystemCode(3951);

ArgumentWord SevenRoutine(ArgumentWord, const ArgumentWords&, uint32_t) { return 7; }

struct PackageCodeWorld {
  PackageCodeWorld() {
    InstallSystemExceptions(world.classes.World());
    world.classes.DefineClass(kBufferClass, {.precedence = {1}});
    world.SetFixedWords(kBufferClass, 0);
    cluster = world.NewCluster();
    gCurrentCluster = cluster;
    iCannotActivate = world.AddObject(cluster, 8, kBufferClass);
    NativeCodeTable::RegisterSystemRoutine(kSevenCode, &SevenRoutine);
    NativeCodeTable::RegisterSystemRoutine(kPatchCode, &SevenRoutine);
    InstallPatchedMethodSearch();
    MakeLibraryPackage();
    world.classes.DefineClass(kLibraryClass, {.precedence = {1}, .operations = {NativeEntry(kSevenOperation.Value(), libraryCode)}});
    world.classes.DefineClass(kSystemClass, {.precedence = {1}, .operations = {NativeEntry(kSevenOperation.Value(), kSevenCode)}});
    libraryReceiver = world.classes.World().NewObject(kLibraryClass, 8).Value();
    systemReceiver = world.classes.World().NewObject(kSystemClass, 8).Value();
    ClassParts many{.precedence = {1}};
    for (uint32_t i = 0; i < kSearchedOperations; ++i)
      many.operations.push_back(NativeEntry(kFirstSearchedOperation + 2 * i, kSevenCode));
    for (ClassNumber c : {kSearchedClass, kSearchedTwin, kOtherPatchedClass}) world.classes.DefineClass(c, many);
    searched = world.classes.World().NewObject(kSearchedClass, 8).Value();
  }

  // The package: one unlinked class whose one native entry names the
  // library's TestPackage_Seven, activated as the code handler does it.
  void MakeLibraryPackage() {
    world.SetFixedWords(kCodePackageClusterClass, F::size / 4);
    world.SetFixedWords(kUnlinkedClassWithInstancesClass, UnlinkedClassFields::withInstancesSize / 4);
    package = world.heap.NewRawCluster(kCodePackageClusterClass, F::size + compiled_code_package::kNameRoom);
    compiled_code_package::SetName(package, "Bench");
    RAMReference unlinked = compiled_code_package::NewUnlinkedClass(world, cluster, 4);
    WriteWordField(package, F::CountOffset(CodeComponentKind::kClass), 1);
    WriteWordField(package, PackageClusterFields::firstCompiledLocatorOffset, unlinked.Value());
    library_code_package::Buffers buffers{world, cluster, kBufferClass, package};
    buffers.SetCode(library_code_package::LibraryImage(TAVEL_TEST_PACKAGE_LIBRARY));
    buffers.SetInformation({"TestPackage_Seven", "TestPackage_SendRepeatedly", "TestPackage_SendThroughTheRecord",
                            "TestPackage_SendThroughTheStoredWord"});
    buffers.SetScript(8, library_code_package::DispatcherScript());
    Board::Store32(compiled_code_package::EntryCode(unlinked, 0), 1);
    Board::Store32(compiled_code_package::EntryCode(unlinked, 1), 2);
    Board::Store32(compiled_code_package::EntryCode(unlinked, 2), 3);
    Board::Store32(compiled_code_package::EntryCode(unlinked, 3), 4);
    handler = std::make_unique<WindowsDLL>(package);
    handler->ActivateCode();
    handler->TranslateMethodInformation(0);
    handler->InitializeCodeGlobals();
    libraryCode = Board::Load32(compiled_code_package::EntryCode(unlinked, 0));
    sendCode = Board::Load32(compiled_code_package::EntryCode(unlinked, 1));
    recordSendCode = Board::Load32(compiled_code_package::EntryCode(unlinked, 2));
    storedSendCode = Board::Load32(compiled_code_package::EntryCode(unlinked, 3));
  }

  // What a patch package's patches enter: the searched classes' odd
  // operations and the other class's even ones, none of them called.
  void InstallPatches() {
    for (uint32_t i = 0; i < kSearchedOperations; i += 4) {
      InstallObjectMethodPatch(kSearchedClass, OperationNumber(kFirstSearchedOperation + 2 * i + 1), kPatchCode);
      InstallObjectMethodPatch(kSearchedTwin, OperationNumber(kFirstSearchedOperation + 2 * i + 1), kPatchCode);
      InstallObjectMethodPatch(kOtherPatchedClass, OperationNumber(kFirstSearchedOperation + 2 * i), kPatchCode);
    }
    withPatches = classesWithPatchedObjectMethods;
  }

  ClusterWorld world;
  RAMReference cluster, package;
  std::unique_ptr<WindowsDLL> handler;
  CodeWord libraryCode = 0, sendCode = 0, recordSendCode = 0, storedSendCode = 0;
  ArgumentWord libraryReceiver = 0, systemReceiver = 0, searched = 0;
  Address withPatches;
};

PackageCodeWorld& World() {
  static PackageCodeWorld* world = new PackageCodeWorld;
  return *world;
}

struct Dispatches {
  ArgumentWord receiver;
  OperationNumber operation;
  ArgumentWords arguments = Arguments(3);
  void operator()() const {
    ArgumentWord r = receiver;
    for (uint32_t i = 0; i < kCallsPerRound; ++i) {
      benchmark::DoNotOptimize(r);
      ArgumentWord result = ObjectMethod(r, operation, arguments);
      benchmark::DoNotOptimize(result);
    }
  }
};

void BM_LibraryMethodBesideSystemRoutine(benchmark::State& state) {
  PackageCodeWorld& world = World();
  if (world.libraryCode == 0 || ObjectMethod(world.libraryReceiver, kSevenOperation) != 7 ||
      ObjectMethod(world.systemReceiver, kSevenOperation) != 7) {
    state.SkipWithError("the library's method did not answer as the system routine");
    return;
  }
  bench::SideBySide(state, kCallsPerRound, 0, Dispatches{world.systemReceiver, kSevenOperation},
                    Dispatches{world.libraryReceiver, kSevenOperation});
}
BENCHMARK(BM_LibraryMethodBesideSystemRoutine);

// Each side sets the patched list it runs with (one word), then dispatches.
template <class Calls>
void WithAndWithoutPatches(benchmark::State& state, Calls calls) {
  PackageCodeWorld& world = World();
  if (world.withPatches.IsNil()) world.InstallPatches();
  const Address with = world.withPatches;
  bench::SideBySide(
      state, kCallsPerRound, 0,
      [&] {
        classesWithPatchedObjectMethods = kNilAddress;
        calls();
      },
      [&] {
        classesWithPatchedObjectMethods = with;
        calls();
      });
  classesWithPatchedObjectMethods = with;
}

void BM_UnpatchedOperationCached(benchmark::State& state) {
  WithAndWithoutPatches(state, Dispatches{World().searched, OperationNumber(kFirstSearchedOperation)});
}
BENCHMARK(BM_UnpatchedOperationCached);

// Misses: the searched class's operations in a shuffled order, their cache
// keys cleared before each call, so that every call searches.
void BM_UnpatchedOperationSearched(benchmark::State& state) {
  struct Call {
    OperationNumber operation;
    CacheBlock block;
  };
  std::vector<Call> list;
  uint32_t seed = 7;
  for (uint32_t i = 0; i < kCallsPerRound; ++i) {
    seed = seed * 1103515245u + 12345u;
    uint32_t op = kFirstSearchedOperation + 2 * ((seed >> 8) % kSearchedOperations);
    list.push_back({OperationNumber(op), ObjectCacheBlockOf(ObjectCacheKey(op, kSearchedClass.Value()))});
  }
  const ArgumentWord receiver = World().searched;
  const ArgumentWords arguments = Arguments(3);
  WithAndWithoutPatches(state, [&] {
    for (const Call& call : list) {
      for (uint32_t slot = 0; slot < kCacheWays; ++slot) call.block.SetId(slot, 0);
      ArgumentWord result = ObjectMethod(receiver, call.operation, arguments);
      benchmark::DoNotOptimize(result);
    }
  });
}
BENCHMARK(BM_UnpatchedOperationSearched);

// The virtual side of the dispatch: a call of the same body as the system
// routine's, on an object whose pointer is read at each call. The class has
// two implementations, so that the compiler cannot guess the callee and
// inline it in place of the call.
struct Answer {
  virtual ~Answer() = default;
  virtual ArgumentWord Seven(ArgumentWord receiver, const ArgumentWords& arguments) = 0;
};
struct SevenAnswer final : Answer {
  ArgumentWord Seven(ArgumentWord, const ArgumentWords&) override { return 7; }
};
struct EightAnswer final : Answer {
  ArgumentWord Seven(ArgumentWord, const ArgumentWords&) override { return 8; }
};

struct VirtualCalls {
  SevenAnswer seven;
  EightAnswer eight;
  Answer* answers[2] = {&seven, &eight};
  ArgumentWords arguments = Arguments(3);
  void operator()() {
    Answer* const* all = answers;
    ArgumentWord sum = 0;
    for (uint32_t i = 0; i < kCallsPerRound; ++i) {
      benchmark::DoNotOptimize(all);
      sum += all[0]->Seven(0, arguments);
    }
    benchmark::DoNotOptimize(sum);
  }
};

// The library's routine makes the round's sends itself; entering it once a
// round is one call of 1024.
void SendsFromPackageCode(benchmark::State& state, CodeWord sendCode, double goal = 2) {
  PackageCodeWorld& world = World();
  const ArgumentWords send = Arguments(kSevenOperation.Value(), kCallsPerRound);
  auto sends = [&] {
    ArgumentWord sum = NativeCodeTable::Call(sendCode, world.systemReceiver, send, 0);
    benchmark::DoNotOptimize(sum);
  };
  if (sendCode == 0 || NativeCodeTable::Call(sendCode, world.systemReceiver, send, 0) != 7 * kCallsPerRound) {
    state.SkipWithError("the library's sends did not answer what the system routine answers");
    return;
  }
  bench::SideBySide(state, kCallsPerRound, goal, VirtualCalls{}, sends);
}

// Each send runs the dispatch code word of the globals where it is stored,
// through the record's callStoredCode, as compiled package code sends.
void BM_DispatchFromPackageCode(benchmark::State& state) { SendsFromPackageCode(state, World().storedSendCode); }
BENCHMARK(BM_DispatchFromPackageCode);

// Each send reads the dispatch code word from the globals through the
// record's loadWord and runs it through its callCode, as a library built
// against the record's earlier form does.
void BM_DispatchFromPackageCodeReadingTheWord(benchmark::State& state) {
  SendsFromPackageCode(state, World().sendCode, 0);
}
BENCHMARK(BM_DispatchFromPackageCodeReadingTheWord);

// Each send calls the record's object dispatcher.
void BM_DispatchFromPackageCodeThroughTheRecord(benchmark::State& state) {
  SendsFromPackageCode(state, World().recordSendCode);
}
BENCHMARK(BM_DispatchFromPackageCodeThroughTheRecord);

uintptr_t AnswerAtOnce(uintptr_t, const PackageArgumentWords*) { return 7; }

// The same sends with the library's record swapped for a copy whose object
// dispatcher answers at once; the library's own record is put back after.
void BM_SendsFromPackageCodeAnsweredAtOnce(benchmark::State& state) {
  PackageCodeWorld& world = World();
  const Host::Result<void*> symbol = Host::HostProcAddress(world.handler->Instance(), "pDispatcher");
  auto* held = symbol ? static_cast<const PackageLibraryRecord**>(symbol.value()) : nullptr;
  if (held == nullptr || *held == nullptr) {
    state.SkipWithError("the library holds no record");
    return;
  }
  const PackageLibraryRecord* usual = *held;
  PackageLibraryRecord atOnce = *usual;
  atOnce.objectMethodDispatcher = &AnswerAtOnce;
  *held = &atOnce;
  SendsFromPackageCode(state, world.recordSendCode, 0);
  *held = usual;
}
BENCHMARK(BM_SendsFromPackageCodeAnsweredAtOnce);

// What a round enters: a code word through the code table, or a routine
// straight through its pointer.
ArgumentWord Enter(CodeWord code, const ArgumentWords& arguments) { return NativeCodeTable::Call(code, 0, arguments, 0); }
ArgumentWord Enter(NativeRoutine routine, const ArgumentWords& arguments) { return routine(0, arguments, 0); }

// One of two entries, read from memory at each call, as the dispatcher
// reads the code word it found.
template <auto& entries, int Which>
struct EntryCalls {
  ArgumentWords arguments = Arguments(3);
  void operator()() const {
    ArgumentWord sum = 0;
    for (uint32_t i = 0; i < kCallsPerRound; ++i) {
      benchmark::DoNotOptimize(entries);
      sum += Enter(entries[Which], arguments);
    }
    benchmark::DoNotOptimize(sum);
  }
};

CodeWord gCalledCode[2];
void BM_LibraryCodeWordBesideSystemRoutine(benchmark::State& state) {
  PackageCodeWorld& world = World();
  gCalledCode[0] = kSevenCode;
  gCalledCode[1] = world.libraryCode;
  if (world.libraryCode == 0 || IsSystemCode(world.libraryCode) ||
      NativeCodeTable::Call(world.libraryCode, 0, Arguments(3), 0) != 7) {
    state.SkipWithError("the library's code word did not answer as the system routine");
    return;
  }
  bench::SideBySide(state, kCallsPerRound, 1.2, EntryCalls<gCalledCode, 0>{}, EntryCalls<gCalledCode, 1>{});
}
BENCHMARK(BM_LibraryCodeWordBesideSystemRoutine);

// The routines behind those two code words, each called through its
// pointer, with no code table between.
NativeRoutine gCalledRoutine[2];

void BM_LibraryRoutineBesideProgramRoutine(benchmark::State& state) {
  PackageCodeWorld& world = World();
  gCalledRoutine[0] = &SevenRoutine;
  gCalledRoutine[1] = NativeCodeTable::Routine(world.libraryCode);
  if (world.libraryCode == 0 || gCalledRoutine[1](0, Arguments(3), 0) != 7) {
    state.SkipWithError("the library's routine did not answer as the program's");
    return;
  }
  bench::SideBySide(state, kCallsPerRound, 0, EntryCalls<gCalledRoutine, 0>{}, EntryCalls<gCalledRoutine, 1>{});
}
BENCHMARK(BM_LibraryRoutineBesideProgramRoutine);

}  // namespace

TAVEL_BENCHMARK_MAIN()
