// FaxStackScene: the scene that shows the pages of a fax (see
// FaxStackScene.cdef). Its place is named after the scene and the page
// shown; it steps back when its last card goes; closing it gives back the
// shared drawing band of the pages.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

inline constexpr ClassNumber kFaxStackSceneClass = FaxStackScene_;

// The one scene of the class that shows a fax's pages.
extern RAMReference ipFaxStackScene;

void FaxStackScene_CloseScene(RAMReference self);
void FaxStackScene_DetachCard(RAMReference self);
// The scene's name, a space and the number of the page shown, in the fax
// scene; the inherited name elsewhere.
RAMReference FaxStackScene_PlaceName(RAMReference self);

std::span<const SystemMethod> FaxStackSceneOperations();
void InstallFaxStackSceneRoutines();
