// The native routines of the contact classes and the locale objects the
// contacts reach by indexicals. The boot calls InstallContactsRoutines once
// the native code table exists, and again after every restart.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

// The announcements of the number checks, objects of the system image.
extern RAMReference iPhoneNumberTooLongAnnouncement;
extern RAMReference iInvalidPhoneNumber;
extern RAMReference iPhoneNumberTooShortAnnouncement;
// The postal formatter of the built-in locale.
extern RAMReference iDefaultPostalAddressFormatter;

void InstallContactsRoutines();
