// The named data symbols of the system image by which native code finds
// its objects: each indexical's locator always; with debugging information
// also the locator and block of every package cluster, class, object and
// abbreviated class; and, for ELF output, each indexical's reference in
// RAM. Native method code words get relocations against their function
// names. Offsets count from the base (the volume start).
#pragma once

#include <cstdint>
#include <string>

class ByteWeb;
class LinkedPackage;
class LinkerSegment;
struct ByteWebPosition;

// Indexical names of this length or more cannot be named by a symbol.
constexpr size_t kIndexicalNameLimit = 200;

// "_locator_indexical_System_iScheduler_" and its kin: prefix, kind part,
// the package's name, "_", then for items the item's name and "_".
std::string imageSymbolName(const char* prefix, const char* kind, const char* packageName, const char* itemName);

void definePackageSymbols(LinkedPackage& package, LinkerSegment& segment, ByteWeb& web, const ByteWebPosition& base);
void definePreassignedLocatorSymbols(LinkedPackage& package, LinkerSegment& segment, ByteWeb& web,
                                     const ByteWebPosition& base);
// Reports every indexical of the segment's packages whose name is too long
// for its symbol; false when there is one.
bool checkIndexicalNames(LinkerSegment& segment);
