// Knotter: the linker.
#include "Tools/CommonTools/Linker/LinkerDriver.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

// The result of linkMain becomes the exit status of the process.
int main(int argc, char** argv) { return linkMain(argc, argv); }
