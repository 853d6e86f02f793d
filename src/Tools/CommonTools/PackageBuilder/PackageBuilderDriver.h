// Parcelwright, the package builder: joins the linker's frozen package with
// the package's native code for one target into the frozen package that the
// system installs. Answers the exit status.
#pragma once

int runParcelwright(int argc, char** argv);
// The same within a fresh run that the caller made and started (ToolRun,
// startTool).
int buildFrozenPackage(int argc, char** argv);
