// Icepeek, the frozen-package dumper: prints every package of every input
// file on standard output. Answers the exit status.
#pragma once

int runIcepeek(int argc, char** argv);
// The same within a fresh run that the caller made and started (ToolRun,
// startTool).
int dumpFrozenPackageFiles(int argc, char** argv);
