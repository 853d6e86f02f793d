/*
 * Hands the words to the program as a writable argv ending in a null pointer, and flushes both
 * streams before taking their text, so that buffered output isn't lost.
 */
#include "InProcessRun.h"

#include <cstdio>

#include "TestSupport/OutputCapture.h"

namespace testsupport {

RunOutcome runInProcess(int (*program)(int argc, char** argv), std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  RunOutcome run;
  OutputCapture out(stdout);
  OutputCapture err(stderr);
  run.status = program(static_cast<int>(words.size()), argv.data());
  std::fflush(stdout);
  std::fflush(stderr);
  run.out = out.text();
  run.err = err.text();
  return run;
}

}  // namespace testsupport
