// Kindsmith scanning inputs of one long token against the same bytes in
// many short ones: an 8 MB block comment and 8 MB of line comments, and a
// 5 MB name. Scanning is linear when the long token costs about what the
// short ones cost.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Common/BenchmarkMain.h"

namespace {

constexpr size_t kCommentBytes = 8u << 20;
constexpr size_t kNameBytes = 5u << 20;

std::string lineComments() {
  std::string text;
  for (size_t i = 0; i < kCommentBytes / 64; ++i) text += "//" + std::string(61, 'x') + "\n";
  return text + "predefined types;\n";
}

std::string blockComment() {
  std::string lines = lineComments();
  return "/*" + lines.substr(2, kCommentBytes - 4) + "*/\npredefined types;\n";
}

std::string longName() { return std::string(kNameBytes, 'n') + "\n"; }

// Compiles the text as the one input of Kindsmith, whatever it reports.
void compile(benchmark::State& state, const std::string& text) {
  char pattern[] = "/tmp/kindsmith-scan-XXXXXX";
  const char* directory = mkdtemp(pattern);
  if (!directory) {
    state.SkipWithError("no temporary directory");
    return;
  }
  std::string input = std::string(directory) + "/input.cdef";
  std::ofstream(input) << text;
  for (auto _ : state) {
    pid_t child = fork();
    if (child == 0) {
      int quiet = open("/dev/null", O_WRONLY);  // its diagnostics are not what is measured
      dup2(quiet, 1);
      dup2(quiet, 2);
      execl(KINDSMITH_PATH, KINDSMITH_PATH, "-package", "System", "-builtin", input.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
  }
  std::filesystem::remove_all(directory);
}

void BM_LineComments(benchmark::State& state) { compile(state, lineComments()); }
void BM_BlockComment(benchmark::State& state) { compile(state, blockComment()); }
void BM_LongName(benchmark::State& state) { compile(state, longName()); }

}  // namespace

BENCHMARK(BM_LineComments)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BlockComment)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LongName)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
TAVEL_BENCHMARK_MAIN()
