// The numbers of a link's classes, operations, class operations, intrinsics
// and indexicals. An interface may carry hard-coded numbers (the system's
// preassigned ones), claimed as ranges that no two interfaces may share;
// everything else takes the next number of the segment's running counter
// of its kind. The counters start at the highest number the loaded files
// carry, so a number given here never collides with a hard-coded one.
#pragma once

class LinkedPackage;
class LinkerSegment;
class PackageEntry;

// Numbers the items of one interface of a package, in slot order: an empty
// slot still takes a position. An interface whose first item is hard-coded
// keeps all its numbers in that list and claims the range of its slots.
void assignInterfaceNumbers(PackageEntry& link, LinkerSegment& segment);

// The interfaces the package defines, its own classes and operations, then
// the interfaces it imports.
void numberPackage(LinkedPackage& package, LinkerSegment& segment);
