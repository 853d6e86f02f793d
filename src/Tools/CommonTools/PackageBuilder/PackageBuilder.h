// The package builder's run: the linker's frozen package file read into one
// or two packages, the first joined with its native code for the target, and
// both written to the output file.
//
// The output is opened only after everything was read and built without an
// error; a run that reports any error writes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class FrozenPackage;
struct PackageBuilderSettings;

// The whole build with the settings of the command line; failures are
// reported through the tools' error report.
void RunPackageBuilder(const PackageBuilderSettings& settings);

// A whole input file read through the tools' input stack (which reports why
// it cannot be); false when it could not be read.
bool readInputFile(const char* name, std::unique_ptr<char[]>& data, uint32_t& length);

// A shared library's bytes, read as a plain file; reports "could not open
// file %s for reading", "could not get size of file %s" or "could not read
// from file %s" and answers false.
bool readWholeFile(const char* path, std::vector<uint8_t>& data);

// The code of a Power Macintosh or Windows package: the shared library as it
// stands (none with "-separate-library"), code type, entry word 0.
void buildSharedLibraryCode(const PackageBuilderSettings& settings, FrozenPackage& package);
