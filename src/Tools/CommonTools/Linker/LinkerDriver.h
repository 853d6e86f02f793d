// Knotter's main program: start-up, the command line, the link list file,
// the checks of the settings, then the link: the inputs loaded into one
// linker segment, the library written or the preparing link steps run.
#pragma once

// Answers the exit status: 0 when no error was reported, else 1.
int linkMain(int argc, char** argv);
// The same within a fresh run that the caller made and started (ToolRun,
// startTool), for a caller that runs the linker more than once in one
// process.
int linkArguments(int argc, char** argv);

class LinkerSegment;

// The steps before numbering, on the loaded segment; false when the link
// stops after one of them.
bool runPreparingSteps(LinkerSegment& segment, const char* packageName);

// The link of the settings as they stand; the error flag tells how it went.
void runLink();
