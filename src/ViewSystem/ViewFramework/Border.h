// Border (class 300): what every border object answers. A border draws the
// frame around a view's inside box (DrawBorder, BorderThickness, its
// subclasses'); here are the shared answers: a drop shadow as two strips
// along the right and bottom edges of the frame, an opaque thickness equal
// to the whole thickness, the coupon picture as the frame itself, and no
// part colours.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr OperationNumber kDrawBorderAsCouponOperation{0x34f};
inline constexpr OperationNumber kPartColorOperation{0xf9e};
inline constexpr OperationNumber kSetPartColorOperation{0xf9f};

// The right strip runs from the frame's outer right edge offset.h further,
// from the outer top moved down by offset.v to the outer bottom; the bottom
// strip from the outer left moved right by offset.h to the outer right plus
// offset.h, from the outer bottom offset.v further down. Both are or-ed in
// the colour's dithered pattern on the current canvas.
void Border_DrawBorderShadow(RAMReference border, const Box* inside, const Dot* offset, uint32_t colour);
void Border_BorderOpaqueThickness(RAMReference border, Box* out);
void Border_DrawBorderAsCoupon(RAMReference border, const Box* box);

std::span<const SystemMethod> BorderOperations();
void InstallBorderRoutines();
