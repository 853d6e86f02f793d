// The numbers of a link's classes, operations, class operations, intrinsics
// and indexicals. An interface may carry hard-coded numbers (the system's
// preassigned ones), claimed as ranges that no two interfaces may share;
// everything else takes the next number of the segment's running counter
// of its kind. The counters start at the highest number the loaded files
// carry, so a number given here never collides with a hard-coded one.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/List.h"

class LinkedPackage;
class LinkerSegment;
class PackageEntry;

// Numbers the items of one interface of a package, in slot order: an empty
// slot still takes a position. An interface whose first item is hard-coded
// keeps all its numbers in that list and claims the range of its slots.
void assignInterfaceNumbers(PackageEntry& link, LinkerSegment& segment);

// The interfaces the package defines, its own classes and operations, then
// the interfaces it imports. The package's operation, class-operation and
// intrinsic ranges take in every number its own interfaces hand out, empty
// slots included.
void numberPackage(LinkedPackage& package, LinkerSegment& segment);

// The first number of a member list's range: its first member's, counting
// back over empty slots before it; 0 for a list without members.
template <class T>
uint32_t firstNumberOf(const List<T*>& members) {
  for (uint32_t slot = 1; slot <= members.count(); ++slot)
    if (T* member = members.at(slot)) return member->getNumber() - (slot - 1);
  return 0;
}
