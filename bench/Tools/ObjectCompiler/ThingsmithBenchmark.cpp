// Compiles a generated file of 20,000 instances with ten fields each (of
// every width, a reference among them). Reports the wall time per compile
// and the peak resident size of the compiler (kilobytes) as a counter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kInstances = 20000;

void writeClasses(const std::filesystem::path& directory) {
  std::ofstream out(directory / "record.cdef");
  out << "predefined types;\n\ndefine class Object;\nend class;\n\n"
         "define class Record;\n  inherits from Object;\n"
         "  field flag: Boolean;\n  field small: UnsignedByte;\n  field half: SignedShort;\n"
         "  field count: Unsigned;\n  field level: Signed;\n  field ratio: Fixed;\n"
         "  field place: Dot;\n  field corner: PixelDot;\n  field weight: Double;\n  field next: Record;\n"
         "end class;\n";
}

void writeInstances(const std::filesystem::path& directory) {
  std::ofstream out(directory / "records.odef");
  out << "read \"record.cdef\";\n";
  for (int i = 1; i <= kInstances; ++i) {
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
        << "  next: " << (i < kInstances ? "(Record r" + std::to_string(i + 1) + ")" : std::string("nilObject"))
        << ";\nend instance;\n";
  }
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

BENCHMARK(BM_CompileManyInstances)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
