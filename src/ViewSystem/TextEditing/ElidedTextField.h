// ElidedTextField (class 624): a text field that draws its frame as a
// bordered background does, then its text on one line in its content box,
// in its text style and that style's alignment, ending in an ellipsis where
// it is too long. Neither the selection nor a caret is drawn.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kElidedTextFieldClass{624};

void ElidedTextField_Draw(RAMReference field);

void InstallElidedTextFieldRoutines();
