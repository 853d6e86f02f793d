// The cost of pass 0 and passes 2 and 3 when nothing changed: a RAM volume
// of 40,000 objects in one code package lying where it was written, its
// package keeping its classes. Neither pass may walk a cluster, so the
// time should not grow with the objects.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Common/BenchmarkMain.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/RenumberingPasses2And3.h"
#include "Underpinnings/Volumes/RenumberingState.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"

namespace {

constexpr uint32_t kObjects = 40000;
// The objects' contents alone take 40,000 * 8 = 320,000 of these 1,048,576 bytes; a larger
// kObjects may need a larger heap.
constexpr uint32_t kHeapSize = 0x100000;

// The volume is built once, outside the loop, and each iteration runs the passes over the same
// proxies. That is valid only while the passes find nothing to change; an edit that gives them
// work would make the first iteration differ from the rest.
void BM_UnchangedPasses0To3(benchmark::State& state) {
  auto world = std::make_unique<ClusterWorld>(kHeapSize);
  RAMReference package = world->heap.NewRawCluster(kCodePackageClusterClass, CodePackageClusterFields::size);
  BlockClusterFields(package).SetFlags(BlockClusterFields::kKeep);
  WriteByteField(package, PackageClusterFields::flagsOffset, PackageClusterFields::kActive);
  // Three classes from 1200 on, matching the 1200 + i % 3 that the objects below are given.
  WriteWordField(package, CodePackageClusterFields::CountOffset(CodeComponentKind::kClass), 3);
  WriteWordField(package, CodePackageClusterFields::Base1Offset(CodeComponentKind::kClass), 1200);
  for (uint32_t i = 0; i < kObjects; ++i) {
    RAMReference object = world->heap.NewRelocatableBlock(8, 0, package, ClassNumber(1200 + i % 3));
    // The heap can run out while it is being filled; the benchmark then ends with an error instead
    // of measuring a smaller volume.
    if (object.IsNil()) {
      state.SkipWithError("heap full");
      return;
    }
    // The first word of each object holds a reference to the object itself.
    Board::Store32(Locator::Of(object).BlockPointer(), object.Value());
  }
  InitRAMVolumeHeader(world->region, ClusterWorld::kRecordsSize + kHeapSize, world->heap, world->volume);
  IntegrationVolumeRecord record{.volumeBase = world->region, .heap = world->heap};
  IntegrationVolumeProxy* head = CreateIntegrationProxies(1, &record);
  // Just one cluster was made, the code package, so another count means that the volume was not
  // read as it was written.
  if (head == nullptr || head->NClusterProxies() != 1) {
    state.SkipWithError("no package proxy");
    return;
  }
  head->SecondaryInit();
  // The new base equals the base written into the package above, 1200, so the class numbers do not
  // move and the passes have no renumbering to do.
  head->ClusterProxy(0)->Bases(ckClass).newBase = 1200;
  for (auto _ : state) {
    RenumberPass0(nullptr, head);
    RenumberPass2And3(nullptr, head);
  }
  DestroyIntegrationProxies(head);
  // A plain count shown beside the time, not a rate: the time is reported for a whole round of
  // passes.
  state.counters["objects"] = kObjects;
}
BENCHMARK(BM_UnchangedPasses0To3)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN()
