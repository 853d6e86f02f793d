// Icepeek: the frozen-package dumper.
#include "Tools/CommonTools/Formats/IcepeekDriver.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

int main(int argc, char** argv) { return runIcepeek(argc, argv); }
