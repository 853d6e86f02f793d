#include "Environments/Dumping/DumpScope.h"

#include "Platform/Board/SystemGlobals.h"
#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

// System state: a restart clears the scope and the switch with the rest.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gDumpPackage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gDumpList;
TAVEL_SYSTEM_GLOBAL constinit bool gVerboseDebugNames = false;

void SetDumpScope(RAMReference package, RAMReference list) {
  gDumpPackage = package;
  gDumpList = list;
}

void ClearDumpScope() { gDumpPackage = nilObject; }

DumpScope CurrentDumpScope() { return {gDumpPackage, gDumpList}; }

bool DumpScopeInForce() { return !gDumpPackage.IsNil(); }

bool OutsideDumpScope(RAMReference reference) {
  if (!DumpScopeInForce() || reference.IsNil()) return false;
  if ((reference.Value() & 0x80000007u) == 4 && Object_IsIndexical(reference)) return false;
  if (gDumpList.IsNil()) return true;
  return uint32_t(ObjectMethod(gDumpList.Value(), operation_Search, Arguments(reference.Value()))) == 0;
}

void SetVerboseDebugNames(bool on) { gVerboseDebugNames = on; }
bool VerboseDebugNames() { return gVerboseDebugNames; }
