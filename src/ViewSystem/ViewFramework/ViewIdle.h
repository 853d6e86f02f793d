// Idle time of views: a view's Idle gives each subview its idle time, in
// order, and answers the soonest number of milliseconds after which one of
// them wants it again (0: none does). The walk stops, raising
// iCannotContinueProcessing, as soon as idle processing is cut short or
// input is waiting.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"

// The sooner of two idle answers, 0 counting as never.
uint32_t SoonerIdle(uint32_t a, uint32_t b);
uint32_t Viewable_Idle(RAMReference self);

std::span<const GraphicsRoutine> ViewIdleOperations();
std::span<const GraphicsRoutine> ViewIdleIntrinsics();
void EnterViewIdleRoutines();
