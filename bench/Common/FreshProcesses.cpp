/*
 * Runs a benchmark program as a chain of processes that talk through environment variables and one
 * temporary file. RunFamilies gets the selected names from a listing child, groups them, then
 * starts this same program once per family and waits for each. A child enters through
 * RunInProcess, where FamilyReporter shows the results and appends time and goal lines to the
 * summary file. The parent reads that file after the last child has ended, so times and goals are
 * complete before the finish callback sees them.
 */
#include "Common/FreshProcesses.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace bench {

namespace fresh {

namespace {

// Its mere presence makes a process a child; an empty value still does so but names no filter,
// which the listing child relies on.
constexpr const char* kFamilyVariable = "TAVEL_BENCHMARK_FAMILY";
constexpr const char* kIndexVariable = "TAVEL_BENCHMARK_FAMILY_INDEX";
constexpr const char* kSummaryVariable = "TAVEL_BENCHMARK_SUMMARY";

// A text shorter than the prefix compares unequal, so no length check is needed.
bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool HasArgument(const std::vector<std::string>& args, const char* prefix) {
  for (const std::string& arg : args)
    if (StartsWith(arg, prefix)) return true;
  return false;
}

// The benchmark's name as a regular expression that matches it alone.
std::string Escaped(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (std::strchr("\\^$.|?*+()[]{}", c)) out += '\\';
    out += c;
  }
  return out;
}

// The family of a benchmark: its name up to the first '/'.
std::string FamilyOf(const std::string& name) { return name.substr(0, name.find('/')); }

struct Family {
  std::string name;
  std::vector<std::string> benchmarks;
};

// Keeps the order of first appearance, and members need not be adjacent: A/1, B, A/2 give A with
// A/1 and A/2, then B. A family's position here becomes its index in the run.
std::vector<Family> GroupIntoFamilies(const std::vector<std::string>& names) {
  std::vector<Family> families;
  for (const std::string& name : names) {
    std::string family = FamilyOf(name);
    Family* found = nullptr;
    for (Family& f : families)
      if (f.name == family) found = &f;
    if (!found) {
      families.push_back({family, {}});
      // Taken after the push_back, which may move the whole vector; the pointer is used only
      // within this round of the loop.
      found = &families.back();
    }
    found->benchmarks.push_back(name);
  }
  return families;
}

// For A/1 and A/2 the result is ^(A/1|A/2)$. Without the anchors A/1 would also select A/10.
// Listing full names rather than the family's prefix keeps out benchmarks that the caller's own
// filter left out.
std::string FilterOf(const Family& family) {
  std::string filter = "^(";
  for (size_t i = 0; i < family.benchmarks.size(); ++i) {
    if (i) filter += '|';
    filter += Escaped(family.benchmarks[i]);
  }
  return filter + ")$";
}

// Starts this program with `args` and the variables `extra` added to the
// environment; with `output`, its standard output goes into that
// descriptor. Answers the wait status, or -1 when it could not start.
int RunSelf(const std::vector<std::string>& args, const std::vector<std::string>& extra, int output) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> variables = extra;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = false;
    // The comparison includes the '=', so an extra TAVEL_BENCHMARK_FAMILY= replaces that variable
    // but leaves an inherited TAVEL_BENCHMARK_FAMILY_INDEX= alone.
    for (const std::string& x : extra)
      if (entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
    if (!replaced) variables.push_back(entry);
  }
  // Pointers are collected only once the list of variables is complete, since a later push_back
  // could move the strings they point into.
  std::vector<char*> envp;
  for (const std::string& v : variables) envp.push_back(const_cast<char*>(v.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output >= 0) posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  // Text still buffered here would otherwise appear after the child's output.
  std::fflush(stdout);
  pid_t pid;
  // The link names the running binary whatever argv[0] or the current folder is. posix_spawn
  // returns an error number, not -1, hence the test for non-zero.
  int failed = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return -1;
  int status = 0;
  // A signal may interrupt the wait while the child still runs, so only errors other than EINTR
  // give up.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

std::string StatusText(int status) {
  if (status < 0) return "could not be started";
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  return "exited with status " + std::to_string(WEXITSTATUS(status));
}

// The names the arguments select, one a line, from a child run with
// --benchmark_list_tests; false when the child failed.
bool ListBenchmarks(std::vector<std::string> args, std::vector<std::string>& names) {
  args.push_back("--benchmark_list_tests=true");
  std::FILE* listing = std::tmpfile();
  if (!listing) return false;
  // The empty family value stops the child from acting as a parent and listing in turn, and leaves
  // the caller's filter in force.
  int status = RunSelf(args, {std::string(kFamilyVariable) + "=", std::string(kIndexVariable) + "=0"},
                       fileno(listing));
  if (status != 0) {
    std::fprintf(stderr, "listing the benchmarks %s\n", StatusText(status).c_str());
    std::fclose(listing);
    return false;
  }
  // The child wrote through the same open file, so the shared offset stands at the end.
  std::rewind(listing);
  char line[4096];
  while (std::fgets(line, sizeof line, listing)) {
    std::string name = line;
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    if (!name.empty()) names.push_back(name);
  }
  std::fclose(listing);
  return true;
}

// Reads a child's line "time|mean <name> <real> <cpu>" into `times`.
bool ReadTimeLine(const char* line, FamilyTimes& times) {
  char kind[8], name[2048];
  double real = 0, cpu = 0;
  // A goal row such as "met BM_X ratio 0.150 goal 0.2" stops at the word ratio with two fields
  // converted, so it answers false and the caller prints it.
  if (std::sscanf(line, "%7s %2047s %lf %lf", kind, name, &real, &cpu) != 4) return false;
  FamilyTime& time = times[name];
  if (std::strcmp(kind, "mean") == 0) {
    time.mean = real;
    time.cpuMean = cpu;
  } else if (std::strcmp(kind, "time") == 0) {
    // Runs add up: times of 10 and 14 leave sum 24 and runs 2, an average of 12. A mean line is
    // stored apart and takes precedence in Each.
    time.sum += real;
    time.cpuSum += cpu;
    time.runs += 1;
  } else {
    return false;
  }
  return true;
}

// The parent: one child per family, then the rows that have a goal, then
// what `finish` prints of the families' times.
}  // namespace

// Answers 1 when the listing, the summary file or any family fails. A missed goal does not change
// the status.
int RunFamilies(const std::vector<std::string>& args, void (*finish)(const FamilyTimes&)) {
  std::vector<std::string> names;
  if (!ListBenchmarks(args, names)) return 1;
  // A writable array, because mkstemp replaces the X's in place.
  char summaryPath[] = "/tmp/tavel-benchmark-summary-XXXXXX";
  int summary = mkstemp(summaryPath);
  if (summary < 0) {
    std::perror("the benchmarks' summary file");
    return 1;
  }
  // Only the name is needed from here on: each child opens the file itself by its path.
  close(summary);
  int result = 0;
  std::vector<std::string> failures;
  std::vector<Family> families = GroupIntoFamilies(names);
  for (size_t i = 0; i < families.size(); ++i) {
    std::vector<std::string> childArgs;
    for (const std::string& arg : args) {
      // With FILE as r.json the third family writes r.json.2; under one shared name each child
      // would overwrite the one before.
      if (StartsWith(arg, "--benchmark_out=")) childArgs.push_back(arg + "." + std::to_string(i));
      else childArgs.push_back(arg);
    }
    // RunSelf waits for the child, so families never run at the same time and their summary lines
    // stay in family order.
    int status = RunSelf(childArgs,
                         {std::string(kFamilyVariable) + "=" + FilterOf(families[i]),
                          std::string(kIndexVariable) + "=" + std::to_string(i),
                          std::string(kSummaryVariable) + "=" + summaryPath},
                         -1);
    // A failed family is noted and the remaining ones still run.
    if (status != 0) {
      failures.push_back(families[i].name + " " + StatusText(status));
      result = 1;
    }
  }
  std::FILE* rows = std::fopen(summaryPath, "r");
  char line[4096];
  bool first = true;
  FamilyTimes times;
  while (rows && std::fgets(line, sizeof line, rows)) {
    if (ReadTimeLine(line, times)) continue;
    if (first) std::printf("\nGoals, each family in a process of its own:\n");
    first = false;
    std::fputs(line, stdout);
  }
  if (finish) finish(times);
  if (rows) std::fclose(rows);
  unlink(summaryPath);
  for (const std::string& failure : failures) std::printf("FAILED %s\n", failure.c_str());
  std::fflush(stdout);
  return result;
}

namespace {

// A child's display: the console's, with the context printed by the first
// family alone, and every row with a goal added to the summary file.
class FamilyReporter : public benchmark::ConsoleReporter {
 public:
  FamilyReporter(OutputOptions options, bool printContext, const char* summaryPath)
      : ConsoleReporter(options), printContext_(printContext), summaryPath_(summaryPath) {}

