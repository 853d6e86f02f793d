// The class compiler's main program: options, their check, and the compile
// step for each input file. Answers the exit status.
#pragma once

int runClassCompiler(int argc, char** argv);
