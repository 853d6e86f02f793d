#include "Tools/CommonTools/Shared/ToolRun.h"

#include <cstdio>
#include <cstdlib>

namespace {

ToolRun* currentRun = nullptr;

}  // namespace

ToolRun::Current::Current(ToolRun* run) : previous(currentRun) { currentRun = run; }
ToolRun::Current::~Current() { currentRun = previous; }

ToolRun::MemoryOption::MemoryOption(const char* name, const char* help, bool* variable, bool value)
    : BoolValueOption(name, help, variable, value, nullptr) {
  moveToLibraryOptions();
}

ToolRun::ToolRun()
    : current_(this),
      useMultifinderMemory_("-mf", "Use Multifinder memory before using MPW memory (affects Macintosh only)%s",
                            &multifinderMemory, true),
      neverMultifinderMemory_("-nomf", "Never use Multifinder memory (affects Macintosh only)%s",
                              &multifinderMemory, false) {}

ToolRun::~ToolRun() {
  // Whatever way the run ends, no temporary output of it stays behind.
  dropOutputFiles(outputFiles);
  for (char* argument : extraArguments) delete[] argument;
}

// Not through the tools' assertion reporter: that one reports through the
// run that is missing.
ToolRun& ToolRun::current() {
  if (!currentRun) failWithoutRun("tool");
  return *currentRun;
}

void ToolRun::failWithoutRun(const char* tool) {
  std::fflush(stdout);
  std::fprintf(stderr, "Assertion failed: a kit call outside any %s run\n", tool);
  std::abort();
}

ToolRun* ToolRun::running() { return currentRun; }
