// The global-pointer table: which global data pointer native code runs
// with. System-image code (bit 28 of the code word) runs with the system's
// global data pointer; package code with the globals of its package, found
// by the start of the package's code range.
//
// The table is a nonrelocatable block of the main RAM heap, made anew by
// every boot:
//   +0 entriesAllocated  +4 entriesInUse
//   +8 entries {startAddress, globalPointer}, 8 bytes each, in descending
//      order of start
// The last entry in use is {0, the system's global data pointer}, entered at
// bring-up, so that every search ends. A full table is replaced by a block
// with room for 8 more entries.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

struct GPTableEntry {
  CodeWord startAddress;
  uint32_t globalPointer;
};

class GPTable : public RecordView {
 public:
  static constexpr RecordField<uint32_t> entriesAllocatedOffset{0};
  static constexpr RecordField<uint32_t> entriesInUseOffset{4};
  static constexpr RecordField<uint32_t, 2> entriesOffset{8};  // the first entry: start address, global pointer
  static constexpr uint32_t kEntrySize = 8;
  static constexpr uint32_t SizeFor(uint32_t entries) { return entriesOffset + kEntrySize * entries; }

  using RecordView::RecordView;

  uint32_t EntriesAllocated() const { return Word(entriesAllocatedOffset); }
  void SetEntriesAllocated(uint32_t count) const { SetWord(entriesAllocatedOffset, count); }
  uint32_t EntriesInUse() const { return Word(entriesInUseOffset); }
  void SetEntriesInUse(uint32_t count) const { SetWord(entriesInUseOffset, count); }
  GPTableEntry Entry(uint32_t index) const {
    return {Word(entriesOffset + kEntrySize * index), Word(entriesOffset + kEntrySize * index + 4)};
  }
  void SetEntry(uint32_t index, GPTableEntry entry) const {
    SetWord(entriesOffset + kEntrySize * index, entry.startAddress);
    SetWord(entriesOffset + kEntrySize * index + 4, entry.globalPointer);
  }
};

inline constexpr uint32_t kInitialGPTableEntries = 9;
inline constexpr uint32_t kGPTableGrowth = 8;
static_assert(RecordFieldsFit(GPTable::SizeFor(1), GPTable::entriesAllocatedOffset, GPTable::entriesInUseOffset,
                              GPTable::entriesOffset) &&
              GPTable::entriesOffset.width == GPTable::kEntrySize &&
              GPTable::SizeFor(1) == GPTable::entriesOffset.End());
static_assert(GPTable::SizeFor(kInitialGPTableEntries) == 80);

// The table's address, nil until the bring-up makes it.
extern Address gGPTablePtr;
inline GPTable GlobalPointerTable() { return GPTable(gGPTablePtr); }
// The running system's global data pointer.
extern uint32_t gSystemGlobalPointer;

// Makes the table (9 entries allocated, none in use), then enters {0,
// system}; fails with iCannotAllocateMemory when the heap has no room.
void CreateGPTable(uint32_t systemGlobalPointer);
// Inserted before the first entry whose start is not above the new one
// (equal starts: the new entry comes first).
void AddGPTableEntry(CodeWord startAddress, uint32_t globalPointer);
// Removes the entry with exactly that start; an address not in the table
// changes nothing (the simulator build reports it).
void RemoveGPTableEntry(CodeWord startAddress);
uint32_t CachedRegisterForCodeMethod(CodeWord code);
