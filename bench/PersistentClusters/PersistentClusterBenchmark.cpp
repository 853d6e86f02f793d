// The two steps of a change to committed objects, per object, for 10,000
// objects of one persistent cluster: the shadow the first write makes (a
// copy of the block, an archive locator and a table entry, through one
// journaled atomic write), and the commit that frees the copies and marks
// every object committed again. Each benchmark times one step and does the
// other untimed, so that every iteration starts from committed objects.
// Microseconds per object: 1,000,000 / items_per_second (or the time of
// one iteration / 10,000).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Common/BenchmarkMain.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr ClassNumber kThingClass{1390};
constexpr uint32_t kObjects = 10000;
constexpr uint32_t kHeapSize = 0x100000;

struct PersistentBenchWorld {
  PersistentBenchWorld() {
    world.classes.DefineClass(kThingClass, {.precedence = {1}});
    world.SetFixedWords(kThingClass, 0);
    world.SetFixedWords(kPersistentClusterClass, PersistentClusterFields::size / 4);
    InitRAMVolumeHeader(world.region, ClusterWorld::kRecordsSize + kHeapSize, world.heap, world.volume);
    world.heap.SetVolumeShutdownState(kAbnormalShutdown);
    gCurrentCluster = world.NewCluster();
    NewPersistentClusterParameters parameters;
    parameters.object.block.sourceRoster = world.roster.GetAddress();
    parameters.object.createNameDictionary = 0;
    parameters.object.createSharingTables = 0;
    parameters.shadowRoster = world.roster.GetAddress();
    cluster = RAMReference(uint32_t(ClassMethod(kPersistentClusterClass, kNewClusterClassOperation,
                                                Arguments(world.heap.GetAddress().Value(), &parameters))));
    BlockClusterFields(cluster).SetFlags(BlockClusterFields::kKeep | BlockClusterFields::kKeepAfterCommit);
    for (uint32_t i = 0; i < kObjects; ++i) {
      RAMReference object = world.AddObject(cluster, 16, kThingClass);
      CommonHeader::OfData(Locator::Of(object).BlockPointer()).SetIncomplete(false);
      objects.push_back(object);
    }
    Commit();
  }
  void Commit() { PersistentCluster_CommitChangesMarkingVolume(cluster); }
  void WriteAll(uint32_t value) {
    for (RAMReference object : objects) WriteWordField(object, 0, value);
  }

  ClusterWorld world{kHeapSize};
  RAMReference cluster;
  std::vector<RAMReference> objects;
};

void SetCounters(benchmark::State& state) { state.SetItemsProcessed(int64_t(state.iterations()) * kObjects); }

void BM_Shadow10000ChangedObjects(benchmark::State& state) {
  PersistentBenchWorld w;
  uint32_t value = 1;
  for (auto _ : state) {
    w.WriteAll(value++);
    state.PauseTiming();
    w.Commit();
    state.ResumeTiming();
  }
  SetCounters(state);
}
BENCHMARK(BM_Shadow10000ChangedObjects)->Unit(benchmark::kMillisecond);

void BM_Commit10000ChangedObjects(benchmark::State& state) {
  PersistentBenchWorld w;
  uint32_t value = 1;
  for (auto _ : state) {
    state.PauseTiming();
    w.WriteAll(value++);
    state.ResumeTiming();
    w.Commit();
  }
  SetCounters(state);
}
BENCHMARK(BM_Commit10000ChangedObjects)->Unit(benchmark::kMillisecond);

}  // namespace

TAVEL_BENCHMARK_MAIN()
