#include "ViewSystem/Announcements/Announcement.h"

#include "Platform/Board/SystemGlobals.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference gAnnouncementRecord[kAnnouncementRecordSize] = {};
TAVEL_SYSTEM_GLOBAL constinit uint32_t gAnnouncementCount = 0;

void Announcement_Announce(RAMReference announcement) {
  gAnnouncementRecord[gAnnouncementCount % kAnnouncementRecordSize] = announcement;
  ++gAnnouncementCount;
}

uint32_t AnnouncementsMade() {
  return gAnnouncementCount < kAnnouncementRecordSize ? gAnnouncementCount : kAnnouncementRecordSize;
}

RAMReference AnnouncementMade(uint32_t index) {
  if (index >= AnnouncementsMade()) return nilObject;
  uint32_t first = gAnnouncementCount - AnnouncementsMade();
  return gAnnouncementRecord[(first + index) % kAnnouncementRecordSize];
}
