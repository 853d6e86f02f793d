// The object compiler's command line: its options, in the order of the
// usage text, over the settings of ObjectCompilerSettings.
#pragma once

#include "Tools/CommonTools/ClassCompiler/CompilerOptions.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerSettings.h"
#include "Tools/CommonTools/Shared/Options.h"

constexpr const char* kObjectCompilerBanner =
    "Thingsmith 0.1 (Apr 28 2000, 19:41:12)\n"
    "Made by the Orvik Tavel developer kit team\n"
    "Compiles object definitions and phrases for Orvik Tavel packages";

// The run's options, in the order of the usage text, over the run's
// settings. Made within the run (ToolRun).
struct ObjectCompilerOptions {
  explicit ObjectCompilerOptions(ObjectCompilerSettings& settings);
  FileListOption inputFileOption;
  FileListOption phraseFileOption;
  FileOption outputFileOption;
  StringOption packageOption;
  IncludePathOptions includePathOptions;
  IntValueOption builtinOption;
  BoolValueOption strictOption;
  BoolValueOption requirePhrasesOption;
  BoolValueOption noRequirePhrasesOption;
  SymbolAndReportOptions symbolAndReportOptions;
  VersionAndHelpOptions versionAndHelpOptions;
};

// Whether the "-o" value names a directory: it ends with "\" or "/".
bool outputNamesDirectory();
