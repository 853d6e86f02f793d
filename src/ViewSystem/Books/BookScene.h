// BookScene (class 458): the stack scene a book's pages are shown in. Its
// name bar stays blank except on a one-page-per-card page; putting it away
// puts the book back where it came from.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kBookSceneClass{458};

// The system's book scene.
extern RAMReference iBookScene;

void BookScene_OpenScene(RAMReference scene);
void BookScene_CloseScene(RAMReference scene);
void BookScene_PutAway(RAMReference scene);

std::span<const SystemMethod> BookSceneOperations();
void EnterBookSceneRoutines();
