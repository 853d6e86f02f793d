// Slider (class 69): a control whose image is a thumb that travels along
// the content box by the level's fraction, its edge on the start edge at
// the minimum and on the end edge at the maximum. A slider keeps the size
// it was given across its track; along it, it is at least 20 pixels long.
// Its bounds take in the thumb, and a label above or below a horizontal
// slider moves with the thumb's overhang so that the two never overlap.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kSliderClass{69};

// The shortest track a slider may have.
inline constexpr int32_t kSliderMinimumLength = 0x1400;

// Where the thumb's centre lies now.
Dot Slider_ImageOrigin(RAMReference self);
void Slider_ConstrainSize(RAMReference self, Dot* size);

std::span<const SystemMethod> SliderOperations();
void EnterSliderRoutines();
