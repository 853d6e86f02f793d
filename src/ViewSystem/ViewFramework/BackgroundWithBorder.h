// BackgroundWithBorder (class 263): a mixin that draws a view as its
// background colour filling the inside box (the content box), framed by the
// view's border when it has one, with the border's shadow strips when the
// view has a shadow. The border box is the inside box grown by the border's
// thickness; the opaque box is empty unless the background colour is fully
// opaque, since the views behind a translucent fill must still be drawn.
// A point is inside (1) in the inside box, on the border (-4) in the rest
// of the border box and on the shadow (-3) in the border box moved by the
// shadow's offset; the shadow lies outside the border box, so it is looked
// for also where the view's own answer is outside.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kBackgroundWithBorderClass{263};

// Where the view's border is kept: byte 0 of the mixin's field area.
inline constexpr uint32_t kBorderFieldOffset = 0;

// The part numbers CalcInsidePart answers.
inline constexpr int32_t kInsidePart = 1;
inline constexpr int32_t kOnBorderPart = -4;
inline constexpr int32_t kOnShadowPart = -3;
inline constexpr int32_t kOutsidePart = 0;

// The frame a highlighted view without a border gets: one pixel of grey.
inline constexpr uint32_t kHighlightFrameColour = 0xFF7F7F7F;
inline constexpr int32_t kHighlightFrameWidth = 256;

// The border in the mixin's field (nil for none), as stored.
RAMReference StoredBorder(RAMReference self);
void StoreBorder(RAMReference self, RAMReference border);

// A border's thickness on each side (all zero for none).
Box BorderThicknessOf(RAMReference border);

void BackgroundWithBorder_DrawBackground(RAMReference self);
void BackgroundWithBorder_CalcBorderBox(RAMReference self, Box* box);
void BackgroundWithBorder_CalcOpaqueBox(RAMReference self, Box* box);
int32_t BackgroundWithBorder_CalcInsidePart(RAMReference self, const Dot* dot);

std::span<const SystemMethod> BackgroundWithBorderOperations();
void EnterBackgroundWithBorderRoutines();
