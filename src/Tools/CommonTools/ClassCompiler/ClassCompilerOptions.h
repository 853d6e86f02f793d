// The class compiler's command line: the option targets, and the check made
// on them once they are parsed.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/ClassCompiler/CompilerOptions.h"
#include "Tools/CommonTools/Shared/Options.h"

// The style of the generated headers.
enum class HeaderStyle : int32_t {
  metrowerks68K = 1,
  metrowerksPowerPC = 2,
  metrowerksMIPS = 3,
  microsoftC = 4,
  gnuC = 5,
  gnuCWithTransitionVectors = 6,
};

constexpr const char* kClassCompilerBanner = "Kindsmith 0.1 (Apr 28 2000, 19:39:57)";

// The run's command line: the values the options leave, and the options in
// the order of the usage text. Made within the run (ToolRun).
struct ClassCompilerOptions {
  ClassCompilerOptions();
  // Reports the first option that does not fit (package name, several inputs).
  void check();

  const char* inputFiles[FileListOption::kFileListCapacity] = {};
  int32_t inputFileCount = 0;
  const char* outputFile = nullptr;
  bool outputFileGiven = false;
  const char* headerDirectory = nullptr;
  bool headerDirectoryGiven = false;
  const char* extraHeaderDirectory = nullptr;
  bool extraHeaderDirectoryGiven = false;
  HeaderStyle headerStyle = HeaderStyle::microsoftC;
  const char* packageName = nullptr;
  int32_t builtinPackage = 0;
  int32_t allowIntrinsicExport = 0;

  FileListOption inputFileOption;
  FileOption outputFileOption;
  FileOption headerDirectoryOption;
  FileOption extraHeaderDirectoryOption;
  EnumValueOption<HeaderStyle> metrowerks68KOption;
  EnumValueOption<HeaderStyle> metrowerksPowerPCOption;
  EnumValueOption<HeaderStyle> metrowerksMIPSOption;
  EnumValueOption<HeaderStyle> microsoftOption;
  EnumValueOption<HeaderStyle> gnuOption;
  EnumValueOption<HeaderStyle> gnuVectorsOption;
  StringOption packageOption;
  IntValueOption builtinOption;
  IntValueOption intrinsicExportOption;
  IncludePathOptions includePathOptions;
  SymbolAndReportOptions symbolAndReportOptions;
  VersionAndHelpOptions versionAndHelpOptions;
};
