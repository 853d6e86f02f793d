// The corridor's directory (class 2922): a box showing its picture at its
// origin; a tap plays its sound and shows or hides the window it names,
// telling the window it is the directory's.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kCorridorDirectoryClass{2922};

void CorridorDirectory_Draw(RAMReference self);
RAMReference CorridorDirectory_Tap(RAMReference self);
// Colour is refused; sounds and pictures are taken as well as what a box
// takes.
bool CorridorDirectory_CanAcceptCoupon(RAMReference self, RAMReference coupon, uint32_t part);

std::span<const SystemMethod> CorridorDirectoryOperations();
void EnterCorridorDirectoryRoutines();
