/*
 * Takes a link from the command line to its finished output files. linkArguments reads and checks
 * the options, then runLink loads the inputs into one LinkerSegment and writes a library, a system
 * image or a package. The last two first pass through runPreparingSteps, which a library skips.
 * Stages signal failure through toolRun().errorReported, which is tested between them and once
 * more before the outputs are committed.
 */
#include "Tools/CommonTools/Linker/LinkerDriver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Tools/CommonTools/Linker/DebugPackage.h"
#include "Tools/CommonTools/Linker/LinkListFile.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkerOptions.h"
#include "Tools/CommonTools/Linker/LinkerRun.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/Locators.h"
#include "Tools/CommonTools/Linker/MethodFunctions.h"
#include "Tools/CommonTools/Linker/NativeObjectInput.h"
#include "Tools/CommonTools/Linker/PackageOutputs.h"
#include "Tools/CommonTools/Linker/RequiredClasses.h"
#include "Tools/CommonTools/Linker/SystemImageWriter.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/Options.h"
#include "Tools/CommonTools/Shared/OutputFiles.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// Decides the loader: compiled files go into the segment, native ones to readNativeObjectInput,
// and unknown ones are reported.
enum class InputKind { compiled, native, unknown };

// By the last character of the name alone.
InputKind inputKindOf(const char* name) {
  size_t length = std::strlen(name);
  // No dot is looked for: "a.lib" and "a.obj" are native by their b and j, and so is a plain
  // "foo". An empty name gives 0 and is unknown.
  char last = length ? name[length - 1] : 0;
  switch (last) {
    case 'x':
    case 'X':
      return InputKind::compiled;
    case 'o':
    case 'O':
    case 'b':
    case 'j':
    case 'J':
    case '2':
      return InputKind::native;
    default:
      return InputKind::unknown;
  }
}

// Loads every input into the segment; false when the link stops.
bool loadInputs(LinkerSegment& segment) {
  int32_t compiledInputs = 0;
  for (int32_t i = 0; i < linkSettings().linkInputFileCount; ++i) {
    const char* name = linkSettings().linkInputFiles[i];
    InputKind kind = inputKindOf(name);
    // Going on to the next name passes over the error test at the end of the loop, so several bad
    // names in a row are each reported. Loading then stops after the next file that is read, or at
    // the test behind the loop.
    if (kind == InputKind::unknown) {
      reportError("extension for file \"%s\" not understood (use .o, .x)", name);
      continue;
    }
    if (kind == InputKind::native && linkSettings().buildingLibrary) {
      reportError(".o files not allowed when building a library");
      continue;
    }
    if (!openInputFile(name, true, false, false, true, false)) continue;
    if (kind == InputKind::native) {
      NativeInputOutcome outcome =
          readNativeObjectInput(uint32_t(linkSettings().objectFileFormat), linkSettings().deadCodeStripping);
      // ExitTool ends the process on the spot, while StopLink returns through runLink, which still
      // frees the method function names.
      if (outcome == NativeInputOutcome::ExitTool) std::exit(1);
      if (outcome == NativeInputOutcome::StopLink) return false;
    } else {
      segment.loadCompiledFile();
      ++compiledInputs;
    }
    if (toolRun().errorReported) return false;
  }
  if (toolRun().errorReported) return false;
  // Native files alone do not make a link. The error test comes first, so that inputs already
  // refused do not bring this message as well.
  if (compiledInputs == 0) {
    reportError("no X files passed on command line");
    return false;
  }
  return true;
}

// The whole segment as one compiled definition file.
void writeLibrary(LinkerSegment& segment) {
  std::FILE* stream = nullptr;
  if (!openOutputFile(linkSettings().objectOutputFile, "wb", &stream)) return;
  segment.keepSourceFiles = false;
  segment.EmitMulticode(stream, FilePath(linkSettings().objectOutputFile));
  closeOutputFile(linkSettings().objectOutputFile, stream);
}

// The debugger file, in system and package mode alike: the segment written
// once more as a compiled file. It is written as the library is: with its
// source-file references kept the written file does not read back.
void writeDebuggerFile(LinkerSegment& segment) {
  if (!linkSettings().debuggerFileGiven) return;
  std::FILE* debuggerStream = nullptr;
  if (!openOutputFile(linkSettings().debuggerFile, "wb", &debuggerStream)) return;
  // The setting is not put back, so this file has to come after the other outputs, as it does in
  // both the system and the package case.
  segment.keepSourceFiles = false;
  segment.EmitMulticode(debuggerStream, FilePath(linkSettings().debuggerFile));
  closeOutputFile(linkSettings().debuggerFile, debuggerStream);
}

// The system image into the object output, then the debugger file.
void writeSystemOutputs(LinkerSegment& segment) {
  // Checked before any output is opened, so a refused segment leaves neither an image nor a
  // debugger file.
  if (!checkSystemImageInputs(segment)) return;
  std::FILE* objectStream = nullptr;
  if (openOutputFile(linkSettings().objectOutputFile, "wb", &objectStream)) {
    emitNativeObjectFile(segment, objectStream);
    closeOutputFile(linkSettings().objectOutputFile, objectStream);
  }
  writeDebuggerFile(segment);
}

