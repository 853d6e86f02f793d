// What leads somewhere (class 317): a view holding the object it leads to.
// Using it zooms out from the view and goes to the destination with the
// view as the way in, so that stepping back returns to it.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kHasDestinationClass{317};

// The contact cards' scene, where a contact leads.
extern RAMReference iNameCardsScene;

// The destination field, repaired: a reference to an object that is gone
// (and is not an indexical, which may be bound again) is cleared, and nil
// answered.
RAMReference HasDestination_Destination(RAMReference self);
void HasDestination_SetDestination(RAMReference self, RAMReference destination);
// The scene the destination shows: the contact cards' scene for a contact,
// a card's stack's scene for a card, else the destination itself.
RAMReference HasDestination_DestinationScene(RAMReference self);
// Honks when there is nowhere to go; else zooms out from the view when it
// is on screen, hides the window it sits in and goes via it.
void HasDestination_ZoomToDestination(RAMReference self);

std::span<const SystemMethod> HasDestinationOperations();
void EnterHasDestinationRoutines();
