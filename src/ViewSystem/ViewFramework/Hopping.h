// Hops: a view moved on the user's behalf with a short animated jump. The
// view leaves its place with a displacement that the acceleration changes
// after every step, so that a hop with the default (downward) acceleration
// rises and falls; nine steps are drawn, each with its own RedrawNow and
// held for the step's milliseconds, and the view then lands exactly on the
// destination. The drag engine draws the view while it moves.
//
// Bringing views into sight: RevealViewable passes the request up to the
// containers that can scroll or turn to a view; DrawAttentionTo blinks the
// view's highlight; PutAway puts away the subviews, the front one first.
//
// Discarding: HopToTrash and HopToToteBag hop a view onto the system's
// trash or tote-bag gadget, which is highlighted meanwhile and then
// swallows it (the keyboard in sight goes away first). A view that may not
// be deleted is announced as unable to move and stays.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr uint32_t kHopSteps = 10;
inline constexpr Dot kHopAcceleration{0, 1638};

void Viewable_HopFancy(RAMReference self, const Dot& destination, const Dot& acceleration, uint32_t stepMilliseconds,
                       bool asGhost);
// A default hop, at the system's hop delay.
void Viewable_Hop(RAMReference self, const Dot& destination);
// Into the screen, then a hop to the other view's origin.
void Viewable_HopToViewable(RAMReference self, RAMReference view);
void Viewable_RevealViewable(RAMReference self, RAMReference view);
void Viewable_PutAway(RAMReference self);
// The gadgets a discarded view hops to.
extern RAMReference iTrashGadget;
extern RAMReference iToteBagGadget;
extern RAMReference iAddressesWindow;
// Answers false, doing nothing, when there is no such gadget.
bool Viewable_HopToSwallowingGadget(RAMReference self, RAMReference gadget);
void Viewable_HopToTrash(RAMReference self);
void Viewable_HopToToteBag(RAMReference self);
// Onto the addresses window's name-cards icon, which stays lit a second;
// without one the view just goes, with the container sound.
void Viewable_HopToAddressesWindow(RAMReference self);

std::span<const GraphicsRoutine> HoppingOperations();
void EnterHoppingRoutines();
