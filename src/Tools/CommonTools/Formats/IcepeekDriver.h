// Icepeek, the frozen-package dumper: prints every package of every input
// file on standard output. Answers the exit status.
#pragma once

int runIcepeek(int argc, char** argv);
// The same in a tool state that is fresh already (startTool or resetToolState).
int dumpFrozenPackageFiles(int argc, char** argv);
