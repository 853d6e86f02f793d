// ModalCard (class 389): a card that shows one of its modes, each a list of
// views, in its mode container: the first subview whose own first subview
// belongs to a mode, else the first subview (the next one when the first is
// the card's form). The card's first choice box, when it has one, lists the
// modes' names one a line, its maximum the number of modes. A view
// installed or dropped onto the card gives its subviews as a new mode.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kModalCardClass{389};

// Whether the object is a modal card with all of its fields.
bool IsModalCard(RAMReference object);
RAMReference ModalCard_ModeList(RAMReference card);
uint32_t ModalCard_CardMode(RAMReference card);
RAMReference ModalCard_EmptyMessage(RAMReference card);
void ModalCard_SetEmptyMessage(RAMReference card, RAMReference message);
// nil when the card has no subview to hold a mode.
RAMReference ModalCard_ModeContainer(RAMReference card);
RAMReference ModalCard_ModeChoiceBox(RAMReference card);

// Shows the mode (a change only, and only with a mode container): the old
// mode's views leave the container, the new mode's go into it.
void ModalCard_SetCardMode(RAMReference card, uint32_t mode);
// The view's subviews become a new mode, named in the choice box, and shown.
void ModalCard_InstallMode(RAMReference card, RAMReference view);
// Takes the mode's views out and forgets the mode; an index of 0 or past
// the modes does nothing. With a choice box its line goes, the mode at the
// same index (or the new last one) is shown, and the empty message once no
// mode is left; without one the card mode stays as it was.
void ModalCard_RemoveMode(RAMReference card, uint32_t index);
// Inherited activation, then modes whose list is gone are forgotten.
void ModalCard_MakeActive(RAMReference card);
// Inherited validation; a card with a mode entry that is nil, no list or
// gone asks for MakeActive.
void ModalCard_MakeValid(RAMReference card);

std::span<const SystemMethod> ModalCardOperations();
void EnterModalCardRoutines();
