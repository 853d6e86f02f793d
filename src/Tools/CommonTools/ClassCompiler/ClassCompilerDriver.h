// The class compiler's main program: options, their check, and the compile
// step for each input file. Answers the exit status.
#pragma once

int runClassCompiler(int argc, char** argv);

// Called by the program, whose process ends with the run: the last
// compile's descriptors are then left to the process's end instead of being
// freed one by one. Under AddressSanitizer every block is still freed, so
// that its leak check sees a run that releases all it takes.
void leaveLastCompileToProcessEnd();
