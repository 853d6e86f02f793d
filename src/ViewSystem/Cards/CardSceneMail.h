// The message commands of a card scene: replying to the shown message and
// toggling a telecard between its message and its envelope. A reply is a
// new card of the reply stationery (iReplyCard, rebound to the postcard
// stationery when it is missing or is no stationery), sent by the current
// user, showing the stationery's text only as style until the user types.
// It goes to the answered message's reply-to list, else to its sender; a
// reply to all (the option key) also copies the other recipients, never the
// current user and the sender at most once. The reply answers the message
// (in-reply-to its ID, which also ends the related messages), carries the
// reply button and lies on the desk as a mini card. Forwarding makes the
// same kind of card, with the forwarded card's copy enclosed as a mini card,
// and shows the people picker for its recipients.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

extern RAMReference iReplyCard;
extern RAMReference iPrototypeReplyButton;
extern RAMReference iPeoplePicker;

// The stationery replies and forwards are made from.
RAMReference CardScene_ReplyStationery();
// A new card of that stationery near the desk, filled out and sent by the
// current user; nil when the stationery makes none.
RAMReference CardScene_NewReplyCard();
void CardScene_ReplyToCard(RAMReference scene);
// A honk without a card shown; nothing on a device without an owner.
void CardScene_ForwardCard(RAMReference scene);
// A telecard shown is toggled; any other card, or none, honks.
void CardScene_ToggleEnvelope(RAMReference scene);

void EnterCardSceneMailIndexicals();
