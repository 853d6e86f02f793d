#include "Environments/Dumping/DumpScope.h"

#include "Platform/Board/SystemGlobals.h"
#include "SystemNumbers.h"
#include "Underpinnings/Debugging/DebugNamesLibrarian/DebugNamesLibrarian.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

// System state: a restart clears the scope with the rest. The names
// librarian keeps the verbose-names switch and whether a dump runs, since
// its reference texts change with both.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gDumpPackage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gDumpList;

void SetDumpScope(RAMReference package, RAMReference list) {
  gDumpPackage = package;
  gDumpList = list;
  SetPackageDumpRunning(!package.IsNil());
}

void ClearDumpScope() {
  gDumpPackage = nilObject;
  SetPackageDumpRunning(false);
}

DumpScope CurrentDumpScope() { return {gDumpPackage, gDumpList}; }

bool DumpScopeInForce() { return !gDumpPackage.IsNil(); }

bool OutsideDumpScope(RAMReference reference) {
  if (!DumpScopeInForce() || reference.IsNil()) return false;
  if ((reference.Value() & 0x80000007u) == 4 && Object_IsIndexical(reference)) return false;
  if (gDumpList.IsNil()) return true;
  return uint32_t(ObjectMethod(gDumpList.Value(), operation_Search, Arguments(reference.Value()))) == 0;
}

void SetVerboseDebugNames(bool on) { SetVerboseDebugNamesSwitch(on); }
bool VerboseDebugNames() { return VerboseDebugNamesSwitch(); }
