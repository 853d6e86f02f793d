// ClassroomScene (class 418): the book scene of the lesson cards. On the
// getting-started card its page-turn corner may blink to invite the user to
// turn the page; leaving the classroom enables the control bar again.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kClassroomSceneClass{418};

void ClassroomScene_SetPageTurnIndicator(RAMReference scene, bool blink);
void ClassroomScene_AboutToHide(RAMReference scene);

std::span<const SystemMethod> ClassroomSceneOperations();
void EnterClassroomSceneRoutines();
