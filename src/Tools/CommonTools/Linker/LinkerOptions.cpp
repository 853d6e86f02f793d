/*
 * Ties each command-line option to the field it fills, in the link's settings or in the tool's
 * run, and then tests the filled fields against one another. The constructor only hands out
 * addresses; values arrive when the command line is parsed, so the checks belong after parsing.
 * They run as a chain of small functions that answer false at the first refusal, which keeps a
 * link to one message from here. Two of them also change settings, so the link reads its final
 * settings only after the checks have run.
 */
#include "Tools/CommonTools/Linker/LinkerOptions.h"

#include <cctype>
#include <cstdint>

#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/Options.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

// Several options share one field. The seven -output formats hand over objectFileFormat with a
// different value each, so a link has one format and not a set of them; -g0 and -g1, the byte
// orders and the on and off pairs work the same way. The fields are looked up through
// linkSettings() and toolRun() while this runs, so the addresses belong to the run going on at
// that moment and the options must not be used with a later one.
LinkerOptions::LinkerOptions()
    : inputOption(nullptr, "file.x ... file.x\t\t\tInput files; ", nullptr, linkSettings().linkInputFiles,
                  &linkSettings().linkInputFileCount),
      linkListOption("-f", "inputFile\t\t\tName of file listing files to link", &linkSettings().linkListFileGiven,
                     &linkSettings().linkListFile),
      objectOutputOption("-o", "file.x.o\t\t\tOutput file", &linkSettings().objectOutputGiven,
                         &linkSettings().objectOutputFile),
      packageOutputOption("-op", "file.x\t\t\tOutput package file", &linkSettings().packageOutputGiven,
                          &linkSettings().packageOutputFile),
      debugPackageOutputOption("-odp", "file\t\t\tOutput debug package file (inspector debugging information)",
                               &linkSettings().debugPackageOutputGiven, &linkSettings().debugPackageOutputFile),
      debuggerFileOption("-og", "file\t\t\tOutput orvik debugging file (debugger information)",
                         &linkSettings().debuggerFileGiven, &linkSettings().debuggerFile),
      exportsListOption("-oe", "exports\t\t\tOutput list of function names", &linkSettings().exportsListGiven,
                        &linkSettings().exportsListFile),
      libraryListOption("-L", "file.lib ... file.lib\t\tLibrary files; ", nullptr, &linkSettings().libraryFileCount,
                        &linkSettings().libraryFiles),
      warningsOffOption("-w0 -w", "Turn off warnings%s", &toolRun().warningsEnabled, 0),
      warningsOnOption("-w1", "Turn on warnings%s", &toolRun().warningsEnabled, 1),
      progressOffOption("-p0", "No progress information%s", &toolRun().progressEnabled, 0),
      progressOnOption("-p1 -p", "Print progress information to standard output%s", &toolRun().progressEnabled, 1),
      bigEndianOption("-output-big-endian", "Output heap objects as big endian %s", &linkSettings().heapByteOrder,
                      kBigEndianHeap),
      littleEndianOption("-output-little-endian", "Output heap objects as little endian %s",
                         &linkSettings().heapByteOrder, kLittleEndianHeap),
      elfOption("-output-elf", "Output native ELF object file%s (also read input .o files as ELF)",
                &linkSettings().objectFileFormat, kElfFormat),
      ecoffOption("-output-ecoff", "Output native ECOFF object file%s (also read input .o files as ECOFF)",
                  &linkSettings().objectFileFormat, kEcoffFormat),
      metrowerks68kOption("-output-metrowerks-68k",
                          "Output Metrowerks 68k object file%s (also read input .o files as Metrowerks OMF)",
                          &linkSettings().objectFileFormat, kMetrowerks68kFormat),
      metrowerksPowerPCOption("-output-metrowerks-powerpc",
                              "Output Metrowerks PowerPC object file%s (also read input .o files as Metrowerks OMF)",
                              &linkSettings().objectFileFormat, kMetrowerksPowerPCFormat),
      metrowerks68kCfmOption(
          "-output-metrowerks-68k-cfm",
          "Output Metrowerks 68k cfm (code fragments) object file%s (also read input .o files as Metrowerks OMF)",
          &linkSettings().objectFileFormat, kMetrowerks68kCfmFormat),
      metrowerksPowerPCCfmOption(
          "-output-metrowerks-powerpc-cfm",
          "Output Metrowerks PowerPC cfm (code fragments) object file%s (also read input .o files as Metrowerks OMF)",
          &linkSettings().objectFileFormat, kMetrowerksPowerPCCfmFormat),
      windowsEcoffOption("-output-windows-ecoff",
                         "Output Windows object file%s (also read input .o files as Windows ECOFF)",
                         &linkSettings().objectFileFormat, kWindowsEcoffFormat),
      absoluteRAMOption("-absoluteRAM", "RAM Absolute address to load locators at (default: 0x%x)",
                        &linkSettings().absoluteRAMGiven, &linkSettings().absoluteRAMAddress, INT32_MIN, INT32_MAX),
      noDebugInformationOption("-g0", "Don't emit debugging information for segment %s",
                               &linkSettings().debugInformation, 0),
      debugInformationOption("-g1 -g", "Emit debugging information for segment; implies -names%s",
                             &linkSettings().debugInformation, 1),
      debugPackagesOption("-debugpackages", "Create DebugPackages in segment", &linkSettings().debugPackages, true),
      handlesOption("-output-handles",
                    "Output handles for pointer between objects%s (assuming the specified absolute RAM "
                    "address)",
                    &linkSettings().pointersAsHandles, true),
      localReferencesOption("-output-local-refs", "Output local references for pointers between objects%s",
                            &linkSettings().pointersAsHandles, false),
      transitionVectorsOption("-transition-vectors", "Platform uses transition vectors for function pointers%s.",
                              &linkSettings().transitionVectors, true),
      noTransitionVectorsOption("-no-transition-vectors",
                                "Platform uses regular code addresses for function pointers (default)%s",
                                &linkSettings().transitionVectors, false),
      systemOption("-system", "Build a system ROM%s", &linkSettings().buildingSystem, true),
      packageOption("-package", "package\tpackage name", nullptr, &linkSettings().linkPackageName),
      libraryOption("-library", "build a library", &linkSettings().buildingLibrary, true),
      deadCodeOption("-dead", "Assume linker strips dead code", &linkSettings().deadCodeStripping, true),
      versionOption("-v", "Print version", kLinkerBanner),
      helpOption("-h", "Print argument help", kLinkerUsageTitle, nullptr) {}

