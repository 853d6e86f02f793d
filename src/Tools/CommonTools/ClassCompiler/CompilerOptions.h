// The options that the class and the object compiler both take, each group
// one table that a tool declares where its usage text lists the group:
// options register in construction order, and a group's members are
// constructed in the order they are declared here.
#pragma once

#include "Tools/CommonTools/ClassCompiler/SymbolOptions.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/Options.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

// The folders searched by #include and read.
struct IncludePathOptions {
  IncludeDirectoryOption include{"-I", "directory\tadd directory to #include/read path"};
  IncludeDirectoryOption lowerInclude{"-i", "directory\tadd directory to #include/read path"};
};

// Compile-time symbols, warnings and progress output.
struct SymbolAndReportOptions {
  DefineSymbolOption define{"-D", "name[=value]\tdefine symbol"};
  DefineSymbolOption lowerDefine{"-d", "name[=value]\tdefine symbol"};
  UndefineSymbolOption undefine{"-U", "name\tundefine symbol"};
  UndefineSymbolOption lowerUndefine{"-u", "name\tundefine symbol"};
  IntValueOption warningsOff{"-w0 -w", "turn off warnings%s", &toolRun().warningsEnabled, 0};
  IntValueOption warningsOn{"-w1", "turn on warnings%s", &toolRun().warningsEnabled, 1};
  IntValueOption progressOff{"-p0", "No progress information%s", &toolRun().progressEnabled, 0};
  IntValueOption progressOn{"-p1 -p", "Print progress information to standard output%s", &toolRun().progressEnabled, 1};
};

// The closing pair of both usage texts: the version banner and the help,
// whose note on output names holds for both compilers.
struct VersionAndHelpOptions {
  VersionAndHelpOptions(const char* banner, const char* usageTitle)
      : version("-v", "print version", banner),
        help("-h", "print argument help", usageTitle,
             "The output file name is obtained by adding .x to the input file name.\n"
             "Either an input or an output file name must be specified.\n") {}
  VersionOption version;
  HelpOption help;
};
