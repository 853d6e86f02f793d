// Frozen package files for the package builder's tests: the linker's package
// file made with FrozenPackage, the builder run in the test's own process,
// and its output read back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../Shared/PackageBytes.h"
#include "Tools/CommonTools/Shared/FrozenPackage.h"

namespace packagefiles {

using namespace packagebytes;

// A package as the linker writes it: an empty code attribute, the external
// function names, the global data initialization word (the special globals'
// size) with a script of one TargetGlobals opcode, and a heap of one
// indirect object.
struct LinkedPackage {
  uint32_t specialGlobalsSize = 4;
  std::vector<std::string> names = {"Viewable_Draw", "_Constructors_"};
  uint32_t refID = 4;
};
void fill(FrozenPackage& package, const LinkedPackage& linked);
Bytes encode(FrozenPackage& package);
Bytes linkedPackage(const LinkedPackage& linked = {});

Bytes fileBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const Bytes& bytes);

// The packages of a file read back; empty when one of them was not sound.
std::vector<std::unique_ptr<FrozenPackage>> readPackages(const std::filesystem::path& path);
// The script's opcodes, without its length word and End byte.
Bytes scriptOpcodes(const FrozenPackage& package);
// One of the executables the build makes for these tests.
std::string executable(const char* name);

struct RunOutcome {
  int status;
  std::string out;
  std::string err;
};
// Parcelwright in this process, in a run of its own.
RunOutcome parcelwright(std::vector<std::string> args);

}  // namespace packagefiles
