// Bookstand (class 675): the desktop grid the library's loose books lie
// on. The next book goes to the grid position whose index is the number of
// other books beside the bookstand.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kBookstandClass{675};

Dot Bookstand_NextBookPosition(RAMReference bookstand, RAMReference book);
// Moves the book beside the bookstand, onto its next grid position.
void Bookstand_InstallInto(RAMReference bookstand, RAMReference book);

std::span<const SystemMethod> BookstandOperations();
void EnterBookstandRoutines();
