// The form copy a card carries while it is in use: installed from the
// prototype (a deletable copy near the card, its backmost subview, as high
// as the card's content and at the card's origin, filled from card data
// when asked) and removed again (its items stored first when asked). Every
// begin is one use by the current actor, every end ends one; only the call
// that installed a copy removes it.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

// True when this call installed the copy.
bool Card_BeginUsingForm(RAMReference card, bool needCardData);
void Card_EndUsingForm(RAMReference card, bool storeData, bool reallyEnd);
// Showing installs the copy (filled from card data) and keeps it while the
// card is shown; hiding stores and removes it, and marks the card seen when
// the screen was redrawn in between. The shown card is iCurrentCard.
void Card_AboutToShow(RAMReference card);
void Card_AboutToHide(RAMReference card);
// Sets the form's relative origin to (0, 0); nothing for nil.
void Card_CenterForm(RAMReference form);
