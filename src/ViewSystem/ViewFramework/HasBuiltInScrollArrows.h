// HasBuiltInScrollArrows (class 758): a mixin without fields for scrollable
// views that draw their own scroll arrows. Both arrows sit at the right
// edge of the content box, two pixels inside it, one at the top and one at
// the bottom; each is drawn only while the view's arrow state shows that
// way open. A touch that starts on a shown arrow plays the touch sound and
// pages the view (the top arrow back, the bottom one on), or with the
// option key scrolls it to that end; any other touch is the view's own.
//
// The arrow pictures are the images iScrollUpArrow and iScrollDownArrow.
// Until the image holds them, an arrow without a picture is drawn as a
// solid triangle 11 pixels wide and 6 high, pointing its way.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kHasBuiltInScrollArrowsClass{758};

extern RAMReference iScrollUpArrow;
extern RAMReference iScrollDownArrow;

// The drawn stand-in for a missing picture: its extent round its origin
// (left, top, right, bottom, in units), the same for both arrows.
inline constexpr Box kDrawnScrollArrowThickness{5 * 256, 3 * 256, 6 * 256, 3 * 256};

// The extent of an arrow picture round its origin: the image's thickness,
// or the drawn stand-in's when there is no image.
Box ScrollArrowThickness(RAMReference image);
// Draws the picture with its origin at `at`, or the stand-in pointing up
// (`up`) or down; horizontal arrows point left for `up`, right otherwise.
void DrawScrollArrowPicture(RAMReference image, Dot at, bool up, bool horizontal);

void HasBuiltInScrollArrows_ScrollArrowPositions(RAMReference self, Dot* first, Dot* second);
// 1 on the shown first arrow, 2 on the shown second one, else 0.
uint32_t HasBuiltInScrollArrows_DotInWhichScrollArrow(RAMReference self, const Dot& dot);
void HasBuiltInScrollArrows_DrawScrollArrows(RAMReference self);
void HasBuiltInScrollArrows_DirtyScrollArrows(RAMReference self);
bool HasBuiltInScrollArrows_HandleTouchInScrollArrows(RAMReference self, RAMReference touchInput);
// Plays the system's touch sound, when the image has one.
void PlayTouchSoundIfAny();

std::span<const SystemMethod> HasBuiltInScrollArrowsOperations();
void EnterHasBuiltInScrollArrowsRoutines();
