// Where a card is filed: its stack. The card's stack field may name the
// stack by its indexical (the one of iStackIndexicalList whose value it
// is); the card counts as in that stack only while the stack holds it.
// Moving a card between stacks detaches it from the old one first, so it
// is never in two.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

// The stack the card's field names, but only when that stack holds the
// card; else nil.
RAMReference Card_StackHolding(RAMReference card);
// Stores the stack's indexical when it has one (and is not one itself),
// else the stack.
void Card_SetStack(RAMReference card, RAMReference stack);
// Nothing when the card is already in that stack. Otherwise the card is
// detached, and for a stack that is not nil filed at the end of it (sorted
// into a sorted stack); a scene that showed no card of the stack shows it.
void Card_MoveToStack(RAMReference card, RAMReference stack);
// Out of its stack (through the scene when the scene shows it), its stack
// cleared, and out of its superview.
void Card_DetachCard(RAMReference card);

// The superview is locked (a locked card or scene) or the card's locked
// flag is set.
bool Card_Locked(RAMReference card);
// Writes the flag when it changes. A card in the out box is unlocked only
// when the post office lets it out of the send queue (else a honk, and it
// stays locked); it then leaves the out box for the desk as a mini card.
void Card_SetLocked(RAMReference card, bool flag);
// 0 when drawing is not allowed, 2 when the card is locked, else 1.
uint32_t Card_CanDrawIn(RAMReference card);
// The last drawing tool for a card that asks for the pencil and can be
// drawn in; else nil.
RAMReference Card_DefaultTool(RAMReference card);

// A new mini card for the card: a copy of iPrototypeMiniCard near the
// card, targeted at it and sized; nil without a prototype.
RAMReference Card_NewMiniCard(RAMReference card);
// The mini card of the card lying (at any depth) in the place, or nil.
RAMReference Card_MiniCardIn(RAMReference card, RAMReference place);
// Going to the card: a card without a stack whose mini card lies on the
// desk goes to that mini card (when searchMiniCards); otherwise it is shown
// in its stack's scene, or in its default scene (emptied first, whose stack
// becomes the card's), which is gone to via `via`.
void Card_GoToVia(RAMReference card, RAMReference via, bool searchMiniCards);

// Before a card goes: out of its stack (unless the stack is going itself,
// taking its cards along), and no scene steps back to it.
void Card_Finalize(RAMReference card);

// 0 for the same card, 1 when `b` is nil, else the comparison of the two
// labels' characters.
int32_t Card_CompareCards(RAMReference a, RAMReference b);
// In a sorted stack that holds it: the card is taken out and added again
// in its sorted place; a scene showing it shows it at the new place.
void Card_MoveToSorted(RAMReference card);
