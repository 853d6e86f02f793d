// A card's form changed by the user: a coupon applied inside the installed
// form marks that form modified (it stands on the system's list of
// modified forms while it lasts), and promoting it makes a canonical,
// shared copy of it the new prototype behind the card's prototype
// indexical, so that every card of that kind takes the change.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

// The list of modified installed forms, made at the first mark.
extern RAMReference iModifiedFormsList;

bool Card_FormModified(RAMReference card);
// Marks the installed form (or takes the mark away); nothing without one.
void Card_SetFormModified(RAMReference card, bool modified);
// Only for a prototype reached through an indexical: the installed form,
// copied beside the old prototype, made canonical and shared, becomes the
// indexical's object; the old prototype is destroyed and the mark cleared.
void Card_PromoteModifiedForm(RAMReference card);
// Erases the form's drawing and makes it as high as the card's minimum.
void Card_MakeFormCanonical(RAMReference card, RAMReference form);
