// The class compiler's command line: the option targets, and the check made
// on them once they are parsed.
#pragma once

#include <cstdint>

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

extern const char* inputFiles[FileListOption::kFileListCapacity];
extern int32_t inputFileCount;
extern const char* outputFile;
extern bool outputFileGiven;
extern const char* headerDirectory;
extern bool headerDirectoryGiven;
extern const char* extraHeaderDirectory;
extern bool extraHeaderDirectoryGiven;
extern HeaderStyle headerStyle;
extern const char* packageName;
extern int32_t builtinPackage;
extern int32_t allowIntrinsicExport;

constexpr const char* kClassCompilerBanner = "Kindsmith 0.1 (Apr 28 2000, 19:39:57)";

// Reports the first option that does not fit (package name, several inputs).
void checkClassCompilerOptions();
