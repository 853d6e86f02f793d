#include "Underpinnings/ObjectFramework/ObjectGlobals.h"

RAMReference objectBeingRenumbered;
Address classListPtr;
RAMReference abbreviatedClassList;
