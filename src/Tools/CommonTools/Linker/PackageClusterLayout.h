// How a package becomes a cluster of the object world: the order of its
// locators (the cluster's, its classes by number, objects, patches,
// indexicals, padded to a whole page of 32) and of its blocks, the
// patching of its references, the dates of its contents object, and the
// page directory entries that tie each locator page to the cluster.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Linker/RequiredClasses.h"
#include "Underpinnings/DataStructures/VolumeLayoutNumbers.h"

class ByteWeb;
class LinkedPackage;
class LinkerSegment;
class PackageEntry;
struct BlockContext;

// The fixed parts of the cluster blocks, before the name.
constexpr uint32_t kPackageClusterLength = 104;
constexpr uint32_t kCodePackageClusterLength = 188;
constexpr uint32_t kPatchPackageClusterLength = 196;
constexpr uint32_t kSystemPackageClusterLength = 204;

// Block cluster flags: is package cluster; in the image also is ROM
// cluster, keep and keep after commit.
constexpr uint8_t kPackageClusterFlags = 0x40;
constexpr uint8_t kRomPackageClusterFlags = 0x74;
constexpr uint8_t kActivePackageFlag = 0x80;
constexpr uint8_t kHasLinkedClassesFlag = 0x80;

// Page directory entry flags.
constexpr uint16_t kPageFlags = 0xE000;
constexpr uint16_t kLastPageFlags = 0x6000;
constexpr uint16_t kNoPage = 0xFFFF;

// 1 for the first cluster block the run writes, then 2, 3, ...
uint32_t nextClusterNumber();
// The name of the condition a missing cluster class fails.
const char* clusterClassCondition(RequiredClass cluster);

// The indexical locators of an interface the package defines, in slot
// order, a placeholder for each empty slot; frozen: the package heap's
// indirect entries. Placing the locators of the described package gives
// its debug package one name entry per slot.
void emitIndexicalLocators(PackageEntry& link, ByteWeb& web, bool frozen, const LinkedPackage* described = nullptr);
void allocatePackageLocators(LinkedPackage& package, LinkerSegment& segment, ByteWeb& web);
void emitPackageBlocks(LinkedPackage& package, LinkerSegment& segment, ByteWeb& web, BlockContext& context);
// After every block of every package is written; with bigEndianIndexicals
// the web is big-endian for the indexicals' values.
void patchPackageReferences(LinkedPackage& package, LinkerSegment& segment, bool bigEndianIndexicals);

// Package mode: the link's date into words 0-1 and 2-3 of the contents
// object wherever both words of a pair are 0.
void stampPackageContentsDates(LinkedPackage& package);

// One 16-byte entry per locator page of the package; the cluster word is
// filled in by patchPageDirectoryEntries.
void emitPageDirectoryEntries(LinkedPackage& package, ByteWeb& web);
void patchPageDirectoryEntries(LinkedPackage& package, LinkerSegment& segment);
