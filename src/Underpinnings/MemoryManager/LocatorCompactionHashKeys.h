// The keys of closed hash tables during locator compaction. A key is not a
// reference but the offset of its object's locator from the locator array
// of the table's heap (bits 3-31), so the renumbering marks and rewrites
// it on its own terms: marking sets bit 1 of every live key (lookups ignore
// that bit, so a key the map cannot renumber keeps it and is still found);
// renumbering gives a marked key the offset of its locator's new place.
//
// The probes follow the keys, so a table whose keys changed has entries
// that a lookup no longer reaches. ReprobeHashTableKeys then lays the
// table out again in place: the live entries go where inserting them one
// by one into an empty table would put them, in an order fixed by the
// entries alone, each exchange of two slots one atomic write. A pass cut
// off by a reset computes the same layout from what it left and goes on;
// the deletion markers are gone afterwards and the counters match the
// slots. A table whose entries are all reached is left as it is.
#pragma once

#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/References.h"

void MarkHashTableKeys(RAMReference table);
// Rewrites the marked keys the map gives places; `heap` holds the table.
void RenumberHashTableKeys(RAMHeap heap, RAMReference table);
void ReprobeHashTableKeys(RAMHeap heap, RAMReference table);