// The package file with the package (and its debug package, unless that
// has a file of its own), the object file with its globals, the exports
// list and the debug package's own file when asked for.
void writePackageOutputs(LinkerSegment& segment) {
  const char* name = linkSettings().linkPackageName;
  std::string debugName = std::string("DebugPackage.") + name;
  bool separateDebugPackage = linkSettings().debugPackageOutputGiven;
  std::FILE* objectStream = nullptr;
  // Opened first and closed last because emitStreamableMulticode fills it while it writes the
  // package. If it cannot be opened, none of the other package outputs are tried.
  if (!openOutputFile(linkSettings().objectOutputFile, "wb", &objectStream)) return;
  std::FILE* packageStream = nullptr;
  if (openOutputFile(linkSettings().packageOutputFile, "wb", &packageStream)) {
    emitStreamableMulticode(segment, name, objectStream, packageStream);
    // The debug package follows the package in the same stream. Its null object stream means it
    // adds nothing to the object file.
    if (linkSettings().debugPackages && !separateDebugPackage)
      emitStreamableMulticode(segment, debugName.c_str(), nullptr, packageStream);
    closeOutputFile(linkSettings().packageOutputFile, packageStream);
  }
  if (linkSettings().exportsListGiven) {
    std::FILE* exportsStream = nullptr;
    if (openOutputFile(linkSettings().exportsListFile, "w", &exportsStream)) {
      emitExportsList(segment, name, exportsStream);
      closeOutputFile(linkSettings().exportsListFile, exportsStream);
    }
  }
  if (separateDebugPackage) {
    // The main package has been written from this segment already, so its marks are cleared before
    // the debug package goes to a file of its own. In the shared file the debug package follows
    // without this step.
    segment.clearUsedMarks();
    std::FILE* debugStream = nullptr;
    if (openOutputFile(linkSettings().debugPackageOutputFile, "wb", &debugStream)) {
      emitStreamableMulticode(segment, debugName.c_str(), nullptr, debugStream);
      closeOutputFile(linkSettings().debugPackageOutputFile, debugStream);
    }
  }
  closeOutputFile(linkSettings().objectOutputFile, objectStream);
}

}  // namespace

// Brings the loaded segment to the point where it can be written; false means that nothing may be
// written from it. runLink passes a null packageName for a system image. Each step builds on what
// earlier ones left in the segment, so the order matters: references are resolved before numbers
// are assigned, and debug packages are made last. The test after makeObjectClasses also covers the
// two steps before it.
bool runPreparingSteps(LinkerSegment& segment, const char* packageName) {
  segment.convertObjectsByteOrder(packageName);
  if (!segment.checkSubviews(packageName) || toolRun().errorReported) return false;
  segment.findRequiredClasses(packageName);
  segment.resolveSegmentItems();
  segment.makeObjectClasses(packageName);
  if (toolRun().errorReported) return false;
  segment.resolveReferences(packageName);
  if (toolRun().errorReported) return false;
  segment.assignNumbers(packageName);
  if (toolRun().errorReported) return false;
  segment.checkMethodFunctions(packageName);
  if (toolRun().errorReported) return false;
  segment.checkInstanceSizes();
  if (toolRun().errorReported) return false;
  if (linkSettings().debugPackages) makeDebugPackages(segment, packageName);
  return !toolRun().errorReported;
}

void runLink() {
  deriveLinkSettings();
  if (toolRun().progressEnabled) printBanner(stdout);
  {
    // The inner block destroys the segment before the method function names are freed below, and
    // those are freed on every return from loading or preparing, failed or not.
    auto segment = std::make_unique<LinkerSegment>();
    if (loadInputs(*segment)) {
      if (linkSettings().buildingLibrary) {
        writeLibrary(*segment);
      } else if (runPreparingSteps(*segment,
                                   linkSettings().buildingSystem ? nullptr : linkSettings().linkPackageName)) {
        if (linkSettings().buildingSystem)
          writeSystemOutputs(*segment);
        else
          writePackageOutputs(*segment);
        // After a package's outputs, unless they reported an error.
        if (!linkSettings().buildingSystem && !toolRun().errorReported) writeDebuggerFile(*segment);
      }
    }
  }
  freeMethodFunctionNames();
}

int linkMain(int argc, char** argv) {
  // Declared first so that it outlives the whole link: it is destroyed only after the exit status
  // has been worked out.
  LinkerRun run;
  startTool(&argc, &argv);
  return toolExitStatus(linkArguments(argc, argv));
}

int linkArguments(int argc, char** argv) {
  LinkerOptions options;
  initInputFiles(false);
  if (!parseArguments(argc, argv)) return 1;
  // A count of 1 is the program name alone, so a call without arguments prints the usage and
  // counts as a failure.
  if (argc <= 1) {
    reportUsageError(stdout);
    return 1;
  }
  if (linkSettings().linkListFileGiven) {
    // Read before checkLinkOptions, so that the check and the link both see what the list file
    // brings in.
    readLinkListFile(linkSettings().linkListFile);
    if (toolRun().errorReported) return 1;
  }
  checkLinkOptions();
  if (toolRun().errorReported) return 1;
  runLink();
  // The outputs take their targets' places only when the whole run succeeded.
  checkStandardOutput();
  if (!toolRun().errorReported) commitOutputFiles();
  // Runs after a commit as well as after a failure. The earlier returns do without it because they
  // leave before runLink opens its outputs.
  discardOutputFiles();
  return toolRun().errorReported ? 1 : 0;
}
