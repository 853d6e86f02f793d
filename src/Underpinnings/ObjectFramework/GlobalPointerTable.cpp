#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

namespace {
GPTable gTable;
}

GPTable* gGPTablePtr = &gTable;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gSystemGlobalPointer = 0;

void CreateGPTable(uint32_t systemGlobalPointer) {
  gSystemGlobalPointer = systemGlobalPointer;
  gGPTablePtr->entries.assign(kInitialGPTableEntries, GPTableEntry{0, 0});
  gGPTablePtr->entriesAllocated = kInitialGPTableEntries;
  gGPTablePtr->entriesInUse = 0;
  AddGPTableEntry(0, systemGlobalPointer);
}

void AddGPTableEntry(CodeWord startAddress, uint32_t globalPointer) {
  GPTable& table = *gGPTablePtr;
  if (table.entriesInUse == table.entriesAllocated) {
    table.entries.resize(table.entriesAllocated + kGPTableGrowth, GPTableEntry{0, 0});
    table.entriesAllocated += kGPTableGrowth;
  }
  uint32_t at = 0;
  while (at < table.entriesInUse && table.entries[at].startAddress > startAddress) ++at;
  for (uint32_t i = table.entriesInUse; i > at; --i) table.entries[i] = table.entries[i - 1];
  table.entries[at] = GPTableEntry{startAddress, globalPointer};
  ++table.entriesInUse;
}

void RemoveGPTableEntry(CodeWord startAddress) {
  GPTable& table = *gGPTablePtr;
  for (uint32_t at = 0; at < table.entriesInUse; ++at) {
    if (table.entries[at].startAddress != startAddress) continue;
    for (uint32_t i = at; i + 1 < table.entriesInUse; ++i) table.entries[i] = table.entries[i + 1];
    --table.entriesInUse;
    return;
  }
  TAVEL_CHECK_TEXT(false, "address in GP table");
}

uint32_t CachedRegisterForCodeMethod(CodeWord code) {
  if (IsSystemCode(code)) return gSystemGlobalPointer;
  const GPTable& table = *gGPTablePtr;
  for (uint32_t i = 0; i < table.entriesInUse; ++i)
    if (table.entries[i].startAddress <= code) return table.entries[i].globalPointer;
  return gSystemGlobalPointer;
}
