/*
 * Runs a whole compile: the phrase files are parsed first, with no compilation set, then each
 * object definition file with an ObjectCompiler of its own, whose segment is written out as that
 * file's result. Both kinds of file go through parseTopFile. The run's error flag ties the steps
 * together: once it is set, no further file is started, and the written outputs are not committed
 * to their targets.
 */
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerDriver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Tools/CommonTools/ClassCompiler/Conditionals.h"
#include "Tools/CommonTools/ClassCompiler/InputNesting.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompiler.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerRun.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerOptions.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerSettings.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectGrammar.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectStatements.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectTokens.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/Options.h"
#include "Tools/CommonTools/Shared/OutputFiles.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// The state of the compiler's own parts that lies outside the run, as a run
// finds it.
void startObjectCompilerState() {
  resetObjectScanner();
  resetObjectStatements();
  useObjectScannerBuffers();
}

// The file on top of the input stack, through the grammar; the
// conditionals it left open are reported, and whatever a parse that
// stopped early left open is closed.
void parseTopFile() {
  ParseInputFiles(parseObjectDefinitions);
  discardObjectScannerInput();
  reportUnclosedConditionals();
}

bool openSourceFile(const char* name) { return openInputFile(name, true, false, false, false, false); }

// Leaves no output of its own. compileObjectArguments handles these files before the object files,
// so that the phrase table is complete when the first instance looks up a phrase.
void compilePhraseFile(const char* name) {
  if (!openSourceFile(name)) return;
  parseTopFile();
}

// The output segment as a compiled definition file, written beside its
// target until the run ends (OutputFiles.h).
void writeCompiledFile(ObjectCompiler& compilation, const std::string& outputName) {
  std::FILE* stream = nullptr;
  if (!openOutputFile(outputName.c_str(), "wb", &stream)) return;
  compilation.ownSegment->keepSourceFiles = false;
  compilation.ownSegment->EmitMulticode(stream, FilePath(outputName.c_str()));
  closeOutputFile(outputName.c_str(), stream);
}

// The compilation lives for one input file, so the segment of one file takes in nothing from the
// next.
void compileObjectFile(const char* name) {
  if (!openSourceFile(name)) return;
  std::string outputName = objectOutputNameFor(name);
  const ObjectCompilerSettings& settings = objectCompilerSettings();
  auto compilation = std::make_unique<ObjectCompiler>(settings.packageName, settings.builtinPackage != 0);
  // The compilation is handed over as a raw pointer while the unique_ptr here keeps ownership. It
  // must be cleared before this method returns, or the pointer would outlast the object.
  setObjectCompilation(compilation.get());
  parseTopFile();
  // The flag covers the whole run, so an error reported anywhere up to here keeps this file's
  // segment from being written.
  if (!toolRun().errorReported) writeCompiledFile(*compilation, outputName);
  setObjectCompilation(nullptr);
}

}  // namespace

std::string objectOutputNameFor(const char* inputName) {
  if (!objectCompilerSettings().outputGiven) return std::string(inputName) + ".x";
  // A value such as "-o all.x" is the answer for whatever input is asked about, which is why
  // compileObjectArguments demands a directory for two or more inputs.
  if (!outputNamesDirectory()) return objectCompilerSettings().outputName;
  const char* fileName = inputName;
  // Keeps the position after the last separator of either kind: with "-o out/" the input
  // "src\a/b.odef" becomes "out/b.odef.x".
  for (const char* p = inputName; *p; ++p)
    if (*p == '\\' || *p == '/') fileName = p + 1;
  return std::string(objectCompilerSettings().outputName) + fileName + ".x";
}

int runObjectCompiler(int argc, char** argv) {
  // The settings are found through the current run, so the run has to exist before the compile
  // starts and until it has ended.
  ObjectCompilerRun run;
  startTool(&argc, &argv);
  return toolExitStatus(compileObjectArguments(argc, argv));
}

int compileObjectArguments(int argc, char** argv) {
  ObjectCompilerSettings& settings = objectCompilerSettings();
  // Hands the option objects pointers into the run's settings, so it must stand before
  // parseArguments and live in the same run.
  ObjectCompilerOptions options(settings);
  startObjectCompilerState();
  initInputFiles(false);
  if (const char* includes = std::getenv("OBJECT_COMPILER_INCLUDES")) addIncludeDirectory(includes);
  // A false answer without a reported error ends the program with status 0, and nothing is
  // compiled.
  if (!parseArguments(argc, argv)) return toolRun().errorReported ? 1 : 0;
  if (toolRun().progressEnabled) printBanner(stdout);
  // Two inputs without any "-o" are refused here as well, because outputNamesDirectory is false
  // then.
  if (!outputNamesDirectory() && settings.inputFileCount >= 2) {
    reportError("must specify directory with -o if compiling more than one file at once");
    return 1;
  }
  if (toolRun().progressEnabled) std::printf("Compiling the prefix file\n");
  setObjectCompilation(nullptr);
  if (toolRun().errorReported) return 1;
  if (toolRun().progressEnabled) std::printf("Compiling the phrases\n");
  for (int32_t i = 0; i < settings.phraseFileCount && !toolRun().errorReported; ++i)
    compilePhraseFile(settings.phraseFiles[i]);
  if (toolRun().errorReported) return 1;
  if (toolRun().progressEnabled) std::printf("Compiling the object definition files\n");
  for (int32_t i = 0; i < settings.inputFileCount && !toolRun().errorReported; ++i)
    compileObjectFile(settings.inputFiles[i]);
  // The outputs take their targets' places only when the whole run succeeded.
  checkStandardOutput();
  // Tested after checkStandardOutput, so that an error reported up to that point still holds back
  // every output.
  if (!toolRun().errorReported) commitOutputFiles();
  discardOutputFiles();
  return toolRun().errorReported ? 1 : 0;
}
