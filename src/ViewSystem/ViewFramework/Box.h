// Box (class 109): the plain rectangular container. A view dropped on it
// at a dot is taken only when its content box, moved so that its origin
// lies at the dot, fits inside the box's content box, unless the option
// key is held (the user asks to drop it anyway); a view already inside is
// always taken. A coupon carrying an object of class 101 is refused; other
// coupons go to the border's rules. Only an object of exactly this class
// may be transparent.
// Drawing attention to a box blinks its content box three times, when the
// box is on the screen.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr uint32_t kBoxAttentionBlinks = 3;
inline constexpr uint32_t kBoxAttentionMilliseconds = 125;

bool Box_CanAccept(RAMReference self, RAMReference view, const Dot* dot);
bool Box_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t part);
bool Box_CanBeTransparent(RAMReference self);
void Box_DrawAttentionTo(RAMReference self);

std::span<const SystemMethod> BoxOperations();
void EnterBoxRoutines();
