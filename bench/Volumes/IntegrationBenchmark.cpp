// The cost of integrating a ROM volume on a new heap: the proxies made,
// the roster and its maps, RAM locator pages for a package of 20,000
// locators with every ROM locator copied in RAM form, and the shadow
// cluster. Reported per locator.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Common/BenchmarkMain.h"
#include "Platform/Board/AddressSpace.h"
#include "SystemImageFixture/SystemImageWriter.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"

namespace {

constexpr uint32_t kLocators = 20000;

void BM_IntegrateROMVolumeOnANewHeap(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // The world's set-up clears the address space, so the image comes after it.
    auto world = std::make_unique<ClusterWorld>(0x100000);
    Board::AddressSpace::Clear(Board::kROMImage);
    SystemImageWriter writer;
    auto package = writer.AddPackage("Objects");
    for (uint32_t i = 1; i < kLocators; ++i) writer.AddObject(package, ClassNumber(1), std::vector<uint8_t>(8));
    writer.Write();
    std::fill(std::begin(nextAvailableComponentNumbers), std::end(nextAvailableComponentNumbers), 0);
    IntegrationVolumeRecord record{.volumeBase = writer.VolumeStart(), .heap = world->heap, .volumeRoster = kNilAddress};
    state.ResumeTiming();
    IntegrationVolumeProxy* head = CreateIntegrationProxies(1, &record);
    AssignDefinedComponentsAndCreateShadowClusters(head);
    benchmark::DoNotOptimize(record.volumeRoster);
    state.PauseTiming();
    if (head == nullptr || !head->InitOK()) {
      std::fprintf(stderr, "head %p initOK %d pages %u\n", (void*)head, head ? head->InitOK() : -1, head ? head->NClusterProxies() : 0);
      state.SkipWithError("integration failed");
      break;
    }
    DestroyIntegrationProxies(head);
    if (!record.volumeRoster.IsNil()) DeleteRoster(VolumeRoster(record.volumeRoster));
    mainROMVolumeRoster = kNilAddress;
    world.reset();
    state.ResumeTiming();
  }
  state.counters["us_per_locator"] =
      benchmark::Counter(double(kLocators) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IntegrateROMVolumeOnANewHeap)->Unit(benchmark::kMillisecond);

}  // namespace

TAVEL_BENCHMARK_MAIN()
