/*
 * Copies the announcements made so far into a vector, in index order from 0.
 */
#include "AnnouncementsOfThisBoot.h"

#include "ViewSystem/Announcements/Announcement.h"

std::vector<RAMReference> AnnouncementsOfThisBoot() {
  std::vector<RAMReference> made;
  for (uint32_t i = 0; i < AnnouncementsMade(); ++i) made.push_back(AnnouncementMade(i));
  return made;
}
