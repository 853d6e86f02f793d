// An embedded MIPS package's native code, a big-endian ELF executable, joined
// with the package: ".text" becomes the package's code; the data sections,
// the transition vectors and the data relocations become the part of the
// global data initialization script that lays out and fixes up the package's
// globals at load time; the code symbols give the offsets of the package's
// external functions.
//
// The globals are laid out from the listed sections alone, in their order,
// each at its own alignment: an executable must place no other section
// between them (the usage text says so). An executable that breaks one of the
// layout's conditions is reported with the condition, the section and the
// executable, and the package is not fit to be written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tools/CommonTools/ObjectFiles/Elf32MipsObjectFile.h"
#include "Tools/CommonTools/Shared/NameDictionary.h"

class DataInitScript;
class FrozenPackage;

// A private copy of one section of the executable.
struct ExecutableSection {
  std::vector<uint8_t> bytes;  // empty for a section that takes no file space
  uint32_t size = 0;
  uint32_t log2Alignment = 0;
  uint32_t type = 0;
};

// The section of that name; false when the executable has none.
bool copySection(Elf32MipsObjectFile& executable, const char* name, ExecutableSection& section);

class EmbeddedMipsBuilder {
 public:
  // contents: the executable's whole file, kept by the caller while the
  // builder lives.
  EmbeddedMipsBuilder(FrozenPackage& package, const char* executableName, uint8_t* contents, uint32_t length);
  EmbeddedMipsBuilder(const EmbeddedMipsBuilder&) = delete;
  EmbeddedMipsBuilder& operator=(const EmbeddedMipsBuilder&) = delete;

  // Every step in order, up to the first that reports an error.
  void build(bool debugSystem);

 private:
  bool collectCodeSymbols();
  void setCodeHeader(bool debugSystem);
  bool copyCode();
  bool layOutDataSections();
  // Whether the special globals, when the executable names them, begin the
  // first initialised section; else reported.
  bool specialGlobalsStart(const char* sectionName);
  bool layOutTransitionVectors();
  bool addDataRelocations();
  bool addDataRelocations(const char* sectionName);
  void resolveExternalFunctions();
  uint32_t functionOffset(const std::string& name);

  // The running globals offset padded to the alignment, the script advanced
  // over the padding; then the section's size taken in. False (reported)
  // when the globals would pass 4 GiB.
  bool placeInGlobals(const char* sectionName, const ExecutableSection& section);
  // The section's bytes must lie in the file.
  bool requireBytes(const char* sectionName, const ExecutableSection& section);
  bool refuse(const char* condition, const char* sectionName);

  FrozenPackage& package;
  DataInitScript& script;
  const char* executableName;
  Elf32MipsObjectFile executable;
  NameDictionary<uint32_t> codeSymbols;  // names point into the executable's contents
  uint64_t globalsOffset = 0;
};
