/*
 * Binds each command-line switch to the variable it fills, then checks the values once parsing is
 * over. The driver constructs the options, parses the arguments and calls check, in that order,
 * and afterwards reads the plain variables. Failures go through reportError, so the driver looks
 * at the run's error state and not at a result.
 */
#include "Tools/CommonTools/ClassCompiler/ClassCompilerOptions.h"

#include <cctype>

#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

// The options hold addresses of this object's own members, so it must stay in place while
// arguments are parsed. All the -for switches write to the one headerStyle, which can hold a
// single style. The null given with -package means no flag records its presence, which is why
// check looks at packageName itself.
ClassCompilerOptions::ClassCompilerOptions()
    : inputFileOption(nullptr, "file.cdef ...\tinput files", nullptr, inputFiles, &inputFileCount),
      outputFileOption("-o", "file.cdef.x\toutput file or directory", &outputFileGiven, &outputFile),
      headerDirectoryOption("-oh", "directory\theader-file directory", &headerDirectoryGiven, &headerDirectory),
      extraHeaderDirectoryOption("-osh", "directory\textra header-file directory", &extraHeaderDirectoryGiven,
                                 &extraHeaderDirectory),
      metrowerks68KOption("-forMetrowerks68K", "write Metrowerks 68K style header%s", &headerStyle,
                          HeaderStyle::metrowerks68K),
      metrowerksPowerPCOption("-forMetrowerksPowerPC", "write Metrowerks PowerPC style header%s", &headerStyle,
                              HeaderStyle::metrowerksPowerPC),
      metrowerksMIPSOption("-forMetrowerksMIPS", "write Metrowerks MIPS style header%s", &headerStyle,
                           HeaderStyle::metrowerksMIPS),
      microsoftOption("-forMicrosoft", "write Microsoft C style header%s", &headerStyle, HeaderStyle::microsoftC),
      gnuOption("-forGNU", "write GNU C style header%s", &headerStyle, HeaderStyle::gnuC),
      gnuVectorsOption("-forGNUWithTransitionVectors", "write GNU C style header with transition vectors%s",
                       &headerStyle, HeaderStyle::gnuCWithTransitionVectors),
      packageOption("-package", "package\tpackage name", nullptr, &packageName),
      builtinOption("-builtin", "built-in package", &builtinPackage, 1),
      intrinsicExportOption("-allowIntrinsicExport", "allow export of intrinsics", &allowIntrinsicExport, 1),
      versionAndHelpOptions(kClassCompilerBanner, "Orvik Tavel class compiler") {}

namespace {

// The cast matters where char is signed: a byte such as 0xE9 would arrive as -23, outside the
// range isalpha accepts.
bool isLetter(char ch) { return std::isalpha(static_cast<unsigned char>(ch)); }
bool isLetterOrDigit(char ch) { return std::isalnum(static_cast<unsigned char>(ch)); }

// "Kernel2" passes, while "2Kernel" fails on its first character and "My_Kernel" on the
// underscore. An empty name fails too, since its terminator is no letter.
bool isPackageName(const char* name) {
  if (!isLetter(name[0])) return false;
  for (const char* p = name; *p; ++p)
    if (!isLetterOrDigit(*p)) return false;
  return true;
}

}  // namespace

void ClassCompilerOptions::check() {
  if (!packageName || !*packageName) {
    reportError("must specify -package");
    return;
  }
  if (!isPackageName(packageName)) {
    reportError("package name \"%s\" must begin with a letter and consist of letters and numbers", packageName);
    return;
  }
  // Must happen before the driver constructs a ClassCompiler, which takes this value as an
  // argument.
  if (builtinPackage) allowIntrinsicExport = 1;
  if (inputFileCount >= 2) reportError("must specify directory with -o if compiling more than one file at once");
}
