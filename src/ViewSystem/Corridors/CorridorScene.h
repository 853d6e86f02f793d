// The corridor scene (class 2373): a scene showing a corridor, its first
// subview that is one. What is installed into the scene goes to the
// corridor; the arrow keys page it. With no corridor (an empty scene in
// the image, waiting for one) it acts as a plain scene.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kCorridorSceneClass{2373};

RAMReference CorridorScene_Corridor(RAMReference self);
// Left arrow (0x1C) pages the corridor toward its start, right arrow
// (0x1D) toward its end; both are taken. Other keys are inherited.
uint32_t CorridorScene_TypeKeys(RAMReference self, const uint16_t* keys, uint32_t count);

std::span<const SystemMethod> CorridorSceneOperations();
void EnterCorridorSceneRoutines();
