/*
 * Passes installs and removals straight back to the announcement as interception operations. The
 * announcer itself is not consulted, and a nil or vanished announcement is sent nothing.
 */
#include "ViewSystem/Announcements/Announcer.h"

#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/Announcements/AnnouncementsAsking.h"

using namespace announcements_asking;

void Announcer_InstallAnnouncement(RAMReference, RAMReference announcement, bool quietly) {
  Send(announcement, AnnouncementInterceptionOperation(AnnouncementInterception::kDoInstallAnnouncement),
       Arguments(quietly ? 1u : 0u));
}

void Announcer_RemoveAnnouncement(RAMReference, RAMReference announcement) {
  Send(announcement, AnnouncementInterceptionOperation(AnnouncementInterception::kDoRemoveAnnouncement));
}
