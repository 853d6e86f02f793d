// A tool's own driver run in the test's process over thousands of damaged
// copies of a valid input (testsupport::Mutations, a fixed seed): each run
// must end with the status 0 or 1, or with a fatal error, never crash; in
// the sanitizer build a read past a buffer fails the test at once. The
// runs' diagnostics are counted, not shown, and standard output goes to
// /dev/null.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "QuietDiagnostics.h"
#include "TestSupport/Mutations.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace mutationsweep {

struct FatalEnd {
  int status;
};

struct Outcomes {
  int passed = 0;  // status 0
  int failed = 0;  // status 1
  int fatal = 0;   // a fatal error ended the run
};

// Writes each damaged copy to `path` and runs `driver` (which answers the
// exit status) once for it, within a run of its own of the tool's kind.
template <class Run = ToolRun>
Outcomes Sweep(const std::vector<uint8_t>& valid, const std::string& path, int count, uint32_t seed,
                      const std::function<int()>& driver) {
  static uint64_t told = 0;
  static std::FILE* quiet = countingStream(&told);
  testsupport::Mutations mutations(valid, seed);
  Outcomes outcomes;
  std::fflush(stdout);
  int savedOutput = ::dup(1);
  std::FILE* nowhere = std::freopen("/dev/null", "w", stdout);
  EXPECT_NE(nowhere, nullptr);
  for (int i = 0; i < count; ++i) {
    std::vector<uint8_t> bytes = mutations.Next();
    testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    Run run;
    setDiagnosticStream(quiet);
    setToolEnding([](int status) { throw FatalEnd{status}; });
    try {
      int status = driver();
      EXPECT_TRUE(status == 0 || status == 1) << "mutation " << i << " of seed " << seed << ": status " << status;
      ++(status == 0 ? outcomes.passed : outcomes.failed);
    } catch (const FatalEnd& end) {
      EXPECT_EQ(end.status, 1) << "mutation " << i << " of seed " << seed;
      ++outcomes.fatal;
    }
  }
  // Kept in the test's record (--gtest_output): how the runs ended.
  static int sweeps = 0;
  ::testing::Test::RecordProperty("sweep" + std::to_string(++sweeps),
                                  std::to_string(outcomes.passed) + " done, " + std::to_string(outcomes.failed) +
                                      " reported, " + std::to_string(outcomes.fatal) + " fatal");
  std::fflush(stdout);
  ::dup2(savedOutput, 1);
  ::close(savedOutput);
  std::clearerr(stdout);
  return outcomes;
}

// The words of a command line as a tool's main receives them.
class Arguments {
 public:
  explicit Arguments(std::vector<std::string> words) : words_(std::move(words)) {
    for (std::string& word : words_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
  }
  int count() const { return static_cast<int>(words_.size()); }
  char** vector() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

}  // namespace mutationsweep
