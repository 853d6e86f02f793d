// Kindsmith, the program as it ships, compiling generated files of classes
// with 20 fields and 20 operations each, in chains of ten below Object.
//
// Goals: 2,000 classes in at most 0.25 s of wall time, and 8,000 classes in
// at most 4.5 times the time of 2,000 (the compile must not grow faster
// than its input by more than that).
//
// BM_CompileLargeFile/N reports the wall time per compile of N classes, the
// peak resident size of the compiler (kilobytes) and the size of its
// output. BM_GrowthFrom2000To8000 compiles both sizes in turn, five times
// each, and reports the median of each and their ratio as counters, so
// that a busy machine slows both sides of the ratio alike: `ratio`, `goal`
// and `met` for the growth, `seconds_goal` and `seconds_met` for the time
// of 2,000.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Common/BenchmarkMain.h"
#include "Common/ToolRuns.h"

namespace {

constexpr int kFields = 20;
constexpr int kOperations = 20;
constexpr double kSeconds2000Goal = 0.25;
constexpr double kGrowthGoal = 4.5;

std::string writeInput(const std::filesystem::path& directory, int classes) {
  std::filesystem::path path = directory / ("large" + std::to_string(classes) + ".cdef");
  std::ofstream out(path);
  out << "predefined types;\n\ndefine class Object;\nend class;\n";
  for (int c = 1; c <= classes; ++c) {
    out << "\ndefine class Class" << c << ";\n  inherits from " << (c > 1 && c % 10 ? "Class" + std::to_string(c - 1) : "Object")
        << ";\n";
    for (int f = 1; f <= kFields; ++f) out << "  field c" << c << "f" << f << ": UnsignedByte;\n";
    for (int o = 1; o <= kOperations; ++o)
      out << "  operation Class" << c << "Operation" << o << "(value: Unsigned; var box: Box): Signed;\n";
    out << "end class;\n";
  }
  return path.string();
}

// This build's program, or another one named by KINDSMITH_PROGRAM (to
// compare two builds on one machine).
const char* program() {
  const char* other = std::getenv("KINDSMITH_PROGRAM");
  return other && *other ? other : KINDSMITH_PATH;
}

int compile(const std::string& input) {
  pid_t child = fork();
  if (child == 0) {
    execl(program(), program(), "-package", "System", "-builtin", input.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Wall seconds of one compile; negative when it failed.
double timedCompile(const std::string& input) {
  auto start = std::chrono::steady_clock::now();
  int status = compile(input);
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return status == 0 ? elapsed.count() : -1;
}

void BM_CompileLargeFile(benchmark::State& state) {
  tool_runs::ScratchDirectory directory("kindsmith-bench");
  if (directory.path.empty()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  std::string input = writeInput(directory.path, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (compile(input) != 0) {
      state.SkipWithError("Kindsmith failed");
      return;
    }
  }
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  state.counters["peakKB"] = static_cast<double>(usage.ru_maxrss);
  state.counters["outputBytes"] =
      static_cast<double>(std::filesystem::file_size(std::filesystem::path(input + ".x")));
}

void BM_GrowthFrom2000To8000(benchmark::State& state) {
  constexpr int kRounds = 5;
  tool_runs::ScratchDirectory directory("kindsmith-bench");
  if (directory.path.empty()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  std::string small = writeInput(directory.path, 2000);
  std::string large = writeInput(directory.path, 8000);
  std::vector<double> smallTimes, largeTimes;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      double smallTime = timedCompile(small);
      double largeTime = timedCompile(large);
      if (smallTime < 0 || largeTime < 0) {
        state.SkipWithError("Kindsmith failed");
        return;
      }
      smallTimes.push_back(smallTime);
      largeTimes.push_back(largeTime);
    }
  }
  const double ratio = tool_runs::Median(largeTimes) / tool_runs::Median(smallTimes);
  state.counters["seconds2000"] = tool_runs::Median(smallTimes);
  state.counters["seconds8000"] = tool_runs::Median(largeTimes);
  state.counters["ratio8000to2000"] = ratio;
  state.counters["ratio"] = ratio;
  state.counters["goal"] = kGrowthGoal;
  state.counters["met"] = ratio <= kGrowthGoal ? 1 : 0;
  state.counters["seconds_goal"] = kSeconds2000Goal;
  state.counters["seconds_met"] = tool_runs::Median(smallTimes) <= kSeconds2000Goal ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_CompileLargeFile)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GrowthFrom2000To8000)->Unit(benchmark::kMillisecond)->Iterations(1);
TAVEL_BENCHMARK_MAIN()
