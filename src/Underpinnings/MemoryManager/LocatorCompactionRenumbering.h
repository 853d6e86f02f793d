// The first half of locator compaction: before any locator moves, every
// stored reference to a locator that will move is marked (bit 1 set, so its
// low three bits read 6), the future place of every movable locator is put
// in a map from old to new places, and the marked references are rewritten
// through it. A rewritten reference is no longer marked, so each step can
// be repeated after a reset.
//
// The places follow what the page half will do: each cluster's used
// movable locators, in chain order, take consecutive places from a page
// boundary on, the clusters following each other in compaction order. The
// map holds runs of consecutive locators (references rotated right by 3
// bits, so that neighbouring locators make one run) in native blocks; when
// memory runs out it is built in pieces, each renumbering what it holds.
//
// References are found through the objects' formats: the words of the
// fixed part and of the extra runs whose format is a strong or a weak
// object word, the data words of indirect locators, the clusters of the
// page directory and the roster's container. A few references that the
// rewriting itself reads are left to a second pass (the exceptions): the
// roster's volume cluster and the slots other subsystems register.
#pragma once

#include <cstdint>

#include "Underpinnings/MemoryManager/LocatorCompaction.h"
#include "Underpinnings/ObjectFramework/References.h"

// A slot holding a reference, registered by the subsystem that owns it
// (at boot, before the compaction runs), to be marked with the exceptions
// and renumbered after them.
void RegisterLocatorCompactionException(RAMReference* slot);
void ForgetLocatorCompactionExceptions();

// Marking and renumbering one slot in simulated memory.
void MarkReferenceSlot(RAMHeap heap, Address slot);
void RenumberReferenceSlot(RAMHeap heap, Address slot);
bool IsMarkedReference(uint32_t value);

// State 1: every reference of every RAM volume of the run.
void MarkAllReferences();
// States 2 and 3B: builds the map (in pieces when memory runs short) and
// calls the function for every RAM volume with each piece. False when a
// piece could not hold a single place: the run is then left for the next
// boot, its record as it is.
bool MakeMapInPiecesAndCall(void (*function)(const LocatorCompactionData& lcd));
// The map of state 2 when it was built in one piece (kept for 3B).
void DiscardLocatorCompactionMap();
void RenumberMarkedReferences(const LocatorCompactionData& lcd);
// State 3A and its renumbering in 3B.
void MarkExceptions();
void RenumberExceptions(const LocatorCompactionData& lcd);

// The place the map gives the reference, 0 when it has none.
RAMReference MapLocatorReference(RAMReference reference);
// How many pieces the last map was built in.
uint32_t LocatorCompactionMapPieces();
