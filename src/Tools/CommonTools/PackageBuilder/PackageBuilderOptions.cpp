#include "Tools/CommonTools/PackageBuilder/PackageBuilderOptions.h"

#include <cstdio>

#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/Options.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// The layout reads the data sections by name alone: a section between two
// of them that is not listed would shift every later one in the executable
// but not in the globals the script lays out.
constexpr const char* kUsageNote =
    "The embedded MIPS executable's globals are laid out from its sections .data, .rodata, .sdata,\n"
    ".bss and .sbss, in this order, then .tvtab; every other section is ignored, so the executable\n"
    "must place no other section (such as .got) between or before them. Data relocations (.rel.data,\n"
    ".rel.rodata, .rel.sdata, .rel.bss, .rel.sbss) are lists of 32-bit globals offsets, not ELF\n"
    "relocation tables.";

}  // namespace

PackageBuilderOptions::PackageBuilderOptions()
    : inputOption(nullptr, "file.x\tInput files, frozen package + executable", nullptr, inputFiles, &inputFileCount),
      outputOption("-o", "file.x\toutput file", &outputGiven, &outputFile),
      progressOffOption("-p0", "No progress information%s", &toolRun().progressEnabled, 0),
      progressOnOption("-p1 -p", "Print progress information to standard output%s", &toolRun().progressEnabled, 1),
      separateLibraryOption("-separate-library", "Leave library separate from package (for debugging)",
                            &separateLibrary, true),
      debugSystemOption("-debugsystem", "Set flag that indicates the package is intended for a debug system",
                        &debugSystem, true),
      powerMacOption("-forPowerMac", "write Power Macintosh frozen package%s", &target, kTargetPowerMac),
      windowsOption("-forWindows", "write Windows frozen package%s", &target, kTargetWindows),
      embeddedMipsOption("-forEmbeddedMIPS", "write embedded MIPS frozen package%s", &target, kTargetEmbeddedMIPS),
      // Asked for, the usage is the whole run (it ends before the arguments
      // are checked).
      helpOption("-h", "Print argument help", nullptr, kUsageNote) {
  setUsageText(nullptr, kUsageNote);
}

bool PackageBuilderOptions::check(PackageBuilderSettings& settings) const {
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
  return !toolRun().errorReported;
}
