// A kit tool's main program run in the test's own process, its standard
// output and error captured.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct RunOutcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a tool's main program in this process on the words of its command
// line (the program name first), its output captured.
RunOutcome runInProcess(int (*program)(int argc, char** argv), std::vector<std::string> words);

}  // namespace testsupport
