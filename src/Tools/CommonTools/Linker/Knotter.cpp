// Knotter: the linker.
#include "Tools/CommonTools/Linker/LinkerDriver.h"

int main(int argc, char** argv) { return linkMain(argc, argv); }
