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
// page directory, the roster's container and the locator entries of the
// dynamic interchange table; the keys of closed hash tables are offsets of
// locators and are renumbered as such (LocatorCompactionHashKeys.h). A few
// references that the rewriting itself reads are left to a second pass
// (the exceptions): the roster's volume cluster, the class list and the
// abbreviated class list with their elements, the system's global
// references and the slots other subsystems register.
#pragma once

#include <cstdint>

#include "Underpinnings/MemoryManager/LocatorCompaction.h"
#include "Underpinnings/ObjectFramework/References.h"

// The entries list of the system's dynamic interchange table while a run
// started at boot lasts; nil otherwise (the recoveries run before the
// table exists).
extern RAMReference locatorCompactionInterchangeEntries;

// A slot holding a reference, registered by the subsystem that owns it
// (at boot, before the compaction runs), to be marked with the exceptions
// and renumbered after them.
void RegisterLocatorCompactionException(RAMReference* slot);
void ForgetLocatorCompactionExceptions();

// Marking and renumbering one value, and one slot in simulated memory:
// a movable reference is marked (nil when its locator is free), and a
// marked one the map gives a place takes it.
uint32_t MarkedReferenceValue(RAMHeap heap, uint32_t value);
uint32_t RenumberedReferenceValue(RAMHeap heap, uint32_t value);
void MarkReferenceSlot(RAMHeap heap, Address slot);
void RenumberReferenceSlot(RAMHeap heap, Address slot);
bool IsMarkedReference(uint32_t value);

// Adds one pair to the map of the piece being built; when memory runs out
// the piece ends there (the call does not return).
void AddToLocatorCompactionMap(RAMReference from, RAMReference to);

// State 1: the interchange table's locator entries, each ROM volume's
// page indirections, and each RAM volume's import table, pages and roster.
void MarkAllReferences();
// States 2 and 3B: builds the map (in pieces when memory runs short) and
// calls the function for every RAM volume with each piece. With imports
// (state 2) each piece starts with the pairs of import entries renumbered
// before a reset, and entries the clusters left unplaced get places of
// their own. False when a piece could not hold a single place: the run is
// then left for the next boot, its record as it is.
bool MakeMapInPiecesAndCall(void (*function)(const LocatorCompactionData& lcd), bool withImports);
// The map of state 2 when it was built in one piece (kept for 3B).
void DiscardLocatorCompactionMap();
// State 2's renumbering of what the marking reached; the first volume
// (the main RAM one) also renumbers the interchange table's entries and
// the ROM volumes' page indirections.
void RenumberMarkedReferences(const LocatorCompactionData& lcd);
// State 3A and its renumbering in 3B.
void MarkExceptions();
void RenumberExceptions(const LocatorCompactionData& lcd);

// The extra list of an object, read from its own block (the run's
// references may already name their future places, so nothing is looked up
// through them): its first element and count; none when the extra part is
// not a list.
struct BlockExtraList {
  Address first;
  uint32_t count;
};
BlockExtraList ExtraListOfBlock(RAMReference object);

// The place the map gives the reference, 0 when it has none.
RAMReference MapLocatorReference(RAMReference reference);
// How many pieces the last map was built in.
uint32_t LocatorCompactionMapPieces();
