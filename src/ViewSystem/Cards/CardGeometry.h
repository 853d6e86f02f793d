// How a card slides behind the display area of the scene that shows it, as
// arithmetic on boxes and lengths (units, 256 to a pixel): the margin kept
// around a card, where a proposed vertical origin is pulled to, and how far
// a page of scrolling goes. The card's operations gather the boxes (its
// border and content boxes, the scene's display area) and set the origin.
#pragma once

#include <cstdint>

#include "Utilities/Geometry.h"

namespace card_geometry {

// The least height a card has, and the margin kept when it does not fit.
inline constexpr int32_t kMinimumHeight = 0xF600;
inline constexpr int32_t kScrollMargin = 0x500;
// How far above its content bottom a card holds an attached task proxy.
inline constexpr int32_t kAttachmentRise = 0x2800;

// The margin between a card `needed` high and a display area `available`
// high: half the room left when it fits. When it does not, the card counts
// as its minimum height plus what it has beyond its content; half the room
// left then, or kScrollMargin when even that does not fit.
int32_t MaxMargin(int32_t available, int32_t needed, int32_t minimumHeight, int32_t contentHeight);

// The vertical origin a card whose border box is `border` (at its current
// vertical origin `current`) may take when `proposed` is asked for, inside
// the display area `display` with the margin. Moving down, its top stays no
// lower than the display's top plus the margin; otherwise its bottom stays no
// higher than the display's bottom minus the margin. With no move and no
// force the proposal stands.
int32_t ConstrainVerticalOrigin(int32_t proposed, int32_t current, const Box& border, const Box& display,
                                int32_t margin, bool force);

// A page of scrolling: three quarters of the height of the part of the
// card's content box that the display area shows (0 when none shows).
int32_t PagingDistance(const Box& content, const Box& display);

// The extension ExtendBottom asks for: a third of the display height,
// rounded towards 0.
inline int32_t ExtendBottomDelta(int32_t displayHeight) { return displayHeight / 3; }

}  // namespace card_geometry
