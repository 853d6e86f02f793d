// The host's lookup of an installed package by its internal name (after a
// restart the host drops the queued package files whose package is gone).
#pragma once

#include <functional>

#include "Underpinnings/ObjectFramework/References.h"

// Walks the system's package list from its last entry to its first and
// answers the first package whose internal name, as an 8-bit string of at
// most 255 characters (those outside 1 to 127 read "?"), equals the name
// exactly; a package whose name has no object is passed over, and an entry
// without an object ends the walk. Nil when none matches.
RAMReference FindPackageByName(const char* name);

// The same walk, from the last entry to the first and ended by an entry
// without an object, answering the first package `accepts` takes.
RAMReference FindPackageWhere(const std::function<bool(RAMReference)>& accepts);
