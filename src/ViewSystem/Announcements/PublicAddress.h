// PublicAddress (class 313): the info window that shows announcements: its
// current announcement's info, with a close box when the announcement asks for one; dismissed, it hands
// the shown one back (iCurrentAnnouncement becomes the covered status
// announcement) and retracts it when it is shown only once. It never zooms,
// is persistent and in front as its announcement asks.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "ViewSystem/Announcements/InfoWindow.h"

inline constexpr ClassNumber kPublicAddressClass{313};

// The system's public address, for announcements whose owner names none.
extern RAMReference iPublicAddress;

RAMReference PublicAddress_CurrentAnnouncement(RAMReference window);
void PublicAddress_SetCurrentAnnouncement(RAMReference window, RAMReference announcement);
void PublicAddress_ShowInfoTopic(RAMReference window, RAMReference topic);
void PublicAddress_Disappear(RAMReference window);
bool PublicAddress_PersistentWindow(RAMReference window);
bool PublicAddress_KeepFrontmost(RAMReference window);
