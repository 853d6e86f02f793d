#include "Tools/CommonTools/ClassCompiler/ClassCompilerDriver.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Tools/CommonTools/ClassCompiler/ClassCompiler.h"
#include "Tools/CommonTools/ClassCompiler/ClassCompilerOptions.h"
#include "Tools/CommonTools/ClassCompiler/ClassCompilerRun.h"
#include "Tools/CommonTools/ClassCompiler/ClassGrammar.h"
#include "Tools/CommonTools/ClassCompiler/ClassTokenReader.h"
#include "Tools/CommonTools/ClassCompiler/Conditionals.h"
#include "Tools/CommonTools/ClassCompiler/GeneratedHeaders.h"
#include "Tools/CommonTools/ClassCompiler/InputNesting.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/Options.h"
#include "Tools/CommonTools/Shared/OutputFiles.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

namespace {

// Garbage for input gives an error per byte: a few screens of them say
// all there is to say.
constexpr int32_t kErrorLimit = 100;

// Set by the program (see leaveLastCompileToProcessEnd).
bool lastCompileLeftToProcessEnd = false;

// The own segment as a compiled definition file, which takes its place
// only when the whole run succeeds.
void writeCompiledFile(ClassCompiler& compiler, const char* outputName) {
  std::FILE* stream = nullptr;
  if (!openOutputFile(outputName, "wb", &stream)) return;
  Segment* segment = compiler.ownSegment;
  segment->keepSourceFiles = false;
  segment->EmitMulticode(stream, FilePath(outputName));
  closeOutputFile(outputName, stream);
}

// Compiles the file on top of the input stack; `last` when no file
// follows it in this run.
void compileClassFile(ClassCompilerOptions& options, const char* inputName, bool last) {
  std::unique_ptr<char[]> outputName;
  if (!options.outputFileGiven) {
    outputName.reset(concatenateStrings(inputName, ".x"));
    options.outputFileGiven = true;
  } else {
    outputName.reset(copyString(options.outputFile));
  }
  auto compiler = std::make_unique<ClassCompiler>(options.packageName, options.builtinPackage != 0,
                                                  options.allowIntrinsicExport != 0);
  ParseInputFiles([&] { return parseClassDefinitions(*compiler); });
  closeParsedInputFiles();
  reportUnclosedConditionals();
  if (!toolRun().errorReported) {
    writeCompiledFile(*compiler, outputName.get());
    int32_t style = static_cast<int32_t>(options.headerStyle);
    if (options.headerDirectoryGiven) writeHeaders(*compiler, inputName, options.headerDirectory, style, false);
    if (options.extraHeaderDirectoryGiven)
      writeHeaders(*compiler, inputName, options.extraHeaderDirectory, style, true);
  }
  // Freeing the descriptors of a large compile walks every one of them, a
  // tenth of the run; the process's end gives the memory back at once.
  if (last && lastCompileLeftToProcessEnd) static_cast<void>(compiler.release());
}

// The outputs of a run take their places only when the whole run, every
// output included, succeeded; otherwise none does.
int finishRun() {
  checkStandardOutput();
  if (!toolRun().errorReported) commitOutputFiles();
  discardOutputFiles();
  return toolRun().errorReported ? 1 : 0;
}

// The run once the tool has started: options, their check, the compiles.
int compileClassArguments(ClassCompilerOptions& options, int argc, char** argv) {
  setErrorLimit(kErrorLimit);
  useClassScannerBuffers();
  if (const char* includes = std::getenv("CLASS_COMPILER_INCLUDES")) addIncludeDirectory(includes);
  if (!parseArguments(argc, argv)) return toolRun().errorReported ? 1 : 0;
  if (options.inputFileCount > 0) {
    initInputFiles(false);
  } else {
    initInputFiles(true);
    if (!options.outputFileGiven) {
      reportUsageError(stdout);
      return 1;
    }
  }
  if (toolRun().progressEnabled) printBanner(stderr);
  options.check();
  if (toolRun().errorReported) return 1;
  if (toolRun().progressEnabled) std::printf("Compiling the prefix file\n");
  if (toolRun().errorReported) return 1;
  for (int32_t i = 0; i < options.inputFileCount; ++i) {
    if (!openInputFile(options.inputFiles[i], true, false, false, false, false)) return 1;
    compileClassFile(options, options.inputFiles[i], i + 1 == options.inputFileCount);
    if (toolRun().errorReported) return finishRun();
  }
  return finishRun();
}

}  // namespace

int runClassCompiler(int argc, char** argv) {
  ClassCompilerRun run;
  ClassCompilerOptions options;
  startTool(&argc, &argv);
  return toolExitStatus(compileClassArguments(options, argc, argv));
}

void leaveLastCompileToProcessEnd() {
#if !defined(__SANITIZE_ADDRESS__)
  lastCompileLeftToProcessEnd = true;
#endif
}
