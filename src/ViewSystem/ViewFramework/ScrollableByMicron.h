// ScrollableByMicron (class 385): scrolling in units. The offset is kept
// between MinimumScrollOffset ((0, 0) here) and MaximumScrollOffset
// ((0, 0x7FFFFFFF) here: down without bound, never across), each component
// lowered to the maximum and then raised to the minimum, so the minimum
// wins when a subclass's limits cross. Setting the offset it already has
// does nothing; any change goes through DoScrollBy, which dirties the
// content (subclasses move what they show). Pages are three quarters of
// the content size, named for the way the content moves: PageUp brings
// later content into view. A press inside the view proper without the
// option key drags the content with the pen while the view can scroll at
// all; any other press is an ordinary one. The arrow state names the
// directions in which the offset can still move.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kScrollableByMicronClass{385};

// The arrow state's directions: content can come from the left, from the
// right, from above, from below.
inline constexpr uint32_t kScrollLeftOpen = 0x00010000;
inline constexpr uint32_t kScrollRightOpen = 0x00100000;
inline constexpr uint32_t kScrollUpOpen = 0x01000000;
inline constexpr uint32_t kScrollDownOpen = 0x10000000;

void ScrollableByMicron_ScrollBy(RAMReference self, const Dot& delta);
void ScrollableByMicron_SetScrollOffset(RAMReference self, const Dot& offset);
void ScrollableByMicron_ConstrainScroll(RAMReference self, Dot* offset);
uint32_t ScrollableByMicron_ArrowState(RAMReference self);
void ScrollableByMicron_ScrollTrack(RAMReference self, RAMReference touchInput);
RAMReference ScrollableByMicron_Press(RAMReference self, RAMReference touchInput);

// What every scrollable object is sent, for the classes built on it.
Dot ScrollOffsetOf(RAMReference view);
void SetScrollOffsetOf(RAMReference view, Dot offset);
void ScrollViewBy(RAMReference view, Dot delta);

std::span<const SystemMethod> ScrollableByMicronOperations();
void EnterScrollableByMicronRoutines();
