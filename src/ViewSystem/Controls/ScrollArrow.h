// ScrollArrow (class 252): a stamp whose picture is an arrow and which
// scrolls its target view. It observes the target while shown and is
// visible exactly while one of the directions in its scroll flags is open
// in the target's arrow state. A touch acts at once: by pages, by
// scrollAmount units when the fine bit is set, or to the end with the
// option key; a fine arrow on a card slides the card itself. An arrow pair
// inside the scroller it scrolls keeps its place on the screen.
//
// RepositioningScrollArrow (class 370): a scroll arrow kept bottomSpacing
// units above the bottom of the current scene's display area.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kScrollArrowClass{252};
inline constexpr ClassNumber kRepositioningScrollArrowClass{370};

// Bit 0 of the scroll flags: step by scrollAmount instead of by pages. The
// direction bits are the arrow-state masks.
inline constexpr uint32_t kScrollArrowFine = 1;
inline constexpr uint32_t kScrollArrowDirections = 0x11110000;

// Shows or hides the arrow by the target's arrow state (0 for a missing or
// invisible target), remembering the state it saw.
void ScrollArrow_UpdateVisibilityCommon(RAMReference arrow, RAMReference target);
void ScrollArrow_Action(RAMReference self);
// Slides a card by `amount` units down (as far as it may move).
void ScrollArrow_ScrollCard(RAMReference card, int32_t amount);
// Puts the arrow bottomSpacing above the current scene's display area's
// bottom; nothing without a current scene.
void RepositioningScrollArrow_AdjustPosition(RAMReference self);

std::span<const SystemMethod> ScrollArrowOperations();
std::span<const GraphicsRoutine> ScrollArrowIntrinsics();
std::span<const SystemMethod> RepositioningScrollArrowOperations();
void EnterScrollArrowRoutines();
