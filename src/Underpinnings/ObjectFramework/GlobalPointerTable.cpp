#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/DispatchEpoch.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

TAVEL_SYSTEM_GLOBAL constinit Address gGPTablePtr;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gSystemGlobalPointer = 0;

void CreateGPTable(uint32_t systemGlobalPointer) {
  gSystemGlobalPointer = systemGlobalPointer;
  // Code words and data pointers only, no references.
  GPTable table(Native::NewBlock(GPTable::SizeFor(kInitialGPTableEntries), 0));
  table.SetEntriesAllocated(kInitialGPTableEntries);
  table.SetEntriesInUse(0);
  for (uint32_t i = 0; i < kInitialGPTableEntries; ++i) table.SetEntry(i, {0, 0});
  gGPTablePtr = table.GetAddress();
  AddGPTableEntry(0, systemGlobalPointer);
}

namespace {

// A table with room for 8 more entries, the entries in use copied; the old
// block is given back only once the new one is in place.
GPTable Grown(GPTable table) {
  uint32_t allocated = table.EntriesAllocated() + kGPTableGrowth;
  GPTable grown(Native::NewBlock(GPTable::SizeFor(allocated), 0));
  grown.SetEntriesAllocated(allocated);
  grown.SetEntriesInUse(table.EntriesInUse());
  for (uint32_t i = 0; i < allocated; ++i) grown.SetEntry(i, i < table.EntriesInUse() ? table.Entry(i) : GPTableEntry{0, 0});
  gGPTablePtr = grown.GetAddress();
  Native::Delete(table.GetAddress());
  return grown;
}

}  // namespace

void AddGPTableEntry(CodeWord startAddress, uint32_t globalPointer) {
  AdvanceDispatchEpoch();  // a package's code activated: its methods' cached register
  GPTable table = GlobalPointerTable();
  if (table.EntriesInUse() == table.EntriesAllocated()) table = Grown(table);
  uint32_t inUse = table.EntriesInUse();
  uint32_t at = 0;
  while (at < inUse && table.Entry(at).startAddress > startAddress) ++at;
  for (uint32_t i = inUse; i > at; --i) table.SetEntry(i, table.Entry(i - 1));
  table.SetEntry(at, {startAddress, globalPointer});
  table.SetEntriesInUse(inUse + 1);
}

void RemoveGPTableEntry(CodeWord startAddress) {
  AdvanceDispatchEpoch();
  GPTable table = GlobalPointerTable();
  uint32_t inUse = table.EntriesInUse();
  for (uint32_t at = 0; at < inUse; ++at) {
    if (table.Entry(at).startAddress != startAddress) continue;
    for (uint32_t i = at; i + 1 < inUse; ++i) table.SetEntry(i, table.Entry(i + 1));
    table.SetEntriesInUse(inUse - 1);
    return;
  }
  TAVEL_CHECK_TEXT(false, "address in GP table");
}

uint32_t CachedRegisterForCodeMethod(CodeWord code) {
  if (IsSystemCode(code)) return gSystemGlobalPointer;
  GPTable table = GlobalPointerTable();
  if (table.IsNil()) return gSystemGlobalPointer;
  uint32_t inUse = table.EntriesInUse();
  for (uint32_t i = 0; i < inUse; ++i)
    if (GPTableEntry entry = table.Entry(i); entry.startAddress <= code) return entry.globalPointer;
  return gSystemGlobalPointer;
}
