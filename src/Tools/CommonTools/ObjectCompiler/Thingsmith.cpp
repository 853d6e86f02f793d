// Thingsmith: the object compiler.
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerDriver.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

int main(int argc, char** argv) { return runObjectCompiler(argc, argv); }
