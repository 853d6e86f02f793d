/*
 * Binds each command-line option to the member of ObjectCompilerSettings that it sets, and answers
 * whether the "-o" value is a directory. The options get the addresses of the settings' members,
 * so the settings must outlive them.
 */
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerOptions.h"

#include <cstring>

#include "Tools/CommonTools/ClassCompiler/CompilerOptions.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerSettings.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/Options.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

// The two phrase options write opposite values to one setting, which starts as true. The file list
// options take an array together with its count, and both belong to the settings.
ObjectCompilerOptions::ObjectCompilerOptions(ObjectCompilerSettings& settings)
    : inputFileOption(nullptr, "file.odef ...\tinput files", nullptr, settings.inputFiles, &settings.inputFileCount),
      phraseFileOption("-phrases", "file.phrases-{locale} ...\tinput phrase files", nullptr, settings.phraseFiles,
                       &settings.phraseFileCount),
      outputFileOption("-o", "file.odef.x\toutput file or directory", &settings.outputGiven, &settings.outputName),
      packageOption("-package", "name\tname of package to compile for", nullptr, &settings.packageName),
      builtinOption("-builtin", "built-in package", &settings.builtinPackage, 1),
      strictOption("-strict", "Turn on strict type checking %s", &settings.strictTypeChecking, true),
      requirePhrasesOption("-require-phrases", "Require phrases for all textual fields %s", &settings.phrasesRequired,
                           true),
      noRequirePhrasesOption("-no-require-phrases", "Don't require phrases for textual fields %s",
                             &settings.phrasesRequired, false),
      versionAndHelpOptions(kObjectCompilerBanner, "Orvik Tavel object compiler") {}

bool outputNamesDirectory() {
  // An empty value has to be ruled out first, since the index of the last character would
  // otherwise lie before the string. "out/" names a directory, "out" does not.
  if (!objectCompilerSettings().outputGiven || !objectCompilerSettings().outputName || !*objectCompilerSettings().outputName) return false;
  char last = objectCompilerSettings().outputName[std::strlen(objectCompilerSettings().outputName) - 1];
  return last == '\\' || last == '/';
}
