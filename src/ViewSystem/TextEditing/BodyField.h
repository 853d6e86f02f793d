// BodyField (class 216): the body text of a message card. When the card
// shows its mail label (a subview of the card), the field's lines that
// reach under the label end 512 units left of the label's border and the
// selection's highlight leaves out the label and everything above its
// bottom; without a label the field formats as a rectangle. The field
// grows downward with its text and is at least as tall as makes it reach
// the card's minimum height.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kBodyFieldClass{216};
// How far left of the label's border the lines under it end, and how wide
// a line must stay for it to be cut short.
inline constexpr int32_t kLabelClearance = 512;
inline constexpr int32_t kShortestLineBeforeLabel = 8192;

// The card's mail label when the field lies on a message card that holds
// it as a subview; nil otherwise.
RAMReference BodyField_NearbyMailLabel(RAMReference field);

int32_t BodyField_MinimumHeight(RAMReference field);
bool BodyField_RectangularFormat(RAMReference field);
// Line `line` (from 1) of the formatter gets `box` ended at the label's
// left less 512 units when the line reaches under the label and enough is
// left of it; otherwise the box stays.
void BodyField_LimitFormatBounds(RAMReference field, RAMReference formatter, uint32_t line, Box* box);

// A highlight of the field loses the label's box and all above its bottom,
// so that it never covers the label.
void BodyField_LeaveOutLabel(RAMReference field, RAMReference highlight);

void InstallBodyFieldRoutines();
