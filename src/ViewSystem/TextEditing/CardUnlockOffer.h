// The offer a locked card makes when it is touched or something is dropped
// on it: the boolean confirmation dialog asks whether to unlock it, and a
// yes sends the card SetLocked with false. Without the dialog nothing is
// asked and the card stays locked.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

// The dialog, its prompt and its two answers (nil: nothing is asked).
extern RAMReference iConfirmationWindowPassBoolean;
extern RAMReference iEditReceivedMailPrompt;
extern RAMReference iYesNoNames;

void AskToUnlockCard(RAMReference card);
