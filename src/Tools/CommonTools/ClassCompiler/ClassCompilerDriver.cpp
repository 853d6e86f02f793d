#include "Tools/CommonTools/ClassCompiler/ClassCompilerDriver.h"

#include <cstdio>
#include <cstdlib>

#include "Tools/CommonTools/ClassCompiler/ClassCompilerOptions.h"
#include "Tools/CommonTools/ClassCompiler/ClassTokenReader.h"
#include "Tools/CommonTools/ClassCompiler/Conditionals.h"
#include "Tools/CommonTools/ClassCompiler/InputNesting.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/Options.h"
#include "Underpinnings/DataStructures/StringUtilities.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// Compiles the file on top of the input stack.
void compileClassFile(const char* inputName) {
  char* outputName;
  if (!outputFileGiven) {
    outputName = concatenateStrings(inputName, ".x");
    outputFileGiven = true;
  } else {
    outputName = copyString(outputFile);
  }
  // The grammar and the compiled-file writer are not part of this build
  // yet: the input goes through the scanner and preprocessor, which report
  // what they find, and nothing is written.
  ParseInputFiles([] { return readClassTokens(nullptr); });
  reportUnclosedConditionals();
  delete[] outputName;
}

}  // namespace

int runClassCompiler(int argc, char** argv) {
  startTool(&argc, &argv);
  useClassScannerBuffers();
  if (const char* includes = std::getenv("CLASS_COMPILER_INCLUDES")) addIncludeDirectory(includes);
  if (!parseArguments(argc, argv)) return errorReported ? 1 : 0;
  if (inputFileCount > 0) {
    initInputFiles(false);
  } else {
    initInputFiles(true);
    if (!outputFileGiven) {
      reportUsageError(stdout);
      return 1;
    }
  }
  if (progressEnabled) printBanner(stderr);
  checkClassCompilerOptions();
  if (errorReported) return 1;
  if (progressEnabled) std::printf("Compiling the prefix file\n");
  if (errorReported) return 1;
  for (int32_t i = 0; i < inputFileCount; ++i) {
    if (!openInputFile(inputFiles[i], true, false, false, false, false)) return 1;
    compileClassFile(inputFiles[i]);
    if (errorReported) return 1;
  }
  return errorReported ? 1 : 0;
}