  bool ReportContext(const Context& context) override {
    // Answering true without printing lets the run go on; false would tell the library not to run
    // the benchmarks.
    return printContext_ ? ConsoleReporter::ReportContext(context) : true;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    if (!summaryPath_ || !*summaryPath_) return;
    // Opened and closed on each report, so lines already written survive a later crash of this
    // child.
    std::FILE* summary = std::fopen(summaryPath_, "a");
    if (!summary) return;
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean")
        std::fprintf(summary, "mean %s %.17g %.17g\n", run.run_name.function_name.c_str(), run.GetAdjustedRealTime(),
                     run.GetAdjustedCPUTime());
      // Aggregates go no further, so a mean or median is neither counted as a run nor judged
      // against a goal.
      if (run.run_type != Run::RT_Iteration) continue;
      std::fprintf(summary, "time %s %.17g %.17g\n", run.run_name.function_name.c_str(), run.GetAdjustedRealTime(),
                   run.GetAdjustedCPUTime());
      auto goal = run.counters.find("goal");
      auto ratio = run.counters.find("ratio");
      // A goal of 0 means none was set, and benchmarks without both counters give no goal row.
      if (goal == run.counters.end() || ratio == run.counters.end() || goal->second.value <= 0) continue;
      // A ratio equal to the goal counts as met.
      bool met = ratio->second.value <= goal->second.value;
      std::fprintf(summary, "%-6s %s ratio %.3f goal %.3g\n", met ? "met" : "missed", run.benchmark_name().c_str(),
                   ratio->second.value, goal->second.value);
    }
    std::fclose(summary);
  }

