// The name bar at work in the object world: its layout gathered from the
// current scene, its texts, images and styles (the arithmetic itself is
// NameBarLayout's), its drawing area by area, and its taps.
//
// The images it draws are reached through their indexicals; an image that
// is not there shows nothing and takes no room.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

extern RAMReference iTouchSound;
extern RAMReference iGoBackImage;
// The help mark, before the name of a scene with an info topic (title bars
// show it too).
extern RAMReference iHelpImage;
// The carousel of announcement stamps; the bar keeps room for it while it
// stands in the bar with a stamp.
extern RAMReference iSystemCarousel;
extern RAMReference iSceneHistoryListWindow;

// Lays the bar out for the current scene (nothing without one) and marks
// the layout valid.
void NameBar_CalculateNameBarLayout(RAMReference self);
// The name of the scene a step back returns to (nil when there is none).
RAMReference NameBar_StepBackSceneName();
// Lays out first when the layout is invalid; draws only the areas the clip
// touches.
void NameBar_Draw(RAMReference self);
// The tapped area's work; answers the bar.
RAMReference NameBar_Touch(RAMReference self, RAMReference touch);

std::span<const SystemMethod> NameBarDrawingOperations();
void EnterNameBarDrawingRoutines();
