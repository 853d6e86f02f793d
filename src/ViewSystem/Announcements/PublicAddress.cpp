/*
 * Puts announcements on screen in a window built on InfoWindow's fields and text filling.
 * SetCurrentAnnouncement stores the announcement and sends ShowInfoTopic with its info, which
 * fills the text fields and shows the window. Disappear later reads the stored announcement to
 * give up its place and, if need be, retract it. The same field answers whether the window is
 * persistent and stays in front, so those answers change with the announcement.
 */
#include "ViewSystem/Announcements/PublicAddress.h"

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/Announcements/AnnouncementsAsking.h"

#define TAVEL_GENERATED_HEADER "PublicAddress.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "InfoWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "SystemNumbers.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPublicAddress;

using namespace announcements_asking;

namespace {

constexpr uint32_t kCurrentAnnouncementOffset = _PublicAddress_currentAnnouncement_fixedOffset_;
// The end of this class's own fields, and the least fixed size Fits accepts.
constexpr uint32_t kPublicAddressEnd = _PublicAddress_fixedOffset_ + _PublicAddress_leafSize_;

// A window too small for the field (a damaged image) is read as empty and
// never written.
bool Fits(RAMReference window) {
  return Is(window, kPublicAddressClass) &&
         Object_FixedSize(Object_IsIndexical(window) ? Object_DirectID(window) : window) >= kPublicAddressEnd;
}
// Looks the method up in the object's class without calling it, so a topic can be tested for
// TextLength whatever its class.
bool AnswersOperation(RAMReference object, OperationNumber operation) {
  if (!Exists(object)) return false;
  const ClassNumber k = Object_ClassNumberOfObject(object);
  return !RealSearchForMethod(k, operation.Value(), kObjectDispatch, k).IsNil();
}

}  // namespace

RAMReference PublicAddress_CurrentAnnouncement(RAMReference window) {
  return Fits(window) ? ReadReferenceField(window, kCurrentAnnouncementOffset) : nilObject;
}

void PublicAddress_SetCurrentAnnouncement(RAMReference window, RAMReference announcement) {
  // A nil announcement is stored as well, which empties the field; the return below then leaves
  // the window's display alone.
  if (Fits(window)) WriteReferenceField(window, kCurrentAnnouncementOffset, announcement);
  if (!Exists(announcement)) return;
  const bool closeBox = Announcement_Flag(announcement, AnnouncementFlag::kHasCloseBox);
  // The close box is settled before the window is shown, so that it appears with the right frame.
  Send(window, operation_SetHasCloseBox, Arguments(closeBox ? 1u : 0u));
  Send(window, operation_ShowInfoTopic, Arguments(Announcement_Info(announcement).Value()));
}

// Unlike the InfoWindow method, this one neither hides the window first nor swaps its views: the
// text goes into the infoFields. Without a topic, or without info, the window is shown with the
// text it already has.
void PublicAddress_ShowInfoTopic(RAMReference window, RAMReference topic) {
  if (Exists(topic)) {
    InfoWindow_StoreTopic(window, topic);
    // A text topic is its own info.
    const RAMReference info = AnswersOperation(topic, operation_TextLength) ? topic : InfoTopicInfo(topic);
    if (Exists(info)) {
      InfoWindow_PopulateTextFields(InfoWindow_InfoFields(window), info);
      Send(window, operation_ExtendBottomToFitContent);
    }
  }
  Send(window, operation_Show);
  IntrinsicIfEntered(system_services::kRedrawNowIntrinsic);
}

void PublicAddress_Disappear(RAMReference window) {
  const RAMReference announcement = PublicAddress_CurrentAnnouncement(window);
  // Only a window on screen hands back its announcement; for a hidden one just the inherited step
  // runs.
  if (HasAnnouncementFields(announcement) && Answers(window, operation_OnScreen)) {
    // The announcement was read into a local beforehand, so the retraction below still reaches it
    // after the indexical is reset. It is retracted without hiding because the inherited Disappear
    // takes the window away.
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
