// Announcer (class 1417): the default object behind iAnnouncer, which
// hands each install and removal back to the announcement
// (DoInstallAnnouncement, DoRemoveAnnouncement).
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kAnnouncerClass{1417};

void Announcer_InstallAnnouncement(RAMReference announcer, RAMReference announcement, bool quietly);
void Announcer_RemoveAnnouncement(RAMReference announcer, RAMReference announcement);
