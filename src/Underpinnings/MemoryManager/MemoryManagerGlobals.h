// Globals of the memory manager that the rest of the system reads and sets.
// System globals: every boot starts them afresh.
#pragma once

#include <cstdint>

#include "Underpinnings/MemoryManager/RAMHeap.h"

// Set while locator compaction runs: no object moves its own block then.
extern uint8_t inLocatorCompaction;

// Compactor routines beyond the heap's own: the numbers 3 to 5 belong to the
// purging, shadow and collector subsystems, which enter their routines when
// they exist; a number without a routine runs nothing. Tests may enter
// routines under numbers from kFirstTestCompactor.
using CompactorRoutine = void (*)(RAMHeap heap, HeapCompactionParams* params);
inline constexpr uint32_t kCompactorRoutineCapacity = 16;
inline constexpr uint32_t kFirstTestCompactor = 8;
void SetCompactorRoutine(uint32_t number, CompactorRoutine routine);
CompactorRoutine GetCompactorRoutine(uint32_t number);

// How often CompactSubheapAfterBlock walked a stretch of blocks (counted
// for the tests of its bounded stack).
extern uint32_t compactAfterBlockStretchWalks;
