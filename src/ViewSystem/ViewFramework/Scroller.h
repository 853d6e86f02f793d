// Scroller (class 207): a scrollable view whose subviews move with the
// offset. The origin it gives its subviews is its own less the offset, so
// scrolling down by d moves every subview up by d; a change of offset tells
// the subview tree how far it moved. The free spot for a new subview is
// searched in the scrolled content.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kScrollerClass{207};

void Scroller_SubviewOrigin(RAMReference self, Dot* origin);
void Scroller_SetScrollOffset(RAMReference self, const Dot& offset);

std::span<const SystemMethod> ScrollerOperations();
void EnterScrollerRoutines();
