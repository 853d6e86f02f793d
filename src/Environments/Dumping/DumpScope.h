// The dump scope: while a package dump writes its objects, the package and
// the list of the objects it writes. References to objects outside the list
// are written as no object; an indexical never counts as outside.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

struct DumpScope {
  RAMReference package;
  RAMReference list;
};

// Set by the package dump around the writing of its objects.
void SetDumpScope(RAMReference package, RAMReference list);
void ClearDumpScope();
DumpScope CurrentDumpScope();
bool DumpScopeInForce();
// Whether a dump in force leaves the reference out: not an indexical and
// not found by the scope list's Search.
bool OutsideDumpScope(RAMReference reference);

// The verbose-names switch the package dump sets (kept after the dump).
void SetVerboseDebugNames(bool on);
bool VerboseDebugNames();
