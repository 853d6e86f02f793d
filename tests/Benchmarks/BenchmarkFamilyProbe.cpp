// A benchmark program whose rows report what else ran in their process:
// each row's ratio is 1 plus the number of other families that ran before
// it there (BM_Missing adds 1, so that it misses its goal of 1.5 even
// alone). PROBE_ABORT names a family that aborts instead.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Common/BenchmarkMain.h"

namespace {

std::vector<std::string> gFamiliesRun;

void Probe(benchmark::State& state, const std::string& family, double extra) {
  const char* abortIn = std::getenv("PROBE_ABORT");
  if (abortIn && family == abortIn) std::abort();
  for (auto _ : state) {
  }
  double others = double(std::count_if(gFamiliesRun.begin(), gFamiliesRun.end(),
                                       [&](const std::string& f) { return f != family; }));
  state.counters["ratio"] = 1 + others + extra;
  state.counters["goal"] = 1.5;
  if (std::find(gFamiliesRun.begin(), gFamiliesRun.end(), family) == gFamiliesRun.end())
    gFamiliesRun.push_back(family);
}

void BM_First(benchmark::State& state) { Probe(state, "BM_First", 0); }
BENCHMARK(BM_First)->Iterations(1);

void BM_Second(benchmark::State& state) { Probe(state, "BM_Second", 0); }
BENCHMARK(BM_Second)->Arg(1)->Arg(2)->Iterations(1);

void BM_Missing(benchmark::State& state) { Probe(state, "BM_Missing", 1); }
BENCHMARK(BM_Missing)->Iterations(1);

void BM_Last(benchmark::State& state) { Probe(state, "BM_Last", 0); }
BENCHMARK(BM_Last)->Iterations(1);

}  // namespace

TAVEL_BENCHMARK_MAIN()
