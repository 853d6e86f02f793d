// Icepeek's printing of frozen packages: the version and attribute lines
// while a package is read, then its abbreviated classes, heap objects and
// data-initialization script.
#pragma once

#include <cstdint>
#include <cstdio>

class FrozenPackage;

// What the reader's callbacks and the printers share.
struct DumpContext {
  const uint8_t* fileStart = nullptr;  // offsets are printed from here
  FrozenPackage* package = nullptr;
  std::FILE* out = stdout;
};

const char* frozenAttributeName(uint32_t tag);

void printVersionLine(uint32_t version, void* context);
void printAttributeLine(const uint8_t* headerAddress, uint32_t header, void* context);

// The parts of a package read already.
void dumpPackage(DumpContext& context);

// Every package of a file's contents, back to back. A package that cannot
// be read (it was reported) ends the file's listing.
void dumpFileContents(std::FILE* out, const char* name, const uint8_t* contents, uint32_t length);
