// Compiles a generated file of 20,000 instances with ten fields each (of
// every width, a reference among them). Reports the wall time per compile
// and the peak resident size of the compiler (kilobytes) as a counter.
//
// BM_PhrasesSideBySide compiles the same file with a phrase file that holds
// a phrase for one field of each instance and without it, in turn, five
// times each, and reports the medians and their ratio. BM_PhrasesGrowth
// compiles 20,000 and 80,000 instances with their phrases in turn and
// reports the ratio of the medians against the goal of a compile that
// grows linearly with its input: at most 4.5 times for four times the
// instances (`ratio`, `goal`, `met`).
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

constexpr int kInstances = 20000;
constexpr double kGrowthGoal = 4.5;

void writeClasses(const std::filesystem::path& directory) {
  std::ofstream out(directory / "record.cdef");
  out << "predefined types;\n\ndefine class Object;\nend class;\n\n"
         "define class Record;\n  inherits from Object;\n"
         "  field flag: Boolean;\n  field small: UnsignedByte;\n  field half: SignedShort;\n"
         "  field count: Unsigned;\n  field level: Signed;\n  field ratio: Fixed;\n"
         "  field place: Dot;\n  field corner: PixelDot;\n  field weight: Double;\n  field next: Record;\n"
         "end class;\n";
}

// The instances r1 to rN in the named file.
void writeInstances(const std::filesystem::path& directory, int instances = kInstances,
                    const char* name = "records.odef") {
  std::ofstream out(directory / name);
  out << "read \"record.cdef\";\n";
  for (int i = 1; i <= instances; ++i) {
    out << "\ninstance Record r" << i << " 'Record " << i << "';\n"
        << "  flag: " << (i % 2 ? "true" : "false") << ";\n"
        << "  small: " << i % 256 << ";\n"
        << "  half: -" << i % 32768 << ";\n"
        << "  count: " << i << ";\n"
        << "  level: -" << i << ";\n"
        << "  ratio: " << i % 1000 << ".5;\n"
        << "  place: <" << i % 100 << ".0, 1.5>;\n"
        << "  corner: " << i % 640 << ", 2;\n"
        << "  weight: " << i << ".25.d;\n"
        << "  next: " << (i < instances ? "(Record r" + std::to_string(i + 1) + ")" : std::string("nilObject"))
        << ";\nend instance;\n";
  }
}

// One phrase per instance, for its "count" field.
void writePhrases(const std::filesystem::path& directory, int instances, const char* name) {
  std::ofstream out(directory / name);
  for (int i = 1; i <= instances; ++i)
    out << "phrase for r" << i << " field count replace " << i << " with " << i + 1 << ";\n";
}

int run(const std::filesystem::path& directory, std::vector<std::string> args) {
  pid_t child = fork();
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (std::string& word : args) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_CompileManyInstances(benchmark::State& state) {
  char pattern[] = "/tmp/thingsmith-bench-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) {
    state.SkipWithError("no temporary directory");
    return;
  }
  std::filesystem::path directory = made;
  writeClasses(directory);
  writeInstances(directory);
  if (run(directory, {KINDSMITH_PATH, "-package", "Bench", "record.cdef"}) != 0) {
    state.SkipWithError("Kindsmith failed");
    return;
  }
  for (auto _ : state) {
    if (run(directory, {THINGSMITH_PATH, "-package", "Bench", "records.odef"}) != 0) {
      state.SkipWithError("Thingsmith failed");
      break;
    }
  }
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  state.counters["peakKB"] = static_cast<double>(usage.ru_maxrss);
  state.counters["outputBytes"] = static_cast<double>(std::filesystem::file_size(directory / "records.odef.x"));
  std::filesystem::remove_all(directory);
}

}  // namespace

// Wall seconds of one run; negative when it failed.
double timedRun(const std::filesystem::path& directory, std::vector<std::string> args) {
  auto start = std::chrono::steady_clock::now();
  int status = run(directory, std::move(args));
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return status == 0 ? elapsed.count() : -1;
}

// The compiles of the two command lines, each run five times in turn; the
// medians of both, or false when a run failed (reported).
bool medianPair(benchmark::State& state, const std::filesystem::path& directory,
                const std::vector<std::string>& first, const std::vector<std::string>& second, double* firstMedian,
                double* secondMedian) {
  constexpr int kRounds = 5;
  std::vector<double> firstTimes, secondTimes;
  for (int round = 0; round < kRounds; ++round) {
    double a = timedRun(directory, first);
    double b = timedRun(directory, second);
    if (a < 0 || b < 0) {
      state.SkipWithError("Thingsmith failed");
      return false;
    }
    firstTimes.push_back(a);
    secondTimes.push_back(b);
  }
  *firstMedian = tool_runs::Median(firstTimes);
  *secondMedian = tool_runs::Median(secondTimes);
  return true;
}

void BM_PhrasesSideBySide(benchmark::State& state) {
  tool_runs::ScratchDirectory directory("thingsmith-bench");
  if (directory.path.empty()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  writeClasses(directory.path);
  writeInstances(directory.path);
  writePhrases(directory.path, kInstances, "records.phrases-en");
  if (run(directory.path, {KINDSMITH_PATH, "-package", "Bench", "record.cdef"}) != 0) {
    state.SkipWithError("Kindsmith failed");
    return;
  }
  for (auto _ : state) {
    double with = 0;
    double without = 0;
    if (!medianPair(state, directory.path,
                    {THINGSMITH_PATH, "-package", "Bench", "-no-require-phrases", "-phrases", "records.phrases-en", "records.odef"},
                    {THINGSMITH_PATH, "-package", "Bench", "-no-require-phrases", "records.odef"}, &with, &without))
      return;
    state.counters["secondsWithPhrases"] = with;
    state.counters["secondsWithout"] = without;
    state.counters["ratio"] = with / without;
  }
}

void BM_PhrasesGrowth(benchmark::State& state) {
  tool_runs::ScratchDirectory directory("thingsmith-bench");
  if (directory.path.empty()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  writeClasses(directory.path);
  writeInstances(directory.path, kInstances, "small.odef");
  writePhrases(directory.path, kInstances, "small.phrases-en");
  writeInstances(directory.path, 4 * kInstances, "large.odef");
  writePhrases(directory.path, 4 * kInstances, "large.phrases-en");
  if (run(directory.path, {KINDSMITH_PATH, "-package", "Bench", "record.cdef"}) != 0) {
    state.SkipWithError("Kindsmith failed");
    return;
  }
  for (auto _ : state) {
    double small = 0;
    double large = 0;
    if (!medianPair(state, directory.path,
                    {THINGSMITH_PATH, "-package", "Bench", "-no-require-phrases", "-phrases", "small.phrases-en", "small.odef"},
                    {THINGSMITH_PATH, "-package", "Bench", "-no-require-phrases", "-phrases", "large.phrases-en", "large.odef"}, &small,
                    &large))
      return;
    const double ratio = large / small;
    state.counters["seconds20000"] = small;
    state.counters["seconds80000"] = large;
    state.counters["ratio"] = ratio;
    state.counters["goal"] = kGrowthGoal;
    state.counters["met"] = ratio <= kGrowthGoal ? 1 : 0;
  }
}

BENCHMARK(BM_CompileManyInstances)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PhrasesSideBySide)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PhrasesGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);
TAVEL_BENCHMARK_MAIN()
