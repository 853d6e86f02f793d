// DenseClassNumberList: a ClassNumberList that keeps no empty slots. It
// answers Dense with true (the root class's answer-true routine), which
// lets ClassNumberList's MakeValid drop the entries that read as 0. It has
// no routines of its own.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

inline constexpr ClassNumber kDenseClassNumberListClass{804};
