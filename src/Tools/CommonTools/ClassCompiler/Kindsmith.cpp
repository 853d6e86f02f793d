// Kindsmith: the class compiler.
#include "Tools/CommonTools/ClassCompiler/ClassCompilerDriver.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

int main(int argc, char** argv) {
  // Comes before the run, whose result is already the process's exit status.
  leaveLastCompileToProcessEnd();
  return runClassCompiler(argc, argv);
}
