// Views' colours by part: the body's main and alternate colours kept in
// the view, the label's in its text style and the shadow's in its shadow
// object.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"

// The part numbers of a view's shadow, body and alternate colour.
inline constexpr int32_t kShadowPart = -3;
inline constexpr int32_t kBodyPart = 1;
inline constexpr int32_t kAlternatePart = 3;

// The label and shadow parts answer their style's colour when the style has
// one; the alternate part answers altColor; every other part the colour.
uint32_t Viewable_PartColor(RAMReference self, int32_t part);
// The colour a balloon of the view is drawn in: the body's.
uint32_t Viewable_BalloonColor(RAMReference self);

// The label's colour goes into a shared copy of its style, the shadow's
// into a shared copy of the shadow (a view without a shadow keeps none);
// the body's and the alternate colour into the view.
void Viewable_SetPartColor(RAMReference self, uint32_t colour, int32_t part);

std::span<const GraphicsRoutine> ViewColorOperations();
void EnterViewColorRoutines();
