// The object compiler's main program: its options, then every phrase file
// and every object definition file in command-line order, one compiled
// definition file per object definition file. Answers the exit status.
#pragma once

#include <string>

int runObjectCompiler(int argc, char** argv);
// The same within a fresh run that the caller made and started (ToolRun,
// startTool), for a caller that runs the compiler more than once in one
// process.
int compileObjectArguments(int argc, char** argv);

// The name of the compiled file for an input file: the input's name with
// ".x" appended; with an "-o" directory (ending in "\" or "/") that
// directory, the input's file name and ".x"; with another "-o" value that
// value as it is.
std::string objectOutputNameFor(const char* inputName);
