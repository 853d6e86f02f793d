// A tool that gives the pen back: when it begins it remembers the tool that
// was current, and RestorePreviousTool makes that one current again (the
// touch tool when it is gone). A mixin for the tools of packages.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kRestoresPreviousToolClass{500};

void RestoresPreviousTool_BeginTool(RAMReference self);
void RestoresPreviousTool_RestorePreviousTool(RAMReference self);

void EnterRestoresPreviousToolRoutines();
