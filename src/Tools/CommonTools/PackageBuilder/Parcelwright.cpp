// Parcelwright: the package builder.
#include "Tools/CommonTools/PackageBuilder/PackageBuilderDriver.h"

int main(int argc, char** argv) { return runParcelwright(argc, argv); }
