#include "Tools/CommonTools/PackageBuilder/PackageBuilderOptions.h"

#include <cstdio>

#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/Options.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

const char* inputFiles[FileListOption::kFileListCapacity];
int32_t inputFileCount = 0;
const char* outputFile = nullptr;
bool outputGiven = false;
bool separateLibrary = false;
bool debugSystem = false;
PackageTarget target = kTargetWindows;

// The layout reads the data sections by name alone: a section between two
// of them that is not listed would shift every later one in the executable
// but not in the globals the script lays out.
constexpr const char* kUsageNote =
    "The embedded MIPS executable's globals are laid out from its sections .data, .rodata, .sdata,\n"
    ".bss and .sbss, in this order, then .tvtab; every other section is ignored, so the executable\n"
    "must place no other section (such as .got) between or before them. Data relocations (.rel.data,\n"
    ".rel.rodata, .rel.sdata, .rel.bss, .rel.sbss) are lists of 32-bit globals offsets, not ELF\n"
    "relocation tables.";

// In the order of the usage text.
FileListOption inputOption(nullptr, "file.x\tInput files, frozen package + executable", nullptr, inputFiles,
                           &inputFileCount);
FileOption outputOption("-o", "file.x\toutput file", &outputGiven, &outputFile);
IntValueOption progressOffOption("-p0", "No progress information%s", &progressEnabled, 0);
IntValueOption progressOnOption("-p1 -p", "Print progress information to standard output%s", &progressEnabled, 1);
BoolValueOption separateLibraryOption("-separate-library", "Leave library separate from package (for debugging)",
                                      &separateLibrary, true);
BoolValueOption debugSystemOption("-debugsystem",
                                  "Set flag that indicates the package is intended for a debug system", &debugSystem,
                                  true);
EnumValueOption<PackageTarget> powerMacOption("-forPowerMac", "write Power Macintosh frozen package%s", &target,
                                              kTargetPowerMac);
EnumValueOption<PackageTarget> windowsOption("-forWindows", "write Windows frozen package%s", &target, kTargetWindows);
EnumValueOption<PackageTarget> embeddedMipsOption("-forEmbeddedMIPS", "write embedded MIPS frozen package%s", &target,
                                                  kTargetEmbeddedMIPS);
// Asked for, the usage is the whole run (it ends before the arguments are
// checked).
HelpOption helpOption("-h", "Print argument help", nullptr, kUsageNote);

PackageBuilderSettings settings;

}  // namespace

const PackageBuilderSettings& packageBuilderSettings() { return settings; }

void resetPackageBuilderOptions() {
  inputFileCount = 0;
  outputFile = nullptr;
  outputGiven = false;
  separateLibrary = false;
  debugSystem = false;
  target = kTargetWindows;
  settings = PackageBuilderSettings();
  setUsageText(nullptr, kUsageNote);
}

bool checkPackageBuilderArguments() {
  if (inputFileCount != 2) {
    if (inputFileCount != 0) reportError("must have exactly 2 input files");
    reportUsageError(stdout);
  }
  // Without any input the usage text says all there is to say.
  if (!outputGiven && inputFileCount != 0) reportError("output file needed for the new frozen package");
  settings.packageFile = inputFileCount > 0 ? inputFiles[0] : nullptr;
  settings.nativeCodeFile = inputFileCount > 1 ? inputFiles[1] : nullptr;
  settings.outputFile = outputFile;
  settings.target = target;
  settings.separateLibrary = separateLibrary;
  settings.debugSystem = debugSystem;
  return !errorReported;
}
