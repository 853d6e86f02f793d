#include "Tools/CommonTools/Formats/IcepeekDriver.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "Tools/CommonTools/Formats/PackageDumper.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/Options.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// The run's command line.
struct IcepeekOptions {
  const char* inputFiles[FileListOption::kFileListCapacity] = {};
  int32_t inputFileCount = 0;
  FileListOption inputFileOption{nullptr, "file.x.o ... file.x.o\tInput files", nullptr, inputFiles,
                                 &inputFileCount};
  VersionOption versionOption{"-v", "Print version", "Icepeek  (" __DATE__ ", " __TIME__ ")"};
  HelpOption helpOption{"-h", "Print argument help", "Frozen Package Disassembler", nullptr};
};

// One file from the top of the input stack; false when there was none left
// or its contents could not be read.
bool dumpNextFile() {
  if (!nextInputFileToRead()) return false;
  std::string name = currentInputFileName() ? displayPath(currentInputFileName()) : std::string();
  char* data = nullptr;
  uint32_t length = 0;
  if (!readInputFileContents(&data, &length, false, 0, UINT32_MAX)) {
    closeInputFile();
    return !toolRun().errorReported;
  }
  // Freed also when a fatal error ends the dump by unwinding (a program
  // that carries the dumper and goes on after one).
  std::unique_ptr<char[]> contents(data);
  dumpFileContents(stdout, name.c_str(), reinterpret_cast<const uint8_t*>(contents.get()), length);
  closeInputFile();
  return true;
}

}  // namespace

int runIcepeek(int argc, char** argv) {
  ToolRun run;
  startTool(&argc, &argv);
  return toolExitStatus(dumpFrozenPackageFiles(argc, argv));
}

int dumpFrozenPackageFiles(int argc, char** argv) {
  IcepeekOptions options;
  const char** inputFiles = options.inputFiles;
  const int32_t& inputFileCount = options.inputFileCount;
  initInputFiles(false);
  if (!parseArguments(argc, argv)) return toolRun().errorReported ? 1 : 0;
  if (inputFileCount == 0) {
    if (!usagePrinted() && !bannerPrinted()) printUsage(stdout);
    return toolRun().errorReported ? 1 : 0;
  }
  for (int32_t i = inputFileCount - 1; i >= 0; --i)
    if (!openInputFile(inputFiles[i], true, false, false, true, false)) return 1;
  while (dumpNextFile()) {
  }
  checkStandardOutput();
  if (toolRun().errorReported) reportWarning("Errors occurred");
  return toolRun().errorReported ? 1 : 0;
}
