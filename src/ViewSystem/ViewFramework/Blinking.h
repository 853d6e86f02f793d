// Blinking draws attention to a place on the screen: a box of the screen is
// inverted and put back, a view is highlighted and unhighlighted, or hidden
// and shown again, the given number of times, each step drawn at once
// (RedrawNow) and held for the given milliseconds.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

void BlinkBox(const Box& box, uint32_t count, uint32_t milliseconds);
void Viewable_BlinkHighlight(RAMReference self, uint32_t count, uint32_t milliseconds);
void Viewable_BlinkVisibility(RAMReference self, uint32_t count, uint32_t milliseconds);

std::span<const GraphicsRoutine> BlinkingOperations();
std::span<const GraphicsRoutine> BlinkingIntrinsics();
void EnterBlinkingRoutines();
