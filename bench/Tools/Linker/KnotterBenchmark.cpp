// Links the large system of LargeSystemFixture.h with Knotter, run as the
// program itself. Reports the wall time per link and the peak resident
// size of the linker (kilobytes) as a counter.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Common/BenchmarkMain.h"
#include "Tools/Linker/LargeSystemFixture.h"

namespace {

void BM_PrepareLargeSystem(benchmark::State& state) {
  LargeSystemFixture fixture = makeLargeSystemFixture();
  if (!fixture.error.empty()) {
    state.SkipWithError(fixture.error.c_str());
    removeLargeSystemFixture(fixture);
    return;
  }
  std::string output = fixture.directory + "/s.o";
  long peakKB = 0;
  for (auto _ : state) {
    // -w0: the linker says that it writes no image yet.
    long runPeak = 0;
    if (runProgram(KNOTTER_PATH, {"-w0", "-output-elf", "-system", "-o", output, fixture.compiledClasses,
                                  fixture.compiledObjects},
                   &runPeak) != 0) {
      state.SkipWithError("Knotter failed");
      break;
    }
    if (runPeak > peakKB) peakKB = runPeak;
  }
  state.counters["peakKB"] = static_cast<double>(peakKB);
  state.counters["objectBytes"] = static_cast<double>(std::filesystem::file_size(fixture.compiledObjects));
  removeLargeSystemFixture(fixture);
}

}  // namespace

BENCHMARK(BM_PrepareLargeSystem)->Unit(benchmark::kMillisecond)->Iterations(3);
TAVEL_BENCHMARK_MAIN()
