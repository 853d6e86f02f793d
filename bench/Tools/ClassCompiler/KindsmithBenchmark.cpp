// Compiles a generated file of 2,000 classes with 20 fields and 20
// operations each. Reports the wall time per compile and the peak resident
// size of the compiler (kilobytes) as a counter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kClasses = 2000;
constexpr int kFields = 20;
constexpr int kOperations = 20;

std::string writeInput(const std::filesystem::path& directory) {
  std::filesystem::path path = directory / "large.cdef";
  std::ofstream out(path);
  out << "predefined types;\n\ndefine class Object;\nend class;\n";
  for (int c = 1; c <= kClasses; ++c) {
    out << "\ndefine class Class" << c << ";\n  inherits from " << (c > 1 && c % 10 ? "Class" + std::to_string(c - 1) : "Object")
        << ";\n";
    for (int f = 1; f <= kFields; ++f) out << "  field c" << c << "f" << f << ": UnsignedByte;\n";
    for (int o = 1; o <= kOperations; ++o)
      out << "  operation Class" << c << "Operation" << o << "(value: Unsigned; var box: Box): Signed;\n";
    out << "end class;\n";
  }
  return path.string();
}

int compile(const std::string& input) {
  pid_t child = fork();
  if (child == 0) {
    execl(KINDSMITH_PATH, KINDSMITH_PATH, "-package", "System", "-builtin", input.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_CompileLargeFile(benchmark::State& state) {
  char pattern[] = "/tmp/kindsmith-bench-XXXXXX";
  const char* directory = mkdtemp(pattern);
  if (!directory) {
    state.SkipWithError("no temporary directory");
    return;
  }
  std::string input = writeInput(directory);
  for (auto _ : state) {
    if (compile(input) != 0) {
      state.SkipWithError("Kindsmith failed");
      break;
    }
  }
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  state.counters["peakKB"] = static_cast<double>(usage.ru_maxrss);
  state.counters["outputBytes"] =
      static_cast<double>(std::filesystem::file_size(std::filesystem::path(input + ".x")));
  std::filesystem::remove_all(directory);
}

}  // namespace

BENCHMARK(BM_CompileLargeFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
