// The cost of writing frozen objects: a generated graph of 10,000 objects
// in an object cluster, written into memory and read back into another
// object cluster. Nine in ten are nodes of three words (a strong reference
// along a cycle, or to the node itself for every tenth, an integer, a weak
// reference to another object); one in ten is a shared value of two words
// of its own; one in a hundred nodes is named. Side by side, the same graph as
// host records written field by field into a byte vector and read back.
// Reports objects per second of each and, for the frozen round trip, the
// heap bytes it took at its fullest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Common/BenchmarkMain.h"
#include "Underpinnings/FrozenObjects/FrozenBytes.h"
#include "Underpinnings/FrozenObjects/FrozenClusterTables.h"
#include "Underpinnings/FrozenObjects/FrozenNames.h"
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
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr ClassNumber kNodeClass{700};
constexpr uint32_t kObjects = 10000;

uint32_t StrongTarget(uint32_t i) { return i % 10 == 0 ? i : (i + 1) % kObjects; }
uint32_t WeakTarget(uint32_t i) { return (i * 7919) % kObjects; }
bool IsSharedValue(uint32_t i) { return i % 10 == 5; }
bool IsNamed(uint32_t i) { return i % 100 == 3; }

struct Graph : FrozenWorld {
  FrozenClusterTables tables{*this};
  RAMReference source, receiver, receiverNear, list;
  RAMReference error;

  Graph() : FrozenWorld(0x180000) {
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
    source = tables.NewObjectCluster();
    receiver = tables.NewObjectCluster();
    gCurrentCluster = source;
    receiverNear = world.AddObject(receiver, 12, kNodeClass);
    std::vector<RAMReference> nodes;
    for (uint32_t i = 0; i < kObjects; ++i)
      nodes.push_back(IsSharedValue(i) ? world.AddObject(source, 8, kFrozenValueClass)
                                       : world.AddObject(source, 12, kNodeClass));
    list = ObjectList_NewNonOwningList();
    for (uint32_t i = 0; i < kObjects; ++i) {
      Address fields = Locator::Of(nodes[i]).BlockPointer();
      if (IsSharedValue(i)) {
        // Values of their own: none is taken for another on the way in.
        Board::Store32(fields, i);
        Board::Store32(fields + 4, ~i);
      } else {
        Board::Store32(fields, nodes[StrongTarget(i)].Value());
        Board::Store32(fields + 4, i);
        Board::Store32(fields + 8, nodes[WeakTarget(i)].Value());
      }
      CommonHeader::OfData(fields).SetIncomplete(false);
      if (IsSharedValue(i)) ConvertToShared(nodes[i]);
      if (IsNamed(i)) {
        std::string name = "node" + std::to_string(i);
        if (!NameFrozenObject(nodes[i], std::u16string(name.begin(), name.end())))
          throw std::runtime_error("frozen writer benchmark: a node could not be named");
      }
      ObjectMethod(list.Value(), kAddLastOperation, Arguments(nodes[i].Value()));
    }
  }
  ~Graph() { iModifiedWhileEncodingError = nilObject; }

  void Drop(RAMReference read) {
    for (uint32_t i = 1, n = FixedList_Count(read); i <= n; ++i) {
      RAMReference object = ObjectList_At(read, i);
      if (Object_SharedState(object) == objectIsShared) ConvertToUnshared(object);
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
// back, references as indices: a kind word (node or shared value), three
// words, and a counted name.
struct HostNode {
  uint32_t kind, strong, integer, weak;
  std::string name;
};

void BM_WriteAndReadBackHostGraph(benchmark::State& state) {
  std::vector<HostNode> nodes(kObjects);
  for (uint32_t i = 0; i < kObjects; ++i)
    nodes[i] = IsSharedValue(i) ? HostNode{1, i, ~i, 0, ""}
                                : HostNode{0, StrongTarget(i), i, WeakTarget(i), IsNamed(i) ? "node" + std::to_string(i) : ""};
  for (auto _ : state) {
    std::vector<uint8_t> bytes;
    auto put = [&](uint32_t w) {
      for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(w >> shift));
    };
    put(kObjects);
    for (const HostNode& n : nodes) {
      put(n.kind);
      put(n.strong);
      put(n.integer);
      put(n.weak);
      put(uint32_t(n.name.size()));
      bytes.insert(bytes.end(), n.name.begin(), n.name.end());
    }
    size_t at = 0;
    auto get = [&] {
      uint32_t w = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
      at += 4;
      return w;
    };
    std::vector<HostNode> back(get());
    for (HostNode& n : back) {
      n.kind = get();
      n.strong = get();
      n.integer = get();
      n.weak = get();
      const uint32_t length = get();
      n.name.assign(reinterpret_cast<const char*>(bytes.data() + at), length);
      at += length;
    }
    benchmark::DoNotOptimize(back.data());
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}

// Looking a name up makes a text that only a collection would take back,
// and this world has no collector: every round leaves about 120 KB of them
// in the heap, so the rounds are few and counted.
BENCHMARK(BM_WriteAndReadBackFrozenGraph)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WriteAndReadBackHostGraph)->Unit(benchmark::kMillisecond);

}  // namespace

TAVEL_BENCHMARK_MAIN()
