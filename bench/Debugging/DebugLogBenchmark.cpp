// 10,000 debug-log lines inside one OpenLog, written to "Log" in a folder of
// the benchmark's own, beside fprintf of the same lines (location padded to
// 35 columns, " # ", the text) to a file opened for appending. Goal: a ratio
// below 2.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Common/BenchmarkMain.h"
#include "Common/SideBySide.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

constexpr uint32_t kLines = 10000;

void BM_DebugLogLines(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "tavel-bench-XXXXXX").string();
  const char* folder = mkdtemp(pattern.data());
  if (folder == nullptr) {
    state.SkipWithError("no folder for the log");
    return;
  }
  const fs::path saved = fs::current_path();
  fs::current_path(folder);
  UseDebugLogFile(true);
  SetDebuggingOn(true);
  SetLoggingMode(1);
  const auto empty = [] {
    std::remove("Log");
    std::remove("Plain");
  };
  bench::SideBySideWithSetUp(
      state, kLines, 2.0, empty,
      [] {
        FILE* file = std::fopen("Plain", "a");
        for (uint32_t i = 0; i < kLines; ++i) {
          std::fprintf(file, "%-35s # %s %u\n", "Heap.cpp(12) :", "compacting pass", i);
          std::fflush(file);
        }
        std::fclose(file);
      },
      [] {
        OpenLog();
        for (uint32_t i = 0; i < kLines; ++i) {
          NoteDebugMessageLocation("Heap.cpp", 12);
          DebugWarning("compacting pass %u", i);
        }
        CloseLog();
      });
  UseDebugLogFile(false);
  empty();
  fs::current_path(saved);
  fs::remove_all(folder);
}
BENCHMARK(BM_DebugLogLines)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

TAVEL_BENCHMARK_MAIN()
