// The benchmarks' main program runs each family in a process of its own, so
// a family's rows read the same from the whole program and from a run of
// that family alone; rows over their goal are reported as missed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TestSupport/Subprocess.h"

namespace {

using testsupport::RunOptions;
using testsupport::RunProgram;
using testsupport::RunResult;

RunResult RunProbe(const std::vector<std::string>& args, const RunOptions& options = {}) {
  return RunProgram(TAVEL_BENCHMARK_FAMILY_PROBE, args, options);
}

// The summary's lines (met or missed, name, ratio, goal) in their order.
std::vector<std::string> GoalLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("met ", 0) == 0 || line.rfind("missed ", 0) == 0) lines.push_back(line);
  return lines;
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(FreshProcesses, EveryFamilyOfTheWholeProgramRunsAlone) {
  RunResult whole = RunProbe({});
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(GoalLines(whole.out), (std::vector<std::string>{
                                      "met    BM_First/iterations:1 ratio 1.000 goal 1.5",
                                      "met    BM_Second/1/iterations:1 ratio 1.000 goal 1.5",
                                      "met    BM_Second/2/iterations:1 ratio 1.000 goal 1.5",
                                      "missed BM_Missing/iterations:1 ratio 2.000 goal 1.5",
                                      "met    BM_Last/iterations:1 ratio 1.000 goal 1.5",
                                  }))
      << whole.out;
  // The context (on the standard error) is printed once, by the first family.
  EXPECT_EQ(Occurrences(whole.err, "Run on ("), 1u) << whole.err;
}

TEST(FreshProcesses, AFilteredRunReportsWhatTheWholeProgramReports) {
  RunResult whole = RunProbe({});
  ASSERT_EQ(whole.status, 0) << whole.err;
  std::vector<std::string> wholeLines = GoalLines(whole.out);
  struct Case {
    std::string filter;
    std::vector<size_t> rowsOfWhole;
  };
  for (const Case& c : std::vector<Case>{{"BM_Last", {4}}, {"BM_Second", {1, 2}}, {"BM_Second/2", {2}},
                                         {"BM_Missing|BM_Last", {3, 4}}}) {
    RunResult alone = RunProbe({"--benchmark_filter=" + c.filter});
    ASSERT_EQ(alone.status, 0) << c.filter << "\n" << alone.err;
    std::vector<std::string> expected;
    for (size_t row : c.rowsOfWhole) expected.push_back(wholeLines.at(row));
    EXPECT_EQ(GoalLines(alone.out), expected) << c.filter << "\n" << alone.out;
  }
}

// The control: run in one process (as a child is), the probe's later rows
// see the families before them, which is what the fresh processes prevent.
TEST(FreshProcesses, OneProcessForAllFamiliesWouldMoveTheLaterRows) {
  RunOptions inOneProcess;
  inOneProcess.env["TAVEL_BENCHMARK_FAMILY"] = "";
  RunResult one = RunProbe({}, inOneProcess);
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_NE(one.out.find("ratio=4"), std::string::npos) << one.out;
}

TEST(FreshProcesses, AFamilyThatFailsIsReportedAndTheOthersStillRun) {
  RunOptions aborting;
  aborting.env["PROBE_ABORT"] = "BM_Second";
  RunResult run = RunProbe({}, aborting);
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.out.find("FAILED BM_Second ended by signal 6"), std::string::npos) << run.out;
  EXPECT_EQ(GoalLines(run.out), (std::vector<std::string>{
                                    "met    BM_First/iterations:1 ratio 1.000 goal 1.5",
                                    "missed BM_Missing/iterations:1 ratio 2.000 goal 1.5",
                                    "met    BM_Last/iterations:1 ratio 1.000 goal 1.5",
                                }))
      << run.out;
}

TEST(FreshProcesses, AnUnknownArgumentIsRefusedBeforeAnyFamilyRuns) {
  RunResult run = RunProbe({"--benchmark_no_such_option=1"});
  EXPECT_NE(run.status, 0);
  EXPECT_TRUE(GoalLines(run.out).empty()) << run.out;
}

}  // namespace
