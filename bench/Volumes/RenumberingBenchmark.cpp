// The cost of renumbering pass 1 over a RAM volume of 50,000 objects: one
// in ten of them of a class of a package that was removed (destroyed), and
// half of the others holding a reference to one of its objects (cleared).
// Beside it the same volume with nothing removed, where every object is
// walked and nothing changes. Reported per object.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Common/BenchmarkMain.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"
#include "Underpinnings/Volumes/RenumberingPasses1And4.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"
// The tests' volume for renumbering.
#include "Underpinnings/Volumes/RenumberingVolume.h"

namespace {

using renumbering_volume::RenumberingVolume;

// Of each ten consecutive indexes one gives an object of the removed class, four give references
// to removed objects and five give references to the tools object: 5,000, 20,000 and 25,000 of the
// 50,000.
constexpr uint32_t kObjects = 50000;
constexpr uint32_t kRemovedObjects = 500;
constexpr ClassNumber kTriple{1380};
constexpr uint32_t kToolsClass = 1390;
constexpr uint32_t kRemovedClass = 1396;

// Builds the volume that pass 1 runs over and takes it down again. A caller must test head before
// using it: the constructor returns early when no proxies could be made.
struct Pass1Volume {
  explicit Pass1Volume(bool removePackage) {
    std::fill(std::begin(nextAvailableComponentNumbers), std::end(nextAvailableComponentNumbers), 0);
    // The 1389 and the 100s are the same counts that the system package's record gets below;
    // change them together.
    InitComponentNumbersWorldBases(1389, 100, 100, 100);
    // Three words per object: a class number, a strong reference and an operation number. The
    // objects made below put the tools class in the first, so only the reference can point into
    // the removed package.
    rv.DefineClass(kTriple, {classNumberWord, strongObjectWord, operationNumberWord});
    for (uint32_t c : {kToolsClass, kRemovedClass}) rv.DefineClass(ClassNumber(c), {integerWord});
    RAMReference system = rv.NewCodePackage(1, 1389, PackageClusterFields::kActive, kSystemPackageClusterClass);
    for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k)
      SystemPackageClusterRecord(Locator::Of(system).BlockPointer()).SetMainROMCount(CodeComponentKind(k), k == 0 ? 1389 : 100);
    RAMReference tools = rv.NewCodePackage(kToolsClass, 1);
    RAMReference removed = rv.NewCodePackage(kRemovedClass, 1);
    RAMReference toolsObject = rv.NewObject(tools, ClassNumber(kToolsClass), {1});
    std::vector<RAMReference> removedObjects;
    for (uint32_t i = 0; i < kRemovedObjects; ++i)
      removedObjects.push_back(rv.NewObject(removed, ClassNumber(kRemovedClass), {i}));
    RAMReference notes = rv.NewCluster(kPackageClusterClass);
    for (uint32_t i = 0; i < kObjects; ++i) {
      if (i % 10 == 0) {
        rv.NewObject(notes, ClassNumber(kRemovedClass), {i});
        continue;
      }
      // The index i is no multiple of 10 here, so the even ones reach 200 different removed
      // objects, 100 references to each: 2, 502 and 1002 share removedObjects[2].
      RAMReference target = i % 2 == 0 ? removedObjects[i % kRemovedObjects] : toolsObject;
      rv.NewObject(notes, kTriple, {kToolsClass, target.Value(), 0});
    }
    // The cluster goes only after the notes have stored references into it, and before the proxies
    // are made, so the volume is integrated with those references still in place.
    if (removePackage) world.heap.DeleteRawCluster(removed);
    rv.WriteHeader();
    record = {.volumeBase = world.region, .heap = world.heap};
    head = CreateIntegrationProxies(1, &record);
    if (head == nullptr) return;
    head->SecondaryInit();
    AssignDefinedComponentsAndCreateShadowClusters(head);
  }
  // This body runs before the members are destroyed, so the world is still there while the proxies
  // and rosters are taken down.
  ~Pass1Volume() {
    DestroyIntegrationProxies(head);
    DeleteAllVolumeRosters();
  }

  // Members are built in this order and destroyed in reverse; persistent and rv are constructed on
  // world, which must therefore stay first.
  ClusterWorld world{0x400000};
  AbbreviatedClassVolume persistent{world};
  RenumberingVolume rv{world};
  IntegrationVolumeRecord record;
  IntegrationVolumeProxy* head = nullptr;
};

void BM_RenumberPass1(benchmark::State& state) {
  const bool removePackage = state.range(0) != 0;
  // Room below the world's heap for a heap of 50,000 objects.
  Board::AddressSpace::SetMainRAMSize(Board::kMainRAM.size);
  for (auto _ : state) {
    state.PauseTiming();
    // Pass 1 changes the volume, so each iteration gets a new one, made while the clock is
    // stopped.
    auto volume = std::make_unique<Pass1Volume>(removePackage);
    if (volume->head == nullptr || !volume->head->InitOK()) {
      state.SkipWithError("no volume");
      break;
    }
    state.ResumeTiming();
    RenumberPass1(nullptr, volume->head);
    state.PauseTiming();
    if (!volume->head->InitOK()) {
      state.SkipWithError("pass 1 dropped the volume");
      break;
    }
    // Taken down explicitly while timing is still paused; left to the end of the scope it would be
    // measured with the pass.
    volume.reset();
    state.ResumeTiming();
  }
  // The failures above leave the loop with break rather than return, so the RAM size is restored
  // after them too.
  Board::AddressSpace::SetMainRAMSize(Board::kDefaultMainRAMSize);
  // The inverted rate gives time / (iterations * 0.05). A pass of 10 ms comes out as 0.01 / 0.05 =
  // 0.2, in microseconds per object.
  state.counters["us_per_object"] =
      benchmark::Counter(double(kObjects) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// The iteration count is fixed because the untimed set-up of 50,000 objects costs far more than a
// calibrating run is worth.
BENCHMARK(BM_RenumberPass1)->ArgName("removed")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

TAVEL_BENCHMARK_MAIN()
