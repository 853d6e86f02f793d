// Both sides of a ratio measured in one run: a benchmark runs its C++
// baseline and the code it measures in alternating rounds of the same
// number of operations, timing each round, and reports
//   baseline_ns, measured_ns  the mean time of one operation on each side;
//   ratio                     the median of the rounds' ratios (measured
//                             over baseline), which a burst of other work on
//                             a shared machine moves far less than a mean;
//   goal                      the project's limit for the ratio (0: none),
//   met                       1 when ratio <= goal.
// Rounds alternate which side goes first, so that neither side always runs
// on a warm or a cold core.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "Common/BenchmarkMain.h"

namespace bench {

// As SideBySide below, with `setUp` run before each side of every round,
// outside the timed part: for a measured side that changes what it works on
// (and a baseline that must see it unchanged).
template <class SetUp, class Baseline, class Measured>
void SideBySideWithSetUp(benchmark::State& state, uint64_t operationsPerRound, double goal, SetUp&& setUp,
                         Baseline&& baseline, Measured&& measured) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> ratios;
  ratios.reserve(1 << 16);
  double baselineTotal = 0, measuredTotal = 0;
  bool baselineFirst = true;
  setUp();  // warm both sides
  baseline();
  setUp();
  measured();
  for (auto _ : state) {
    setUp();
    Clock::time_point t0 = Clock::now();
    if (baselineFirst) baseline(); else measured();
    Clock::time_point t1 = Clock::now();
    setUp();
    Clock::time_point t2 = Clock::now();
    if (baselineFirst) measured(); else baseline();
    Clock::time_point t3 = Clock::now();
    double first = std::chrono::duration<double, std::nano>(t1 - t0).count();
    double second = std::chrono::duration<double, std::nano>(t3 - t2).count();
    double b = baselineFirst ? first : second;
    double m = baselineFirst ? second : first;
    baselineTotal += b;
    measuredTotal += m;
    if (b > 0 && ratios.size() < ratios.capacity()) ratios.push_back(m / b);
    baselineFirst = !baselineFirst;
  }
  double operations = double(state.iterations()) * double(operationsPerRound);
  double ratio = 0;
  if (!ratios.empty()) {
    auto middle = ratios.begin() + ratios.size() / 2;
    std::nth_element(ratios.begin(), middle, ratios.end());
    ratio = *middle;
  }
  state.counters["baseline_ns"] = operations > 0 ? baselineTotal / operations : 0;
  state.counters["measured_ns"] = operations > 0 ? measuredTotal / operations : 0;
  state.counters["ratio"] = ratio;
  state.counters["goal"] = goal;
  if (goal > 0) state.counters["met"] = ratio <= goal ? 1 : 0;
  state.SetItemsProcessed(int64_t(operations));
}

template <class Baseline, class Measured>
void SideBySide(benchmark::State& state, uint64_t operationsPerRound, double goal, Baseline&& baseline,
                Measured&& measured) {
  SideBySideWithSetUp(state, operationsPerRound, goal, [] {}, baseline, measured);
}

}  // namespace bench
