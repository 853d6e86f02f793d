// HasScrolling (class 496): the mixin that holds an object's scroll offset,
// a dot in units (h at byte 0 of the mixin's field area, v at byte 4). The
// offset lives there and not among the view's fields, so that any class
// (a card, a window, a list) can take it on. Its page and scroll-to
// operations do nothing; ScrollToBeginning and ScrollToEnd send the
// vertical one, then the horizontal one.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kHasScrollingClass{496};

// The stored offset, read and written in the mixin's field area.
Dot HasScrolling_StoredOffset(RAMReference self);
void HasScrolling_StoreOffset(RAMReference self, Dot offset);

std::span<const SystemMethod> HasScrollingOperations();
void EnterHasScrollingRoutines();
