// Swallower (class 227): the shared Swallow of the views that take a view
// dropped on them and move it elsewhere. A doorway moves it into the place
// it leads to, a mini card standing for a folder files it into the folder,
// a snapshot of a scene puts it into that scene at the place of the
// snapshot it was dropped on. Without the option key a swallower takes any
// view but a coupon; with it, only coupons (other views go to the view's
// own Swallow). A view that may not leave its scene is refused and spat
// out.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kSwallowerClass{227};

// Swallow's answers.
inline constexpr uint32_t kDoesNotSwallow = 0;
inline constexpr uint32_t kSwallows = 1;
// (kRefusesToSwallow, 2, is the drag's.)

uint32_t Swallower_Swallow(RAMReference self, RAMReference view, const Dot& dot, bool really);

std::span<const SystemMethod> SwallowerOperations();
void EnterSwallowerRoutines();
