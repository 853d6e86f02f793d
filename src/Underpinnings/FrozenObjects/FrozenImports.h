// What the tables of a frozen stream mean to the receiving world: the
// components the stream imports from other packages' cliques, and the
// components it defines itself. Each entry's sender values are mapped onto
// the receiver's numbers in the decoding's translation map; what cannot be
// mapped goes to its unresolved set.
#pragma once

#include <cstdint>
#include <vector>

#include "Underpinnings/FrozenObjects/FrozenAttributes.h"
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/World.h"

struct FrozenComponentTables {
  ComponentRangeMap& translation;
  ComponentRangeSet& unresolved;
  // The receiving volume's roster (nil: the imports are not recorded).
  RAMVolumeRoster roster;
  bool isPackage;
};

// One import entry, resolved against the main dynamic interchange table:
// the part of the range the clique exports maps onto the exported
// components; a package also takes an import the world already has, and
// imaginary components for the rest (failing the decoding when there are
// none to be had), while an object list leaves the rest unresolved. Every
// mapped part is recorded as an import of the receiving volume.
void ResolveFrozenImport(const FrozenImportEntry& entry, FrozenComponentTables& tables);

// Fresh numbers for a range the stream defines, mapped from the sender's;
// failing the decoding when the numbers cannot be had.
void AllocateFrozenDefinedComponents(const FrozenDefinedEntry& entry, FrozenComponentTables& tables);

// The sender's abbreviation of a class it sends instances of (the stored
// form, count byte first), for the mapped class: a new abbreviated class in
// the transient cluster joins the running system's list; when the class has
// an equal one already the new one goes again, and a different one fails
// the decoding. The receiving volume keeps the class's abbreviation.
void AddFrozenAbbreviatedClass(uint32_t senderClass, ClassNumber mappedClass, const std::vector<uint8_t>& stored,
                               RAMVolumeRoster roster);
