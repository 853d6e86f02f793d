// GadgetWindow (class 120): a titled window that belongs to a target (the
// gadget that opened it, or another view). Its balloon spout points at the
// target's balloon dot, out of which it zooms (unless noZoom is set); with
// autoPosition it comes up above a gadget of the horizontal control bar and
// beside any other target, on the side toward the screen's middle. A target
// that carries the window-target mark is told whenever the window comes,
// goes, changes its contents or becomes active.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kGadgetWindowClass{120};

// The bar of gadgets along the screen's edge (nil until it exists).
extern RAMReference iControlBar;

RAMReference GadgetWindow_Target(RAMReference window);
void GadgetWindow_SetTarget(RAMReference window, RAMReference target);
void GadgetWindow_SetUpTargetWindow(RAMReference window, RAMReference target, RAMReference controlTarget);
// Where the window's origin goes beside its target.
Dot GadgetWindow_PlaceBeside(RAMReference window, RAMReference target);
void GadgetWindow_Appear(RAMReference window);
void GadgetWindow_Disappear(RAMReference window);
bool GadgetWindow_BalloonDot(RAMReference window, Dot* dot);
bool GadgetWindow_ZoomFromWhere(RAMReference window, Box* box);

std::span<const SystemMethod> GadgetWindowOperations();
void EnterGadgetWindowRoutines();
