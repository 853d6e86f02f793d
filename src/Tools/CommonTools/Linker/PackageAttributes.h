// The attributes of a package's frozen form after its three header words:
// imports, defined components, object addressing, abbreviated classes, the
// heap, and for a package with native code its data-initialization script
// and external function names, then the closing zero word. Every word but
// the heap's contents is big-endian.
#pragma once

#include <utility>

class ByteWeb;
class LinkedPackage;
class LinkerSegment;

#include <cstdint>
#include <string>
#include <vector>

void emitPackageAttributes(LinkedPackage& package, LinkerSegment& segment, ByteWeb& web);

// The runs of the object addressing table after the cluster's own entry:
// at most 10000 locators each, with the byte addend of each run's first
// locator from the first compiled locator.
struct AddressingRun {
  uint32_t count;
  uint32_t addend;
  bool operator==(const AddressingRun&) const = default;
};
std::vector<AddressingRun> addressingRuns(uint32_t locatorCount);

// The external function names attribute's index and offset pairs.
std::vector<std::pair<uint32_t, uint32_t>> externalNameEntries(const std::vector<std::string>& names);
