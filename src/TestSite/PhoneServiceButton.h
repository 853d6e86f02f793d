// PhoneServiceButton: installs or removes a phone service on the phone
// services card (iPhoneServicesCard, a modal card whose modes are the
// services). Its fields, in order: service (a view whose first subview is
// the service) and install (set for the install button, clear for the
// remove button). A service already installed is not installed again.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "PhoneServiceButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPhoneServiceButtonClass = PhoneServiceButton_;  // provisional

// The system's phone services card (nil while the system has none).
extern RAMReference iPhoneServicesCard;

// The mode (from 1) of the card holding an entry equal to the service's
// first subview; 0 when none does.
uint32_t PhoneServiceButton_InstalledMode(RAMReference self);
void PhoneServiceButton_Action(RAMReference self);

void InstallPhoneServiceButtonRoutines();
