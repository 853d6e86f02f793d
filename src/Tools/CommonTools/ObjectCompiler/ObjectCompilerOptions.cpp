#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerOptions.h"

#include <cstring>

#include "Tools/CommonTools/ClassCompiler/CompilerOptions.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerSettings.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/Options.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// In the order of the usage text.
FileListOption inputFileOption(nullptr, "file.odef ...\tinput files", nullptr, objectInputFiles,
                               &objectInputFileCount);
FileListOption phraseFileOption("-phrases", "file.phrases-{locale} ...\tinput phrase files", nullptr, phraseFiles,
                                &phraseFileCount);
FileOption outputFileOption("-o", "file.odef.x\toutput file or directory", &objectOutputGiven, &objectOutputName);
StringOption packageOption("-package", "name\tname of package to compile for", nullptr, &objectPackageName);
IncludePathOptions includePathOptions;
IntValueOption builtinOption("-builtin", "built-in package", &objectBuiltinPackage, 1);
BoolValueOption strictOption("-strict", "Turn on strict type checking %s", &strictTypeChecking, true);
BoolValueOption requirePhrasesOption("-require-phrases", "Require phrases for all textual fields %s",
                                     &phrasesRequired, true);
BoolValueOption noRequirePhrasesOption("-no-require-phrases", "Don't require phrases for textual fields %s",
                                       &phrasesRequired, false);
SymbolAndReportOptions symbolAndReportOptions;
VersionOption versionOption("-v", "print version", kObjectCompilerBanner);
HelpOption helpOption("-h", "print argument help", "Orvik Tavel object compiler",
                      "The output file name is obtained by adding .x to the input file name.\n"
                      "Either an input or an output file name must be specified.\n");

}  // namespace

bool outputNamesDirectory() {
  if (!objectOutputGiven || !objectOutputName || !*objectOutputName) return false;
  char last = objectOutputName[std::strlen(objectOutputName) - 1];
  return last == '\\' || last == '/';
}
