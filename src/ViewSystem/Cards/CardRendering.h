// Rendering a card for printing and faxing, and the sent flag as each actor
// sees it. While an actor renders a card to a fax job the card counts as
// sent for that actor only: its SetSentFlag goes to the actor's temporary
// list (uses nest, counted per actor) instead of the card. A card on the
// screen that is being rendered is on the render list, and answers no part
// to a touch meanwhile. A failure inside the rendering undoes all of it and
// is raised again.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kFaxPrintJobClass{1227};

// One more (or one fewer) use of a temporary sent-flag list by the current
// actor; the list goes with the actor's last use.
void Card_BeginTemporarySentFlags();
void Card_EndTemporarySentFlags();
void Card_SetSentFlag(RAMReference card, bool flag);
bool Card_WasSent(RAMReference card);
bool Card_IsBeingRendered(RAMReference card);
void Card_Render(RAMReference card, RAMReference printJob);
