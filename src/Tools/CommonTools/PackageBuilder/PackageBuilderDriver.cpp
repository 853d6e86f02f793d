/*
 * Carries one run of the package builder from the command line to an exit status; the error flag
 * in toolRun() decides both whether the output is kept and what status comes back.
 */
#include "Tools/CommonTools/PackageBuilder/PackageBuilderDriver.h"

#include "Tools/CommonTools/PackageBuilder/PackageBuilder.h"
#include "Tools/CommonTools/PackageBuilder/PackageBuilderOptions.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/Options.h"
#include "Tools/CommonTools/Shared/OutputFiles.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

int runParcelwright(int argc, char** argv) {
  ToolRun run;
  startTool(&argc, &argv);
  return toolExitStatus(buildFrozenPackage(argc, argv));
}

int buildFrozenPackage(int argc, char** argv) {
  PackageBuilderOptions options;
  PackageBuilderSettings settings;
  initInputFiles(false);
  // The settings are checked only after a successful parse, and the build runs only when that
  // check passed.
  if (parseArguments(argc, argv) && options.check(settings)) RunPackageBuilder(settings);
  // The output takes its target's place only when the whole run succeeded.
  checkStandardOutput();
  if (!toolRun().errorReported) commitOutputFiles();
  discardOutputFiles();
  return toolRun().errorReported ? 1 : 0;
}
