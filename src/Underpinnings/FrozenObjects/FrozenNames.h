// The names that frozen objects carry. A decoded object's name goes to the
// receiving cluster's name dictionary through SetFlatName; a cluster that
// keeps no dictionary (a plain block cluster, or an object cluster made
// without one) keeps no names, and the name is dropped.
#pragma once

#include <string>

#include "Underpinnings/ObjectFramework/References.h"

// True when the object's cluster keeps names.
bool FrozenObjectCanBeNamed(RAMReference object);
// Gives the attached object the name (16-bit characters); answers whether
// a name was entered. Nothing for an empty name or a cluster without names.
bool NameFrozenObject(RAMReference object, const std::u16string& name);
// Takes a name given by NameFrozenObject out of the cluster's dictionary
// again (looked up by reference: the object need not be there any more).
void ForgetFrozenObjectName(RAMReference cluster, RAMReference object);
