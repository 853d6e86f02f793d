#include "Underpinnings/ObjectFramework/ObjectGlobals.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference objectBeingRenumbered;
TAVEL_SYSTEM_GLOBAL constinit Address classListPtr;
TAVEL_SYSTEM_GLOBAL constinit RAMReference abbreviatedClassList;

void ForgetObjectGlobals() {
  objectBeingRenumbered = nilObject;
  classListPtr = kNilAddress;
  // Through its setter, so the sizes remembered from the list go too.
  Object_SetAbbreviatedClassList(nilObject);
}
