/*
 * Offers to unlock a card by handing the shared confirmation dialog a message to send, after
 * checking that the dialog exists.
 */
#include "ViewSystem/TextEditing/CardUnlockOffer.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#include "SystemNumbers.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iConfirmationWindowPassBoolean;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iEditReceivedMailPrompt;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iYesNoNames;

void AskToUnlockCard(RAMReference card) {
  if (iConfirmationWindowPassBoolean.IsNil() || !Object_HasObject(iConfirmationWindowPassBoolean.Value())) return;
  // The message travels as data: the card as receiver, SetLocked as operation and 0 as its
  // argument. Nothing is unlocked by this function itself.
  ObjectMethod(iConfirmationWindowPassBoolean.Value(), operation_PerformWithConfirmationFancyPassBoolean,
               Arguments(iEditReceivedMailPrompt.Value(), card.Value(), operation_SetLocked.Value(), 0u,
                         nilObject.Value(), nilObject.Value(), iYesNoNames.Value(), 0u));
}
