// The cost of writing frozen objects: a generated graph of 10,000 objects
// (three words each: a strong reference along a cycle, or to the object
// itself for every tenth, an integer, a weak reference to another object)
// written into memory and read back into a block cluster; side by side, the
// same graph as host records written field by field into a byte vector and
// read back. Reports objects per second of each and, for the frozen round
// trip, the heap bytes it took at its fullest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/FrozenObjects/FrozenBytes.h"
#include "Underpinnings/FrozenObjects/FrozenObjectReader.h"
#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"
#include "Underpinnings/FrozenObjects/Flattener.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/FrozenObjects/ObjectRangeList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectEnumeration.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr ClassNumber kNodeClass{700};
constexpr uint32_t kObjects = 10000;

uint32_t StrongTarget(uint32_t i) { return i % 10 == 0 ? i : (i + 1) % kObjects; }
uint32_t WeakTarget(uint32_t i) { return (i * 7919) % kObjects; }

struct Graph {
  ClusterWorld world{0x100000};
  RAMReference source, receiver, receiverNear, list;
  RAMReference error;

  Graph() {
    world.classes.DefineClass(kNodeClass, {.precedence = {1}});
    world.SetFixedWords(kNodeClass, 3);
    Address formats = Locator::Of(Object_AbbreviatedClassFromNumber(kNodeClass)).BlockPointer();
    Board::Store8(formats + 1, 0xD4);  // a strong reference, an integer
    Board::Store8(formats + 2, 0xE0);  // a weak reference
    world.SetFixedWords(kObjectListClass, 0);
    world.SetFixedWords(kIntegerListClass, 0);
    world.SetFixedWords(kObjectRangeListClass, object_range_list_fields::kFixedWords);
    world.SetFixedWords(kObjectRangeListWithFlagsClass, object_range_list_fields::kFlaggedFixedWords);
    world.SetFixedWords(kFlattenerClass, flattener_fields::kFixedWords);
    InstallObjectEnumerationRoutines();
    IntrinsicList().SetEntry(kEachComponentIntrinsic.Value(), {SystemRoutineCode::kObject_EachComponent, 0});
    IntrinsicList().SetEntry(kEachObjectChunkByDemandIntrinsic.Value(),
                             {SystemRoutineCode::kObject_EachObjectChunkByDemand, 0});
    error = world.classes.World().NewObject(ClassNumber(600), 8);
    iModifiedWhileEncodingError = error;
    source = world.NewCluster();
    receiver = world.NewCluster();
    gCurrentCluster = source;
    receiverNear = world.AddObject(receiver, 12, kNodeClass);
    std::vector<RAMReference> nodes;
    for (uint32_t i = 0; i < kObjects; ++i) nodes.push_back(world.AddObject(source, 12, kNodeClass));
    list = ObjectList_NewNonOwningList();
    for (uint32_t i = 0; i < kObjects; ++i) {
      Address fields = Locator::Of(nodes[i]).BlockPointer();
      Board::Store32(fields, nodes[StrongTarget(i)].Value());
      Board::Store32(fields + 4, i);
      Board::Store32(fields + 8, nodes[WeakTarget(i)].Value());
      CommonHeader::OfData(fields).SetIncomplete(false);
      ObjectMethod(list.Value(), kAddLastOperation, Arguments(nodes[i].Value()));
    }
  }
  ~Graph() { iModifiedWhileEncodingError = nilObject; }

  void Drop(RAMReference read) {
    for (uint32_t i = 1, n = FixedList_Count(read); i <= n; ++i) {
      RAMReference object = ObjectList_At(read, i);
      ObjectMethod(receiver.Value(), kRemoveObjectOperation, Arguments(object.Value()));
      DirectoryOf(world.heap).ReleaseLocator(Locator::Of(object));
    }
    DestroyClusterObject(read);
  }
};

void BM_WriteAndReadBackFrozenGraph(benchmark::State& state) {
  Graph graph;
  uint32_t peak = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    uint32_t before = graph.world.heap.FreeSpace();
    BytesOutput output(graph.error);
    Flattener_WriteFrozenObjectList(output, graph.list, nilObject);
    HeapSamplingInput input(output.Result(), graph.error, graph.world.heap);
    RAMReference read = Flattener_ReadFrozenObjectList(input, graph.receiverNear, {});
    peak = std::max(peak, before - std::min(input.Lowest(), graph.world.heap.FreeSpace()));
    bytes = output.Result().size();
    state.PauseTiming();
    graph.Drop(read);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
  state.counters["peakHeapBytes"] = peak;
  state.counters["streamBytes"] = double(bytes);
}

// The same graph as host records, each field written big-endian and read
// back, references as indices.
struct HostNode {
  uint32_t strong, integer, weak;
};

void BM_WriteAndReadBackHostGraph(benchmark::State& state) {
  std::vector<HostNode> nodes(kObjects);
  for (uint32_t i = 0; i < kObjects; ++i) nodes[i] = {StrongTarget(i), i, WeakTarget(i)};
  for (auto _ : state) {
    std::vector<uint8_t> bytes;
    auto put = [&](uint32_t w) {
      for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(w >> shift));
    };
    put(kObjects);
    for (const HostNode& n : nodes) {
      put(n.strong);
      put(n.integer);
      put(n.weak);
    }
    size_t at = 0;
    auto get = [&] {
      uint32_t w = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
      at += 4;
      return w;
    };
    std::vector<HostNode> back(get());
    for (HostNode& n : back) n = {get(), get(), get()};
    benchmark::DoNotOptimize(back.data());
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}

BENCHMARK(BM_WriteAndReadBackFrozenGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAndReadBackHostGraph)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
