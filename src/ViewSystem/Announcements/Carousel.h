// Carousel (class 403): the name bar's area that shows one pending
// announcement's stamp at a time (its cynosure) and turns to the next one
// every frame delay of the system clock; it never turns while it holds one
// stamp. A tap shows or hides the only announcement, or, with more stamps,
// the list of all pending announcements (its target).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kCarouselClass{403};

RAMReference Carousel_Cynosure(RAMReference carousel);
uint32_t Carousel_FrameDelay(RAMReference carousel);
uint32_t Carousel_LastTurn(RAMReference carousel);
RAMReference Carousel_Target(RAMReference carousel);
void Carousel_SetTarget(RAMReference carousel, RAMReference target);
void Carousel_ChangedContents(RAMReference carousel, RAMReference stamp, bool added);
// Answers the milliseconds until it wants to idle again (0: no request).
uint32_t Carousel_Idle(RAMReference carousel);
void Carousel_Action(RAMReference carousel);
bool Carousel_InNameBar(RAMReference carousel);
void Carousel_AdjustSize(RAMReference carousel);
