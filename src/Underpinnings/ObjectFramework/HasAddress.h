// HasAddress (class 656): the fields of an addressed message. Every one is
// nil until the class mixing it in answers it; the date of a message is the
// date it was sent.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "HasAddress.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHasAddressClass = HasAddress_;
inline constexpr OperationNumber kDateSentAsTextOperation = operation_DateSentAsText;

// DateAsText: the message's DateSentAsText.
RAMReference HasAddress_DateAsText(RAMReference self);

void InstallHasAddressRoutines();
