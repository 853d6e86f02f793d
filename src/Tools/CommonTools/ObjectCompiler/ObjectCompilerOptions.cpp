#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerOptions.h"

#include <cstring>

#include "Tools/CommonTools/ClassCompiler/SymbolOptions.h"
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
IncludeDirectoryOption includeOption("-I", "directory\tadd directory to #include/read path");
IncludeDirectoryOption lowerIncludeOption("-i", "directory\tadd directory to #include/read path");
IntValueOption builtinOption("-builtin", "built-in package", &objectBuiltinPackage, 1);
BoolValueOption strictOption("-strict", "Turn on strict type checking %s", &strictTypeChecking, true);
BoolValueOption requirePhrasesOption("-require-phrases", "Require phrases for all textual fields %s",
                                     &phrasesRequired, true);
BoolValueOption noRequirePhrasesOption("-no-require-phrases", "Don't require phrases for textual fields %s",
                                       &phrasesRequired, false);
DefineSymbolOption defineOption("-D", "name[=value]\tdefine symbol");
DefineSymbolOption lowerDefineOption("-d", "name[=value]\tdefine symbol");
UndefineSymbolOption undefineOption("-U", "name\tundefine symbol");
UndefineSymbolOption lowerUndefineOption("-u", "name\tundefine symbol");
IntValueOption warningsOffOption("-w0 -w", "turn off warnings%s", &warningsEnabled, 0);
IntValueOption warningsOnOption("-w1", "turn on warnings%s", &warningsEnabled, 1);
IntValueOption progressOffOption("-p0", "No progress information%s", &progressEnabled, 0);
IntValueOption progressOnOption("-p1 -p", "Print progress information to standard output%s", &progressEnabled, 1);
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
