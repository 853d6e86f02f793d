// InfoWindow (class 215) and PublicAddress (class 313): the window that
// shows an object's information, and the one of them that shows
// announcements. A public address shows its current announcement's info
// with a close box when the announcement asks for one; dismissed, it hands
// the shown one back (iCurrentAnnouncement becomes the covered status
// announcement) and retracts it when it is shown only once. It never zooms,
// is persistent and in front as its announcement asks.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kInfoWindowClass{215};
inline constexpr ClassNumber kPublicAddressClass{313};

RAMReference InfoWindow_CurrentTopic(RAMReference window);
void InfoWindow_ShowInfoTopic(RAMReference window, RAMReference topic);
void InfoWindow_HideInfoTopic(RAMReference window, RAMReference topic);
// Shows the topic: its views when its Info is a list of them (else the
// window's infoFields), its Info text over their text fields, and for a
// topic without info "About " + its name + the text of iNoInfoAvail. A nil
// topic only clears the current one.
void InfoWindow_SetInfoTopic(RAMReference window, RAMReference topic);
// The list's text fields in order take the text's lines one each, the last
// field all the rest; with an empty text every field is cleared.
void InfoWindow_PopulateTextFields(RAMReference fields, RAMReference text);

RAMReference PublicAddress_CurrentAnnouncement(RAMReference window);
void PublicAddress_SetCurrentAnnouncement(RAMReference window, RAMReference announcement);
void PublicAddress_ShowInfoTopic(RAMReference window, RAMReference topic);
void PublicAddress_Disappear(RAMReference window);
bool PublicAddress_PersistentWindow(RAMReference window);
bool PublicAddress_KeepFrontmost(RAMReference window);
