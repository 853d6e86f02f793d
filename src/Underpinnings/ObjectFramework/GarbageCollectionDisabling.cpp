#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

TAVEL_SYSTEM_GLOBAL constinit uint32_t garbageCollectorDisableDepth = 0;

TAVEL_SYSTEM_GLOBAL constinit uint32_t hostHeldLists = 0;

void DisableGarbageCollection() { ++garbageCollectorDisableDepth; }

void EnableGarbageCollection() {
  TAVEL_CHECK_TEXT(garbageCollectorDisableDepth > 0, "garbageCollectorDisableDepth > 0");
  // An unmatched enable must not wrap the depth round and keep the
  // collector off for good.
  if (garbageCollectorDisableDepth > 0) --garbageCollectorDisableDepth;
}

bool GarbageCollectionDisabled() { return garbageCollectorDisableDepth != 0; }

TAVEL_SYSTEM_GLOBAL constinit bool gcPostponementRequested = false;

void PostponeHousekeeping() { gcPostponementRequested = true; }
