// The main program of every benchmark: each family in a process of its own
// (Common/FreshProcesses.h), the host instruction level (and whatever the
// arguments add) in the context of the processes that run benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Common/FreshProcesses.h"

namespace bench {

inline void ReportInstructionLevel() {
#if defined(TAVEL_HOST_ISA_LEVEL)
  benchmark::AddCustomContext("host instruction level", TAVEL_HOST_ISA_LEVEL);
#endif
}

}  // namespace bench

#define TAVEL_BENCHMARK_MAIN(...)                                              \
  int main(int argc, char** argv) {                                            \
    std::vector<std::string> arguments(argv, argv + argc);                     \
    benchmark::Initialize(&argc, argv);                                        \
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;          \
    if (bench::IsFamilyParent(arguments)) return bench::fresh::RunFamilies(arguments); \
    bench::ReportInstructionLevel();                                           \
    __VA_ARGS__;                                                               \
    return bench::fresh::RunInProcess(arguments);                              \
  }
