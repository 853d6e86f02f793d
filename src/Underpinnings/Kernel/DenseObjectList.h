// DenseObjectList: an ObjectList (owning, word format 13) that keeps no
// empty slots. It answers Dense with true (the root class's answer-true
// routine), which lets ObjectList's MakeValid drop vanished elements. It has
// no routines of its own.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#define TAVEL_GENERATED_HEADER "DenseObjectList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kDenseObjectListClass = DenseObjectList_;
