#include "Underpinnings/ObjectFramework/ObjectGlobals.h"

#include "Platform/Board/SystemGlobals.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference objectBeingRenumbered;
TAVEL_SYSTEM_GLOBAL constinit Address classListPtr;
TAVEL_SYSTEM_GLOBAL constinit RAMReference abbreviatedClassList;

void ForgetObjectGlobals() {
  objectBeingRenumbered = nilObject;
  classListPtr = kNilAddress;
  abbreviatedClassList = nilObject;
}
