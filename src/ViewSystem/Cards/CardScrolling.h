// A card on a real scene: it slides up and down behind the display area of
// the current scene (the scene's content box), never sideways, keeping the
// margins card_geometry works out; it pages by three quarters of what
// shows; it grows at the bottom and, with shrinkToFit, sizes itself to
// what it holds, never below its minimum height.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// The display area the card slides behind: the current scene's content
// box, else its superview's, else its own.
Box Card_DisplayArea(RAMReference card);
// Constrains a proposed origin (the horizontal one is kept); with force
// also when the origin does not move.
void Card_ConstrainMove(RAMReference card, Dot* origin, bool force);
// Constrains the card's own origin with force and sets it.
void Card_PinCardPosition(RAMReference card);
void Card_ScrollToTop(RAMReference card);
void Card_ScrollToBottom(RAMReference card);
// The paging distance for the card as it lies now.
int32_t Card_PagingDistance(RAMReference card);
void Card_PageUp(RAMReference card);
void Card_PageDown(RAMReference card);
// Bit 0: the card's top lies above the display area's; bit 1: its bottom
// lies below the display area's.
uint32_t Card_ArrowState(RAMReference card);
// Nothing for 0; otherwise the content grows (or shrinks) at the bottom,
// the form is centred again and the card scrolls to its bottom.
void Card_ExtendBottomBy(RAMReference card, int32_t delta);
// With shrinkToFit: the content height becomes the lowest bottom of the
// card's subviews and its form's below the content top, but at least the
// minimum height; the position is pinned in every case.
void Card_AdjustSize(RAMReference card);
