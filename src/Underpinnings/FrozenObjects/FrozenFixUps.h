// The fix-ups of a decoded object list once all its objects are in: the
// script classes it carried are installed, renumbering-sensitive objects
// refresh what they cache, and the objects sent as shared become shared in
// the receiving cluster (an equal shared object there is used instead).
#pragma once

#include <vector>

#include "Underpinnings/ObjectFramework/References.h"

// Installs class i of the classes list under class number i of the number
// list (the numbers are the receiver's by now) in the classes list's
// cluster. Nothing when either list is missing.
void InstallFrozenScriptClasses(RAMReference classNumbers, RAMReference classes);

// FinishRenumbering of each attached object that is renumbering-sensitive.
void FinishFrozenRenumbering(const std::vector<RAMReference>& objects);

// Makes each object of `shared` (in order) shared in its cluster and
// rewrites every reference to it in the modifiable decoded `objects` and
// in `objectsList` to the object answered; its reference count ends as
// the number of strong references to it that the rewritten objects hold.
void FixUpFrozenSharedObjects(const std::vector<RAMReference>& shared, const std::vector<RAMReference>& objects,
                              RAMReference objectsList);
