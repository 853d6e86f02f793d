// StickyButton (class 649): a button that reflects a boolean attribute of
// its target. Its value is the attribute (reached through the operation
// number targetAttribute), false while the target is missing or the
// attribute is not set; it is lit exactly when it is on the screen and the
// value differs from reverseSense. A tap (Action) sets the attribute to the
// opposite of the value; after a touch, a notice from the target, showing
// and hiding the button shows the attribute again. While shown it observes
// its target.
#pragma once

#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kStickyButtonClass{649};

bool StickyButton_Value(RAMReference self);
void StickyButton_Update(RAMReference self);
void StickyButton_Action(RAMReference self);

std::span<const SystemMethod> StickyButtonOperations();
void EnterStickyButtonRoutines();
