// The cost of making objects: a small object made through the class
// operation New (behest, the cluster's AddObject, clearing, Init) and
// removed again by its cluster (its locator given back as the collector
// would), per pair; and 10,000 words appended to an
// object list: through the ObjectList class's AddLast (every append
// dispatched, growing the list in the object's extra data), and through the
// plain heap-block functions the memory manager uses.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Common/BenchmarkMain.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/ObjectListBlocks.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr ClassNumber kSmallClass{700};

struct CreationWorld {
  CreationWorld() {
    world.classes.DefineClass(kSmallClass, {.precedence = {1}});
    world.SetFixedWords(kSmallClass, 4);
    world.SetFixedWords(kObjectListClass, 0);
    cluster = world.NewCluster();
    transientCluster = cluster;
    gCurrentCluster = cluster;
  }
  ClusterWorld world;
  RAMReference cluster;
};

void BM_NewAndRemoveSmallTransientObject(benchmark::State& state) {
  CreationWorld w;
  LocatorPageDirectory directory = DirectoryOf(w.world.heap);
  for (auto _ : state) {
    RAMReference object(uint32_t(ClassMethod(kSmallClass, kNewClassOperation, Arguments(0))));
    ObjectMethod(w.cluster.Value(), kRemoveObjectOperation, Arguments(object.Value()));
    // A deleted locator waits for the collector; here it is given back at
    // once, as the collector would, so that the cluster's pages do not fill.
    directory.ReleaseLocator(Locator::Of(object));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NewAndRemoveSmallTransientObject);

void BM_Append10000WordsThroughObjectListAddLast(benchmark::State& state) {
  CreationWorld w;
  LocatorPageDirectory directory = DirectoryOf(w.world.heap);
  for (auto _ : state) {
    RAMReference list(uint32_t(Intrinsic(kNewListIntrinsic)));
    for (uint32_t i = 0; i < 10000; ++i)
      ObjectMethod(list.Value(), kAddLastOperation, Arguments(0x1004 + 8 * i));
    benchmark::DoNotOptimize(ObjectMethod(list.Value(), kCountOperation));
    ObjectMethod(w.cluster.Value(), kRemoveObjectOperation, Arguments(list.Value()));
    directory.ReleaseLocator(Locator::Of(list));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Append10000WordsThroughObjectListAddLast)->Unit(benchmark::kMicrosecond);

void BM_Append10000WordsToObjectListBlock(benchmark::State& state) {
  CreationWorld w;
  for (auto _ : state) {
    RAMReference list = ObjectListNew(w.world.heap, w.cluster, ClassNumber(20), kWeakObjectWordFormat);
    for (uint32_t i = 0; i < 10000; ++i) ObjectListAddLast(w.world.heap, list, RAMReference(0x1004 + 8 * i));
    benchmark::DoNotOptimize(ObjectListCount(list));
    w.world.heap.DestroyRelocatableBlock(list);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Append10000WordsToObjectListBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN()
