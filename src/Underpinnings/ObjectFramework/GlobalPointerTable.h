// The global-pointer table: which global data pointer native code runs
// with. System-image code (bit 28 of the code word) runs with the system's
// global data pointer; package code with the globals of its package, found
// by the start of the package's code range.
//
// GPTable: entriesAllocated, entriesInUse, then entries {startAddress,
// globalPointer} in descending order of start; the last entry in use is
// {0, the system's global data pointer}, entered at bring-up, so that every
// search ends. A full table is replaced by one with room for 8 more entries.
#pragma once

#include <cstdint>
#include <vector>

#include "Underpinnings/ObjectFramework/NativeCode.h"

struct GPTableEntry {
  CodeWord startAddress;
  uint32_t globalPointer;
};

struct GPTable {
  uint32_t entriesAllocated = 0;
  uint32_t entriesInUse = 0;
  std::vector<GPTableEntry> entries;  // entriesAllocated of them
};

inline constexpr uint32_t kInitialGPTableEntries = 9;
inline constexpr uint32_t kGPTableGrowth = 8;

extern GPTable* gGPTablePtr;
// The running system's global data pointer.
extern uint32_t gSystemGlobalPointer;

// Makes the table empty with 9 entries allocated, then enters {0, system}.
void CreateGPTable(uint32_t systemGlobalPointer);
// Inserted before the first entry whose start is not above the new one
// (equal starts: the new entry comes first).
void AddGPTableEntry(CodeWord startAddress, uint32_t globalPointer);
// Removes the entry with exactly that start; an address not in the table
// changes nothing (the simulator build reports it).
void RemoveGPTableEntry(CodeWord startAddress);
uint32_t CachedRegisterForCodeMethod(CodeWord code);
