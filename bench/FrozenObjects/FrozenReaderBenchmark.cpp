// The cost of reading frozen objects: a generated object list of 10,000
// small objects (two words each, the first a reference to the next object)
// read from memory into a block cluster, once announced as one range of
// locators and once as a list of 10,000 references. Reports objects per
// second and the heap bytes the read took at its fullest (the lowest free
// space the heap had while reading, against the free space before).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Common/BenchmarkMain.h"
#include "Underpinnings/FrozenObjects/FrozenBytes.h"
#include "Underpinnings/FrozenObjects/FrozenObjectReader.h"
#include "Underpinnings/FrozenObjects/Flattener.h"
#include "Underpinnings/FrozenObjects/ObjectRangeList.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr ClassNumber kSmallClass{700};
constexpr uint32_t kObjects = 10000;
constexpr uint32_t kFirstSender = 0x100004;

Bytes GeneratedList(bool asRange) {
  FrozenBytesWriter w;
  w.ObjectListHeader().Attribute(kImportTableAttribute).Word(0);
  w.Attribute(kObjectAddressingTableAttribute, kOutputFrozenHeap << 1 | (asRange ? 1 : 0));
  if (asRange)
    w.Words({kFirstSender, kObjects, 0});
  else
    for (uint32_t i = 0; i <= kObjects; ++i) w.Word(i == kObjects ? 0 : kFirstSender + 8 * i);
  w.Attribute(kHeapAttribute);
  for (uint32_t i = 0; i < kObjects; ++i) {
    uint32_t next = i + 1 < kObjects ? kFirstSender + 8 * (i + 1) : 0;
    w.Words({FrozenObjectHeader::Make({.classNumber = kSmallClass.Value()}).Word(), 8, next, i});
  }
  w.Words({0, 0});
  return w.Result();
}

void ReadGeneratedList(benchmark::State& state, bool asRange) {
  ClusterWorld world(0x100000);
  world.classes.DefineClass(kSmallClass, {.precedence = {1}});
  world.SetFixedWords(kSmallClass, 2);
  Address formats = Locator::Of(Object_AbbreviatedClassFromNumber(kSmallClass)).BlockPointer();
  Board::Store8(formats + 1, 0xD4);  // a strong reference, an integer
  world.SetFixedWords(kObjectListClass, 0);
  // The reader's heap table and its lists.
  world.SetFixedWords(kIntegerListClass, 0);
  world.SetFixedWords(kObjectRangeListClass, object_range_list_fields::kFixedWords);
  world.SetFixedWords(kFlattenerClass, flattener_fields::kFixedWords);
  RAMReference cluster = world.NewCluster();
  gCurrentCluster = cluster;
  RAMReference near = world.AddObject(cluster, 8, kSmallClass);
  RAMReference error = world.classes.World().NewObject(ClassNumber(600), 8);
  Bytes bytes = GeneratedList(asRange);
  uint32_t peak = 0;
  for (auto _ : state) {
    uint32_t before = world.heap.FreeSpace();
    HeapSamplingInput input(bytes, error, world.heap);
    RAMReference list = Flattener_ReadFrozenObjectList(input, near, {});
    peak = std::max(peak, before - std::min(input.Lowest(), world.heap.FreeSpace()));
    state.PauseTiming();
    for (uint32_t i = 1; i <= kObjects; ++i) {
      RAMReference object(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(i))));
      ObjectMethod(cluster.Value(), kRemoveObjectOperation, Arguments(object.Value()));
      DirectoryOf(world.heap).ReleaseLocator(Locator::Of(object));
    }
    DestroyClusterObject(list);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
  state.counters["peakHeapBytes"] = peak;
}

void BM_ReadFrozenListAnnouncedAsOneRange(benchmark::State& state) { ReadGeneratedList(state, true); }
void BM_ReadFrozenListAnnouncedAsAListTable(benchmark::State& state) { ReadGeneratedList(state, false); }
BENCHMARK(BM_ReadFrozenListAnnouncedAsOneRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFrozenListAnnouncedAsAListTable)->Unit(benchmark::kMillisecond);

}  // namespace

TAVEL_BENCHMARK_MAIN()
