// Icepeek: the frozen-package dumper.
#include "Tools/CommonTools/Formats/IcepeekDriver.h"

int main(int argc, char** argv) { return runIcepeek(argc, argv); }
