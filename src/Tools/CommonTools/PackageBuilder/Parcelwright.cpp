// Parcelwright: the package builder.
#include "Tools/CommonTools/PackageBuilder/PackageBuilderDriver.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

int main(int argc, char** argv) { return runParcelwright(argc, argv); }
