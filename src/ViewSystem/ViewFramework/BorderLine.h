// BorderLine (class 140): a border that is a frame line around the inside
// box, `thickness` units on every side, in `borderColor`, or in
// `borderColorHighlighted` while the view is highlighted. A thickness
// outside a quarter pixel to ten pixels is still drawn as given; the log
// notes it so that a mistyped border is found.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kBorderLineClass{140};

// The thicknesses a border line is expected to have, in units.
inline constexpr int32_t kLeastBorderLineThickness = 64;
inline constexpr int32_t kGreatestBorderLineThickness = 2560;

void BorderLine_DrawBorder(RAMReference border, const Box* inside, bool highlighted);
void BorderLine_BorderThickness(RAMReference border, Box* out);

std::span<const SystemMethod> BorderLineOperations();
void InstallBorderLineRoutines();
