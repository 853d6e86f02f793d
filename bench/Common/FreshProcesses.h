// Every family of a benchmark program (the benchmarks of one name, before
// its first '/') runs in a process of its own, started afresh: what one
// family leaves behind (heap, caches, the place of a world in memory) would
// otherwise move the ratios of the families that run after it, and a ratio
// read from the whole program would differ from the same family run alone.
//
// The program started without TAVEL_BENCHMARK_FAMILY in its environment is
// the parent: it lists the benchmarks its arguments select (a child run
// with --benchmark_list_tests), then starts itself once per family with the
// same arguments, the family's benchmarks named in TAVEL_BENCHMARK_FAMILY.
// The children print their rows in turn (the context only once), and the
// parent ends with every row that has a goal, as
//   met    <name> ratio <r> goal <g>
//   missed <name> ratio <r> goal <g>
// A family that fails is reported with its status, and the program then
// exits non-zero. The children also hand the parent every benchmark's time,
// for a program that relates families to one another (RunFamilies' finish). --benchmark_out=FILE gives each family FILE.<n>, its
// index in the run; --benchmark_list_tests runs in the one process.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace bench {

namespace fresh {

// The time of one benchmark (its function's name), in its time unit: the
// mean of its repetitions where they were aggregated, else the average of
// its runs. For programs that relate families to one another.
struct FamilyTime {
  double mean = 0, cpuMean = 0;
  double sum = 0, cpuSum = 0;
  double runs = 0;
  double Each() const { return mean > 0 ? mean : runs > 0 ? sum / runs : 0; }
  double CpuEach() const { return cpuMean > 0 ? cpuMean : runs > 0 ? cpuSum / runs : 0; }
};
using FamilyTimes = std::map<std::string, FamilyTime>;

// The parent: one child per family, then the rows that have a goal, then
// what `finish` prints of the families' times. Answers the exit status.
int RunFamilies(const std::vector<std::string>& args, void (*finish)(const FamilyTimes&) = nullptr);

// A child (or the one process of a listing): runs the benchmarks it is
// given after benchmark::Initialize. Answers the exit status.
int RunInProcess(const std::vector<std::string>& args);

}  // namespace fresh

// True in the parent, which runs no benchmark itself.
bool IsFamilyParent(const std::vector<std::string>& args);

}  // namespace bench
