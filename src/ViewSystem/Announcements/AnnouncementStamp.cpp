/*
 * Carries out a stamp's action by reading its announcement, then either hiding the window that
 * shows it or presenting it. The field is read only after a check of class and size.
 */
#include "ViewSystem/Announcements/AnnouncementStamp.h"

#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/Announcements/AnnouncementsAsking.h"

#define TAVEL_GENERATED_HEADER "AnnouncementStamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "SystemNumbers.h"

using namespace announcements_asking;

extern RAMReference iTouchSound;

namespace {
static_assert(kAnnouncementStampClass == AnnouncementStamp_);
constexpr uint32_t kAnnouncementOffset = _AnnouncementStamp_announcement_fixedOffset_;
constexpr uint32_t kFieldsEnd = _AnnouncementStamp_fixedOffset_ + _AnnouncementStamp_leafSize_;

bool HasStampFields(RAMReference stamp) {
  // An indexical is measured by the object it stands for; one too short for the fields yields nil
  // rather than a read past its end.
  return Is(stamp, kAnnouncementStampClass) &&
         Object_FixedSize(Object_IsIndexical(stamp) ? Object_DirectID(stamp) : stamp) >= kFieldsEnd;
}
}  // namespace

RAMReference AnnouncementStamp_Announcement(RAMReference stamp) {
  return HasStampFields(stamp) ? ReadReferenceField(stamp, kAnnouncementOffset) : nilObject;
}

void AnnouncementStamp_Action(RAMReference stamp) {
  const RAMReference announcement = AnnouncementStamp_Announcement(stamp);
  if (!Exists(announcement)) {
    Object_Destroy(stamp);
    return;
  }
  PlaySound(iTouchSound);
  const RAMReference window = Announcement_PublicAddress(announcement);
  // A window showing a different announcement fails the last test, so this one is presented
  // instead.
  if (Exists(window) && Answers(window, operation_OnScreen) &&
      Same(Ask(window, operation_CurrentAnnouncement), announcement))
    Send(window, operation_Hide);
  else
    Send(announcement, operation_Present);
  // Hiding or presenting can run code that destroys the stamp, so it is checked again before the
  // inherited action.
  if (Exists(stamp)) InheritedObjectMethod(kAnnouncementStampClass, stamp.Value(), operation_Action);
}
