// Parcelwright, the package builder: joins the linker's frozen package with
// the package's native code for one target into the frozen package that the
// system installs. Answers the exit status.
#pragma once

int runParcelwright(int argc, char** argv);
// The same in a tool state that is fresh already (startTool or resetToolState).
int buildFrozenPackage(int argc, char** argv);
