// The text suite's timing tests 4 to 6, each a thousand comparisons of
// "some text" with "some other text" under the default sort order of the
// time: a new binary sort order made near the system's cluster (test 4),
// one made near the suite in the test site's package (test 5) and the
// site's table-driven sort order (test 6). Two ratios are reported, both
// over test 4: what a sort order in the package costs, and what the
// table-driven comparison costs beside comparing codes. There is no goal.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Common/SideBySide.h"
#include "Environments/Windows/BootedImage.h"
#include "TestSite/TextTestSuite.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"

namespace {

void RunTextTest(uint32_t number) {
  TextTestSuite_RunTest(iTextTestSuite, number);
  RecycleCurrentActorEphemerals();
}

void Beside(benchmark::State& state, uint32_t measured) {
  if (!bench::BootLinkedImageOnce().empty()) {
    state.SkipWithError(bench::BootLinkedImageOnce().c_str());
    return;
  }
  if (iTextTestSuite.IsNil()) {
    state.SkipWithError("the image holds no text suite");
    return;
  }
  bench::SideBySide(state, 1000, 0, [] { RunTextTest(4); }, [&] { RunTextTest(measured); });
}

void BM_PackageBinarySortOrderBesideSystemOne(benchmark::State& state) { Beside(state, 5); }
void BM_SiteSortOrderBesideBinaryOne(benchmark::State& state) { Beside(state, 6); }

BENCHMARK(BM_PackageBinarySortOrderBesideSystemOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteSortOrderBesideBinaryOne)->Unit(benchmark::kMillisecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
