// libFuzzer target: any text given to the class compiler as a class
// definition file is scanned, preprocessed, parsed and built into
// declarations, and its compiled file written into memory. It must be
// reported or compiled, never crash, and what it is told about must stay
// within a bound of its size. Diagnostics are counted, not shown; a fatal
// error ends the input instead of the process.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Tools/CommonTools/ClassCompiler/ClassCompiler.h"
#include "Tools/CommonTools/ClassCompiler/ClassCompilerRun.h"
#include "Tools/CommonTools/ClassCompiler/ClassGrammar.h"
#include "Tools/CommonTools/ClassCompiler/ClassTokenReader.h"
#include "Tools/CommonTools/ClassCompiler/CompileTimeSymbols.h"
#include "Tools/CommonTools/ClassCompiler/Conditionals.h"
#include "Tools/CommonTools/ClassCompiler/InputNesting.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/QuietDiagnostics.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

struct FatalEnd {};

[[noreturn]] void endInput(int) { throw FatalEnd{}; }

// The input as a file in the working folder (the fuzz folder of the
// build), written anew for each input.
const std::string& inputPath() {
  static const std::string path = "ClassDefinitionFuzzer.input.cdef";
  return path;
}

// Every byte may be told about, in a line of its own, once for each of the
// nested files that include the input again (at most the depth of the
// input stack).
uint64_t bound(size_t size) { return (static_cast<uint64_t>(size) + 1) * 1024 * (kInputFileStackSize + 1); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static uint64_t told = 0;
  static std::FILE* quiet = countingStream(&told);
  const std::string& path = inputPath();
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  ClassCompilerRun run;
  setDiagnosticStream(quiet);
  setToolEnding(endInput);
  resetClassScanner();
  useClassScannerBuffers();
  told = 0;
  initInputFiles(false);
  if (openInputFile(path.c_str(), true, false, false, false, true)) {
    ClassCompiler compiler("Fuzz", size > 0 && (data[0] & 1), false);
    try {
      ParseInputFiles([&] { return parseClassDefinitions(compiler); });
      closeParsedInputFiles();
      reportUnclosedConditionals();
      if (!toolRun().errorReported) compiler.ownSegment->buildMulticode(FilePath(path.c_str()));
    } catch (const FatalEnd&) {
      closeParsedInputFiles();
      reportUnclosedConditionals();
    }
  }
  std::fflush(quiet);
  if (told > bound(size)) std::abort();
  return 0;
}
