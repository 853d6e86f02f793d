// PhoneNumberLookupCard: a card that times the master list's lookup of
// the contact with a telephone number. Its fields, in order: numberField
// (the text field holding the number) and timingField (the text field
// receiving the time, "12 ms"). A contact the lookup makes for a number
// nobody has is destroyed again.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "PhoneNumberLookupCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPhoneNumberLookupCardClass = PhoneNumberLookupCard_;  // provisional

void PhoneNumberLookupCard_LookupPhoneNumber(RAMReference self);

void InstallPhoneNumberLookupCardRoutines();
