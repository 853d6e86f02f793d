// Which actor uses which card's form, counted per actor and serialised
// between actors. One card in use by one actor (the common case) is the
// single-card record and touches no list; every other use is an entry of
// four parallel lists: the card, its actor, the semaphore other actors wait
// on, and the owner's nested use count. An actor nests uses freely; another
// actor waits on the entry's semaphore until the owner's last use ends (the
// entry goes, and destroying its semaphore wakes every waiter), and takes
// the form over when the owner no longer exists.
//
// The record (with the render list, the temporary sent-flag lists and the
// redraw count noted at the last show) is one system global: every boot
// starts it empty, and the collector finds its references.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

struct CardFormUseRecord {
  RAMReference cardsWithFormsInUse;  // not owning
  RAMReference actors;               // not owning, parallel
  RAMReference semaphores;           // one per entry, destroyed with it
  RAMReference useCounts;            // an integer list, parallel
  RAMReference singleCardWithFormInUse;
  RAMReference singleCardActor;
  uint32_t singleCardUseCount;
  RAMReference cardsBeingRendered;  // not owning; nil when empty
  RAMReference sentActors, sentCounts, sentLists;
  uint32_t screenRedrawCount;
};
extern CardFormUseRecord gCardFormUse;

// One more use of the card's form by the current actor; waits while another
// actor uses it.
void Card_BeginActorUseOfForm(RAMReference card);
// One use fewer; the last one lets a waiting actor in. Without a matching
// begin nothing happens.
void Card_EndActorUseOfForm(RAMReference card);

// How many nested uses the actor holds of the card's form (0 when it holds
// none), and whether the card is the single-card record.
uint32_t CardFormUseCount(RAMReference card, RAMReference actor);
bool CardFormUseIsSingle(RAMReference card);
// The entries of the lists (the single-card record not counted).
uint32_t CardFormUseEntries();
