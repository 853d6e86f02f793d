// Thingsmith: the object compiler.
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerDriver.h"

int main(int argc, char** argv) { return runObjectCompiler(argc, argv); }
