// Views' sounds: a view plays the sound object it holds, or a sound it is
// given when it holds none.
#pragma once

#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"

// Sends PlaySound to the view's sound; a view without one (or whose sound
// reference no longer names an object) plays nothing.
void Viewable_PlaySound(RAMReference self);
// Plays the view's sound, or the given sound when the view has none (or
// its sound is gone).
void Viewable_PlaySoundWithDefault(RAMReference self, RAMReference sound);

std::span<const GraphicsRoutine> ViewSoundOperations();
void EnterViewSoundRoutines();
