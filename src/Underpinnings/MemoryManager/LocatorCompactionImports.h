// The volume import tables during locator compaction. A RAM volume's table
// records, per imported clique of locators, the references its objects
// store for it (component, or component1 and component2 for a split run).
// Those are renumbered with everything else; but a reset can leave some
// entries renumbered and others not, and a map rebuilt from the locators
// alone would not know where the renumbered ones went. So marking saves
// each marked value in the entry (oldComponent1, oldComponent2), every
// later piece of the map takes the pairs (saved value -> renumbered value)
// first, and the saved values are cleared only once the run has passed
// the renumbering (state 3C).
//
// The table itself is reached through the record of the run
// (volumeImportTableOffset), filled when the marking starts, since the
// volume cluster's field that names it is renumbered on the way.
#pragma once

#include "Underpinnings/MemoryManager/LocatorCompaction.h"
#include "Underpinnings/ObjectFramework/References.h"

RAMReference VolumeImportTableOfRun(const LocatorCompactionData& lcd);

// State 1: records the table and marks its locator entries, saving what
// was marked.
void MarkAndCloneVolumeImportTableEntries(const LocatorCompactionData& lcd);
// The pairs of entries renumbered before a reset, into the map of the
// piece being built (ends the piece, as AddToLocatorCompactionMap does,
// when memory runs out).
void AddHalfRenumberedVolumeImportsToMap(const LocatorCompactionData& lcd);
// Whether an entry still holds a marked reference after a whole first
// phase, and the pairs that give those references places after the
// volume's clusters.
bool FindUnrenumberedVolumeImports(const LocatorCompactionData& lcd);
void AddUnrenumberedVolumeImportsToMap(LocatorCompactionData& lcd);
// State 2: renumbers component, component1 and component2.
void RenumberMarkedVolumeImportTableEntries(const LocatorCompactionData& lcd);
// States 3A and 3B: the table object's own two references (the entries
// list and the name table), which the walks above read through.
void MarkVolumeImportTableObject(const LocatorCompactionData& lcd);
void RenumberVolumeImportTableObject(const LocatorCompactionData& lcd);
// State 3C: the saved values of every entry are cleared.
void ResetVolumeImportTableEntries(const LocatorCompactionData& lcd);
