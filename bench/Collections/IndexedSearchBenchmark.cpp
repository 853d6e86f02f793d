// The cost of Search in an indexed collection: 1,000 objects indexed by
// their names (texts), each one looked up per round by a text equal to its
// name, beside a linear scan of the same names (host strings compared
// character by character) in the same run. The collection scans its list of
// key CRCs and confirms the one candidate by comparing the texts; the scan
// compares on average half of the names.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "../Common/SideBySide.h"
#include "Common/BenchmarkMain.h"
#include "Underpinnings/Kernel/Dictionary.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/IndexedCollection.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ListVariants.h"
#include "Underpinnings/Kernel/ListWorld.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr uint32_t kObjects = 1000;
constexpr ClassNumber kNamedClass{716};
constexpr CodeWord kNameCode = SystemCode(6500);
constexpr CodeWord kIsEqualCode = SystemCode(6501);
constexpr uint32_t kNameOperation = 0x105b;

std::map<uint32_t, RAMReference> gNames;

// With a heap large enough for a thousand texts and their index.
struct SearchWorld : ListWorld {
  SearchWorld() : ListWorld(0x100000) {
    EnterTextClass();
    NativeCodeTable::RegisterSystemRoutine(kNameCode, [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gNames.at(uint32_t(self)).Value();
    });
    NativeCodeTable::RegisterSystemRoutine(kIsEqualCode, [](ArgumentWord self, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return self == a.words[0];
    });
    world.classes.DefineClass(kNamedClass, {.precedence = {1},
                                            .operations = {NativeEntry(0x498, kIsEqualCode),
                                                           NativeEntry(kNameOperation, kNameCode)}});
    for (ClassNumber k : {kObjectListClass, kTextClass, kNamedClass, kIntegerListClass}) world.SetFixedWords(k, 0);
    world.SetFixedWords(kIndexedCollectionClass, indexed_collection_fields::kWords);
    gCurrentCluster = transientCluster = world.NewCluster();
    EnterListExceptions();
    collection = RAMReference(uint32_t(ClassMethod(kIndexedCollectionClass, kNewClassOperation, Arguments(0))));
    Send(collection, kSetIndexedAttributeOperation, kNameOperation);
    for (uint32_t i = 0; i < kObjects; ++i) {
      const std::string name = "object " + std::to_string(i);
      const RAMReference object = world.AddObject(gCurrentCluster, 4, kNamedClass);
      gNames[object.Value()] = NewTextFromLiteral(name.c_str());
      Send(collection, kIncludeOperation, object.Value());
      names.push_back(name);
    }
    // Sought in an order unlike the order of entry, by texts of their own.
    for (uint32_t i = 0; i < kObjects; ++i) {
      const uint32_t k = (i * 389) % kObjects;
      sought.push_back(names[k]);
      soughtTexts.push_back(NewTextFromLiteral(names[k].c_str()));
    }
  }
  ~SearchWorld() { gNames.clear(); }

  RAMReference collection;
  std::vector<std::string> names, sought;
  std::vector<RAMReference> soughtTexts;
};

void BM_IndexedSearch1000(benchmark::State& state) {
  SearchWorld w;
  bench::SideBySide(
      state, kObjects, 0,
      [&] {
        uint32_t sum = 0;
        for (const std::string& key : w.sought)
          for (uint32_t i = 0; i < w.names.size(); ++i)
            if (w.names[i] == key) {
              sum += i + 1;
              break;
            }
        benchmark::DoNotOptimize(sum);
      },
      [&] {
        uint32_t sum = 0;
        for (RAMReference key : w.soughtTexts) sum += Send(w.collection, kSearchOperation, key.Value());
        benchmark::DoNotOptimize(sum);
      });
}
BENCHMARK(BM_IndexedSearch1000)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
