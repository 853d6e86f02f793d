// DenseObjectList: an ObjectList (owning, word format 13) that keeps no
// empty slots. It answers Dense with true (the root class's answer-true
// routine), which lets ObjectList's MakeValid drop vanished elements. It has
// no routines of its own.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

inline constexpr ClassNumber kDenseObjectListClass{429};
