#include "ViewSystem/Announcements/PublicAddress.h"

#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/Announcements/AnnouncementsAsking.h"

#define TAVEL_GENERATED_HEADER "PublicAddress.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "InfoWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "SystemNumbers.h"

using namespace announcements_asking;

namespace {

constexpr uint32_t kCurrentTopicOffset = _InfoWindow_currentTopic_fixedOffset_;
constexpr uint32_t kInfoWindowEnd = _InfoWindow_fixedOffset_ + _InfoWindow_leafSize_;
constexpr uint32_t kCurrentAnnouncementOffset = _PublicAddress_currentAnnouncement_fixedOffset_;
constexpr uint32_t kPublicAddressEnd = _PublicAddress_fixedOffset_ + _PublicAddress_leafSize_;

// A window too small for the fields (a damaged image) is read as empty and
// never written.
bool Fits(RAMReference window, ClassNumber classNumber, uint32_t end) {
  return Is(window, classNumber) &&
         Object_FixedSize(Object_IsIndexical(window) ? Object_DirectID(window) : window) >= end;
}
RAMReference Read(RAMReference window, ClassNumber classNumber, uint32_t end, uint32_t offset) {
  return Fits(window, classNumber, end) ? ReadReferenceField(window, offset) : nilObject;
}
void Write(RAMReference window, ClassNumber classNumber, uint32_t end, uint32_t offset, RAMReference value) {
  if (Fits(window, classNumber, end)) WriteReferenceField(window, offset, value);
}
void SetCurrentTopic(RAMReference window, RAMReference topic) {
  Write(window, kInfoWindowClass, kInfoWindowEnd, kCurrentTopicOffset,
        Exists(topic) ? Object_DirectID(topic) : nilObject);
}

}  // namespace

RAMReference InfoWindow_CurrentTopic(RAMReference window) {
  return Read(window, kInfoWindowClass, kInfoWindowEnd, kCurrentTopicOffset);
}

void InfoWindow_ShowInfoTopic(RAMReference window, RAMReference topic) {
  Send(window, operation_Hide);
  SetCurrentTopic(window, topic);
  Send(window, operation_Show);
}

void InfoWindow_HideInfoTopic(RAMReference window, RAMReference topic) {
  if (Same(InfoWindow_CurrentTopic(window), topic)) Send(window, operation_Hide);
}

RAMReference PublicAddress_CurrentAnnouncement(RAMReference window) {
  return Read(window, kPublicAddressClass, kPublicAddressEnd, kCurrentAnnouncementOffset);
}

void PublicAddress_SetCurrentAnnouncement(RAMReference window, RAMReference announcement) {
  Write(window, kPublicAddressClass, kPublicAddressEnd, kCurrentAnnouncementOffset, announcement);
  if (!Exists(announcement)) return;
  const bool closeBox = Announcement_Flag(announcement, AnnouncementFlag::kHasCloseBox);
  Send(window, operation_SetHasCloseBox, Arguments(closeBox ? 1u : 0u));
  Send(window, operation_ShowInfoTopic, Arguments(Announcement_Info(announcement).Value()));
}

void PublicAddress_ShowInfoTopic(RAMReference window, RAMReference topic) {
  if (Exists(topic)) SetCurrentTopic(window, topic);
  Send(window, operation_Show);
  IntrinsicIfEntered(system_services::kRedrawNowIntrinsic);
}

void PublicAddress_Disappear(RAMReference window) {
  const RAMReference announcement = PublicAddress_CurrentAnnouncement(window);
  if (HasAnnouncementFields(announcement) && Answers(window, operation_OnScreen)) {
    ResetCurrentAnnouncementIndexical();
    if (Announcement_Flag(announcement, AnnouncementFlag::kDisplayOnce))
      Send(announcement, operation_RetractWithoutHiding);
  }
  InheritedObjectMethod(kPublicAddressClass, window.Value(), operation_Disappear);
}

bool PublicAddress_PersistentWindow(RAMReference window) {
  return Announcement_Flag(PublicAddress_CurrentAnnouncement(window), AnnouncementFlag::kPersistent);
}

bool PublicAddress_KeepFrontmost(RAMReference window) {
  return Announcement_Flag(PublicAddress_CurrentAnnouncement(window), AnnouncementFlag::kKeepFrontmost);
}
