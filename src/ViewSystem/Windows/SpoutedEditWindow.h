// SpoutedEditWindow (class 610): an edit window whose balloon spout points
// at the fixed position editSpoutPosition.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kSpoutedEditWindowClass{610};

bool SpoutedEditWindow_BalloonDot(RAMReference window, Dot* dot);

std::span<const SystemMethod> SpoutedEditWindowOperations();
void EnterSpoutedEditWindowRoutines();
