// Icepeek, the frozen-package dumper: prints every package of every input
// file on standard output. Answers the exit status.
#pragma once

int runIcepeek(int argc, char** argv);
