// FormElement (class 307): the mixin of views that can be elements of a
// form. OwningForm answers the form (class 111) enclosing a view that is a
// form element and says so (IsFormElement), when the form's element list
// holds the view; nil otherwise.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

inline constexpr ClassNumber kFormElementClass{307};
inline constexpr ClassNumber kFormClass{111};

RAMReference OwningForm(RAMReference view);

std::span<const GraphicsRoutine> FormElementIntrinsics();
void EnterFormElementRoutines();
