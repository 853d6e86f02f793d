// The cost of a persistent chained table keyed by objects: 100,000 keys
// added to a new ObjectKeyHashTable, and each of them looked up again, per
// operation, beside std::unordered_map doing the same with the same keys in
// the same run. The table sends every step through the dispatcher and keeps
// its keys in a side list, its entries in a data list, all in a cluster's
// heap; the ratio says what that costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "../Common/SideBySide.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Common/BenchmarkMain.h"
#include "Platform/Board/AddressSpace.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ObjectKeyHashTable.h"
#include "Underpinnings/Kernel/RenumberableHashTable.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr uint32_t kKeys = 100000;

// Room for the table's lists (heads, entries, keys) and their growth.
struct SizedMainRAM {
  SizedMainRAM() { Board::AddressSpace::SetMainRAMSize(16 * 1024 * 1024); }
};

struct TableWorld {
  TableWorld() : world(0x600000) {
    world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
    world.SetFixedWords(kObjectKeyHashTableClass, kObjectKeyHashTableFixedSize / 4);
    gCurrentCluster = world.NewCluster();
    // Usable reference bit patterns, as the side list holds them; the table
    // never follows them.
    for (uint32_t i = 0; i < kKeys; ++i) keys.push_back(0x00100004 + 8 * ((i * 7919) % kKeys));
  }
  RAMReference NewTable() {
    return RAMReference(uint32_t(ClassMethod(kObjectKeyHashTableClass, kNewClassOperation, Arguments(0))));
  }
  void Insert(RAMReference table, uint32_t key, uint32_t value) {
    uint8_t entry[8];
    StoreEntryWord(entry, key);
    StoreEntryWord(entry + 4, value);
    ObjectMethod(table.Value(), kAddHashEntryOperation, Arguments(reinterpret_cast<ArgumentWord>(entry)));
  }
  uint32_t Lookup(RAMReference table, uint32_t key) {
    uint8_t keyBytes[4], entry[8] = {};
    StoreEntryWord(keyBytes, key);
    // Through a call site, as the system's own lookups of an object-keyed
    // table (the clusters' reference counts) send it.
    TAVEL_OBJECT_METHOD(table.Value(), kFindMatchingHashEntryOperation,
                        Arguments(reinterpret_cast<ArgumentWord>(keyBytes), reinterpret_cast<ArgumentWord>(entry)));
    return LoadEntryWord(entry + 4);
  }
  void Destroy(RAMReference table) {
    RAMReference entries(uint32_t(ObjectMethod(table.Value(), kHashEntriesOperation, Arguments())));
    DestroyClusterObject(Renumberables(table));
    DestroyClusterObject(entries);
    DestroyClusterObject(table);
  }

  SizedMainRAM size;
  ClusterWorld world;
  std::vector<uint32_t> keys;
};

void BM_ObjectKeyHashTableInsert100000(benchmark::State& state) {
  TableWorld w;
  bench::SideBySide(
      state, kKeys, 4,
      [&] {
        std::unordered_map<uint32_t, uint32_t> map;
        for (uint32_t i = 0; i < kKeys; ++i) map.emplace(w.keys[i], i);
        benchmark::DoNotOptimize(map.size());
      },
      [&] {
        RAMReference table = w.NewTable();
        for (uint32_t i = 0; i < kKeys; ++i) w.Insert(table, w.keys[i], i);
        w.Destroy(table);
      });
}
BENCHMARK(BM_ObjectKeyHashTableInsert100000)->Unit(benchmark::kMillisecond);

void BM_ObjectKeyHashTableLookup100000(benchmark::State& state) {
  TableWorld w;
  std::unordered_map<uint32_t, uint32_t> map;
  RAMReference table = w.NewTable();
  for (uint32_t i = 0; i < kKeys; ++i) {
    map.emplace(w.keys[i], i);
    w.Insert(table, w.keys[i], i);
  }
  bench::SideBySide(
      state, kKeys, 4,
      [&] {
        uint32_t sum = 0;
        for (uint32_t key : w.keys) sum += map.find(key)->second;
        benchmark::DoNotOptimize(sum);
      },
      [&] {
        uint32_t sum = 0;
        for (uint32_t key : w.keys) sum += w.Lookup(table, key);
        benchmark::DoNotOptimize(sum);
      });
}
BENCHMARK(BM_ObjectKeyHashTableLookup100000)->Unit(benchmark::kMillisecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
