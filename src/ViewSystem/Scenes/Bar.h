// Bar (class 131): a panel along an edge of the screen. It is never
// stretched and takes no coupon; its text style is the view's own style,
// asked for as part 1 or -2 alike.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kBarClass{131};

std::span<const SystemMethod> BarOperations();
void EnterBarRoutines();
