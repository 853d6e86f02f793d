// The cost of a hit in the keyed cache: 256 values entered under 64 keys
// with 4 subkeys each, then every one of them got (and released, so that
// it stays evictable) per operation, beside a linear scan for the same key
// and subkey over a vector of the same entries in the same run. The cache
// goes through the dispatcher and its semaphore and walks one hash chain;
// the scan reads on average half of the entries.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "../Common/SideBySide.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Common/BenchmarkMain.h"
#include "Underpinnings/Kernel/Cachable.h"
#include "Underpinnings/Kernel/Cache.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr uint32_t kEntries = 256;
constexpr uint32_t kSubkeys = 4;
constexpr ClassNumber kKeyClass{714};

struct Entry {
  uint32_t key, subkey, value;
};

struct CacheWorld {
  CacheWorld() {
    world.classes.DefineClass(kKeyClass, {.precedence = {1}});
    world.SetFixedWords(kKeyClass, 0);
    world.SetFixedWords(kCachableClass, 1);
    world.SetFixedWords(kCacheClass, cache_layout::kFieldWords);
    world.SetFixedWords(kSemaphoreClass, 1);
    gCurrentCluster = transientCluster = world.NewCluster();
    NewCacheParameters parameters{6, kEntries};
    cache = RAMReference(uint32_t(ClassMethod(kCacheClass, kNewClassOperation, Arguments(&parameters))));
    for (uint32_t k = 0; k < kEntries / kSubkeys; ++k) {
      const RAMReference key = world.AddObject(gCurrentCluster, 4, kKeyClass);
      for (uint32_t s = 0; s < kSubkeys; ++s) {
        const RAMReference value = world.AddObject(gCurrentCluster, 4, kCachableClass);
        ObjectMethod(cache.Value(), kNewCacheEntryOperation, Arguments(key.Value(), s, value.Value()));
        entries.push_back({key.Value(), s, value.Value()});
      }
    }
    // Looked up in an order unlike the order of entry.
    for (uint32_t i = 0; i < kEntries; ++i) order.push_back(entries[(i * 97) % kEntries]);
  }
  ClusterWorld world;
  RAMReference cache;
  std::vector<Entry> entries, order;
};

void BM_CacheGetHit256(benchmark::State& state) {
  CacheWorld w;
  bench::SideBySide(
      state, kEntries, 0,
      [&] {
        uint32_t sum = 0;
        for (const Entry& sought : w.order)
          for (const Entry& e : w.entries)
            if (e.key == sought.key && e.subkey == sought.subkey) {
              sum += e.value;
              break;
            }
        benchmark::DoNotOptimize(sum);
      },
      [&] {
        uint32_t sum = 0;
        for (const Entry& sought : w.order) {
          const uint32_t value =
              uint32_t(ObjectMethod(w.cache.Value(), kGetCacheEntryOperation, Arguments(sought.key, sought.subkey)));
          sum += value;
          ObjectMethod(w.cache.Value(), kReleaseCacheEntryOperation, Arguments(sought.key, sought.subkey, value));
        }
        benchmark::DoNotOptimize(sum);
      });
}
BENCHMARK(BM_CacheGetHit256)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