namespace {

// The cast matters for characters above 127: where char is signed, the byte 0xE9 is -23, which
// std::isalpha may not be given, while the cast makes it 233.
bool isLetter(char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; }
bool isLetterOrDigit(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; }

// Reports a refusal; the checks end at the first.
bool refuse(const char* message) {
  // The message goes in as an argument, not as the format, so a percent sign in it would be
  // printed as it stands.
  reportError("%s", message);
  return false;
}

// Asked of every kind of link, a library included. The input count is taken as it stands now, so
// inputs have to be counted before the checks begin.
bool checkOutputAndInputs() {
  if (!linkSettings().objectOutputGiven) return refuse("An output file must be specified");
  if (linkSettings().linkInputFileCount == 0) return refuse("No input files specified");
  return true;
}

// A library leaves early: it needs no object file format, and its transition vector setting stays
// as the command line left it.
bool checkLibraryOrFormat() {
  if (linkSettings().buildingLibrary) {
    if (linkSettings().debuggerFileGiven) return refuse("debugging file is not supported when building a library");
    if (linkSettings().debugPackages) return refuse("DebugPackages are not supported when building a library");
    return true;
  }
  if (linkSettings().objectFileFormat == kNoObjectFileFormat) return refuse("no -output-XXX flag specified");
  // These three formats override the command line: with -output-metrowerks-powerpc and
  // -no-transition-vectors together, transitionVectors still ends up true. The other formats keep
  // what was chosen.
  if (linkSettings().objectFileFormat == kMetrowerksPowerPCFormat ||
      linkSettings().objectFileFormat == kMetrowerks68kCfmFormat ||
      linkSettings().objectFileFormat == kMetrowerksPowerPCCfmFormat)
    linkSettings().transitionVectors = true;
  return true;
}

// Settles whether the link builds the system or a named package, and that a package has its output
// file and its name. A missing -op is reported before a missing -package, so a command line
// without both hears of the output file first.
bool checkLinkMode() {
  // The null test comes first because isLinkPackageName reads the first character at once. A link
  // without -package skips the check here and is caught further down if it needs the name.
  if (linkSettings().linkPackageName && !isLinkPackageName(linkSettings().linkPackageName)) {
    // Reported directly, since refuse takes a finished message and this one has the name to fill
    // in.
    reportError("illegal to give non-alphabet characters in the package name \"%s\"", linkSettings().linkPackageName);
    return false;
  }
  if (linkSettings().linkPackageName && linkSettings().buildingSystem)
    return refuse("-system and -package XXX have been specified. You may only build the system or a named package");
  if (buildingPackage() && !linkSettings().packageOutputGiven)
    return refuse(
        "When building a package you must specify both an output package file (-op XXX) and an output object file "
        "(-o XXX)");
  if (buildingPackage() && !linkSettings().linkPackageName)
    return refuse("When building a package you must specify the package name (-package XXX)");
  return true;
}

// Runs last, once the mode is known to be consistent, and turns away options that have a meaning
// only for a package.
bool checkPackageOnlyOptions() {
  if (!buildingPackage() && linkSettings().deadCodeStripping)
    return refuse("Dead code stripping not allowed when building system or a library");
  if (!buildingPackage() && linkSettings().packageOutputGiven)
    return refuse("-op option is only allowed when building a package");
  // An exports list asked for where none can be written would pass unwritten.
  if (!buildingPackage() && linkSettings().exportsListGiven)
    return refuse("-oe option is only allowed when building a package");
  if (linkSettings().debugPackageOutputGiven) {
    if (!buildingPackage()) return refuse("-odp option is only allowed when building a package");
    // Set only after the mode test above, so -odp with a library or the system is refused without
    // switching debug packages on. The library check on debugPackages has run by now and sees only
    // what -debugpackages asked for.
    linkSettings().debugPackages = true;
  }
  return true;
}

}  // namespace

// The name must not be null. An empty name is refused, because its first character is the
// terminator and not a letter. "Calendar2" passes; "2Calendar" fails on its first character and
// "My-Package" on the hyphen.
bool isLinkPackageName(const char* name) {
  if (!isLetter(name[0])) return false;
  for (const char* p = name; *p; ++p)
    if (!isLetterOrDigit(*p)) return false;
  return true;
}

// Gives no answer of its own: a refusal is known only by the error that was reported. A setting
// changed by an earlier check stays changed when a later one refuses, so the settings are fit for
// a link only if no error was reported.
void checkLinkOptions() {
  if (!checkOutputAndInputs() || !checkLibraryOrFormat() || !checkLinkMode()) return;
  checkPackageOnlyOptions();
}