 private:
  bool printContext_;
  const char* summaryPath_;
};

// The last occurrence wins; an absent argument gives an empty string.
std::string ArgumentValue(const std::vector<std::string>& args, const char* prefix) {
  std::string value;
  for (const std::string& arg : args)
    if (StartsWith(arg, prefix)) value = arg.substr(std::strlen(prefix));
  return value;
}

}  // namespace

// A child (or the one process of a listing): runs the benchmarks it is given.
int RunInProcess(const std::vector<std::string>& args) {
  const char* family = std::getenv(kFamilyVariable);
  const char* index = std::getenv(kIndexVariable);
  std::string format = ArgumentValue(args, "--benchmark_format=");
  bool listing = HasArgument(args, "--benchmark_list_tests=true") || HasArgument(args, "--benchmark_list_tests=1");
  // Only console output goes through FamilyReporter. Other formats and listings use the library's
  // own reporter and add nothing to the summary.
  if ((format.empty() || format == "console") && !listing) {
    std::string color = ArgumentValue(args, "--benchmark_color=");
    bool colored = color == "true" || color == "yes" || color == "1" ||
                   ((color.empty() || color == "auto") && isatty(STDOUT_FILENO) && std::getenv("TERM"));
    std::string tabular = ArgumentValue(args, "--benchmark_counters_tabular=");
    int options = (colored ? benchmark::ConsoleReporter::OO_Color : 0) |
                  (tabular == "true" || tabular == "1" ? benchmark::ConsoleReporter::OO_Tabular : 0);
    // A missing index counts as the first family, so a process started without one still prints
    // the context.
    FamilyReporter reporter(benchmark::ConsoleReporter::OutputOptions(options), !index || std::strcmp(index, "0") == 0,
                            std::getenv(kSummaryVariable));
    // The family's expression is passed as the filter in place of the one in the arguments, whose
    // choice the listed names already reflect.
    if (family && *family) benchmark::RunSpecifiedBenchmarks(&reporter, family);
    else benchmark::RunSpecifiedBenchmarks(&reporter);
  } else if (family && *family) {
    benchmark::RunSpecifiedBenchmarks(family);
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace fresh

// True in the parent, which runs no benchmark itself.
bool IsFamilyParent(const std::vector<std::string>& args) {
  if (std::getenv(fresh::kFamilyVariable)) return false;
  return !fresh::HasArgument(args, "--benchmark_list_tests=true") &&
         !fresh::HasArgument(args, "--benchmark_list_tests=1");
}

}  // namespace bench
