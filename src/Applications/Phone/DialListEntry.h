// Class DialListEntry (369): one step of the manual dial list, "name, tab,
// digits". Its Action dials column 2 (the digits) through the modem's
// DialNumberWithResultCode.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "DialListEntry.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kDialListEntryClass = DialListEntry_;

// Dials the entry's digits on the modem (nothing without digits or a
// modem); answers the modem's result, 0 when nothing was dialed.
int32_t DialListEntry_Action(RAMReference self);

std::span<const SystemMethod> DialListEntryOperations();
void InstallDialListEntryRoutines();
