// The copy window (CopyWindow): sourceObject (the storage box to copy),
// destinationChoices (a choice view of the devices that take copies),
// titleTemplate and nameField. Confirming with no destination chosen honks
// and keeps the window; a failed copy keeps it too (the box has played
// the error sound); a copy that succeeds, or a preflight that did, hides
// it, a new package first taking the name field's text as its name.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "CopyWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kCopyWindowClass = CopyWindow_;

// What a copy answers when only its preflight ran (nil until bound).
extern RAMReference iSuccessfulPreflightConstant;

void CopyWindow_Confirm(RAMReference window);

std::span<const SystemMethod> CopyWindowOperations();
void InstallCopyWindowRoutines();
