#include "Tools/CommonTools/ClassCompiler/ClassCompilerOptions.h"

#include <cctype>

#include "Tools/CommonTools/ClassCompiler/CompilerOptions.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

const char* inputFiles[FileListOption::kFileListCapacity];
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

namespace {

// In the order of the usage text.
FileListOption inputFileOption(nullptr, "file.cdef ...\tinput files", nullptr, inputFiles, &inputFileCount);
FileOption outputFileOption("-o", "file.cdef.x\toutput file or directory", &outputFileGiven, &outputFile);
FileOption headerDirectoryOption("-oh", "directory\theader-file directory", &headerDirectoryGiven,
                                 &headerDirectory);
FileOption extraHeaderDirectoryOption("-osh", "directory\textra header-file directory",
                                      &extraHeaderDirectoryGiven, &extraHeaderDirectory);
EnumValueOption<HeaderStyle> metrowerks68KOption("-forMetrowerks68K", "write Metrowerks 68K style header%s",
                                                 &headerStyle, HeaderStyle::metrowerks68K);
EnumValueOption<HeaderStyle> metrowerksPowerPCOption("-forMetrowerksPowerPC",
                                                     "write Metrowerks PowerPC style header%s", &headerStyle,
                                                     HeaderStyle::metrowerksPowerPC);
EnumValueOption<HeaderStyle> metrowerksMIPSOption("-forMetrowerksMIPS", "write Metrowerks MIPS style header%s",
                                                  &headerStyle, HeaderStyle::metrowerksMIPS);
EnumValueOption<HeaderStyle> microsoftOption("-forMicrosoft", "write Microsoft C style header%s", &headerStyle,
                                             HeaderStyle::microsoftC);
EnumValueOption<HeaderStyle> gnuOption("-forGNU", "write GNU C style header%s", &headerStyle, HeaderStyle::gnuC);
EnumValueOption<HeaderStyle> gnuVectorsOption("-forGNUWithTransitionVectors",
                                              "write GNU C style header with transition vectors%s", &headerStyle,
                                              HeaderStyle::gnuCWithTransitionVectors);
StringOption packageOption("-package", "package\tpackage name", nullptr, &packageName);
IntValueOption builtinOption("-builtin", "built-in package", &builtinPackage, 1);
IntValueOption intrinsicExportOption("-allowIntrinsicExport", "allow export of intrinsics",
                                     &allowIntrinsicExport, 1);
IncludePathOptions includePathOptions;
SymbolAndReportOptions symbolAndReportOptions;
VersionOption versionOption("-v", "print version", kClassCompilerBanner);
HelpOption helpOption("-h", "print argument help", "Orvik Tavel class compiler",
                      "The output file name is obtained by adding .x to the input file name.\n"
                      "Either an input or an output file name must be specified.\n");

bool isLetter(char ch) { return std::isalpha(static_cast<unsigned char>(ch)); }
bool isLetterOrDigit(char ch) { return std::isalnum(static_cast<unsigned char>(ch)); }

bool isPackageName(const char* name) {
  if (!isLetter(name[0])) return false;
  for (const char* p = name; *p; ++p)
    if (!isLetterOrDigit(*p)) return false;
  return true;
}

}  // namespace

void checkClassCompilerOptions() {
  if (!packageName || !*packageName) {
    reportError("must specify -package");
    return;
  }
  if (!isPackageName(packageName)) {
    reportError("package name \"%s\" must begin with a letter and consist of letters and numbers", packageName);
    return;
  }
  if (builtinPackage) allowIntrinsicExport = 1;
  if (inputFileCount >= 2) reportError("must specify directory with -o if compiling more than one file at once");
}
