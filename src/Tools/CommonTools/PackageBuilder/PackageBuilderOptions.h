// Parcelwright's command line: the options in the order of the usage text,
// the settings they leave for the build, and the check made on them once
// they are parsed.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/Options.h"

// What the package's native code is built for; it chooses the code type of
// the code attribute and how the second input is read.
enum PackageTarget : int32_t { kTargetPowerMac = 1, kTargetWindows = 2, kTargetEmbeddedMIPS = 3 };

struct PackageBuilderSettings {
  const char* packageFile = nullptr;     // input 1: the linker's frozen package file
  const char* nativeCodeFile = nullptr;  // input 2: the executable or shared library
  const char* outputFile = nullptr;      // "-o"
  PackageTarget target = kTargetWindows;
  bool separateLibrary = false;
  bool debugSystem = false;
};

// The run's command line, in the order of the usage text. Made within the
// run (ToolRun).
struct PackageBuilderOptions {
  PackageBuilderOptions();
  // After a successful parse: reports a wrong number of inputs (with the
  // usage text) and a missing output, and leaves the settings the command
  // line gave. Answers whether the build may run.
  bool check(PackageBuilderSettings& settings) const;

  const char* inputFiles[FileListOption::kFileListCapacity] = {};
  int32_t inputFileCount = 0;
  const char* outputFile = nullptr;
  bool outputGiven = false;
  bool separateLibrary = false;
  bool debugSystem = false;
  PackageTarget target = kTargetWindows;

  FileListOption inputOption;
  FileOption outputOption;
  IntValueOption progressOffOption;
  IntValueOption progressOnOption;
  BoolValueOption separateLibraryOption;
  BoolValueOption debugSystemOption;
  EnumValueOption<PackageTarget> powerMacOption;
  EnumValueOption<PackageTarget> windowsOption;
  EnumValueOption<PackageTarget> embeddedMipsOption;
  HelpOption helpOption;
};
